/*
 * Checks how a clip set turns frame ranges into seconds, orders and limits clip events, and
 * answers bad input. Each test fills a set through its add calls, then reads the clips back and,
 * where a warning or refusal is expected, searches the captured log. The last test covers the
 * library that holds one set per model name.
 */
#include "engine/anim/AnimationClipSet.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::AnimationClipSet;
using engine::LogCapture;
using engine::LogLevel;

TEST(AnimationClipSetTest, FrameRangesBecomeLengthsAtThirtyFramesASecond) {
    struct Case {
        int first;
        int last;
        float length;
        bool warns;
    };
    // The length is (last - first) / 30, so 171 to 195 is 24 frames or 0.8 s. An empty or reversed
    // range is raised to one frame and warned about.
    const Case cases[] = {
        {0, 90, 3.0f, false},         {171, 195, 0.8f, false},     {252, 282, 1.0f, false},
        {10, 10, 1.0f / 30.0f, true}, {20, 5, 1.0f / 30.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << "-" << c.last);
        // A fresh capture per case, so a warning from one row cannot satisfy or spoil another.
        LogCapture log;
        AnimationClipSet set;
        const auto& clip = set.AddClipFrames("Clip", c.first, c.last, true);
        EXPECT_FLOAT_EQ(clip.Length(), c.length);
        EXPECT_EQ(log.Contains(LogLevel::Warning, "shorter than one frame"), c.warns);
    }
}

TEST(AnimationClipSetTest, EventsStaySortedByTimeAndKeepTheOrderAddedAtEqualTimes) {
    LogCapture log;
    AnimationClipSet set;
    set.SetLabel("bawanglong");
    set.AddClipFrames("Attack", 252, 282, false);
    EXPECT_TRUE(set.AddEvent("Attack", {"AttackEnd", 0.90f}));
    EXPECT_TRUE(set.AddEvent("Attack", {"AttackStart", 0.03f}));
    EXPECT_TRUE(set.AddEvent("Attack", {"Attack", 0.45f}));
    EXPECT_TRUE(set.AddEvent("Attack", {"AlsoAtHit", 0.45f}));
    // The clip is 30 frames, one second, long. An event past the end makes AddEvent return false,
    // yet it is kept and moved to the end at 1.0, as the checks below show.
    EXPECT_FALSE(set.AddEvent("Attack", {"Late", 1.5f}));
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "ANIM: [bawanglong] clip \"Attack\" event \"Late\": time 1.5"));
    std::vector<std::string> names;
    for (const auto& e : set.Find("Attack")->Events())
        names.push_back(e.functionName);
    EXPECT_EQ(names, (std::vector<std::string>{"AttackStart", "Attack", "AlsoAtHit", "AttackEnd", "Late"}));
    EXPECT_FLOAT_EQ(set.Find("Attack")->Events().back().time, 1.0f);
}

TEST(AnimationClipSetTest, EventForAMissingClipAndDuplicateClipsAreRefused) {
    LogCapture log;
    AnimationClipSet set;
    set.SetLabel("juxi");
    set.AddClip("Idle", 2.8f, true);
    EXPECT_FALSE(set.AddEvent("Attack", {"Attack", 0.4f}));
    EXPECT_TRUE(log.Contains("ANIM: [juxi] event \"Attack\": no clip \"Attack\""));
    // The second add returns the clip already there, with its length of 2.8, and changes nothing.
    const auto& again = set.AddClip("Idle", 1.0f, false);
    EXPECT_FLOAT_EQ(again.Length(), 2.8f);
    EXPECT_EQ(set.Count(), 1u);
    EXPECT_TRUE(log.Contains("clip \"Idle\" added twice"));
}

TEST(AnimationClipSetTest, LibraryKeepsOneSetPerModel) {
    engine::AnimationClipLibrary library;
    library.SetFor("eyu").AddClipFrames("Idle", 0, 90, true);
    // The second SetFor with the same name reaches the same set, so "eyu" ends with two clips.
    library.SetFor("eyu").AddClipFrames("Walk", 91, 133, true);
    library.SetFor("jilong").AddClipFrames("Idle", 0, 84, true);
    EXPECT_EQ(library.Count(), 2u);
    ASSERT_NE(library.Find("eyu"), nullptr);
    EXPECT_EQ(library.Find("eyu")->Count(), 2u);
    EXPECT_EQ(library.Find("eyu")->Label(), "eyu");
    // Find does not create a set for an unknown name, unlike SetFor.
    EXPECT_EQ(library.Find("leilong"), nullptr);
}

}  // namespace
