/*
 * Plays, stops, pauses and sets the volume of sounds by item or category name, keeping one
 * Instance per started voice, tied to it by handle. Instances store item indices into container,
 * and volumes holds the run-time category volumes by category index, so both depend on the current
 * container. A stopped instance stays listed while its voice fades, marked as stopping, and is
 * dropped once the voice is no longer active. Update moves the voices on and clears out those that
 * have ended.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioSystem::AudioSystem() {
    instances.reserve(64);
    for (const AudioCategory& category : container.Categories())
        volumes.push_back(category.volume);
}

// Voices are stopped and instances cleared before the swap, because their item indices mean
// nothing in the new container. Volumes set at run time are lost, and OnContainerChanged runs last
// so that it sees the new state.
void AudioSystem::SetContainer(AudioContainer value) {
    for (const Instance& instance : instances)
        StopVoice(instance.handle, 0.0f);
    instances.clear();
    container = std::move(value);
    volumes.clear();
    for (const AudioCategory& category : container.Categories())
        volumes.push_back(category.volume);
    OnContainerChanged();
}

bool AudioSystem::LoadContainer(const Resources& resources, std::string_view path) {
    auto loaded = AudioContainer::Load(resources, path);
    // A failed load installs the default container with no items, so the previous sounds stop and
    // its items are gone either way.
    SetContainer(loaded ? std::move(*loaded) : AudioContainer{});
    return loaded.has_value();
}

// Multiplies the item's volume by its category's and those of all parents. An item at 0.5 in a
// category at 0.8 under a parent at 0.5 plays at 0.2.
float AudioSystem::EffectiveVolume(int item) const {
    float volume = container.Items()[item].volume;
    for (int c = container.CategoryOf(item); c >= 0; c = container.ParentOf(c))
        volume *= volumes[c];
    return volume;
}

AudioHandle AudioSystem::Play(std::string_view name) {
    const int item = container.FindItem(name);
    if (item < 0) {
        Log::WarningF("AUDIO: [{}] no such item; nothing played", name);
        return kNoAudio;
    }
    const bool music = container.IsMusic(item);
    // This happens before the new voice starts, so playing the current track again restarts it,
    // and the old track is gone even if StartVoice fails.
    if (music) {
        // One music track: the one playing (or still fading) gives way at once.
        for (Instance& instance : instances) {
            if (container.IsMusic(instance.item)) StopVoice(instance.handle, 0.0f);
        }
        std::erase_if(instances, [&](const Instance& i) { return container.IsMusic(i.item); });
    }
    AudioHandle handle = ++lastHandle;
    // Skips the value that means no sound if the counter lands on it.
    if (handle == kNoAudio) handle = ++lastHandle;
    if (!StartVoice(handle, item, EffectiveVolume(item), music)) return kNoAudio;
    instances.push_back(Instance{handle, item, false, false});
    return handle;
}

// The first stop decides the fade; later ones are ignored while it runs. An explicit fade wins
// over the item's own, even when it is 0.
void AudioSystem::StopInstance(Instance& instance, std::optional<float> fadeOut) {
    if (instance.stopping) return;
    float fade = fadeOut.value_or(container.Items()[instance.item].fadeOut);
    if (!std::isfinite(fade) || fade < 0.0f) fade = 0.0f;
    // A paused voice would never finish its fade.
    if (instance.paused) fade = 0.0f;
    StopVoice(instance.handle, fade);
    instance.stopping = true;
}

void AudioSystem::Stop(AudioHandle handle, std::optional<float> fadeOut) {
    for (Instance& instance : instances) {
        if (instance.handle != handle) continue;
        StopInstance(instance, fadeOut);
        break;
    }
    // Drops the instance at once if its voice has already ended; otherwise it stays listed until
    // the fade is over. An unknown handle does nothing.
    Forget(handle);
}

void AudioSystem::Stop(std::string_view name, std::optional<float> fadeOut) {
    const int item = container.FindItem(name);
    if (item < 0) {
        Log::WarningF("AUDIO: [{}] no such item; nothing stopped", name);
        return;
    }
    for (Instance& instance : instances) {
        if (instance.item == item) StopInstance(instance, fadeOut);
    }
    // Erased after the loop, since erasing inside it would invalidate the iteration.
    std::erase_if(instances, [&](const Instance& i) { return i.stopping && !IsVoiceActive(i.handle); });
}

void AudioSystem::StopCategory(std::string_view category, std::optional<float> fadeOut) {
    const int c = container.FindCategory(category);
    if (c < 0) {
        Log::WarningF("AUDIO: [{}] no such category", category);
        return;
    }
    for (Instance& instance : instances) {
        if (container.IsWithin(container.CategoryOf(instance.item), c)) StopInstance(instance, fadeOut);
    }
    std::erase_if(instances, [&](const Instance& i) { return i.stopping && !IsVoiceActive(i.handle); });
}

// Cuts every voice without a fade, including those already fading out.
void AudioSystem::StopAll() {
    for (const Instance& instance : instances)
        StopVoice(instance.handle, 0.0f);
    instances.clear();
}

void AudioSystem::Forget(AudioHandle handle) {
    std::erase_if(instances,
                  [&](const Instance& i) { return i.handle == handle && !IsVoiceActive(i.handle); });
}

const AudioSystem::Instance* AudioSystem::FindInstance(AudioHandle handle) const {
    for (const Instance& instance : instances) {
        if (instance.handle == handle) return &instance;
    }
    return nullptr;
}

// A sound that is fading out counts as not playing. The voice is asked too, because an instance
// may outlive its voice until the next Update.
bool AudioSystem::IsPlaying(AudioHandle handle) const {
    const Instance* instance = FindInstance(handle);
    return instance != nullptr && !instance->stopping && IsVoiceActive(handle);
}

bool AudioSystem::IsPlaying(std::string_view name) const {
    const int item = container.FindItem(name);
    if (item < 0) return false;
    return std::any_of(instances.begin(), instances.end(), [&](const Instance& i) {
        return i.item == item && !i.stopping && IsVoiceActive(i.handle);
    });
}

std::size_t AudioSystem::PlayingCount() const {
    return static_cast<std::size_t>(std::count_if(instances.begin(), instances.end(), [&](const Instance& i) {
        return !i.stopping && IsVoiceActive(i.handle);
    }));
}

void AudioSystem::SetCategoryVolume(std::string_view category, float volume) {
    const int c = container.FindCategory(category);
    if (c < 0) {
        Log::WarningF("AUDIO: [{}] no such category; volume not set", category);
        return;
    }
    // A non-finite volume silences the category, unlike in the container, where it means full
    // volume.
    volumes[c] = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    // Sub-categories are affected too, so each instance gets its whole product worked out again.
    for (const Instance& instance : instances) {
        if (container.IsWithin(container.CategoryOf(instance.item), c))
            SetVoiceVolume(instance.handle, EffectiveVolume(instance.item));
    }
}

// The category's own volume, without its parents' share. An unknown category also gives 0.
float AudioSystem::GetCategoryVolume(std::string_view category) const {
    const int c = container.FindCategory(category);
    if (c < 0) {
        Log::WarningF("AUDIO: [{}] no such category", category);
        return 0.0f;
    }
    return volumes[c];
}

// Acts only on instances present now: a sound played later in the category starts unpaused. Fading
// ones are left alone so that their fade can finish.
void AudioSystem::SetCategoryPaused(std::string_view category, bool paused) {
    const int c = container.FindCategory(category);
    if (c < 0) {
        Log::WarningF("AUDIO: [{}] no such category", category);
        return;
    }
    for (Instance& instance : instances) {
        if (instance.stopping || instance.paused == paused) continue;
        if (!container.IsWithin(container.CategoryOf(instance.item), c)) continue;
        instance.paused = paused;
        SetVoicePaused(instance.handle, paused);
    }
}

void AudioSystem::PauseAll() {
    for (Instance& instance : instances) {
        if (instance.stopping || instance.paused) continue;
        instance.paused = true;
        SetVoicePaused(instance.handle, true);
    }
}

// Each instance has a single paused flag, so this also resumes sounds paused through
// SetCategoryPaused.
void AudioSystem::ResumeAll() {
    for (Instance& instance : instances) {
        if (instance.stopping || !instance.paused) continue;
        instance.paused = false;
        SetVoicePaused(instance.handle, false);
    }
}

void AudioSystem::Update(float dt) {
    // Voices advance first, so one that ends in this step is removed in the same call. A zero,
    // negative or non-finite dt moves nothing, but ended voices are still cleared.
    if (std::isfinite(dt) && dt > 0.0f) AdvanceVoices(dt);
    std::erase_if(instances, [&](const Instance& i) { return !IsVoiceActive(i.handle); });
}

}  // namespace engine
