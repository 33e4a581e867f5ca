// What the player hears: each action plays its named sound at the moment the game gives it (a clip
// event, a button press, the joystick, the death), the move loop stops with the movement, and the
// volumes of the settings reach the sound categories. The headless audio records every play and stop.
#include "PlayerFixture.h"

#include "engine/audio/NullAudio.h"
#include "game/audio/AudioManager.h"
#include "game/data/PlayerData.h"
#include "game/data/SettingData.h"
#include "game/player/ActionPress.h"
#include "game/player/AnimatorMgr.h"
#include "game/player/CharacterMgr.h"
#include "game/player/MoveMgr.h"
#include "game/player/SelfAnimal.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace player_test {
namespace {

// Drives the character through its entry points and buttons, then compares the complete, ordered
// list of play and stop records with the expected one. The table rows share one character, so
// every pass first resets life, level, action lock and records. Heard both reads and empties the
// record, so its result covers just what happened since the previous call. PlayClips is public
// because the row lambdas reach it through a reference to this base fixture, which protected
// access would not allow from the generated test class.
class ActionSoundsTest : public PlayerFixture {
  public:
    /// The body's clips for a second, so their events fire.
    void PlayClips() {
        // Small steps rather than one jump of a second, as in a running game; 30 steps of 1/30 s
        // make the second.
        for (int i = 0; i < 30; ++i)
            character->GetAnimatorMgr()->UpdateAnimator(1.0f / 30.0f);
    }

  protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // PlayerData is a singleton, so the level is set here rather than taken from whatever it
        // held before.
        game::PlayerData::Instance().SetPlayerLevel(1);
        SpawnPlayer();
        character = game::CharacterMgr::Instance();
        // The result is dropped; the call makes sure the manager has been reached before the first
        // action sounds.
        game::AudioManager::Instance();
    }

    // The reference cast throws std::bad_cast when the world runs another audio backend, so a
    // wrong setup cannot pass as silence.
    engine::NullAudio& Null() { return dynamic_cast<engine::NullAudio&>(world->Audio()); }

    /// "play NAME" and "stop NAME" since the last call, in order.
    std::vector<std::string> Heard() {
        std::vector<std::string> out;
        for (const engine::AudioRecord& r : Null().Records())
            out.push_back((r.kind == engine::AudioRecord::Kind::Play ? "play " : "stop ") + r.name);
        // Cleared after the names were copied out; without this the next case would hear this
        // one's sounds again.
        Null().ClearRecords();
        return out;
    }

    game::CharacterMgr* character = nullptr;
};

// One row: heard is the whole expected list, so an extra, missing or reordered record fails, and
// an empty list demands silence.
struct SoundCase {
    const char* what;
    int level;
    std::function<void(ActionSoundsTest&, game::CharacterMgr&)> act;
    std::vector<std::string> heard;
};

TEST_F(ActionSoundsTest, EachActionPlaysItsSoundAtItsMoment) {
    const SoundCase cases[] = {
        {"the bite, at its clip's start",
         1,
         [](ActionSoundsTest& t, game::CharacterMgr& c) {
             // The sound hangs on a clip event, so the clip has to run before anything is
             // recorded.
             c.Attack();
             t.PlayClips();
         },
         {"play attack"}},
        {"eating, at its clip's start",
         1,
         [](ActionSoundsTest& t, game::CharacterMgr& c) {
             c.Eat();
             t.PlayClips();
         },
         {"play eat"}},
        {"the yell button",
         1,
         [](ActionSoundsTest&, game::CharacterMgr& c) { game::PressYell(c); },
         {"play roar"}},
        {"the tail throw at its unlock level",
         5,
         [](ActionSoundsTest&, game::CharacterMgr& c) { game::PressThrowTail(c); },
         {"play skill1"}},
        {"the tail throw below its unlock level",
         4,
         [](ActionSoundsTest&, game::CharacterMgr& c) { game::PressThrowTail(c); },
         {}},
        {"the tread at its unlock level",
         15,
         [](ActionSoundsTest&, game::CharacterMgr& c) { game::PressTread(c); },
         {"play skill2"}},
        {"the tread below its unlock level",
         14,
         [](ActionSoundsTest&, game::CharacterMgr& c) { game::PressTread(c); },
         {}},
        {"a yell refused during another action",
         1,
         [](ActionSoundsTest&, game::CharacterMgr& c) {
             // The lock is set by hand, without a clip whose end event would release it; the loop
             // clears it for the next row.
             c.GetSelfAnimal()->isForceStopMove = true;
             game::PressYell(c);
         },
         {}},
        {"walking starts and stops the move loop",
         1,
         [](ActionSoundsTest&, game::CharacterMgr& c) {
             c.GetMoveMgr()->OnMoveStart();
             c.GetMoveMgr()->OnMoveEnd();
         },
         {"play move", "stop move"}},
        {"the death",
         1,
         [](ActionSoundsTest&, game::CharacterMgr& c) { c.GetSelfAnimal()->SetCurHp(0.0f); },
         {"play die"}},
    };
    for (const SoundCase& c : cases) {
        character->Reborn();
        game::PlayerData::Instance().SetPlayerLevel(c.level);
        // Three passes are 3 s, and the leftover clip's events land before the records are
        // emptied.
        for (int i = 0; i < 3; ++i)
            PlayClips();  // let any earlier clip end
        // Cleared after the playback, since a clip still running could set the lock again.
        character->GetSelfAnimal()->isForceStopMove = false;
        // Throws away the sounds made by the reset itself; it has to stay directly before the
        // action.
        Heard();
        c.act(*this, *character);
        EXPECT_EQ(Heard(), c.heard) << c.what;
    }
}

TEST_F(ActionSoundsTest, TheSettingsVolumesReachTheCategoriesAtStartAndOnEveryChange) {
    game::SettingData& settings = game::SettingData::Instance();
    game::AudioManager& audio = game::AudioManager::Instance();
    // Compared with the stored settings instead of fixed numbers, and before any setter runs, so
    // it checks the starting state.
    EXPECT_FLOAT_EQ(audio.MusicVolume(), settings.settingData.musicVol);
    EXPECT_FLOAT_EQ(audio.SoundVolume(), settings.settingData.soundVol);
    struct VolumeCase {
        float music, sound;
        float heardMusic, heardSound;
    };
    // The second row lifts 0 to kMinVolume; the third goes past both ends, so 1.5 becomes 1 and -1
    // becomes kMinVolume.
    const VolumeCase cases[] = {{0.25f, 0.75f, 0.25f, 0.75f},
                                {0.0f, 1.0f, game::AudioManager::kMinVolume, 1.0f},
                                {1.5f, -1.0f, 1.0f, game::AudioManager::kMinVolume}};
    for (const VolumeCase& c : cases) {
        // The volumes are read back with no frame in between, so a change has to arrive within the
        // setter call.
        settings.SetMusicVol(c.music);
        settings.SetSoundVol(c.sound);
        EXPECT_FLOAT_EQ(audio.MusicVolume(), c.heardMusic) << c.music;
        EXPECT_FLOAT_EQ(audio.SoundVolume(), c.heardSound) << c.sound;
    }
}

}  // namespace
}  // namespace player_test
