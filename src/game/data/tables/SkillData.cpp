/*
 * Reads skill names, cool-downs and unlock levels by skill number, and decides from the level
 * whether a skill is open.
 */
#include "game/data/tables/SkillData.h"

namespace game {

SkillData::SkillData() {
    InitData("SkillData");
}

const std::vector<ColumnSpec>& SkillData::Columns() {
    // The shared animal columns are inherited but not read on this table.
    static const std::vector<ColumnSpec> columns = {
        ColumnSpec::Text("SkillName"),
        ColumnSpec::Float("SkillCoolTime"),
        ColumnSpec::Int("SkillUnlockLevel"),
    };
    return columns;
}

std::string SkillData::GetSkillName(std::int32_t id) {
    return GetProperty("SkillName", id);
}
float SkillData::GetCoolTime(std::int32_t id) {
    return GetPropertyToFloat("SkillCoolTime", id);
}
std::int32_t SkillData::GetSkillUnlockLevel(std::int32_t id) {
    return GetPropertyToInt("SkillUnlockLevel", id);
}
// The unlock level itself counts as open: for a skill set to 5, level 4 gives false and level 5
// gives true.
bool SkillData::GetSkillIsUnlock(std::int32_t id, std::int32_t level) {
    return level >= GetSkillUnlockLevel(id);
}

}  // namespace game
