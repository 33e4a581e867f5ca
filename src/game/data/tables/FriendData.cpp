/*
 * Loads the companion slot table on construction and reads its one declared column, the unlock
 * level, by slot number.
 */
#include "game/data/tables/FriendData.h"

namespace game {

FriendData::FriendData() {
    InitData("FriendData");
}

const std::vector<ColumnSpec>& FriendData::Columns() {
    static const std::vector<ColumnSpec> columns = {
        ColumnSpec::Int("Unlocklevel"),
    };
    return columns;
}

std::int32_t FriendData::GetUnlockLevel(std::int32_t id) {
    return GetPropertyToInt("Unlocklevel", id);
}

}  // namespace game
