/*
 * Keeps clips in a list with a name index beside it, and hands out one such set per model. List
 * and index grow together and nothing is removed, so an index or clip pointer stays good as long
 * as its set lives.
 */
#include "engine/anim/AnimationClipSet.h"

#include "engine/core/Log.h"

namespace engine {

AnimationClip& AnimationClipSet::AddClip(std::string name, float length, bool loop) {
    // The caller gets the existing clip back, and its own length and loop flag are ignored.
    if (auto it = byName.find(name); it != byName.end()) {
        Log::WarningF("ANIM: [{}] clip \"{}\" added twice; the first one is kept", label, name);
        return *clips[it->second];
    }
    // The index is the size before the push, and the name is copied here because the next line
    // moves it away.
    byName.emplace(name, clips.size());
    clips.push_back(std::make_unique<AnimationClip>(std::move(name), length, loop));
    return *clips.back();
}

AnimationClip& AnimationClipSet::AddClipFrames(std::string name, int firstFrame, int lastFrame, bool loop) {
    // Frames 10 to 40 give 30 frames, which is 1 second.
    int frames = lastFrame - firstFrame;
    if (frames < 1) {
        Log::WarningF("ANIM: [{}] clip \"{}\" frames {}-{}: shorter than one frame; one frame is used", label,
                      name, firstFrame, lastFrame);
        frames = 1;
    }
    return AddClip(std::move(name), static_cast<float>(frames) / kFramesPerSecond, loop);
}

bool AnimationClipSet::AddEvent(std::string_view clipName, AnimationEvent event) {
    auto it = byName.find(clipName);
    if (it == byName.end()) {
        Log::WarningF("ANIM: [{}] event \"{}\": no clip \"{}\"", label, event.functionName, clipName);
        return false;
    }
    // NaN fails both comparisons and so counts as outside; the clip itself does the clamping.
    bool inRange = event.time >= 0.0f && event.time <= 1.0f;
    if (!inRange) {
        Log::WarningF("ANIM: [{}] clip \"{}\" event \"{}\": time {} outside 0..1; clamped", label, clipName,
                      event.functionName, event.time);
    }
    clips[it->second]->AddEvent(std::move(event));
    return inRange;
}

const AnimationClip* AnimationClipSet::Find(std::string_view clipName) const {
    auto it = byName.find(clipName);
    return it == byName.end() ? nullptr : clips[it->second].get();
}

AnimationClipSet& AnimationClipLibrary::SetFor(std::string_view modelName) {
    auto it = sets.find(modelName);
    if (it == sets.end()) {
        // The label is set at creation so that later warnings name the model.
        auto set = std::make_shared<AnimationClipSet>();
        set->SetLabel(std::string(modelName));
        it = sets.emplace(std::string(modelName), std::move(set)).first;
    }
    return *it->second;
}

std::shared_ptr<const AnimationClipSet> AnimationClipLibrary::Find(std::string_view modelName) const {
    auto it = sets.find(modelName);
    // Shares ownership, so the set outlives the library if a caller keeps it, and clips added
    // later show up in it.
    return it == sets.end() ? nullptr : it->second;
}

}  // namespace engine
