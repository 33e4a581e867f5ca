/*
 * Reads the introduction texts and icon name of a skill by its number. The constructor loads the
 * table, and each reader returns one text cell.
 */
#include "game/data/tables/SkillDescData.h"

namespace game {

SkillDescData::SkillDescData() {
    InitData("SkillDescData");
}

const std::vector<ColumnSpec>& SkillDescData::Columns() {
    static const std::vector<ColumnSpec> columns = {
        ColumnSpec::Text("SkillName"),
        ColumnSpec::Text("Desc1"),
        ColumnSpec::Text("Desc2"),
        ColumnSpec::Text("IconName"),
    };
    return columns;
}

std::string SkillDescData::GetSkillName(std::int32_t id) {
    return GetProperty("SkillName", id);
}
// Returns the content of column Desc1, despite the Name in the method; GetDesc2Name does the same
// for Desc2.
std::string SkillDescData::GetDesc1Name(std::int32_t id) {
    return GetProperty("Desc1", id);
}
std::string SkillDescData::GetDesc2Name(std::int32_t id) {
    return GetProperty("Desc2", id);
}
std::string SkillDescData::GetIconName(std::int32_t id) {
    return GetProperty("IconName", id);
}

}  // namespace game
