/*
 * Describes the sound table's columns and reads one cell per getter, by column name and row
 * number. Four columns are text and the loop flag is a bool.
 */
#include "game/data/tables/AudioData.h"

namespace game {

AudioData::AudioData() {
    InitData("AudioData");
}

const std::vector<ColumnSpec>& AudioData::Columns() {
    // The list is static, so the reference returned stays valid after the call.
    static const std::vector<ColumnSpec> columns = {
        ColumnSpec::Text("Name"),    ColumnSpec::Text("Category"), ColumnSpec::Text("Item"),
        ColumnSpec::Text("SubItem"), ColumnSpec::Bool("LoopMode"),
    };
    return columns;
}

std::string AudioData::GetName(std::int32_t id) {
    return GetProperty("Name", id);
}
std::string AudioData::GetCategory(std::int32_t id) {
    return GetProperty("Category", id);
}
std::string AudioData::GetItem(std::int32_t id) {
    return GetProperty("Item", id);
}
std::string AudioData::GetSubItem(std::int32_t id) {
    return GetProperty("SubItem", id);
}
bool AudioData::GetLoopMode(std::int32_t id) {
    return GetBool("LoopMode", IdText(id));
}

}  // namespace game
