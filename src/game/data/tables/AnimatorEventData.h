// AnimatorEventData: the events of each model's animation clips (handler name, normalised time and
// parameters), by number.
#pragma once

#include "engine/core/TypeName.h"
#include "game/data/ICSVData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game {

class AnimatorEventData : public ICSVData<AnimatorEventData> {
  public:
    DINO_TYPE_NAME(AnimatorEventData)

    AnimatorEventData();
    static const std::vector<ColumnSpec>& Columns();

    std::string GetModelName(std::int32_t id);
    std::string GetAnimationName(std::int32_t id);
    /// Name of the handler the event calls.
    std::string GetFunctionName(std::int32_t id);
    float GetTime(std::int32_t id);
    float GetFloatParameter(std::int32_t id);
    std::int32_t GetIntParameter(std::int32_t id);
    std::string GetStringParameter(std::int32_t id);
};

}  // namespace game
