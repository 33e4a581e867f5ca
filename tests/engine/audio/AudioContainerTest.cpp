/*
 * Checks how an AudioContainer is built from a JSON description, and how an audio backend loads
 * one as a resource. Most tests pass JSON text straight to FromJson and look at the resulting
 * items and categories, which are found by name as indices. They pin down a tolerant reader: a
 * faulty entry is logged and dropped or corrected, and the container is still returned. The last
 * two tests go through LoadContainer on a NullAudio with files in a temporary directory, where a
 * missing or unparsable file makes the load fail.
 */
#include "AudioTestSupport.h"
#include "WorldFixture.h"
#include "engine/audio/AudioContainer.h"
#include "engine/audio/NullAudio.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::AudioContainer;
using engine::LogCapture;
using engine::LogLevel;

TEST(AudioContainerTest, ReadsTheGamesItemsAndCategories) {
    LogCapture log;
    auto container = AudioContainer::FromJson(audio_test::kGameContainer, "Audio/AudioContainer");
    ASSERT_TRUE(container.has_value());
    // No warnings also means that each key used in the description is one the reader knows, since
    // unknown keys are logged.
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u);
    EXPECT_EQ(container->Items().size(), 9u);
    EXPECT_EQ(container->Categories().size(), 2u);
    const int move = container->FindItem("move");
    // Must be an ASSERT, because the index is used as a subscript below and a failed lookup would
    // be out of range.
    ASSERT_GE(move, 0);
    EXPECT_TRUE(container->Items()[move].loop);
    EXPECT_FLOAT_EQ(container->Items()[move].fadeOut, 0.2f);
    EXPECT_FALSE(container->IsMusic(move));
    EXPECT_TRUE(container->IsMusic(container->FindItem("BGM")));
    EXPECT_FLOAT_EQ(container->Items()[container->FindItem("roar")].volume, 0.8f);
    EXPECT_EQ(container->Items()[container->FindItem("click")].category, "Sound");
}

TEST(AudioContainerTest, MusicAndSoundExistWithoutBeingListed) {
    // The description has no "categories" key at all, yet the item can refer to Music.
    auto container = AudioContainer::FromJson(
        R"({"items": [{"name": "BGM", "file": "A/B", "category": "Music"}]})", "Audio/AudioContainer");
    ASSERT_TRUE(container.has_value());
    EXPECT_GE(container->FindCategory("Music"), 0);
    EXPECT_GE(container->FindCategory("Sound"), 0);
    EXPECT_TRUE(container->IsMusic(0));
}

TEST(AudioContainerTest, SubCategoriesBelongToTheirParent) {
    auto container = AudioContainer::FromJson(R"({
      "categories": [{"name": "Ambience", "parent": "Music"}, {"name": "Birds", "parent": "Ambience"}],
      "items": [{"name": "chirp", "file": "A/chirp", "category": "Birds"}]})",
                                              "Audio/AudioContainer");
    ASSERT_TRUE(container.has_value());
    const int birds = container->FindCategory("Birds");
    // The parent chain is followed over several levels: Birds is in Ambience, which is in Music.
    // IsMusic for the item "chirp" relies on the same chain and not on the name of its direct
    // category.
    EXPECT_TRUE(container->IsWithin(birds, container->FindCategory("Music")));
    EXPECT_FALSE(container->IsWithin(birds, container->FindCategory("Sound")));
    EXPECT_TRUE(container->IsMusic(container->FindItem("chirp")));
}

TEST(AudioContainerTest, BadEntriesAreLoggedAndLeftOut) {
    // One faulty description with the log level and text it must produce, and the number of items
    // and categories that must remain.
    struct Case {
        const char* label;
        const char* json;
        LogLevel level;
        const char* logged;
        std::size_t items;
        std::size_t categories;
    };
    // Music and Sound exist in any case, so 2 is the base count of categories, and "duplicate
    // category" ends at 3 because Birds is added once. Refused paths are errors and the other
    // faults warnings. Faults that make an entry unusable drop it, while an unknown key or a value
    // of the wrong kind costs only that key: the item stays and the count is 1.
    const Case cases[] = {
        {"path leaving the root", R"({"items": [{"name": "x", "file": "../secret"}]})", LogLevel::Error,
         "item \"x\": file \"../secret\" refused: dot segment", 0, 2},
        {"absolute path", R"({"items": [{"name": "x", "file": "/etc/passwd"}]})", LogLevel::Error,
         "absolute path", 0, 2},
        {"empty path", R"({"items": [{"name": "x"}]})", LogLevel::Error, "empty name", 0, 2},
        {"unknown category", R"({"items": [{"name": "x", "file": "A/x", "category": "Voice"}]})",
         LogLevel::Warning, "no category \"Voice\"", 0, 2},
        {"duplicate item", R"({"items": [{"name": "x", "file": "A/x"}, {"name": "x", "file": "A/y"}]})",
         LogLevel::Warning, "item \"x\" defined twice", 1, 2},
        {"unknown key", R"({"items": [{"name": "x", "file": "A/x", "pitch": 2}]})", LogLevel::Warning,
         "items[0]: unknown key \"pitch\"", 1, 2},
        {"wrong kind of value", R"({"items": [{"name": "x", "file": "A/x", "loop": "yes"}]})",
         LogLevel::Warning, "\"loop\" has the wrong kind of value", 1, 2},
        {"unknown parent", R"({"categories": [{"name": "Birds", "parent": "Nature"}]})", LogLevel::Warning,
         "no parent category \"Nature\"", 0, 2},
        {"loop of parents",
         R"({"categories": [{"name": "Music", "parent": "Sound"}, {"name": "Sound", "parent": "Music"}]})",
         LogLevel::Warning, "would make a loop", 0, 2},
        {"duplicate category", R"({"categories": [{"name": "Birds"}, {"name": "Birds"}]})", LogLevel::Warning,
         "category \"Birds\" defined twice", 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new capture for each case, so a message from an earlier one cannot satisfy the checks.
        LogCapture log;
        auto container = AudioContainer::FromJson(c.json, "Audio/AudioContainer");
        // Even a description whose only item is refused yields a container, not an empty optional.
        ASSERT_TRUE(container.has_value());
        EXPECT_TRUE(log.Contains(c.level, "AUDIO: [Audio/AudioContainer]"));
        EXPECT_TRUE(log.Contains(c.level, c.logged));
        EXPECT_EQ(container->Items().size(), c.items);
        EXPECT_EQ(container->Categories().size(), c.categories);
    }
}

TEST(AudioContainerTest, VolumesAndFadesAreKeptInRange) {
    auto container = AudioContainer::FromJson(R"({
      "categories": [{"name": "Sound", "volume": 3}],
      "items": [{"name": "x", "file": "A/x", "volume": -2, "fadeOut": -1}]})",
                                              "Audio/AudioContainer");
    ASSERT_TRUE(container.has_value());
    // Values are moved to the nearest limit and the entry is kept: volume 3 becomes 1, volume -2
    // and fadeOut -1 become 0. Listing the built-in Sound category sets its volume.
    EXPECT_FLOAT_EQ(container->Categories()[container->FindCategory("Sound")].volume, 1.0f);
    EXPECT_FLOAT_EQ(container->Items()[0].volume, 0.0f);
    EXPECT_FLOAT_EQ(container->Items()[0].fadeOut, 0.0f);
}

TEST(AudioContainerTest, MissingOrBrokenResourceLeavesAnEmptyContainer) {
    testing_support::TempDir dir;
    // Cut off in the middle of the array, so parsing fails as a whole, unlike the faulty entries
    // above. The default container file is deliberately not written.
    dir.Write("Audio/Broken.json", "{ \"items\": [");
    engine::Resources resources(dir.Path());
    engine::NullAudio audio;
    LogCapture log;
    EXPECT_FALSE(audio.LoadContainer(resources));
    // A missing file is only a warning, while a broken one is an error, checked below.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "RESOURCES: [Audio/AudioContainer] not found"));
    EXPECT_FALSE(audio.LoadContainer(resources, "Audio/Broken"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "AUDIO: [Audio/Broken]"));
    // After both failures the container can still be queried and is empty, so playing an unknown
    // name returns kNoAudio.
    EXPECT_TRUE(audio.Container().Items().empty());
    EXPECT_EQ(audio.Play("click"), engine::kNoAudio);
}

TEST(AudioContainerTest, LoadsTheContainerResource) {
    testing_support::TempDir dir;
    // The file carries the .json extension, but resource names leave it out, as the Source check
    // below shows.
    dir.Write("Audio/AudioContainer.json", audio_test::kGameContainer);
    engine::Resources resources(dir.Path());
    engine::NullAudio audio;
    EXPECT_TRUE(audio.LoadContainer(resources));
    EXPECT_EQ(audio.Container().Items().size(), 9u);
    EXPECT_EQ(audio.Container().Source(), "Audio/AudioContainer");
}

}  // namespace
