// The sound manager: the container object, items by SoundName and MusicName in their categories,
// the volume floor, the settings record's volumes, stopping, and the shipped container.
#include "WorldFixture.h"

#include "engine/audio/NullAudio.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "game/audio/AudioManager.h"
#include "game/data/SettingData.h"
#include "game/data/tables/AudioData.h"

#include <gtest/gtest.h>

#include <string>

namespace audio_test {
namespace {

using game::AudioManager;
using game::MusicName;
using game::SoundName;

// Runs the manager on the world's silent audio backend, which keeps a record of plays and stops,
// so sounds are checked without a device.
class AudioManagerTest : public testing_support::WorldFixture {
  protected:
    // The cast to a reference throws std::bad_cast if the world runs another backend, so a wrong
    // setup fails loudly.
    engine::NullAudio& Null() { return dynamic_cast<engine::NullAudio&>(world->Audio()); }
    // Valid only after something was played or stopped, because back() on an empty list is
    // undefined.
    const engine::AudioRecord& LastRecord() { return Null().Records().back(); }
};

TEST_F(AudioManagerTest, FirstUseMakesOneContainerObjectThatOutlivesSceneLoads) {
    // A scene with an empty builder is enough: loading it replaces the scene, which is all the
    // test needs.
    world->Scenes().RegisterScene("Other", [](engine::Scene&) {});
    AudioManager& manager = AudioManager::Instance();
    engine::GameObject* pool = AudioManager::AudioPool();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->Name(), "AudioContainer");
    EXPECT_EQ(&manager.Owner(), pool);
    ASSERT_TRUE(world->Scenes().LoadScene("Other"));
    // The same address after the load shows that the manager was kept, not made again; a new one
    // would also have lost its playing state.
    EXPECT_EQ(&AudioManager::Instance(), &manager);
    EXPECT_EQ(world->Scenes().Find("AudioContainer"), pool);
    // Its items were read from the container resource.
    EXPECT_GE(world->Audio().Container().FindItem("BGM"), 0);
}

// Plays each name once and reads the newest record to see which item, category and loop flag it
// led to.
TEST_F(AudioManagerTest, EachSoundAndMusicNamePlaysItsItemInItsCategory) {
    struct Case {
        SoundName sound;
        const char* item;
        bool loop;
    };
    // Of these sounds, `move` alone loops. Other tests use it for that reason: it cannot end by
    // itself and blur what a stop or pause did.
    const Case cases[] = {
        {SoundName::click, "click", false},   {SoundName::attack, "attack", false},
        {SoundName::move, "move", true},      {SoundName::roar, "roar", false},
        {SoundName::skill1, "skill1", false}, {SoundName::skill2, "skill2", false},
        {SoundName::die, "die", false},       {SoundName::eat, "eat", false},
    };
    AudioManager& audio = AudioManager::Instance();
    for (const Case& c : cases) {
        audio.PlaySound(c.sound);
        // Stops the test before LastRecord would read an empty list.
        ASSERT_FALSE(Null().Records().empty());
        EXPECT_EQ(LastRecord().name, c.item);
        EXPECT_EQ(LastRecord().category, "Sound") << c.item;
        EXPECT_EQ(LastRecord().loop, c.loop) << c.item;
        EXPECT_TRUE(audio.IsPlayingSound(c.sound)) << c.item;
    }
    audio.PlayMusic(MusicName::BGM);
    EXPECT_EQ(LastRecord().name, "BGM");
    EXPECT_EQ(LastRecord().category, "Music");
    EXPECT_TRUE(LastRecord().loop);
}

TEST_F(AudioManagerTest, VolumesKeepAThousandthWhenSilenced) {
    struct Case {
        float set;
        float read;
    };
    // The range is 0.001 to 1: zero, -1 and 0.0005 all rise to 0.001, 3 drops to 1, and values
    // between come back unchanged.
    const Case cases[] = {{0.0f, 0.001f}, {-1.0f, 0.001f}, {0.0005f, 0.001f},
                          {0.5f, 0.5f},   {1.0f, 1.0f},    {3.0f, 1.0f}};
    AudioManager& audio = AudioManager::Instance();
    for (const Case& c : cases) {
        audio.SetMusicVolume(c.set);
        audio.SetSoundVolume(c.set);
        EXPECT_FLOAT_EQ(audio.MusicVolume(), c.read) << c.set;
        EXPECT_FLOAT_EQ(audio.SoundVolume(), c.read) << c.set;
    }
}

// Plays one voice in each category and checks that a volume set for one leaves the other alone.
TEST_F(AudioManagerTest, AVolumeChangeReachesWhatPlaysInThatCategoryOnly) {
    AudioManager& audio = AudioManager::Instance();
    audio.PlayMusic(MusicName::BGM);
    // The handle is taken right after each play, because the next play becomes the last record.
    const engine::AudioHandle music = LastRecord().handle;
    audio.PlaySound(SoundName::move);
    const engine::AudioHandle move = LastRecord().handle;
    audio.SetMusicVolume(0.25f);
    EXPECT_FLOAT_EQ(Null().VoiceVolume(music), 0.25f);
    EXPECT_FLOAT_EQ(Null().VoiceVolume(move), 1.0f);
    // The floor reaches the voice too: a sound set to 0 goes on at 0.001.
    audio.SetSoundVolume(0.0f);
    EXPECT_FLOAT_EQ(Null().VoiceVolume(move), 0.001f);
}

TEST_F(AudioManagerTest, VolumesComeFromTheSettingsRecord) {
    // The values go into the record first, and ApplySettings then carries them to the manager
    // through the same floor, so 0 arrives as 0.001.
    game::SettingData::Instance().settingData.musicVol = 0.4f;
    game::SettingData::Instance().settingData.soundVol = 0.0f;
    AudioManager& audio = AudioManager::Instance();
    audio.ApplySettings();
    EXPECT_FLOAT_EQ(audio.MusicVolume(), 0.4f);
    EXPECT_FLOAT_EQ(audio.SoundVolume(), 0.001f);
}

TEST_F(AudioManagerTest, StoppingMoveStopsEveryInstanceAndANewMovePlaysAgain) {
    AudioManager& audio = AudioManager::Instance();
    // Two instances run at once, so the single stop below passes only if it ends both; one left
    // over would keep IsPlayingSound true.
    audio.PlaySound(SoundName::move);
    audio.PlaySound(SoundName::move);
    audio.StopSound(SoundName::move);
    EXPECT_FALSE(audio.IsPlayingSound(SoundName::move));
    // Stops go into the same list as plays, so the newest record is now the stop, with the fade it
    // used.
    EXPECT_EQ(LastRecord().kind, engine::AudioRecord::Kind::Stop);
    EXPECT_FLOAT_EQ(LastRecord().fadeOut, 0.2f);  // the item's own fade
    audio.PlaySound(SoundName::move);
    EXPECT_TRUE(audio.IsPlayingSound(SoundName::move));
}

TEST_F(AudioManagerTest, StoppingAnUnknownItemOnlyWarnsAndAnEmptyNameDoesNothing) {
    AudioManager& audio = AudioManager::Instance();
    // The music serves as a witness: stopping an unknown name must not touch what is playing.
    audio.PlayMusic(MusicName::BGM);
    // Starts capturing after the music, so only messages from the stops below are counted.
    engine::LogCapture log;
    audio.StopSoundByName("thunder");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "thunder"));
    EXPECT_TRUE(world->Audio().IsPlaying("BGM"));
    // The first stop has already warned, so the empty name is judged by the count staying the
    // same, not by its being zero.
    const std::size_t warnings = log.Count(engine::LogLevel::Warning);
    audio.StopSoundByName("");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), warnings);
}

TEST_F(AudioManagerTest, PauseAndStopByCategory) {
    AudioManager& audio = AudioManager::Instance();
    audio.PlayMusic(MusicName::BGM);
    const engine::AudioHandle music = LastRecord().handle;
    audio.PlaySound(SoundName::move);
    const engine::AudioHandle move = LastRecord().handle;
    // Pausing goes by category: the looping move is held while the music voice runs on.
    audio.PauseSound();
    EXPECT_TRUE(Null().IsVoicePaused(move));
    EXPECT_FALSE(Null().IsVoicePaused(music));
    audio.UnPauseSound();
    EXPECT_FALSE(Null().IsVoicePaused(move));
    // Stopping the music must leave the sound playing; StopAll then ends that as well.
    audio.StopMusic();
    EXPECT_FALSE(world->Audio().IsPlaying("BGM"));
    EXPECT_TRUE(audio.IsPlayingSound(SoundName::move));
    audio.StopAll();
    EXPECT_FALSE(audio.IsPlayingSound(SoundName::move));
}

// About the shipped data: the container lists the rows of the audio table.
TEST_F(AudioManagerTest, TheShippedContainerMatchesTheAudioTable) {
    // Called for its side effect: the first use loads the container that is read on the next line.
    AudioManager::Instance();
    const engine::AudioContainer& container = world->Audio().Container();
    game::AudioData& table = game::AudioData::Instance();
    // An empty table would let the loop pass without checking anything.
    ASSERT_FALSE(table.GetIDList().empty());
    for (const std::string& idText : table.GetIDList()) {
        // std::stoi throws on text that does not start with a number, so a malformed id fails the
        // test.
        const int id = std::stoi(idText);
        const std::string name = table.GetName(id);
        const int item = container.FindItem(name);
        // Must be an assertion that ends the test, because the index is used right below and a
        // negative one would turn into a huge size_t.
        ASSERT_GE(item, 0) << name;
        const engine::AudioItem& entry = container.Items()[static_cast<std::size_t>(item)];
        EXPECT_EQ(entry.file, table.GetSubItem(id)) << name;
        EXPECT_EQ(entry.category, table.GetCategory(id)) << name;
        EXPECT_EQ(entry.loop, table.GetLoopMode(id)) << name;
    }
    // Every row was found above, so with unique names equal counts mean that the container holds
    // nothing the table lacks.
    EXPECT_EQ(container.Items().size(), table.GetIDList().size());
}

}  // namespace
}  // namespace audio_test
