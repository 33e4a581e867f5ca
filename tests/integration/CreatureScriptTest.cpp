// Scripted runs of the real program about the island's creatures: the population at start with
// the far ones asleep, a creature spawned on the ground where asked, a bitten creature that dies,
// sinks, waits in the respawn queue and comes back, a sleeper woken by the player, and the
// commands the driver refuses.
#include "WorldFixture.h"

#include "app/automation/AutomationScript.h"
#include "engine/geometry/Heightmap.h"

#include <fmt/format.h>
#include <glm/vec2.hpp>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>

namespace {

using testing_support::CommandResult;
using testing_support::TempDir;

// Each test writes a script, runs the whole program on it and then reads what it dumped. Nothing
// is shared in memory with the program: results come back through the exit code, the printed
// output and the JSON files in the temporary folder.
class CreatureScriptTest : public ::testing::Test {
  protected:
    // The script is always called creatures.txt, which is why expected messages start with that
    // name and a line number. A second Run in the same test overwrites the script, while files
    // dumped by the first stay readable.
    CommandResult Run(const std::string& script) {
        const auto file = dir.Write("creatures.txt", script);
        return testing_support::RunProgram("--headless --script '" + file.string() + "' --data-dir '" +
                                           (dir.Path() / "data").string() + "'");
    }
    std::string File(const std::string& name) const { return (dir.Path() / name).string(); }
    // A missing or broken dump makes the parser throw, which fails the test at once instead of
    // letting it go on with empty data.
    nlohmann::json ReadJson(const std::string& name) const {
        return nlohmann::json::parse(testing_support::ReadText(dir.Path() / name));
    }
    /// The creature of that id in a creature dump, or null.
    static const nlohmann::json* CreatureById(const nlohmann::json& creatures, int id) {
        // The result points into the document passed in, so that document must outlive it. Callers
        // that keep the pointer hold the dump in a named variable first; a temporary is fine when
        // the pointer is used within the same expression.
        for (const nlohmann::json& c : creatures)
            if (c.at("id") == id) return &c;
        return nullptr;
    }

    TempDir dir;
};

// Two meanings of active meet here. The script's creatures.active is 170 even though far creatures
// sleep, whereas the active flag in a dump is false for a sleeper. The number of set flags is what
// the snapshot calls awake.
TEST_F(CreatureScriptTest, TheIslandStartsWithItsCreaturesAndTheFarOnesAsleep) {
    const CommandResult run =
        Run("state start\nwait 2f\nassert creatures.total 170\nassert creatures.active 170\n"
            "assert creatures.queued 0\nassert creatures.dead 0\nassert creatures.friends 0\n"
            "dump creatures " +
            File("creatures.json") + "\ndump " + File("snap.json") + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const nlohmann::json creatures = ReadJson("creatures.json");
    const nlohmann::json snap = ReadJson("snap.json");
    ASSERT_TRUE(creatures.is_array());
    ASSERT_EQ(creatures.size(), 170u);
    // The two dumps follow each other with no wait between them, so the player's position and the
    // creatures' flags belong to the same moment.
    const auto& p = snap.at("player").at("position");
    int awake = 0;
    for (std::size_t i = 0; i < creatures.size(); ++i) {
        const nlohmann::json& c = creatures[i];
        SCOPED_TRACE(c.dump());
        // The index can stand in for the id because creatures are listed in the order they were
        // made; the tests below rely on this when they expect the first spawned creature to be
        // 170.
        EXPECT_EQ(c.at("id"), i) << "ids are the creation order";
        for (const char* key : {"kind", "name", "state", "position", "health", "maxHealth", "level", "active",
                                "dead", "queued", "friend"})
            EXPECT_TRUE(c.contains(key)) << key;
        EXPECT_GE(c.at("kind").get<int>(), 1);
        EXPECT_LE(c.at("kind").get<int>(), 14);
        EXPECT_FALSE(c.at("name").get<std::string>().empty());
        EXPECT_EQ(c.at("health"), c.at("maxHealth"));
        const double dx = c.at("position")[0].get<double>() - p[0].get<double>();
        const double dy = c.at("position")[1].get<double>() - p[1].get<double>();
        const double dz = c.at("position")[2].get<double>() - p[2].get<double>();
        // Squared lengths are compared to save the root. The check goes one way only: a creature
        // beyond 100 units must sleep, but a nearer one is allowed to be hidden as well.
        if (dx * dx + dy * dy + dz * dz >= 100.0 * 100.0) {
            EXPECT_FALSE(c.at("active").get<bool>()) << "far but awake";
        }
        awake += c.at("active").get<bool>() ? 1 : 0;
    }
    // Ties the snapshot's own count to the flags tallied one by one from the other dump.
    EXPECT_EQ(snap.at("creatures").at("awake"), awake);
}

TEST_F(CreatureScriptTest, ACreatureIsSpawnedOnTheGroundWhereAskedAndThePlayerPut) {
    const CommandResult run =
        Run("state start\nwait 2f\nput player 200 200 90\nspawn creature 3 203 200 270\nwait 1f\n"
            "assert player.position.0 199.9..200.1\nassert player.position.2 199.9..200.1\n"
            "assert player.rotation.1 89.9..90.1\nassert creatures.total 171\ndump creatures\ndump\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The spawn command is the script's fourth line, and ids 0 to 169 are taken by the island's
    // own creatures.
    EXPECT_NE(run.output.find("creatures.txt:4: creature 170 spawned"), std::string::npos) << run.output;

    // The two JSON lines of standard output: the creatures, then the snapshot.
    nlohmann::json creatures, snap;
    // Dumps without a file name go to standard output among other messages, so the output is cut
    // into lines and each JSON line is known by its opening characters: an array of objects for
    // the creatures, an object for the snapshot.
    std::size_t start = 0;
    while (start < run.output.size()) {
        std::size_t end = run.output.find('\n', start);
        // The last line may lack a line feed. It then ends at the end of the text, and start moves
        // past the size, which stops the loop.
        if (end == std::string::npos) end = run.output.size();
        const std::string line = run.output.substr(start, end - start);
        if (line.rfind("[{", 0) == 0) creatures = nlohmann::json::parse(line);
        if (line.rfind("{\"", 0) == 0) snap = nlohmann::json::parse(line);
        start = end + 1;
    }
    // If no line matched, the value is still null and this fails with the output shown, before the
    // search below.
    ASSERT_TRUE(creatures.is_array()) << run.output;
    const nlohmann::json* spawned = CreatureById(creatures, 170);
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->at("kind"), 3);
    EXPECT_EQ(spawned->at("name"), "shicaolong");
    EXPECT_EQ(spawned->at("state"), "Idle");
    EXPECT_TRUE(spawned->at("active").get<bool>());
    EXPECT_NEAR(spawned->at("position")[0].get<double>(), 203.0, 0.05);
    EXPECT_NEAR(spawned->at("position")[2].get<double>(), 200.0, 0.05);
    // On the ground: level with the player's feet (0.73 below its pivot) three units away.
    const double feet = snap.at("player").at("position")[1].get<double>() - 0.73;
    EXPECT_NEAR(spawned->at("position")[1].get<double>(), feet, 0.5);
}

TEST_F(CreatureScriptTest, EveryPointOfTheIslandsGroundTakesThePlayerAndACreature) {
    // Points across the lake and some on land answered "no island ground" before.
    std::string error;
    // The test reads the same kind of height data directly to learn the island's extent, so the
    // grid follows the terrain and not fixed numbers.
    const auto island = engine::Heightmap::LoadFile(
        std::filesystem::path(DINO_TEST_GENERATED_DIR) / "Terrain" / "Island.bytes", &error);
    ASSERT_TRUE(island.has_value()) << error;
    // These are flat points: x is the world's x, and y holds the world's z.
    const glm::vec2 low = island->BoundsMin(), high = island->BoundsMax();
    std::string script = "state start\nwait 2f\n";
    // 24 steps give 25 points a side with both borders included, 625 placements of the player in
    // all.
    constexpr int kSteps = 24;
    for (int i = 0; i <= kSteps; ++i) {
        for (int j = 0; j <= kSteps; ++j) {
            const float x = low.x + (high.x - low.x) * static_cast<float>(i) / kSteps;
            const float z = low.y + (high.y - low.y) * static_cast<float>(j) / kSteps;
            script += fmt::format("put player {} {} 0\n", x, z);
            // Creatures go on diagonal stripes, 88 of the 625 points, which covers every row and
            // column without filling the island with one at each point.
            if ((i + j) % 7 == 0) script += fmt::format("spawn creature 3 {} {}\n", x, z);
        }
    }
    // The ground is the island's: a point off it is still refused.
    script += fmt::format("put player {} {} 0\n", high.x + 10.0f, high.y + 10.0f);
    // All points go through one run, since starting the program for each would be slow.
    const CommandResult run = Run(script);
    EXPECT_EQ(run.exitCode, 1);
    // Equal first and last positions mean the message occurs at most once; the next check rules
    // out that it is absent. As its coordinates are those of the final command, every earlier
    // placement was accepted.
    EXPECT_EQ(run.output.find("no island ground"), run.output.rfind("no island ground")) << run.output;
    EXPECT_NE(run.output.find(fmt::format("no island ground at {} {}", high.x + 10.0f, high.y + 10.0f)),
              std::string::npos)
        << run.output;
}

// The creature's whole round through the population: dead, a corpse for the corpse time, sinking
// for 8 s, queued for its 3 s, back at its spawn point at the player's level.
TEST_F(CreatureScriptTest, ABittenCreatureDiesSinksWaitsAndComesBack) {
    // Waits are counted from the bite: dead at 2 s, in the queue at 30 s, back by 34 s. The last
    // wait of 4 s outlasts the 3 s in the queue. While queued, the creature still counts as dead
    // and in the total of 171, but not among the 170 active.
    const CommandResult run = Run(
        "state start\nwait 2f\nput player 200 200 90\nspawn creature 3 202.5 200 270\nwait 1f\nset level 20\n"
        "action attack\nwait 2s\n"
        "assert creatures.dead 1\nassert stats.killCount 1\nassert creatures.queued 0\ndump creatures " +
        File("dead.json") +
        "\n"
        "wait 28s\nassert creatures.queued 1\nassert creatures.dead 1\nassert creatures.total 171\n"
        "assert creatures.active 170\n"
        "wait 4s\nassert creatures.queued 0\nassert creatures.dead 0\ndump creatures " +
        File("back.json") + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;

    // Kept in a variable because the pointer below refers into it.
    const nlohmann::json deadDump = ReadJson("dead.json");
    const nlohmann::json* dead = CreatureById(deadDump, 170);
    ASSERT_NE(dead, nullptr);
    EXPECT_EQ(dead->at("state"), "Death");
    EXPECT_EQ(dead->at("health"), 0);
    const nlohmann::json back = ReadJson("back.json");
    const nlohmann::json* again = CreatureById(back, 170);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->at("dead").get<bool>());
    EXPECT_EQ(again->at("health"), again->at("maxHealth"));
    // The level was set after the creature had been spawned, so 20 shows that coming back takes
    // the player's level of that time.
    EXPECT_EQ(again->at("level"), 20);
    EXPECT_NEAR(again->at("position")[0].get<double>(), 202.5, 0.5);
    EXPECT_NEAR(again->at("position")[2].get<double>(), 200.0, 0.5);
}

// Two runs are needed: the first finds a sleeper and its place, the second sends the player there.
// This relies on both runs creating the same creatures with the same ids and positions.
TEST_F(CreatureScriptTest, ASleepingCreatureWakesWithinThreeSecondsOfThePlayerComing) {
    ASSERT_EQ(Run("state start\nwait 2f\ndump creatures " + File("start.json") + "\n").exitCode, 0);
    const nlohmann::json start = ReadJson("start.json");
    // The loop does not stop at a match, so the last suitable sleeper is used. Tyrannosaurs are
    // passed over because nearness alone does not make them appear.
    const nlohmann::json* sleeper = nullptr;
    for (const nlohmann::json& c : start)
        if (!c.at("active").get<bool>() && c.at("name") != "bawanglong") sleeper = &c;
    ASSERT_NE(sleeper, nullptr);
    const int id = sleeper->at("id").get<int>();
    const auto& pos = sleeper->at("position");
    // Four units to the side puts the player well within waking distance without standing inside
    // the creature.
    const std::string x = std::to_string(pos[0].get<double>() + 4.0);
    const std::string z = std::to_string(pos[2].get<double>());

    const CommandResult run =
        Run("state start\nwait 2f\nput player " + x + " " + z + " 0\nwait 1f\ndump creatures " +
            File("before.json") + "\nwait 3s\ndump creatures " + File("after.json") +
            "\nset activeDistance 5000\nwait 3s\ndump creatures " + File("all.json") + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // One frame after the player arrives the creature still sleeps, because distances are tested
    // at intervals; the 3 s wait that follows is long enough to include a test.
    EXPECT_FALSE(CreatureById(ReadJson("before.json"), id)->at("active").get<bool>())
        << "asleep until the next test";
    EXPECT_TRUE(CreatureById(ReadJson("after.json"), id)->at("active").get<bool>());
    // The loop runs over the returned document itself, which keeps it alive until the loop ends.
    // With an active distance of 5000 every creature on the island is in range.
    for (const nlohmann::json& c : ReadJson("all.json")) {
        // Unrecruited tyrannosaurs show only while the player may recruit.
        if (c.at("name") != "bawanglong") {
            EXPECT_TRUE(c.at("active").get<bool>()) << c.dump();
        }
    }
}

TEST_F(CreatureScriptTest, AFleeingCreatureStopsAtTheIslandsEdge) {
    // A turtle bitten with its back to the island's north edge (z 500) flees over it: it stays
    // on the island's ground instead of falling below the world.
    ASSERT_EQ(Run("state start\nwait 2f\nset level 5\nput player 250 493 0\nspawn creature 2 250 496 180\n"
                  "wait 1f\naction attack\nwait 1s\naction attack\nwait 12s\ndump creatures " +
                  File("fled.json") + "\n")
                  .exitCode,
              0);
    const nlohmann::json creatures = ReadJson("fled.json");
    const nlohmann::json* turtle = CreatureById(creatures, 170);
    ASSERT_NE(turtle, nullptr);
    // Being still in flight after 12 s shows that the position checks apply to a creature that
    // ran, not to one that died or never moved.
    EXPECT_EQ(turtle->at("state"), "Escape") << *turtle;
    const nlohmann::json& at = turtle->at("position");
    // The edge bounds z, and the height check catches a creature that left the ground and dropped.
    EXPECT_LE(at[2].get<double>(), 500.0) << *turtle;
    EXPECT_GT(at[1].get<double>(), -10.0) << *turtle;
}

// Each command is the script's third line, hence the 3 in every message. These scripts get as far
// as a running game, where the refusal ends the run with exit code 1.
TEST_F(CreatureScriptTest, RefusedCreatureCommandsStopTheRunWithTheirLine) {
    struct Case {
        const char* command;
        const char* message;
    };
    const Case cases[] = {
        {"spawn creature 99 200 200", "creatures.txt:3: no creature of kind 99"},
        {"spawn creature 3 -5000 0", "creatures.txt:3: no island ground at -5000 0"},
        {"put player 9000 9000 0", "creatures.txt:3: no island ground at 9000 9000"},
    };
    for (const Case& c : cases) {
        const CommandResult run =
            Run(std::string("state start\nwait 2f\n") + c.command + "\nassert frame 0\n");
        EXPECT_EQ(run.exitCode, 1) << c.command;
        // The text matters as much as the exit code, since it shows which command stopped the run
        // and why.
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
}

// Calls the parser directly, without starting the program, so both the accepted forms and the
// wording of each complaint can be checked cheaply. Optional parts appear with and without: the
// creature's heading, and the file name of a dump.
TEST(CreatureScriptParse, CreatureCommandsAreCheckedBeforeTheRun) {
    struct Case {
        const char* line;
        const char* error;  // empty: accepted
    };
    const Case cases[] = {
        {"spawn creature 3 10 20", ""},
        {"spawn creature 3 10 20 270", ""},
        {"spawn dino 3 10 20", "\"dino\" is not one of"},
        {"spawn creature 2.5 10 20", "\"2.5\" is not a creature kind"},
        {"spawn creature 3 north 20", "\"north\" is not a number"},
        {"spawn creature 3 10", "usage: spawn creature"},
        {"put player 1 2 90", ""},
        {"put player 1 2", "usage: put player"},
        {"put camera 1 2 3", "\"camera\" is not one of"},
        {"put player 1 2 east", "\"east\" is not a number"},
        {"dump creatures", ""},
        {"dump creatures out.json", ""},
        {"dump snap.json more", "usage: dump"},
        {"set activeDistance 50", ""},
    };
    for (const Case& c : cases) {
        const auto result = app::ParseScript(std::string(c.line) + "\n", "s");
        // Made into a string first so that the text is compared; two char pointers would compare
        // addresses.
        if (std::string(c.error).empty()) {
            EXPECT_TRUE(result.Ok()) << c.line << ": "
                                     << (result.errors.empty() ? "" : result.errors.front());
        } else {
            // One mistake must give exactly one message. It is an ASSERT because the next line
            // reads the first element, which an empty list does not have.
            ASSERT_EQ(result.errors.size(), 1u) << c.line;
            EXPECT_NE(result.errors[0].find(c.error), std::string::npos) << result.errors[0];
        }
    }
}

}  // namespace
