// AnimatorData: the frame ranges of each model's animation clips, by number.
#pragma once

#include "engine/core/TypeName.h"
#include "game/data/ICSVData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game {

class AnimatorData : public ICSVData<AnimatorData> {
  public:
    DINO_TYPE_NAME(AnimatorData)

    AnimatorData();
    static const std::vector<ColumnSpec>& Columns();

    std::string GetModelName(std::int32_t id);
    std::string GetAnimationName(std::int32_t id);
    std::int32_t GetFirstFrame(std::int32_t id);
    std::int32_t GetLastFrame(std::int32_t id);
    bool GetLoop(std::int32_t id);
};

}  // namespace game
