/*
 * Reads the player dinosaur's own table: vitals, icon, yell and dizzy ranges, and the figures of
 * two skills. The constructor loads the table, and each reader returns one cell of the row whose
 * id it is given. Ids arrive as text and go straight to the base getters, so no IdText step is
 * needed.
 */
#include "game/data/tables/SelfAnimalData.h"

namespace game {

SelfAnimalData::SelfAnimalData() {
    InitData("SelfAnimalData");
}

// The list is passed through AnimalColumns, unlike the tables that inherit the shared animal
// columns without reading them. As a function-local static it is built on the first call, and the
// returned reference stays valid for later callers.
const std::vector<ColumnSpec>& SelfAnimalData::Columns() {
    static const std::vector<ColumnSpec> columns = AnimalColumns({
        ColumnSpec::Float("Hunger"),
        ColumnSpec::Float("Thirsty"),
        ColumnSpec::Text("IconName"),
        ColumnSpec::Float("YellRange"),
        ColumnSpec::Float("DizzyRange"),
        ColumnSpec::Float("YellCoolTime"),
        ColumnSpec::Float("Skill1Range"),
        ColumnSpec::Float("Skill1Angle"),
        ColumnSpec::Float("Skill1Ap"),
        ColumnSpec::Float("Skill1CoolTime"),
        ColumnSpec::Float("Skill2Range"),
        ColumnSpec::Float("Skill2Angle"),
        ColumnSpec::Float("Skill2Ap"),
        ColumnSpec::Float("Skill2CoolTime"),
        ColumnSpec::Float("SpeedUpCoolTime"),
    });
    return columns;
}

// The column name must match the one declared in Columns letter for letter, since the lookup goes
// by text and the compiler cannot notice a misspelling. The same holds for the readers below.
float SelfAnimalData::GetHunger(const std::string& id) {
    return GetPropertyToFloat("Hunger", id);
}
float SelfAnimalData::GetThirsty(const std::string& id) {
    return GetPropertyToFloat("Thirsty", id);
}
std::string SelfAnimalData::GetIconName(const std::string& id) {
    return GetProperty("IconName", id);
}
float SelfAnimalData::GetYellRange(const std::string& id) {
    return GetPropertyToFloat("YellRange", id);
}
float SelfAnimalData::GetDizzyRange(const std::string& id) {
    return GetPropertyToFloat("DizzyRange", id);
}
float SelfAnimalData::GetYellCoolTime(const std::string& id) {
    return GetPropertyToFloat("YellCoolTime", id);
}
// Skill 1 and skill 2 have separate columns, so the skill number is part of the column name and
// not a row id.
float SelfAnimalData::GetSkill1Range(const std::string& id) {
    return GetPropertyToFloat("Skill1Range", id);
}
float SelfAnimalData::GetSkill1Angle(const std::string& id) {
    return GetPropertyToFloat("Skill1Angle", id);
}
float SelfAnimalData::GetSkill1Ap(const std::string& id) {
    return GetPropertyToFloat("Skill1Ap", id);
}
float SelfAnimalData::GetSkill1CoolTime(const std::string& id) {
    return GetPropertyToFloat("Skill1CoolTime", id);
}
float SelfAnimalData::GetSkill2Range(const std::string& id) {
    return GetPropertyToFloat("Skill2Range", id);
}
float SelfAnimalData::GetSkill2Angle(const std::string& id) {
    return GetPropertyToFloat("Skill2Angle", id);
}
float SelfAnimalData::GetSkill2Ap(const std::string& id) {
    return GetPropertyToFloat("Skill2Ap", id);
}
float SelfAnimalData::GetSkill2CoolTime(const std::string& id) {
    return GetPropertyToFloat("Skill2CoolTime", id);
}
float SelfAnimalData::GetSpeedUpCoolTime(const std::string& id) {
    return GetPropertyToFloat("SpeedUpCoolTime", id);
}

}  // namespace game
