#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationClip::AnimationClip(std::string name, float length, bool loop)
    : name(std::move(name)),
      length(std::isfinite(length) ? std::max(length, kMinLength) : kMinLength),
      loop(loop) {}

void AnimationClip::AddEvent(AnimationEvent event) {
    event.time = std::isfinite(event.time) ? std::clamp(event.time, 0.0f, 1.0f) : 0.0f;
    // upper_bound keeps events at equal times in the order they were added.
    auto at = std::upper_bound(events.begin(), events.end(), event.time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    events.insert(at, std::move(event));
}

}  // namespace engine
