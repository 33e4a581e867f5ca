// NullAudio: the headless audio backend. Nothing sounds; every play and stop is recorded (item,
// category, volume, loop, fade) so tests can check what would have been heard and in which order.
// Looping items play until stopped; a one-shot lasts its clip length (SetClipLength), by default
// until the next Update.
#pragma once

#include "engine/audio/AudioSystem.h"

#include <cstddef>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AudioRecord {
    enum class Kind { Play, Stop };
    Kind kind = Kind::Play;
    AudioHandle handle = kNoAudio;
    std::string name{};
    std::string category{};
    float volume = 0.0f;  ///< effective volume when it started (Play)
    bool loop = false;
    float fadeOut = 0.0f;  ///< fade used (Stop)
};

class NullAudio : public AudioSystem {
  public:
    /// Records kept; older ones are dropped so a long headless run stays bounded.
    static constexpr std::size_t kRecordLimit = 512;

    NullAudio() = default;
    explicit NullAudio(AudioContainer container) { SetContainer(std::move(container)); }

    const std::deque<AudioRecord>& Records() const { return records; }
    void ClearRecords() { records.clear(); }
    /// Names of the items played, in order (a test helper).
    std::vector<std::string> PlayedNames() const;

    /// How long a one-shot item sounds, in seconds of Update time.
    void SetClipLength(std::string itemName, float seconds);
    /// Current effective volume of a voice (0 when it is gone).
    float VoiceVolume(AudioHandle handle) const;
    bool IsVoicePaused(AudioHandle handle) const;

  protected:
    bool StartVoice(AudioHandle handle, int item, float volume, bool music) override;
    void StopVoice(AudioHandle handle, float fadeOut) override;
    void SetVoiceVolume(AudioHandle handle, float volume) override;
    void SetVoicePaused(AudioHandle handle, bool paused) override;
    bool IsVoiceActive(AudioHandle handle) const override;
    void AdvanceVoices(float dt) override;

  private:
    struct Voice {
        AudioHandle handle;
        int item;
        bool loop;
        float remaining;  ///< one-shots: seconds left
        bool fading;
        float fadeLeft;
        bool paused;
        float volume;
    };

    Voice* FindVoice(AudioHandle handle);
    const Voice* FindVoice(AudioHandle handle) const;
    void Record(AudioRecord record);

    std::vector<Voice> voices;
    std::deque<AudioRecord> records;
    std::map<std::string, float, std::less<>> clipLengths;
};

}  // namespace engine
