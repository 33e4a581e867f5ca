/*
 * Checks what happens when an engine assertion holds or breaks: which handler is called, what it
 * is told and whether the code after the check still runs. One group swaps in a recording handler,
 * one removes the handler and expects the process to die, and one breaks real engine invariants
 * under the test binaries' own handler, which reports a failure and throws. The handler is global
 * state, so a test that changes it must put it back. The tests exist only in builds without
 * NDEBUG.
 */
#include "engine/core/Assert.h"

#include "AssertHook.h"
#include "engine/time/Clock.h"
#include "engine/time/FrameLoop.h"
#include "engine/world/World.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using testing_support::BrokenInvariant;

#ifndef NDEBUG

/// What a handler saw; the handler in force before a test is put back after it.
class AssertHandlerTest : public ::testing::Test {
  protected:
    void TearDown() override { engine::SetAssertHandler(&testing_support::FailTheCurrentTest); }

    // Static, because the handler is a plain function pointer and cannot carry an object; for the
    // same reason the list it fills is static. It returns, so the code after a broken assertion
    // goes on.
    static void Record(const engine::AssertFailure& failure) {
        seen.push_back(std::string(failure.expression) + " @" + std::to_string(failure.line));
    }
    static inline std::vector<std::string> seen;
};

TEST_F(AssertHandlerTest, AHeldConditionCallsNothingAndABrokenOneCallsTheHandlerWithItsTextAndLine) {
    // The list outlives a single test, so it is emptied before use.
    seen.clear();
    engine::SetAssertHandler(&Record);
    int evaluated = 0;
    // The side effect counts evaluations: a macro that evaluated its condition twice would give 2
    // here.
    DINO_ASSERT(++evaluated == 1);
    // Has to stay directly above the assertion, whose line number it predicts.
    const int line = __LINE__ + 1;
    DINO_ASSERT(evaluated == 2 && "counted twice");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "evaluated == 2 && \"counted twice\" @" + std::to_string(line));
    EXPECT_EQ(evaluated, 1) << "the condition runs once";
}

TEST_F(AssertHandlerTest, SettingAHandlerGivesBackTheOneItReplaces) {
    const engine::AssertHandler installed = engine::SetAssertHandler(&Record);
    EXPECT_EQ(installed, &testing_support::FailTheCurrentTest) << "the test binaries' main installs it";
    // Each call returns what the one before installed: first the binary's handler, then Record,
    // then null. The last call also puts the original back.
    EXPECT_EQ(engine::SetAssertHandler(nullptr), &Record);
    EXPECT_EQ(engine::SetAssertHandler(installed), nullptr);
}

TEST(AssertDeathTest, WithoutAHandlerABrokenInvariantNamesItsPlaceAndAborts) {
    // The statement runs in a child process, so removing the handler there leaves this process's
    // handler in force.
    EXPECT_DEATH(
        {
            engine::SetAssertHandler(nullptr);
            DINO_ASSERT(1 + 1 == 3);
        },
        "ASSERT: .*AssertTest.cpp:[0-9]+: 1 \\+ 1 == 3");
}

// The test binaries' handler, on invariants the engine guards: the test where one breaks gets a
// failure at the engine's line, and the code past the check does not run.
struct BrokenCase {
    const char* name;
    // Must break exactly one invariant; the expression and file below are looked for as parts of
    // the reported text.
    std::function<void()> breakIt;
    const char* expression;
    const char* file;
};

class TestAssertHandler : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(TestAssertHandler, FailsTheCurrentTestAtTheEnginesLineAndEndsIt) {
    const BrokenCase& c = GetParam();
    ::testing::TestPartResultArray failures;
    // The two flags tell an assertion that ended the code from one that merely reported and
    // carried on. The interception ends with its block, so the expectations after it are reported
    // as real failures again.
    bool ended = false;
    bool ranPast = false;
    {
        ::testing::ScopedFakeTestPartResultReporter intercept(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        try {
            c.breakIt();
            // Reached only if nothing was thrown; an exception of another type is not caught here
            // and fails the test.
            ranPast = true;
        } catch (const BrokenInvariant&) {
            ended = true;
        }
    }
    EXPECT_TRUE(ended);
    EXPECT_FALSE(ranPast);
    ASSERT_EQ(failures.size(), 1);
    const ::testing::TestPartResult& failure = failures.GetTestPartResult(0);
    // The failure itself is nonfatal; it is the exception that ends the test.
    EXPECT_TRUE(failure.nonfatally_failed());
    EXPECT_NE(std::string(failure.message()).find(c.expression), std::string::npos) << failure.message();
    ASSERT_NE(failure.file_name(), nullptr);
    EXPECT_NE(std::string(failure.file_name()).find(c.file), std::string::npos) << failure.file_name();
    EXPECT_GT(failure.line_number(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, TestAssertHandler,
    ::testing::Values(BrokenCase{"FixedStepOfZero",
                                 [] {
                                     engine::VirtualClock clock;
                                     engine::FrameLoop loop(clock);
                                     loop.SetFixedDeltaTime(0.0f);
                                 },
                                 "seconds > 0.0f", "FrameLoop.cpp"},
                      BrokenCase{"NoWorld",
                                 [] {
                                     // A fatal failure here leaves only the lambda, so no
                                     // exception follows and the test reports that the code ran
                                     // past the check.
                                     ASSERT_EQ(engine::World::Current(), nullptr);
                                     engine::World::Get();
                                 },
                                 "no World exists", "World.cpp"},
                      BrokenCase{"InTheTest", [] { DINO_ASSERT(2 < 1); }, "2 < 1", "AssertTest.cpp"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

#endif  // NDEBUG

}  // namespace
