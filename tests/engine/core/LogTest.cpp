/*
 * Checks that a capture receives what the log writes, with level and finished text, in order.
 * Creating a capture attaches it and destroying it detaches it, so scope alone decides which lines
 * it sees.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Log;
using engine::LogCapture;
using engine::LogLevel;

TEST(LogTest, CaptureRecordsLevelAndTextInOrder) {
    LogCapture log;
    Log::Info("one");
    Log::WarningF("TABLE: [{}] line {}: duplicate id \"{}\"", "EnemyAnimalData", 7, 3);
    Log::Error("three");
    ASSERT_EQ(log.records.size(), 3u);
    EXPECT_EQ(log.records[0].level, LogLevel::Info);
    EXPECT_EQ(log.records[1].level, LogLevel::Warning);
    EXPECT_EQ(log.records[1].text, "TABLE: [EnemyAnimalData] line 7: duplicate id \"3\"");
    EXPECT_EQ(log.records[2].level, LogLevel::Error);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "duplicate id"));
    EXPECT_FALSE(log.Contains(LogLevel::Error, "duplicate id"));
    EXPECT_EQ(log.Count(LogLevel::Info), 1u);
    // Counts by text alone, whatever the level.
    EXPECT_EQ(log.CountContaining("TABLE: "), 1u);
    log.Clear();
    EXPECT_TRUE(log.records.empty());
}

TEST(LogTest, CapturesSeeOnlyLinesWrittenWhileTheyLive) {
    LogCapture outer;
    Log::Info("before");
    {
        LogCapture inner;
        Log::Info("during");
        // The inner capture misses the line written before it existed. It adds to the outer one
        // and does not replace it, so the outer capture ends with all three.
        EXPECT_EQ(inner.records.size(), 1u);
    }
    Log::Info("after");  // the inner capture is detached: no dangling sink
    EXPECT_EQ(outer.records.size(), 3u);
}

TEST(LogTest, ConsoleLevelDoesNotFilterSinks) {
    LogCapture log;
    Log::SetConsoleLevel(LogLevel::Error);
    Log::Info("quiet on the console");
    // The level belongs to the log and not to the capture, so it has to be put back by hand or
    // later tests would run with a quieter console.
    Log::SetConsoleLevel(LogLevel::Info);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "quiet on the console"));
}

}  // namespace
