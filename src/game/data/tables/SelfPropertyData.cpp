/*
 * Reads the trainable properties: name, icon sprite and the value a point adds. The PropertyType
 * overloads in the class cast to the row id and call these readers.
 */
#include "game/data/tables/SelfPropertyData.h"

namespace game {

SelfPropertyData::SelfPropertyData() {
    InitData("SelfPropertyData");
}

const std::vector<ColumnSpec>& SelfPropertyData::Columns() {
    static const std::vector<ColumnSpec> columns = {
        ColumnSpec::Text("Name"),
        ColumnSpec::Text("IconName"),
        ColumnSpec::Int("AddValue"),
    };
    return columns;
}

std::string SelfPropertyData::GetName(std::int32_t id) {
    return GetProperty("Name", id);
}
// The column is called IconName, although the method speaks of a sprite.
std::string SelfPropertyData::GetSpriteName(std::int32_t id) {
    return GetProperty("IconName", id);
}
std::int32_t SelfPropertyData::GetAddValue(std::int32_t id) {
    return GetPropertyToInt("AddValue", id);
}

}  // namespace game
