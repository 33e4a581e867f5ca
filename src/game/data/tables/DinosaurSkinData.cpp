/*
 * Describes the skin table's columns and reads them by row number: name and icon as text, the
 * price as an integer and its currency as an enum.
 */
#include "game/data/tables/DinosaurSkinData.h"

namespace game {

DinosaurSkinData::DinosaurSkinData() {
    InitData("DinosaurSkinData");
}

const std::vector<ColumnSpec>& DinosaurSkinData::Columns() {
    static const std::vector<ColumnSpec> columns = {
        ColumnSpec::Text("Name"),
        ColumnSpec::Int("UnlockPrice"),
        ColumnSpec::Text("IconName"),
        ColumnSpec::Enum<CostType>("CostType"),
    };
    return columns;
}

std::string DinosaurSkinData::GetName(std::int32_t id) {
    return GetProperty("Name", id);
}
std::int32_t DinosaurSkinData::GetUnlockPrice(std::int32_t id) {
    return GetPropertyToInt("UnlockPrice", id);
}
std::string DinosaurSkinData::GetIconName(std::int32_t id) {
    return GetProperty("IconName", id);
}
CostType DinosaurSkinData::GetCostTtye(std::int32_t id) {
    // The template argument must be the same enum that Columns() declares for this column.
    return GetEnum<CostType>("CostType", IdText(id));
}

}  // namespace game
