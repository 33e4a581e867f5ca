// MixerAudio: the audio backend over SDL2_mixer. Sound items are decoded into memory when the
// container is set; music items stream. When no audio device can be opened it logs a warning and
// plays silence; the game carries on either way.
#pragma once

#include "engine/audio/AudioSystem.h"
#include "engine/resources/Resources.h"

#include <memory>

namespace engine {

struct MixerAudioOptions {
    int frequency = 44100;
    /// Sound effects that can play at once; a play beyond that is dropped.
    int channels = 32;
    /// Samples per device buffer: smaller answers sooner, larger risks fewer underruns.
    int chunkSize = 1024;
};

class MixerAudio : public AudioSystem {
  public:
    /// Opens the default audio device; files are found under the resource root.
    explicit MixerAudio(const Resources& resources, MixerAudioOptions options = {});
    ~MixerAudio() override;

    /// No device could be opened: nothing sounds and Play returns kNoAudio.
    bool IsSilent() const;

  protected:
    bool StartVoice(AudioHandle handle, int item, float volume, bool music) override;
    void StopVoice(AudioHandle handle, float fadeOut) override;
    void SetVoiceVolume(AudioHandle handle, float volume) override;
    void SetVoicePaused(AudioHandle handle, bool paused) override;
    bool IsVoiceActive(AudioHandle handle) const override;
    void OnContainerChanged() override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace engine
