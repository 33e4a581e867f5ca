/*
 * Checks how a World lives and dies: which one is current while several exist, what its services
 * take from the config, and what teardown destroys in which order. Each test builds its worlds
 * from ConfigIn over a temporary folder declared before them, so that the folder outlives them.
 * Teardown is observed through small types that write to a shared event list as they are
 * destroyed. That list is reached through a global pointer, which must be set before such a world
 * dies and cleared only afterwards.
 */
#include "engine/world/World.h"

#include "WorldFixture.h"
#include "engine/platform/HostActivity.h"
#include "engine/platform/Prefs.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::World;
using engine::WorldConfig;
using testing_support::TempDir;

// Worlds made from the same folder share their data and resource paths. The device id is fixed so
// that a test can compare it.
WorldConfig ConfigIn(const TempDir& dir, std::uint64_t seed = 0) {
    WorldConfig config;
    config.dataDir = dir.Path() / "data";
    config.resourceRoot = dir.Path() / "resources";
    config.seed = seed;
    config.deviceIdOverride = "00000000000000000000000000000000";
    return config;
}

TEST(WorldTest, CurrentIsTheNewestLivingWorld) {
    TempDir dir;
    // The test needs a clean start: a world left alive earlier in the process would make the
    // checks for null fail.
    ASSERT_EQ(World::Current(), nullptr);
    {
        World outer(ConfigIn(dir));
        EXPECT_EQ(World::Current(), &outer);
        EXPECT_EQ(&World::Get(), &outer);
        {
            World inner(ConfigIn(dir));
            EXPECT_EQ(World::Current(), &inner);
        }
        EXPECT_EQ(World::Current(), &outer);
    }
    EXPECT_EQ(World::Current(), nullptr);
}

TEST(WorldTest, CurrentSurvivesWorldsDestroyedOutOfOrder) {
    TempDir dir;
    auto first = std::make_unique<World>(ConfigIn(dir));
    auto second = std::make_unique<World>(ConfigIn(dir));
    auto third = std::make_unique<World>(ConfigIn(dir));
    // Removing the middle world must leave the newest current and also drop it from the fallbacks,
    // which shows only when the third goes and the first has to take over.
    second.reset();  // from the middle
    EXPECT_EQ(World::Current(), third.get());
    third.reset();
    EXPECT_EQ(World::Current(), first.get()) << "must not fall back to the destroyed middle world";
    first.reset();
    EXPECT_EQ(World::Current(), nullptr);

    // The replace-in-place idiom: the new World is built before the old one goes away.
    std::unique_ptr<World> world = std::make_unique<World>(ConfigIn(dir));
    // The right side is built while the old world still lives, so the old one's destructor runs
    // second and must not clear or replace the new current world.
    world = std::make_unique<World>(ConfigIn(dir));
    EXPECT_EQ(World::Current(), world.get());
    world.reset();
    EXPECT_EQ(World::Current(), nullptr);
}

TEST(WorldTest, ServicesFollowTheConfig) {
    TempDir dir;
    auto host = std::make_shared<engine::ScriptedHost>();
    WorldConfig config = ConfigIn(dir, 77);
    config.host = host;
    World world(config);
    EXPECT_EQ(world.DataDir(), dir.Path() / "data");
    // Nothing in the test makes this folder, so building the world must have done it.
    EXPECT_TRUE(std::filesystem::is_directory(world.DataDir()));
    EXPECT_EQ(world.GetResources().Root(), dir.Path() / "resources");
    EXPECT_EQ(world.GetPrefs().File(), dir.Path() / "data" / "prefs.json");
    EXPECT_EQ(&world.Host(), host.get());
    EXPECT_EQ(world.DeviceId(), "00000000000000000000000000000000");
    // A second generator with the same seed gives the same first number only if nothing drew from
    // the world's generator while it was being built.
    engine::Random same(77);
    EXPECT_EQ(world.GetRandom().NextU64(), same.NextU64());
}

TEST(WorldTest, NoHostMeansEveryHostCallFails) {
    TempDir dir;
    World world(ConfigIn(dir));
    EXPECT_FALSE(world.Host().Call("getDailyGiftCount", {}).ok);
}

// Points at a vector local to the running test. The destructors below use it without a null check.
std::vector<std::string>* gEvents = nullptr;

struct Tables {
    static constexpr std::string_view kTypeName = "Tables";
    ~Tables() { gEvents->push_back("~Tables"); }
};
struct Missions {
    static constexpr std::string_view kTypeName = "Missions";
    ~Missions() { gEvents->push_back("~Missions"); }
};

// A scene object that still talks to a singleton while it is destroyed.
class UsesTables : public engine::Component {
  protected:
    void OnDestroy() override {
        // Find is used because it does not create: if the singletons had gone first, the event
        // would read "OnDestroy:none". Get must also still return the world that is being torn
        // down.
        gEvents->push_back(World::Get().Singletons().Find<Tables>() ? "OnDestroy:tables" : "OnDestroy:none");
    }
};

TEST(WorldTest, TeardownDestroysScenesFirstThenSingletonsNewestFirst) {
    TempDir dir;
    std::vector<std::string> events;
    gEvents = &events;
    {
        World world(ConfigIn(dir));
        world.Singletons().GetOrCreate<Tables>();
        world.Singletons().GetOrCreate<Missions>();
        world.Scenes().ActiveScene().CreateGameObject("Mgr")->AddComponent<UsesTables>();
    }
    // Cleared after the inner scope, since the events compared below are written while the world
    // is destroyed at its end.
    gEvents = nullptr;
    EXPECT_EQ(events, (std::vector<std::string>{"OnDestroy:tables", "~Missions", "~Tables"}));
}

TEST(WorldTest, EachWorldHasItsOwnSingletons) {
    TempDir dir;
    std::vector<std::string> events;
    // The events are not compared here, but the Tables in world `a` still writes one when it dies,
    // so the list has to exist.
    gEvents = &events;
    {
        World a(ConfigIn(dir));
        Tables* inA = &a.Singletons().GetOrCreate<Tables>();
        {
            World b(ConfigIn(dir));
            EXPECT_EQ(b.Singletons().Find<Tables>(), nullptr);
        }
        // Destroying `b` must leave the singleton of `a` in place, at the same address.
        EXPECT_EQ(a.Singletons().Find<Tables>(), inA);
    }
    gEvents = nullptr;
}

}  // namespace
