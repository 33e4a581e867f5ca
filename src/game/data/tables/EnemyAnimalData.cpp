/*
 * Describes the creature table and reads its cells by a text id, which the getters pass on
 * unchanged. The columns listed here go through AnimalColumns before they become the table's list.
 * Besides the plain getters there is one reverse lookup, from a model name to a row id.
 */
#include "game/data/tables/EnemyAnimalData.h"

namespace game {

EnemyAnimalData::EnemyAnimalData() {
    InitData("EnemyAnimalData");
}

const std::vector<ColumnSpec>& EnemyAnimalData::Columns() {
    // PrefabName, which GetEnemyAnimalId reads, is not among the columns named here.
    static const std::vector<ColumnSpec> columns = AnimalColumns({
        ColumnSpec::Enum<EnemyAnimalType>("EnemyAnimalType"),
        ColumnSpec::Float("PatrolRange"),
        ColumnSpec::Float("ChaseRange"),
        ColumnSpec::Float("EnemyDetectRange"),
        ColumnSpec::Float("EscapeTime"),
        ColumnSpec::Text("IconName"),
        ColumnSpec::Float("ModelScale"),
        ColumnSpec::Float("RecoverHunger"),
        ColumnSpec::Float("RecoverHp"),
        ColumnSpec::Float("HpSliderOffset"),
        ColumnSpec::Float("RotateSpeed"),
    });
    return columns;
}

EnemyAnimalType EnemyAnimalData::GetEnemyAnimalType(const std::string& id) {
    return GetEnum<EnemyAnimalType>("EnemyAnimalType", id);
}
float EnemyAnimalData::GetPatrolRange(const std::string& id) {
    return GetPropertyToFloat("PatrolRange", id);
}
float EnemyAnimalData::GetChaseRange(const std::string& id) {
    return GetPropertyToFloat("ChaseRange", id);
}
float EnemyAnimalData::GetEnemyDetectRange(const std::string& id) {
    return GetPropertyToFloat("EnemyDetectRange", id);
}
float EnemyAnimalData::GetEscapeTime(const std::string& id) {
    return GetPropertyToFloat("EscapeTime", id);
}
std::string EnemyAnimalData::GetIconName(const std::string& id) {
    return GetProperty("IconName", id);
}
float EnemyAnimalData::GetModelScale(const std::string& id) {
    return GetPropertyToFloat("ModelScale", id);
}
float EnemyAnimalData::GetRecoverHunger(const std::string& id) {
    return GetPropertyToFloat("RecoverHunger", id);
}
float EnemyAnimalData::GetRecoverHp(const std::string& id) {
    return GetPropertyToFloat("RecoverHp", id);
}
float EnemyAnimalData::GetHpSliderOffset(const std::string& id) {
    return GetPropertyToFloat("HpSliderOffset", id);
}
float EnemyAnimalData::GetRotateSpeed(const std::string& id) {
    return GetPropertyToFloat("RotateSpeed", id);
}

// Walks the rows one by one, so the cost grows with the table; where two rows share a PrefabName,
// the earlier one in idList wins.
std::string EnemyAnimalData::GetEnemyAnimalId(const std::string& modelName) {
    for (const std::string& id : idList) {
        if (GetProperty("PrefabName", id) == modelName) return id;
    }
    // A caller cannot tell this fallback from a real match on row "1", and nothing is logged here.
    return "1";
}

}  // namespace game
