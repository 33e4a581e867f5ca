// SkillData: the player's skills by number, with their cool-downs and unlock levels.
#pragma once

#include "engine/core/TypeName.h"
#include "game/data/AnimalData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game {

class SkillData : public AnimalData<SkillData> {
  public:
    DINO_TYPE_NAME(SkillData)

    SkillData();
    static const std::vector<ColumnSpec>& Columns();

    std::string GetSkillName(std::int32_t id);
    /// Cool-down in seconds.
    float GetCoolTime(std::int32_t id);
    std::int32_t GetSkillUnlockLevel(std::int32_t id);
    /// Whether a player of this level has the skill.
    bool GetSkillIsUnlock(std::int32_t id, std::int32_t level);
};

}  // namespace game
