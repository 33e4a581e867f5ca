// AudioSystem: named sound items played in volume categories ("Music", "Sound", and any
// sub-categories), one music track at a time. The bookkeeping (items, handles, categories,
// volumes, pauses, fades) lives here; a backend only starts and stops voices: NullAudio records
// what would play (headless runs, tests), MixerAudio plays it through SDL2_mixer.
#pragma once

#include "engine/audio/AudioContainer.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

class Resources;

/// One playing instance of an item; kNoAudio when nothing was played.
using AudioHandle = std::uint32_t;
inline constexpr AudioHandle kNoAudio = 0;

class AudioSystem {
  public:
    virtual ~AudioSystem() = default;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// Replaces the items and categories; stops everything and takes the container's volumes.
    void SetContainer(AudioContainer container);
    /// Reads the container resource; on failure keeps an empty container and returns false.
    bool LoadContainer(const Resources& resources, std::string_view path = AudioContainer::kDefaultPath);
    const AudioContainer& Container() const { return container; }

    /// Plays an item. A music item replaces the music playing. An unknown name is a warning;
    /// kNoAudio when nothing plays (unknown item, silent backend, missing file).
    AudioHandle Play(std::string_view name);
    /// Stops one instance; without fadeOut the item's own fade-out is used, 0 stops at once.
    void Stop(AudioHandle handle, std::optional<float> fadeOut = std::nullopt);
    /// Stops every instance of an item (an unknown name is a warning).
    void Stop(std::string_view name, std::optional<float> fadeOut = std::nullopt);
    /// Stops everything in a category and its sub-categories.
    void StopCategory(std::string_view category, std::optional<float> fadeOut = std::nullopt);
    /// Stops everything at once, without fades.
    void StopAll();

    /// An instance counts as playing while it sounds or is paused, not while it fades out after Stop.
    bool IsPlaying(AudioHandle handle) const;
    bool IsPlaying(std::string_view name) const;
    std::size_t PlayingCount() const;

    /// Volume 0..1 of a category (clamped); applied at once to what plays in it and below it.
    void SetCategoryVolume(std::string_view category, float volume);
    /// The category's own volume (0 and a warning for an unknown category).
    float GetCategoryVolume(std::string_view category) const;

    /// Pauses or resumes what plays in a category and below it; new items still start.
    void PauseCategory(std::string_view category) { SetCategoryPaused(category, true); }
    void ResumeCategory(std::string_view category) { SetCategoryPaused(category, false); }
    void PauseAll();
    void ResumeAll();

    /// Once per frame: advances fades and forgets finished instances.
    void Update(float dt);

  protected:
    AudioSystem();

    /// Starts a voice for an item at a volume; false when it cannot sound.
    virtual bool StartVoice(AudioHandle handle, int item, float volume, bool music) = 0;
    virtual void StopVoice(AudioHandle handle, float fadeOut) = 0;
    virtual void SetVoiceVolume(AudioHandle handle, float volume) = 0;
    virtual void SetVoicePaused(AudioHandle handle, bool paused) = 0;
    /// Whether the voice still sounds (a fade-out included) or is paused.
    virtual bool IsVoiceActive(AudioHandle handle) const = 0;
    virtual void AdvanceVoices(float /*dt*/) {}
    /// The container changed (everything was stopped first).
    virtual void OnContainerChanged() {}

    /// Item volume times the volumes of its category chain.
    float EffectiveVolume(int item) const;

  private:
    struct Instance {
        AudioHandle handle;
        int item;
        bool stopping;
        bool paused;
    };

    void StopInstance(Instance& instance, std::optional<float> fadeOut);
    void SetCategoryPaused(std::string_view category, bool paused);
    const Instance* FindInstance(AudioHandle handle) const;
    void Forget(AudioHandle handle);

    AudioContainer container;
    std::vector<float> volumes;  ///< per category of the container
    std::vector<Instance> instances;
    AudioHandle lastHandle = kNoAudio;
};

}  // namespace engine
