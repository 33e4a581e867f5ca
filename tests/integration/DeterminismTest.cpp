// The same seed and script give the same game: five minutes of fights played twice by the real
// program, each from an empty data folder, print the same stream of snapshots byte for byte.
#include "WorldFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testing_support::RunProgram;
using testing_support::TempDir;

constexpr int kCycles = 60;  // of 5 s each: five minutes of play

/// Each cycle puts the player by a new creature (a grazer, a turtle, a lizard or a plated one),
/// bites it three times, roars, walks a little and prints the game and the creature list. The
/// player's health is topped up through the cycle so that it lives through the five minutes.
std::string FightScript() {
    constexpr int kKinds[] = {1, 3, 2, 4, 3, 7};
    std::ostringstream s;
    s << "state start\nwait 2f\nset level 20\n";
    for (int i = 0; i < kCycles; ++i) {
        s << "set health 100000\nset hunger 100\nset thirst 100\nset energy 100\n"
          << "put player 200 200 90\n"
          << "spawn creature " << kKinds[i % std::size(kKinds)] << " 202.5 200 270\n"
          << "wait 1f\n"
          << "action attack\nwait 20f\naction attack\nwait 20f\nset health 100000\n"
          << "action attack\nwait 20f\naction yell\n"
          << "joystick 0.3 1\nwait 30f\njoystick release\n"
          << "set health 100000\nwait 30f\nset health 100000\nwait 29f\n"
          << "dump\ndump creatures\n";
    }
    return s.str();
}

/// The snapshot lines (log lines and comments left out) the program prints playing the script on
/// a seed from an empty data folder; a run that fails is a test failure.
std::vector<std::string> PlaySnapshots(const std::string& script, int seed) {
    TempDir dir;
    const auto file = dir.Write("fights.txt", script);
    const auto run = RunProgram("--headless --seed " + std::to_string(seed) + " --script '" + file.string() +
                                "' --data-dir '" + (dir.Path() / "data").string() + "'");
    EXPECT_EQ(run.exitCode, 0) << "seed " << seed << ": " << run.output.substr(0, 2000);
    std::vector<std::string> lines;
    std::istringstream in(run.output);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("{") || line.starts_with("[{") || line == "[]") lines.push_back(line);
    return lines;
}

TEST(Determinism, TheSameSeedAndScriptGiveTheSameSnapshotsByteForByte) {
    const std::string script = FightScript();
    const std::vector<std::string> a = PlaySnapshots(script, 7);
    const std::vector<std::string> b = PlaySnapshots(script, 7);
    ASSERT_EQ(a.size(), 2u * kCycles);
    ASSERT_EQ(b.size(), a.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(a[i], b[i]) << "the runs part at snapshot line " << i + 1;

    // It was play with fights: creatures died, and the game ran the whole five minutes.
    const auto last = nlohmann::json::parse(a[a.size() - 2]);
    EXPECT_GE(last["time"].get<double>(), 300.0);
    EXPECT_GT(last["stats"]["killCount"].get<int>(), 10) << a[a.size() - 2];
    EXPECT_EQ(last["gameState"], "Live");
    EXPECT_FALSE(last["player"]["dead"].get<bool>());

    // The seed reaches the game: the same script on another seed plays out differently.
    EXPECT_NE(PlaySnapshots(script, 8), a);
}

TEST(Determinism, TheBotPlaysTheSameGameForTheSameSeed) {
    auto play = [](int seed) {
        TempDir dir;
        const auto run = RunProgram("--bot --seed " + std::to_string(seed) + " --frames 3600 --data-dir '" +
                                    (dir.Path() / "data").string() + "'");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        // The summary line (the log's lines go to standard error).
        std::istringstream in(run.output);
        std::string summary;
        for (std::string line; std::getline(in, line);)
            if (line.starts_with("{")) summary = line;
        return summary;
    };
    const std::string first = play(5);
    const auto summary = nlohmann::json::parse(first);
    EXPECT_GT(summary["bot"]["attacks"].get<int>(), 0) << first;
    EXPECT_EQ(play(5), first);
    EXPECT_NE(play(6), first);
}

}  // namespace
