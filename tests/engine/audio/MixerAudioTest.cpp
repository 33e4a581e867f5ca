/*
 * Plays short test tones through the real mixer backend and checks what the player reports about
 * them. The fixture writes its own sound files, opens the device on the dummy driver and hands
 * over a small container, so no shipped content is needed. The tests then follow handles and item
 * names through play, pause, fade, stop and replacement. The last two concern the device itself:
 * one player holds it at a time and gives it back when destroyed.
 */
#include "AudioTestSupport.h"
#include "SkipOrFail.h"
#include "WorldFixture.h"
#include "engine/audio/MixerAudio.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

using engine::AudioContainer;
using engine::AudioHandle;
using engine::kNoAudio;
using engine::LogCapture;
using engine::LogLevel;

// Real SDL_mixer playback on SDL's "dummy" driver: mixing runs, nothing reaches a speaker. Skipped
// where even that device cannot be opened.
class MixerAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must come before the player is built, because the driver is chosen when the device
        // opens.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Two seconds: long enough that a one-shot is still sounding while a test looks at it.
        const std::string wav = audio_test::MakeWav(22050, 44100);
        dir.Write("Audio/Sound/tone.wav", wav);
        dir.Write("Audio/Music/theme.wav", wav);
        resources = std::make_unique<engine::Resources>(dir.Path());
        audio = std::make_unique<engine::MixerAudio>(*resources);
        if (audio->IsSilent()) DINO_SKIP_OR_FAIL("no audio device, not even SDL's dummy driver");
        // Covers a path without extension, one with it and a file that does not exist; two items
        // share one file.
        auto container = AudioContainer::FromJson(R"({"items": [
            {"name": "tone", "file": "Audio/Sound/tone", "category": "Sound", "loop": true, "fadeOut": 0.5},
            {"name": "blip", "file": "Audio/Sound/tone.wav", "category": "Sound"},
            {"name": "theme", "file": "Audio/Music/theme", "category": "Music", "loop": true},
            {"name": "ghost", "file": "Audio/Sound/ghost", "category": "Sound"}]})",
                                                  "Audio/AudioContainer");
        ASSERT_TRUE(container.has_value());
        audio->SetContainer(std::move(*container));
    }

    testing_support::TempDir dir;
    std::unique_ptr<engine::Resources> resources;
    // Stands between resources and player on purpose of order: it captures the player's first
    // messages, and as members die in reverse, the player goes before the log, the resources and
    // the folder.
    LogCapture log;
    std::unique_ptr<engine::MixerAudio> audio;
};

TEST_F(MixerAudioTest, PlaysAndStopsASoundWrittenByTheTest) {
    const AudioHandle tone = audio->Play("tone");
    ASSERT_NE(tone, kNoAudio);
    EXPECT_TRUE(audio->IsPlaying(tone));
    EXPECT_TRUE(audio->IsPlaying("tone"));
    audio->SetCategoryVolume("Sound", 0.25f);
    audio->PauseCategory("Sound");
    // Pausing is not stopping: the handle still counts as playing.
    EXPECT_TRUE(audio->IsPlaying(tone));
    audio->ResumeCategory("Sound");
    audio->Stop(tone, 0.0f);
    EXPECT_FALSE(audio->IsPlaying(tone));
    audio->Update(1.0f / 30.0f);
    EXPECT_EQ(audio->PlayingCount(), 0u);
}

TEST_F(MixerAudioTest, FadingSoundNoLongerCountsAsPlaying) {
    const AudioHandle tone = audio->Play("tone");
    ASSERT_NE(tone, kNoAudio);
    // Uses the item's own fade of 0.5 seconds, so the sound may still be audible when the name
    // already reports as not playing.
    audio->Stop("tone");
    EXPECT_FALSE(audio->IsPlaying("tone"));
    const AudioHandle blip = audio->Play("blip");
    EXPECT_NE(blip, kNoAudio);
}

TEST_F(MixerAudioTest, MusicTrackIsReplacedByTheNext) {
    const AudioHandle first = audio->Play("theme");
    ASSERT_NE(first, kNoAudio);
    EXPECT_TRUE(audio->IsPlaying(first));
    const AudioHandle second = audio->Play("theme");
    EXPECT_FALSE(audio->IsPlaying(first));
    EXPECT_TRUE(audio->IsPlaying(second));
    audio->SetCategoryVolume("Music", 0.5f);
    audio->StopAll();
    EXPECT_FALSE(audio->IsPlaying(second));
}

TEST_F(MixerAudioTest, MissingFileIsAWarningAndSilence) {
    // The warning was logged during SetUp, when the container was handed over, not by the Play
    // below.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "AUDIO: [ghost] file \"Audio/Sound/ghost\" not found"));
    EXPECT_EQ(audio->Play("ghost"), kNoAudio);
    EXPECT_FALSE(audio->IsPlaying("ghost"));
}

TEST_F(MixerAudioTest, ASecondPlayerWhileTheDeviceIsOpenStaysSilent) {
    engine::MixerAudio second(*resources);
    EXPECT_TRUE(second.IsSilent());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "already open"));
    // Even with a valid container the silent player hands out no handle.
    second.SetContainer(audio->Container());
    EXPECT_EQ(second.Play("tone"), kNoAudio);
    // The first one is untouched.
    EXPECT_NE(audio->Play("tone"), kNoAudio);
}

TEST_F(MixerAudioTest, DeviceOpensAgainAfterThePlayerIsGone) {
    // The old player has to be gone first; built beside it, the new one would stay silent.
    audio.reset();
    engine::MixerAudio again(*resources);
    EXPECT_FALSE(again.IsSilent());
}

}  // namespace
