// AnimationClipSet: the clips of one body, by name, built from clip data (frame ranges and event
// keys); AnimationClipLibrary: one set per model name. The game fills them from its tables; an
// Animator binds its controller's clip names against one set.
#pragma once

#include "engine/anim/AnimationClip.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AnimationClipSet {
  public:
    /// Frame rate of clip frame ranges.
    static constexpr float kFramesPerSecond = 30.0f;

    /// Adds a clip; a name already present keeps the first clip and logs a warning.
    AnimationClip& AddClip(std::string name, float length, bool loop);
    /// Adds a clip from a frame range at 30 fps: length (lastFrame - firstFrame) / 30 seconds. A range
    /// shorter than one frame logs a warning and gets one frame.
    AnimationClip& AddClipFrames(std::string name, int firstFrame, int lastFrame, bool loop);
    /// Adds an event to a clip of this set; false (and a warning) when there is no such clip or the
    /// time lies outside 0..1 (then it is clamped and still added).
    bool AddEvent(std::string_view clipName, AnimationEvent event);

    const AnimationClip* Find(std::string_view clipName) const;
    std::size_t Count() const { return clips.size(); }
    const AnimationClip& At(std::size_t i) const { return *clips[i]; }

    /// Name used in log lines (the model name).
    const std::string& Label() const { return label; }
    void SetLabel(std::string value) { label = std::move(value); }

  private:
    std::string label = "clips";
    // unique_ptr: animators keep pointers to clips while the set grows.
    std::vector<std::unique_ptr<AnimationClip>> clips;
    std::map<std::string, std::size_t, std::less<>> byName;
};

class AnimationClipLibrary {
  public:
    /// The set of a model, created empty on first use.
    AnimationClipSet& SetFor(std::string_view modelName);
    /// The set of a model, or null.
    std::shared_ptr<const AnimationClipSet> Find(std::string_view modelName) const;
    std::size_t Count() const { return sets.size(); }

  private:
    std::map<std::string, std::shared_ptr<AnimationClipSet>, std::less<>> sets;
};

}  // namespace engine
