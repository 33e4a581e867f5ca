// A scripted run of the real program: the tyrannosaur walks from the restart point to the lake,
// drinks, and the snapshot shows where it is, how thirsty it is and how far it walked.
#include "WorldFixture.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <string>

namespace {

using RunResult = testing_support::CommandResult;

RunResult RunScript(const std::string& script, const testing_support::TempDir& dir) {
    return testing_support::RunHeadlessScript(dir, "walk.txt", script);
}

// The lake's nearest drinking place lies 42 units north-west of the restart point (265, 247):
// turn left 50 degrees (half a second at 100 degrees a second), then walk 8.5 s at 5 units a second to the
// water's edge.
constexpr const char* kWalkToTheLake = R"(state start
wait 2f
assert player.position.0 264.9..265.1
assert player.position.2 246.9..247.1
joystick -1 0
wait 15f
joystick 0 1
wait 8.5s
joystick release
wait 10f
assert player.rotation.1 305..315
assert player.position.0 230..238
assert player.position.2 269..278
assert stats.moveLength 36..44
set thirst 20
action drink
wait 3s
assert player.vitals.thirst 45..55
assert gameState Live
)";

TEST(LakeWalk, TheTyrannosaurWalksToTheLakeAndDrinks) {
    testing_support::TempDir dir;
    const RunResult run = RunScript(kWalkToTheLake, dir);
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST(LakeWalk, ASetLevelTakesEffectOnThePlayerAtOnce) {
    testing_support::TempDir dir;
    // Level 5: 148 health, and 9197 experience to the next level.
    const RunResult run = RunScript(
        "state start\nwait 2f\nset level 5\nassert player.level 5\nassert player.vitals.maxHealth 148\n"
        "assert player.nextLevelExperience 9197\nassert save.selfDinosaurInfo.level 5\n",
        dir);
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST(LakeWalk, TheIslandsEdgeHoldsThePlayer) {
    // Put out in the deep sea near the island's edge (from the beach the shelf would stop it) and
    // walking west: the player stops at the edge instead of falling off the world below it.
    testing_support::TempDir dir;
    const RunResult run = RunScript(
        "state start\nwait 2f\nput player 12 160 270\njoystick 0 1\nwait 8s\n"
        "assert player.position.0 0..3\nassert player.position.1 -10..0\nassert player.position.2 159..161\n",
        dir);
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST(LakeWalk, AFailedAssertNamesItsLineAndFailsTheRun) {
    testing_support::TempDir dir;
    const RunResult run = RunScript("state start\nwait 1s\nassert player.vitals.thirst 0..10\n", dir);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("walk.txt:3: assert player.vitals.thirst: expected 0..10, got"),
              std::string::npos)
        << run.output;
}

TEST(LakeWalk, ABadScriptIsRefusedBeforeTheGameStarts) {
    testing_support::TempDir dir;
    const RunResult run = RunScript("state start\nfly north\n", dir);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("walk.txt:2: unknown command \"fly\""), std::string::npos) << run.output;
}

}  // namespace
