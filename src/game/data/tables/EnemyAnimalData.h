// EnemyAnimalData: the creatures of the island, one row per kind; ids as text.
#pragma once

#include "engine/core/TypeName.h"
#include "game/data/AnimalData.h"
#include "game/data/GameEnums.h"

#include <string>
#include <vector>

namespace game {

class EnemyAnimalData : public AnimalData<EnemyAnimalData> {
  public:
    DINO_TYPE_NAME(EnemyAnimalData)

    EnemyAnimalData();
    static const std::vector<ColumnSpec>& Columns();

    EnemyAnimalType GetEnemyAnimalType(const std::string& id);
    float GetPatrolRange(const std::string& id);
    float GetChaseRange(const std::string& id);
    float GetEnemyDetectRange(const std::string& id);
    float GetEscapeTime(const std::string& id);
    std::string GetIconName(const std::string& id);
    float GetModelScale(const std::string& id);
    float GetRecoverHunger(const std::string& id);
    float GetRecoverHp(const std::string& id);
    float GetHpSliderOffset(const std::string& id);
    float GetRotateSpeed(const std::string& id);

    /// The first id in file order whose PrefabName is modelName; "1" when none is.
    std::string GetEnemyAnimalId(const std::string& modelName);
};

}  // namespace game
