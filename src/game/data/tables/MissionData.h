// MissionData: the chain of kill and eat missions, by mission number.
#pragma once

#include "engine/core/TypeName.h"
#include "game/data/GameEnums.h"
#include "game/data/ICSVData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game {

class MissionData : public ICSVData<MissionData> {
  public:
    DINO_TYPE_NAME(MissionData)

    MissionData();
    static const std::vector<ColumnSpec>& Columns();

    /// The mission that follows; 0 when there is none.
    std::int32_t GetNextMissionID(std::int32_t id);
    /// Required count per target, in target order.
    std::vector<std::int32_t> GetTargetCount(std::int32_t id);
    /// Target creature ids; 0 means any creature.
    std::vector<std::int32_t> GetTargetAnimalID(std::int32_t id);
    std::string GetDesc(std::int32_t id);
    MissionType GetMissionType(std::int32_t id);
    std::vector<std::int32_t> GetRewardIdArr(std::int32_t id);
    std::vector<std::int32_t> GetRewardCountArr(std::int32_t id);
    std::string GetEvent(std::int32_t id);

    /// The localized description ("missionDesc_" + id), one entry per "|"-separated line.
    std::vector<std::string> GetDescList(std::int32_t id);
    /// A uniformly random mission from 9 to the row count less 1, for a chain without successor.
    std::int32_t GetRandomMissionID();
};

}  // namespace game
