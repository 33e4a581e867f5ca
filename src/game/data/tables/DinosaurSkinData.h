// DinosaurSkinData: the skins of the player and the companions, numbered 1 to N.
#pragma once

#include "engine/core/TypeName.h"
#include "game/data/GameEnums.h"
#include "game/data/ICSVData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game {

class DinosaurSkinData : public ICSVData<DinosaurSkinData> {
  public:
    DINO_TYPE_NAME(DinosaurSkinData)

    DinosaurSkinData();
    static const std::vector<ColumnSpec>& Columns();

    std::string GetName(std::int32_t id);
    std::int32_t GetUnlockPrice(std::int32_t id);
    std::string GetIconName(std::int32_t id);
    /// The currency of the unlock price.
    CostType GetCostTtye(std::int32_t id);
};

}  // namespace game
