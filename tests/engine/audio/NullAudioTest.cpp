/*
 * Drives the audio player that makes no sound and instead records what would be heard. Each test
 * plays items of a small game container, moves time forward with Update and then reads the
 * records, the handles' state or the computed voice volumes. Time passes only through Update, so
 * lengths, fades and pauses can be checked exactly and without waiting. Stopping is seen from two
 * sides: a voice no longer counts as playing at once, while its volume may stay above zero until
 * the fade ends.
 */
#include "AudioTestSupport.h"
#include "engine/audio/NullAudio.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

using engine::AudioContainer;
using engine::AudioHandle;
using engine::AudioRecord;
using engine::kNoAudio;
using engine::LogCapture;
using engine::LogLevel;
using Names = std::vector<std::string>;

class NullAudioTest : public ::testing::Test {
  protected:
    // Dereferences the parse result unchecked, so the container text has to be valid.
    NullAudioTest() : audio(*AudioContainer::FromJson(audio_test::kGameContainer, "Audio/AudioContainer")) {}

    // Needs at least one record; call it only after something was played or stopped.
    const AudioRecord& Last() const { return audio.Records().back(); }

    engine::NullAudio audio;
};

TEST_F(NullAudioTest, PlayRecordsWhatWouldBeHeard) {
    const AudioHandle click = audio.Play("click");
    const AudioHandle bgm = audio.Play("BGM");
    EXPECT_NE(click, kNoAudio);
    EXPECT_NE(bgm, click);
    ASSERT_EQ(audio.Records().size(), 2u);
    const AudioRecord& first = audio.Records()[0];
    EXPECT_EQ(first.kind, AudioRecord::Kind::Play);
    EXPECT_EQ(first.handle, click);
    EXPECT_EQ(first.name, "click");
    EXPECT_EQ(first.category, "Sound");
    EXPECT_FLOAT_EQ(first.volume, 1.0f);
    EXPECT_FALSE(first.loop);
    EXPECT_EQ(Last().category, "Music");
    EXPECT_TRUE(Last().loop);
    EXPECT_TRUE(audio.IsPlaying("BGM"));
    EXPECT_EQ(audio.PlayedNames(), (Names{"click", "BGM"}));
}

TEST_F(NullAudioTest, OneShotsEndAfterTheirLengthAndLoopsPlayUntilStopped) {
    audio.SetClipLength("roar", 1.0f);
    const AudioHandle click = audio.Play("click");  // no length given: over at the next Update
    const AudioHandle roar = audio.Play("roar");
    const AudioHandle move = audio.Play("move");
    EXPECT_TRUE(audio.IsPlaying(click));
    audio.Update(0.5f);
    EXPECT_FALSE(audio.IsPlaying(click));
    EXPECT_TRUE(audio.IsPlaying(roar));
    // The two halves add up to exactly the length of 1.0, which already ends the sound.
    audio.Update(0.5f);
    EXPECT_FALSE(audio.IsPlaying(roar));
    // Fifty seconds of updates, to show that a loop has no length that could run out.
    for (int i = 0; i < 100; ++i)
        audio.Update(0.5f);
    EXPECT_TRUE(audio.IsPlaying(move));
    EXPECT_EQ(audio.PlayingCount(), 1u);
}

TEST_F(NullAudioTest, StopByNameStopsEveryInstanceWithTheItemsFade) {
    const AudioHandle a = audio.Play("move");
    const AudioHandle b = audio.Play("move");
    audio.Play("BGM");
    // No fade is given, so the item's own 0.2 seconds apply to both instances, and the music is
    // left alone.
    audio.Stop("move");
    EXPECT_FALSE(audio.IsPlaying("move"));
    EXPECT_FALSE(audio.IsPlaying(a));
    EXPECT_FALSE(audio.IsPlaying(b));
    EXPECT_TRUE(audio.IsPlaying("BGM"));
    EXPECT_EQ(Last().kind, AudioRecord::Kind::Stop);
    EXPECT_FLOAT_EQ(Last().fadeOut, 0.2f);
    // The fade still sounds until it is over; a new play starts afresh meanwhile.
    audio.Update(0.1f);
    EXPECT_GT(audio.VoiceVolume(a), 0.0f);
    const AudioHandle again = audio.Play("move");
    EXPECT_TRUE(audio.IsPlaying("move"));
    // Brings the fade to 0.1 + 0.1 = 0.2 seconds, its full length. The new instance has its own
    // handle and is not pulled down with the old one.
    audio.Update(0.1f);
    EXPECT_EQ(audio.VoiceVolume(a), 0.0f);
    EXPECT_TRUE(audio.IsPlaying(again));
}

TEST_F(NullAudioTest, ExplicitFadeOverridesTheItemsFade) {
    const AudioHandle move = audio.Play("move");
    // An explicit 0 is a real value and not a request for the item's fade.
    audio.Stop(move, 0.0f);
    EXPECT_FLOAT_EQ(Last().fadeOut, 0.0f);
    EXPECT_EQ(audio.VoiceVolume(move), 0.0f);  // gone at once
    const AudioHandle bgm = audio.Play("BGM");
    audio.Stop(bgm, 2.0f);
    EXPECT_FLOAT_EQ(Last().fadeOut, 2.0f);
}

TEST_F(NullAudioTest, OnlyOneMusicTrackPlays) {
    auto container = *AudioContainer::FromJson(audio_test::kGameContainer, "Audio/AudioContainer");
    container.AddItem({"Night", "Audio/Music/Night", "Music", true, 1.0f, 1.0f});
    audio.SetContainer(container);
    const AudioHandle day = audio.Play("BGM");
    const AudioHandle click = audio.Play("click");
    audio.SetClipLength("click", 10.0f);
    // Only the Music category is exclusive: this ends the first track, while the click goes on.
    const AudioHandle night = audio.Play("Night");
    EXPECT_FALSE(audio.IsPlaying(day));
    EXPECT_TRUE(audio.IsPlaying(night));
    EXPECT_TRUE(audio.IsPlaying(click));
    // The track replaced stops at once, not with its fade.
    const auto& stop = audio.Records()[2];
    EXPECT_EQ(stop.kind, AudioRecord::Kind::Stop);
    EXPECT_EQ(stop.name, "BGM");
    EXPECT_FLOAT_EQ(stop.fadeOut, 0.0f);
    EXPECT_EQ(audio.VoiceVolume(day), 0.0f);
}

TEST_F(NullAudioTest, UnknownItemIsAWarningAndChangesNothing) {
    const AudioHandle move = audio.Play("move");
    // Created after the valid play, so just the two calls with the unknown name are counted.
    LogCapture log;
    EXPECT_EQ(audio.Play("splash"), kNoAudio);
    audio.Stop("splash");
    EXPECT_EQ(log.CountContaining("AUDIO: [splash] no such item"), 2u);
    EXPECT_TRUE(audio.IsPlaying(move));
    EXPECT_FALSE(audio.IsPlaying("splash"));
    EXPECT_EQ(audio.Records().size(), 1u);
}

TEST_F(NullAudioTest, CategoryVolumeIsClampedAndAppliedAtOnce) {
    struct Case {
        float set;
        float stored;
    };
    // In-range values are kept, even very small ones; values outside 0 to 1 go to the nearer end,
    // and NaN becomes 0 so that it cannot spread into the voice volumes.
    const Case cases[] = {{0.5f, 0.5f},
                          {0.001f, 0.001f},
                          {-1.0f, 0.0f},
                          {2.0f, 1.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        // Each case starts with nothing playing and the category at full volume, so no case
        // inherits the one before.
        audio.StopAll();
        audio.SetCategoryVolume("Sound", 1.0f);
        const AudioHandle roar = audio.Play("roar");  // item volume 0.8
        const AudioHandle bgm = audio.Play("BGM");
        // Set while both voices sound. With 0.5 the roar drops to 0.8 * 0.5 = 0.4, and the music,
        // in another category, stays at 1.
        audio.SetCategoryVolume("Sound", c.set);
        EXPECT_FLOAT_EQ(audio.GetCategoryVolume("Sound"), c.stored);
        EXPECT_FLOAT_EQ(audio.VoiceVolume(roar), 0.8f * c.stored);
        EXPECT_FLOAT_EQ(audio.VoiceVolume(bgm), 1.0f);
        // A sound started afterwards takes the category volume into its record as well.
        audio.Play("roar");
        EXPECT_FLOAT_EQ(Last().volume, 0.8f * c.stored);
    }
}

TEST_F(NullAudioTest, ParentVolumeMultipliesIntoSubCategories) {
    auto container = *AudioContainer::FromJson(audio_test::kGameContainer, "Audio/AudioContainer");
    // A child of Sound with a volume of 0.5. The voice gets 0.5 * 1.0 = 0.5 at first and 0.5 * 0.5
    // = 0.25 once the parent is halved, while the child's own stored volume remains 0.5.
    container.AddCategory({"Steps", 0.5f, "Sound"});
    container.AddItem({"stomp", "Audio/Sound/stomp", "Steps"});
    audio.SetContainer(container);
    const AudioHandle stomp = audio.Play("stomp");
    EXPECT_FLOAT_EQ(audio.VoiceVolume(stomp), 0.5f);
    audio.SetCategoryVolume("Sound", 0.5f);
    EXPECT_FLOAT_EQ(audio.VoiceVolume(stomp), 0.25f);
    EXPECT_FLOAT_EQ(audio.GetCategoryVolume("Steps"), 0.5f);
}

TEST_F(NullAudioTest, UnknownCategoryIsAWarning) {
    LogCapture log;
    audio.SetCategoryVolume("Voice", 0.5f);
    // Setting, reading and pausing each warn once, which makes the three lines counted below;
    // reading falls back to 0.
    EXPECT_EQ(audio.GetCategoryVolume("Voice"), 0.0f);
    audio.PauseCategory("Voice");
    EXPECT_EQ(log.CountContaining("AUDIO: [Voice] no such category"), 3u);
}

TEST_F(NullAudioTest, PausedSoundsKeepTheirPlaceAndStillCountAsPlaying) {
    audio.SetClipLength("roar", 1.0f);
    const AudioHandle roar = audio.Play("roar");
    const AudioHandle bgm = audio.Play("BGM");
    audio.PauseCategory("Sound");
    EXPECT_TRUE(audio.IsVoicePaused(roar));
    EXPECT_FALSE(audio.IsVoicePaused(bgm));
    // Five seconds pass against a length of one, so the sound would be long over if pausing did
    // not hold its clock. After resuming, it still needs the full two halves.
    for (int i = 0; i < 10; ++i)
        audio.Update(0.5f);
    EXPECT_TRUE(audio.IsPlaying(roar));
    audio.ResumeCategory("Sound");
    audio.Update(0.5f);
    EXPECT_TRUE(audio.IsPlaying(roar));
    audio.Update(0.5f);
    EXPECT_FALSE(audio.IsPlaying(roar));
    audio.PauseAll();
    EXPECT_TRUE(audio.IsVoicePaused(bgm));
    audio.ResumeAll();
    EXPECT_FALSE(audio.IsVoicePaused(bgm));
}

TEST_F(NullAudioTest, StoppingAPausedSoundDoesNotWaitForAFadeThatCannotRun) {
    const AudioHandle move = audio.Play("move");
    audio.PauseAll();
    // The item has a fade of 0.2, but a paused voice's clock stands still, so the fade would never
    // finish. The stop is therefore recorded with a fade of 0 and takes effect at once.
    audio.Stop(move);
    EXPECT_FLOAT_EQ(Last().fadeOut, 0.0f);
    EXPECT_EQ(audio.PlayingCount(), 0u);
}

TEST_F(NullAudioTest, StopCategoryAndStopAll) {
    audio.Play("move");
    audio.Play("BGM");
    audio.StopCategory("Music", 0.0f);
    EXPECT_FALSE(audio.IsPlaying("BGM"));
    EXPECT_TRUE(audio.IsPlaying("move"));
    audio.Play("BGM");
    audio.StopAll();
    // Voices that are fading out are not counted, so the count is 0 right after the call.
    EXPECT_EQ(audio.PlayingCount(), 0u);
    EXPECT_EQ(Last().kind, AudioRecord::Kind::Stop);
}

TEST_F(NullAudioTest, NewContainerStopsWhatPlays) {
    const AudioHandle move = audio.Play("move");
    // The old items are gone with their container, so the voice is cut without a fade and its name
    // can no longer be played.
    audio.SetContainer(AudioContainer{});
    EXPECT_FALSE(audio.IsPlaying(move));
    EXPECT_EQ(audio.VoiceVolume(move), 0.0f);
    EXPECT_EQ(audio.Play("move"), kNoAudio);
}

TEST_F(NullAudioTest, RecordsStayBoundedAndHandlesStayUnique) {
    std::set<AudioHandle> handles;
    // The update in each round ends the click just played, so voices do not pile up. The 600 plays
    // are enough to fill the record list, which then stays at its limit, while the handles go on
    // without repeating or hitting kNoAudio.
    for (int i = 0; i < 600; ++i) {
        handles.insert(audio.Play("click"));
        audio.Update(1.0f / 30.0f);
    }
    EXPECT_EQ(handles.size(), 600u);
    EXPECT_EQ(handles.count(kNoAudio), 0u);
    EXPECT_EQ(audio.Records().size(), engine::NullAudio::kRecordLimit);
    EXPECT_EQ(audio.PlayingCount(), 0u);
}

}  // namespace
