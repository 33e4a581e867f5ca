// AudioManager: every sound of the game goes through here. SoundName and MusicName name the items
// of the audio container ("Audio/AudioContainer"); sounds play in the category "Sound" and the
// music in "Music", whose volumes come from the settings record. The manager sits on the one
// persistent object "AudioContainer", made on first use.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Component.h"

#include "game/data/GameEnums.h"

#include <cstdint>
#include <string_view>

namespace engine {
class AudioSystem;
class GameObject;
}  // namespace engine

namespace game {

// The names are the audio items' names.
// clang-format off
#define DINO_SOUND_NAME_VALUES(X) \
    X(click, 0) X(attack, 1) X(move, 2) X(roar, 3) X(skill1, 4) X(skill2, 5) X(die, 6) X(eat, 7)
DINO_ENUM(SoundName, DINO_SOUND_NAME_VALUES)
#define DINO_MUSIC_NAME_VALUES(X) X(BGM, 0)
DINO_ENUM(MusicName, DINO_MUSIC_NAME_VALUES)
// clang-format on

/// The item name of a value ("" for a value without one).
std::string_view SoundItemName(SoundName name);
std::string_view MusicItemName(MusicName name);

class AudioManager : public engine::Component {
  public:
    DINO_TYPE_NAME(AudioManager)

    static constexpr std::string_view kContainerName = "AudioContainer";
    /// A silenced category keeps this volume.
    static constexpr float kMinVolume = 0.001f;

    /// The manager; on first use (or after its object went) it loads the audio container and makes
    /// the object "AudioContainer", kept across scene loads.
    static AudioManager& Instance();
    static bool HasInstance();
    /// The container object every sound plays under; null before the first Instance().
    static engine::GameObject* AudioPool();

    /// Does nothing: calling it through Instance() makes the manager exist early.
    void Init() {}

    float MusicVolume() const;
    /// Clamps below kMinVolume to kMinVolume; applies at once to the music playing.
    void SetMusicVolume(float volume);
    float SoundVolume() const;
    void SetSoundVolume(float volume);
    /// Both volumes from the settings record.
    void ApplySettings();

    void PlaySound(SoundName soundName);
    void PlaySound(std::string_view audioName);
    /// Stops every playing instance of the item, with its fade-out; an unknown item is a warning.
    void StopSound(SoundName soundName);
    /// Nothing for an empty name.
    void StopSoundByName(std::string_view soundName);
    bool IsPlayingSound(SoundName soundName) const;
    /// Replaces any music playing.
    void PlayMusic(MusicName musicName);
    void PlayMusic(std::string_view musicName);

    void PauseSound();
    void UnPauseSound();
    void PauseMusic();
    void UnPauseMusic();
    /// Without fade.
    void StopMusic();
    void PauseAll();
    void UnPauseAll();
    void StopAll();

  protected:
    void OnDestroy() override;

  private:
    static engine::AudioSystem& Audio();
    /// Applies the settings' volumes now and whenever they change.
    void FollowSettings();

    engine::EventHandle volumeHandle = 0;
};

}  // namespace game
