// AnimationClip: one clip of a body — a name, a length in seconds, a loop flag and the events keyed
// on it. Clips are data: the game builds them from its clip tables (see AnimationClipSet); the pose
// itself is made by the renderer from the clip name and the sampled time.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace engine {

/// A clip event: the handler's function name, where it sits (normalised clip time, 0 first frame,
/// 1 last frame) and the three optional arguments a handler may read.
struct AnimationEvent {
    std::string functionName{};
    float time = 0.0f;
    float floatParameter = 0.0f;
    int intParameter = 0;
    std::string stringParameter{};
};

class AnimationClip {
  public:
    /// Shortest length a clip may have; shorter lengths are raised to it (one frame at 30 fps).
    static constexpr float kMinLength = 1.0f / 30.0f;

    AnimationClip(std::string name, float length, bool loop);

    const std::string& Name() const { return name; }
    float Length() const { return length; }
    bool IsLooping() const { return loop; }

    /// Adds an event, keeping the list sorted by time (events at equal times keep the order added).
    /// The time is clamped to 0..1.
    void AddEvent(AnimationEvent event);
    std::span<const AnimationEvent> Events() const { return events; }

  private:
    std::string name;
    float length;
    bool loop;
    std::vector<AnimationEvent> events;
};

}  // namespace engine
