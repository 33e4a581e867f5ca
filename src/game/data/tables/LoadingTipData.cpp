/*
 * Picks loading screen tips at random. The table supplies the row count, and the text comes from
 * LocalizationManager under the drawn key, not from the Desc column.
 */
#include "game/data/tables/LoadingTipData.h"

#include "engine/world/World.h"
#include "game/data/LocalizationManager.h"

namespace game {

LoadingTipData::LoadingTipData() {
    InitData("LoadingTipData");
}

const std::vector<ColumnSpec>& LoadingTipData::Columns() {
    static const std::vector<ColumnSpec> columns = {
        ColumnSpec::Text("Desc"),
    };
    return columns;
}

std::string LoadingTipData::GetDesc(std::int32_t id) {
    return GetProperty("Desc", id);
}

// With 12 rows the call is Range(1, 13), giving "Tips_1" to "Tips_12".
std::string LoadingTipData::GetRandomKey() {
    // Range excludes its maximum: 1 .. rows.
    const int n = engine::World::Get().GetRandom().Range(1, GetDataRow() + 1);
    return "Tips_" + std::to_string(n);
}

std::string LoadingTipData::GetRandomDesc() {
    return LocalizationManager::Instance().GetText(GetRandomKey());
}

}  // namespace game
