// The creature population: bodies made from the spawn layout in order with their map icons,
// the two lists (a creature always in exactly one), walks that stay on course when the visited
// creature leaves its list during its own tick, the 3-second sleep and wake cadence, the respawn
// queue, the relays (pause, level-up, quality), companion bodies, the resources behind them, and
// the whole game's island population.
#include "CreatureFixture.h"
#include "game/core/GameCoreFixture.h"

#include "engine/core/Log.h"
#include "engine/resources/ObjectPool.h"
#include "engine/tween/TweenManager.h"
#include "game/core/ResourcesManager.h"
#include "game/creatures/AnimalMgr.h"
#include "game/creatures/FriendAnimal.h"
#include "game/creatures/HeadHpSlider.h"
#include "game/data/GameScriptableObj.h"
#include "game/data/PlayerData.h"
#include "game/data/SettingData.h"
#include "game/data/tables/EnemyAnimalData.h"
#include "game/data/tables/EnemyAnimalMapIconData.h"
#include "game/map/MapIcon.h"
#include "game/player/CharacterMgr.h"
#include "game/player/PlayerCharacter.h"
#include "game/player/SelfAnimal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using creature_test::CreatureFixture;
using engine::LogCapture;
using engine::LogLevel;
using game::AnimalMgr;
using game::EnemyAnimal;
using game::MapAnimalSingleDataParam;

/// A creature that only records what the population asks of it, and may do one thing to the
/// lists during one of its ticks.
class ProbeAnimal : public EnemyAnimal {
  public:
    // The three ticks replace the creature's own behaviour, so a probe does not move, fight or
    // sleep by itself. List changes during a walk come only from the test's own callback.
    void OnUpdate(float) override { Tick("update"); }
    void OnLateUpdate(float) override { Tick("late"); }
    void OnFixedUpdate(float) override { Tick("fixed"); }
    void CheckPlayerDistance() override { ++distanceChecks; }
    void RefreshLv() override { ++levelRefreshes; }
    void GamePause() override { ++pauses; }
    void GameResume() override { ++resumes; }
    void ControlShadow(bool on) override { shadows.push_back(on); }
    // Goes straight to the manager's active list and leaves rebornCount as it is, which the queue
    // test relies on when it reads the count after a respawn.
    void Reborn() override { AnimalMgr::Instance().Reborn(this); }

    std::string name;
    // Shared by the probes of a test, so entries of different probes stand in the order they were
    // visited. When null, nothing is recorded.
    std::vector<std::string>* log = nullptr;
    /// Runs during every tick of that kind.
    std::string actOn;
    std::function<void()> act;
    int distanceChecks = 0;
    int levelRefreshes = 0;
    int pauses = 0;
    int resumes = 0;
    // Keeps every call and not just the last value, so a test can tell being told once from being
    // told twice.
    std::vector<bool> shadows;

  private:
    void Tick(const std::string& kind) {
        // The visit is recorded before the callback runs, so a probe that leaves the list in its
        // own tick still counts as visited.
        if (log != nullptr) log->push_back(name + ":" + kind);
        if (act && kind == actOn) act();
    }
};

class AnimalMgrTest : public CreatureFixture {
  protected:
    AnimalMgr& Mgr() { return AnimalMgr::Instance(); }

    /// Probes p0..p(n-1), in the active list in that order.
    std::vector<ProbeAnimal*> AddProbes(int count) {
        std::vector<ProbeAnimal*> probes;
        for (int i = 0; i < count; ++i) {
            auto* probe =
                GetScene().CreateGameObject("probe" + std::to_string(i))->AddComponent<ProbeAnimal>();
            // Numbering restarts at p0 with each call. Where a test calls this more than once,
            // names repeat and the probes must be told apart by pointer.
            probe->name = "p" + std::to_string(i);
            probe->log = &log;
            probe->isActive = true;
            Mgr().Reborn(probe);  // into the active list, at its end
            probes.push_back(probe);
        }
        return probes;
    }

    /// The probe names of a list, in order.
    static std::vector<std::string> Names(const std::vector<EnemyAnimal*>& list) {
        std::vector<std::string> names;
        for (EnemyAnimal* ea : list) {
            // A creature that is not a probe shows up as "?", so an unexpected one fails the
            // comparison instead of being passed over.
            auto* probe = dynamic_cast<ProbeAnimal*>(ea);
            names.push_back(probe != nullptr ? probe->name : "?");
        }
        return names;
    }
    /// The probes visited by ticks of a kind, in order.
    std::vector<std::string> Visited(const std::string& kind) const {
        std::vector<std::string> names;
        for (const std::string& entry : log) {
            // Entries look like "p1:fixed": the part after the colon selects the kind and the part
            // before it is returned, so probe names must not contain a colon.
            const auto colon = entry.find(':');
            if (entry.substr(colon + 1) == kind) names.push_back(entry.substr(0, colon));
        }
        return names;
    }

    /// Every creature of the population in exactly one list.
    void ExpectEachInOneList() {
        // A multiset keeps repeats, so a creature that stands twice in one list, or once in each,
        // is counted as 2 and reported.
        std::multiset<const EnemyAnimal*> seen;
        for (EnemyAnimal* ea : Mgr().GetEnemyAnimalList())
            seen.insert(ea);
        for (EnemyAnimal* ea : Mgr().GetWaitRebornAnimalList())
            seen.insert(ea);
        for (const EnemyAnimal* ea : seen)
            EXPECT_EQ(seen.count(ea), 1u) << "a creature is listed more than once";
    }

    /// A spawn layout for AnimalMgr::Init: one group per list of entries.
    void SetLayout(const std::vector<std::vector<MapAnimalSingleDataParam>>& groups) {
        // Overwrites the layout held by the data singleton, so it has to be called before
        // AnimalMgr::Init reads it. An empty argument leaves no groups, and Init then makes no
        // creatures.
        auto& layout = game::MapAnimalData::Instance().mapAnimalData;
        layout.AnimalGroupList.clear();
        for (const auto& entries : groups) {
            game::MapAnimalGroupDataParam group;
            group.AnimalList = entries;
            layout.AnimalGroupList.push_back(group);
        }
    }

    std::vector<std::string> log;
};

MapAnimalSingleDataParam At(int id, glm::vec3 pos, float rebornTime = 3.0f, float yaw = 0.0f) {
    MapAnimalSingleDataParam entry;
    entry.animalId = id;
    entry.pos = pos;
    entry.rebornTime = rebornTime;
    entry.rotate = {0.0f, yaw, 0.0f};
    return entry;
}

// --- Walks that stay on course -------------------------------------------------------------------

enum class Op { Leave, Join };
struct ListMove {
    int visitor;  ///< whose tick does it
    Op op;        ///< Leave: to the respawn queue; Join: back to the active list
    // Index of the probe to move, 0 to 4; it may be the visitor itself, an earlier one or one
    // whose turn is still to come.
    int target;
};
struct WalkCase {
    const char* name;
    std::vector<ListMove> moves;
    // The order of the physics ticks, followed by the exact contents of both lists after the walk.
    // Order counts in all three.
    std::vector<std::string> visited;
    std::vector<std::string> active;
    std::vector<std::string> queued;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failures
// instead of the raw bytes of the struct.
void PrintTo(const WalkCase& c, std::ostream* os) {
    *os << c.name;
}

class PhysicsWalkTest : public AnimalMgrTest, public ::testing::WithParamInterface<WalkCase> {};

// Four creatures p0..p3 are active and p4 waits in the queue; during the physics walk the
// visitors move creatures between the lists (a fleeing creature vanishing mid-walk).
TEST_P(PhysicsWalkTest, EachCreatureStillListedIsVisitedOnceInOrder) {
    const WalkCase& c = GetParam();
    std::vector<ProbeAnimal*> probes = AddProbes(5);
    // p4 starts in the queue, so it comes first in the expected queue of every case, except the
    // one where it is brought back.
    Mgr().WaitForReborn(probes[4]);
    // A probe has a single callback, so moves by the same visitor are collected and run together
    // in table order. The case that leaves and then rejoins in one tick depends on that order.
    std::map<int, std::vector<ListMove>> byVisitor;
    for (const ListMove& move : c.moves)
        byVisitor[move.visitor].push_back(move);
    for (auto& [visitor, moves] : byVisitor) {
        probes[static_cast<std::size_t>(visitor)]->actOn = "fixed";
        // The callback runs inside the FixedUpdateFrame call below, while the probe vector it
        // refers to still exists; its list of moves is copied.
        probes[static_cast<std::size_t>(visitor)]->act = [this, &probes, moves] {
            for (const ListMove& move : moves) {
                EnemyAnimal* target = probes[static_cast<std::size_t>(move.target)];
                if (move.op == Op::Leave)
                    Mgr().WaitForReborn(target);
                else
                    Mgr().Reborn(target);
            }
        };
    }

    // The difficulty is the shifting list. When p1 at index 1 leaves during its own tick, p2
    // slides to index 1, and a walk that simply went on to index 2 would miss it. When p2 sends p0
    // away, p3 slides to index 2 in the same manner. In both cases p3 must still get exactly one
    // tick.
    Mgr().FixedUpdateFrame(0.02f);

    EXPECT_EQ(Visited("fixed"), c.visited);
    EXPECT_EQ(Names(Mgr().GetEnemyAnimalList()), c.active);
    EXPECT_EQ(Names(Mgr().GetWaitRebornAnimalList()), c.queued);
    ExpectEachInOneList();
}

// Joining is the other half of the rule: a creature added during the walk stands at the end but
// waits for the next walk. That holds for p4 coming from the queue, and for p1, which leaves and
// returns in its own tick, ending behind p3 without a second visit. A creature sent away before
// its turn, like p3 by p1, gets no tick at all.
INSTANTIATE_TEST_SUITE_P(
    Moves, PhysicsWalkTest,
    ::testing::Values(
        WalkCase{"NobodyMoves", {}, {"p0", "p1", "p2", "p3"}, {"p0", "p1", "p2", "p3"}, {"p4"}},
        WalkCase{"TheVisitedOneLeaves",
                 {{1, Op::Leave, 1}},
                 {"p0", "p1", "p2", "p3"},
                 {"p0", "p2", "p3"},
                 {"p4", "p1"}},
        WalkCase{"TheFirstLeaves",
                 {{0, Op::Leave, 0}},
                 {"p0", "p1", "p2", "p3"},
                 {"p1", "p2", "p3"},
                 {"p4", "p0"}},
        WalkCase{
            "TheLastLeaves", {{3, Op::Leave, 3}}, {"p0", "p1", "p2", "p3"}, {"p0", "p1", "p2"}, {"p4", "p3"}},
        WalkCase{"TwoInARowLeave",
                 {{1, Op::Leave, 1}, {2, Op::Leave, 2}},
                 {"p0", "p1", "p2", "p3"},
                 {"p0", "p3"},
                 {"p4", "p1", "p2"}},
        WalkCase{"EveryoneLeaves",
                 {{0, Op::Leave, 0}, {1, Op::Leave, 1}, {2, Op::Leave, 2}, {3, Op::Leave, 3}},
                 {"p0", "p1", "p2", "p3"},
                 {},
                 {"p4", "p0", "p1", "p2", "p3"}},
        WalkCase{"OneSendsAnEarlierOneAway",
                 {{2, Op::Leave, 0}},
                 {"p0", "p1", "p2", "p3"},
                 {"p1", "p2", "p3"},
                 {"p4", "p0"}},
        WalkCase{"OneSendsALaterOneAwayBeforeItsTurn",
                 {{1, Op::Leave, 3}},
                 {"p0", "p1", "p2"},
                 {"p0", "p1", "p2"},
                 {"p4", "p3"}},
        WalkCase{"OneLeavesWithTheNext",
                 {{1, Op::Leave, 1}, {1, Op::Leave, 2}},
                 {"p0", "p1", "p3"},
                 {"p0", "p3"},
                 {"p4", "p1", "p2"}},
        WalkCase{"ACreatureBroughtBackWaitsForTheNextWalk",
                 {{1, Op::Join, 4}},
                 {"p0", "p1", "p2", "p3"},
                 {"p0", "p1", "p2", "p3", "p4"},
                 {}},
        WalkCase{"OneLeavesAndComesBackInItsOwnTick",
                 {{1, Op::Leave, 1}, {1, Op::Join, 1}},
                 {"p0", "p1", "p2", "p3"},
                 {"p0", "p2", "p3", "p1"},
                 {"p4"}}),
    [](const ::testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

struct QueueCase {
    const char* name;
    std::vector<float> rebornTimes;  ///< of the queued p0..p3; the frame is 0.5 s
    std::vector<std::string> active;
    std::vector<std::string> queued;
};

void PrintTo(const QueueCase& c, std::ostream* os) {
    *os << c.name;
}

class QueueWalkTest : public AnimalMgrTest, public ::testing::WithParamInterface<QueueCase> {};

// The respawn queue walk: creatures that respawn leave the queue in the middle of it.
TEST_P(QueueWalkTest, EveryQueuedCreatureCountsOnceAndRespawnsJoinTheEnd) {
    const QueueCase& c = GetParam();
    std::vector<ProbeAnimal*> probes = AddProbes(5);  // p4 stays active
    for (std::size_t i = 0; i < 4; ++i) {
        MapAnimalSingleDataParam entry;
        entry.rebornTime = c.rebornTimes[i];
        // The spawn entry supplies the respawn time that the queue counts towards, so it is set
        // before the probe is queued.
        probes[i]->animalData = entry;
        Mgr().WaitForReborn(probes[i]);
    }
    // Checks the starting point: the four probes have really left the active list, so later
    // entries beside p4 are respawns.
    ASSERT_EQ(Names(Mgr().GetEnemyAnimalList()), std::vector<std::string>{"p4"});

    // One frame of 0.5 s decides every case: a time of 0.25 is passed, 0.5 is reached exactly and
    // counts as over, and 9 stays in the queue.
    Mgr().LateUpdateFrame(0.5f);

    // A probe keeps its count when it respawns, so this check covers those that left as well. One
    // that the walk missed would show 0, one counted twice 1.0.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(probes[i]->rebornCount, 0.5f) << probes[i]->name << " counted other than once";
    EXPECT_EQ(Names(Mgr().GetEnemyAnimalList()), c.active);
    EXPECT_EQ(Names(Mgr().GetWaitRebornAnimalList()), c.queued);
    // The after-frame ticks of the active ones ran before the queue: respawns wait a frame.
    EXPECT_EQ(Visited("late"), std::vector<std::string>{"p4"});
    ExpectEachInOneList();
}

// The adjacent respawns are the telling ones: in the middle-two case p2 moves into p1's place as
// p1 leaves and must still be counted in the same walk. Respawned creatures join behind p4 in the
// order they had in the queue.
INSTANTIATE_TEST_SUITE_P(
    Respawns, QueueWalkTest,
    ::testing::Values(QueueCase{"Nobody", {9, 9, 9, 9}, {"p4"}, {"p0", "p1", "p2", "p3"}},
                      QueueCase{"TheMiddleTwo", {9, 0.5f, 0.5f, 9}, {"p4", "p1", "p2"}, {"p0", "p3"}},
                      QueueCase{"TheFirstAndTheLast", {0.5f, 9, 9, 0.25f}, {"p4", "p0", "p3"}, {"p1", "p2"}},
                      QueueCase{"Everyone", {0.5f, 0.5f, 0.5f, 0.5f}, {"p4", "p0", "p1", "p2", "p3"}, {}}),
    [](const ::testing::TestParamInfo<QueueCase>& info) { return std::string(info.param.name); });

TEST_F(AnimalMgrTest, TheFrameTicksReachEveryActiveCreatureAndNoQueuedOne) {
    std::vector<ProbeAnimal*> probes = AddProbes(3);
    Mgr().WaitForReborn(probes[1]);
    // The counters are read first and compared as differences, so the test does not depend on the
    // manager starting at zero.
    const auto update = Mgr().updateFrameCount;
    const auto fixed = Mgr().fixedUpdateFrameCount;
    const auto late = Mgr().lateUpdateFrameCount;

    Mgr().UpdateFrame(0.1f);
    Mgr().FixedUpdateFrame(0.02f);
    Mgr().LateUpdateFrame(0.1f);

    // The exact log shows two things: each kind of tick finishes the whole list before the next
    // call begins, and the queued p1 appears nowhere.
    EXPECT_EQ(log, (std::vector<std::string>{"p0:update", "p2:update", "p0:fixed", "p2:fixed", "p0:late",
                                             "p2:late"}));
    EXPECT_EQ(Mgr().updateFrameCount, update + 1);
    EXPECT_EQ(Mgr().fixedUpdateFrameCount, fixed + 1);
    EXPECT_EQ(Mgr().lateUpdateFrameCount, late + 1);
}

// A real fleeing creature vanishes in the middle of the physics walk, during its own tick: the
// creature behind it in the list is still ticked every step.
TEST_F(AnimalMgrTest, AFleeingCreatureVanishesMidWalkAndTheOneBehindItIsStillTicked) {
    // The player stands 3 units from the turtle, and the turtle is of the Escape kind, so the
    // flight comes from its own behaviour and not from a scripted list move.
    SpawnPlayer({3.0f, 0.0f, 0.0f});
    EnemyAnimal* turtle = Mgr().SpawnAnimal(At(1, {0, 0, 0}, 3.0f, 270.0f));
    ASSERT_NE(turtle, nullptr);
    ASSERT_EQ(turtle->enemyAnimalType, game::EnemyAnimalType::Escape);
    // Added after the turtle so that it stands directly behind it, the place that shifts forward
    // when the turtle leaves the list.
    ProbeAnimal* behind = AddProbes(1).front();
    ASSERT_EQ(Mgr().GetEnemyAnimalList().back(), behind);

    const auto fixedBefore = Mgr().fixedUpdateFrameCount;
    const bool vanished = TickPopulation(Mgr(), 40.0f, [&] { return Mgr().IsQueued(turtle); });
    const auto fixedSteps = static_cast<int>(Mgr().fixedUpdateFrameCount - fixedBefore);
    ASSERT_TRUE(vanished) << "the turtle never finished its flight";
    // One visit per physics step is required. Had the walk passed over the probe in the step where
    // the turtle vanished, the log would be one entry short of the counter.
    EXPECT_EQ(static_cast<int>(Visited("fixed").size()), fixedSteps) << "the creature behind was skipped";
    EXPECT_FALSE(Mgr().IsActiveListed(turtle));
    EXPECT_FALSE(turtle->isActive);
    EXPECT_EQ(Mgr().GetEnemyAnimalList(), std::vector<EnemyAnimal*>{behind});
}

// --- The lists --------------------------------------------------------------------------------

TEST_F(AnimalMgrTest, MovesBetweenTheListsKeepACreatureInExactlyOne) {
    std::vector<ProbeAnimal*> probes = AddProbes(3);
    Mgr().WaitForReborn(probes[0]);
    Mgr().WaitForReborn(probes[0]);  // twice: still queued once
    EXPECT_EQ(Names(Mgr().GetEnemyAnimalList()), (std::vector<std::string>{"p1", "p2"}));
    EXPECT_EQ(Names(Mgr().GetWaitRebornAnimalList()), std::vector<std::string>{"p0"});
    Mgr().Reborn(probes[0]);
    Mgr().Reborn(probes[0]);
    // The list reads p1, p2, p0 because a returning creature goes to the end and does not get its
    // old place back. The repeated call must not add it a second time.
    EXPECT_EQ(Names(Mgr().GetEnemyAnimalList()), (std::vector<std::string>{"p1", "p2", "p0"}));
    EXPECT_TRUE(Mgr().GetWaitRebornAnimalList().empty());
    ExpectEachInOneList();

    // A pooled companion body leaves both lists, from either one.
    Mgr().Forget(probes[1]);
    // Puts p2 in the queue first, so the next Forget has to find it there, while p1 was forgotten
    // straight from the active list.
    Mgr().WaitForReborn(probes[2]);
    Mgr().Forget(probes[2]);
    EXPECT_EQ(Names(Mgr().GetEnemyAnimalList()), std::vector<std::string>{"p0"});
    EXPECT_TRUE(Mgr().GetWaitRebornAnimalList().empty());
    EXPECT_FALSE(Mgr().IsActiveListed(probes[1]));
    EXPECT_FALSE(Mgr().IsQueued(probes[2]));
}

// --- Sleep and wake cadence -------------------------------------------------------------------

struct CadenceCase {
    float dt;
    int frames;
    int checks;        ///< distance checks of an active creature after those frames
    float countAfter;  ///< checkTimeCount left over
};

TEST_F(AnimalMgrTest, TheDistanceTestRunsEveryThreeSecondsAndDropsTheLeftover) {
    // With 0.7 s frames the fifth reaches 3.5 and runs the test. Carrying the extra 0.5 over would
    // bring the next one at frame nine (0.5 + 4 * 0.7 = 3.3); starting from zero, the count reads
    // only 2.8 there and the test comes at frame ten.
    const CadenceCase cases[] = {
        {1.0f, 2, 0, 2.0f},                       // not yet
        {1.0f, 3, 1, 0.0f},                       // exactly 3.0 counts
        {0.75f, 4, 1, 0.0f},                      // 3.0 in quarter steps
        {0.7f, 5, 1, 0.0f},                       // 3.5: the 0.5 over is dropped ...
        {0.7f, 9, 1, 2.8f},                       // ... so the next test is five frames later, not four
        {0.7f, 10, 2, 0.0f}, {4.0f, 2, 2, 0.0f},  // a long frame tests once
    };
    for (const CadenceCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "dt " << c.dt << " x " << c.frames);
        log.clear();
        // The same manager serves all the cases, so the time left over from the previous one has
        // to be cleared or the frame counts would no longer fit.
        Mgr().checkTimeCount = 0.0f;
        ProbeAnimal* probe = AddProbes(1).front();
        ProbeAnimal* queued = AddProbes(1).front();
        Mgr().WaitForReborn(queued);
        queued->animalData = MapAnimalSingleDataParam{};
        // The longest case lasts 8 s, so with 1000 s the creature cannot respawn in the middle and
        // start receiving distance tests.
        queued->animalData->rebornTime = 1000.0f;
        for (int f = 0; f < c.frames; ++f)
            Mgr().LateUpdateFrame(c.dt);
        EXPECT_EQ(probe->distanceChecks, c.checks);
        EXPECT_EQ(queued->distanceChecks, 0) << "queued creatures are not tested";
        EXPECT_NEAR(Mgr().checkTimeCount, c.countAfter, 1e-4f);
        // Takes both probes off the lists, so the next case again begins with just the two it
        // adds.
        Mgr().Forget(probe);
        Mgr().Forget(queued);
    }
}

// --- Relays -----------------------------------------------------------------------------------

TEST_F(AnimalMgrTest, PauseResumeAndLevelRefreshReachOnlyTheActiveList) {
    std::vector<ProbeAnimal*> probes = AddProbes(2);
    Mgr().WaitForReborn(probes[1]);

    Mgr().GamePause();
    EXPECT_TRUE(Mgr().isPaused);
    Mgr().GameResume();
    EXPECT_FALSE(Mgr().isPaused);
    Mgr().RefreshAllAnimalLv();

    EXPECT_EQ(probes[0]->pauses, 1);
    EXPECT_EQ(probes[0]->resumes, 1);
    EXPECT_EQ(probes[0]->levelRefreshes, 1);
    // The counters only ever go up from zero, so a sum of 0 means that none of the three calls
    // reached the queued probe.
    EXPECT_EQ(probes[1]->pauses + probes[1]->resumes + probes[1]->levelRefreshes, 0);
}

TEST_F(AnimalMgrTest, ShadowsFollowTheQualityWithOneHandlerAfterASecondInit) {
    // An empty layout lets Init run its subscriptions without making creatures, so the probes are
    // the only ones in the lists.
    SetLayout({});
    SpawnPlayer();
    game::SettingData& settings = game::SettingData::Instance();
    // Other parts may already listen to the setting, so the test compares with the count before
    // and expects two calls of Init to add one handler in total.
    const std::size_t before = settings.QualityOnChange.Count();
    Mgr().Init();
    Mgr().Init();
    EXPECT_EQ(settings.QualityOnChange.Count(), before + 1);

    std::vector<ProbeAnimal*> probes = AddProbes(2);
    Mgr().WaitForReborn(probes[1]);
    const std::pair<game::DevicesQualityLevel, bool> cases[] = {
        {game::DevicesQualityLevel::Low, false},
        {game::DevicesQualityLevel::Mid, false},
        {game::DevicesQualityLevel::High, true},
    };
    for (const auto& [level, on] : cases) {
        probes[0]->shadows.clear();
        settings.SetPlayerSettingQualityLevel(level);
        // The recorded calls must be exactly one with the right value. A second handler would give
        // the same final shadow state but two entries.
        EXPECT_EQ(probes[0]->shadows, std::vector<bool>{on}) << game::EnumName(level);
    }
    EXPECT_TRUE(probes[1]->shadows.empty()) << "a queued creature is not told";
}

TEST_F(AnimalMgrTest, ThePlayersLevelUpRefreshesTheCreaturesOnceEvenAfterASecondInit) {
    SetLayout({});
    SpawnPlayer();
    Mgr().Init();
    Mgr().Init();
    ProbeAnimal* probe = AddProbes(1).front();

    // Fires the player's event directly, with no real level gain needed. A count of 1 shows that
    // the second Init did not subscribe again.
    Player().RefreshAllAnimalLv.Invoke();

    EXPECT_EQ(probe->levelRefreshes, 1);
}

// --- Creation ---------------------------------------------------------------------------------

TEST_F(AnimalMgrTest, InitMakesOneCreaturePerEntryInLayoutOrderWithItsIcon) {
    const glm::vec3 home{100.0f, 0.0f, 100.0f};
    SpawnPlayer(home);
    // 20 units beyond the wake distance, so the two creatures placed this far out must be asleep
    // after Init, whatever the configured distance is.
    const float far = game::GameScriptableObj::Instance().animalActiveDistance + 20.0f;
    // Covers an unknown id between two valid ones and an empty group between two filled ones.
    // Neither may leave a gap or disturb the order, so the expected ids are 3, 6, 1.
    SetLayout({{At(3, home + glm::vec3(5, 0, 0)), At(99, home), At(6, home + glm::vec3(0, 0, far))},
               {},
               {At(1, home + glm::vec3(-far, 0, 0), 12.0f, 90.0f)}});
    LogCapture capture;

    Mgr().Init();

    const auto& list = Mgr().GetEnemyAnimalList();
    ASSERT_EQ(list.size(), 3u);
    const int ids[] = {3, 6, 1};
    for (std::size_t i = 0; i < list.size(); ++i) {
        EnemyAnimal* ea = list[i];
        SCOPED_TRACE(ids[i]);
        EXPECT_EQ(ea->id_int, ids[i]);
        // The comparison is with the manager's own object, so the bodies are its direct children.
        EXPECT_EQ(ea->Owner().Parent(), &Mgr().Owner()) << "bodies live under the manager";
        ASSERT_NE(ea->animalData, std::nullopt);
        EXPECT_EQ(ea->Owner().GetTransform().Position(), ea->animalData->pos);
        auto* icon = ea->Owner().GetComponent<game::MapIcon>();
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->mapIconParam.animal, ea);
        EXPECT_EQ(icon->mapIconParam.category,
                  game::EnemyAnimalMapIconData::Instance().GetMapIconType(ids[i]));
        EXPECT_EQ(ea->playerTrans, &Player().Owner().GetTransform());
    }
    EXPECT_FLOAT_EQ(list[2]->animalData->rebornTime, 12.0f);
    EXPECT_TRUE(Mgr().GetWaitRebornAnimalList().empty());
    EXPECT_EQ(Mgr().PlayerTrans(), &Player().Owner().GetTransform());
    // Both numbers in the message count from zero: entry 1 of group 0 is the second creature of
    // the first group.
    EXPECT_EQ(capture.CountContaining("group 0 entry 1: no creature of id 99; skipped"), 1u);
    // The first distance test ran at once: the near one is awake, the far ones asleep.
    EXPECT_TRUE(list[0]->isActive);
    EXPECT_FALSE(list[1]->isActive);
    EXPECT_FALSE(list[2]->isActive);
    // The distance test made by Init leaves no time on the counter, so the next one is a full 3 s
    // away.
    EXPECT_FLOAT_EQ(Mgr().checkTimeCount, 0.0f);
}

TEST_F(AnimalMgrTest, TwoCreaturesOfAKindGetTwoIconDescriptions) {
    SpawnPlayer();
    Mgr().Init();
    EnemyAnimal* a = Mgr().SpawnAnimal(At(4, {10, 0, 10}));
    EnemyAnimal* b = Mgr().SpawnAnimal(At(4, {20, 0, 10}));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    auto* iconA = a->Owner().GetComponent<game::MapIcon>();
    auto* iconB = b->Owner().GetComponent<game::MapIcon>();
    // Each body needs an icon description of its own. With one shared by the kind, spawning b
    // would make a's icon point at b.
    ASSERT_NE(iconA, iconB);
    EXPECT_EQ(iconA->mapIconParam.animal, a);
    EXPECT_EQ(iconB->mapIconParam.animal, b);
}

TEST_F(AnimalMgrTest, SpawningAnUnknownKindMakesNothing) {
    SpawnPlayer();
    const std::size_t before = Mgr().GetEnemyAnimalList().size();
    LogCapture capture;
    EXPECT_EQ(Mgr().SpawnAnimal(At(0, {0, 0, 0})), nullptr);
    EXPECT_EQ(Mgr().SpawnAnimal(At(99, {0, 0, 0})), nullptr);
    // A refused spawn must not leave a half-made entry, so the list length is compared with the
    // one from before.
    EXPECT_EQ(Mgr().GetEnemyAnimalList().size(), before);
    EXPECT_EQ(capture.CountContaining("no creature of id 99; nothing spawned"), 1u);
}

TEST_F(AnimalMgrTest, RecruitableKindsGetTheCompanionClass) {
    SpawnPlayer();
    for (const std::string& id : game::EnemyAnimalData::Instance().GetIDList()) {
        SCOPED_TRACE(id);
        EnemyAnimal* ea = Mgr().SpawnAnimal(At(std::stoi(id), {0, 0, 0}));
        ASSERT_NE(ea, nullptr);
        // What is expected comes from the creature table, so the loop also covers kinds added
        // later. The comparison works both ways: a Friend kind must have the companion class and
        // other kinds must not.
        const bool recruitable =
            game::EnemyAnimalData::Instance().GetEnemyAnimalType(id) == game::EnemyAnimalType::Friend;
        EXPECT_EQ(dynamic_cast<game::FriendAnimal*>(ea) != nullptr, recruitable);
    }
}

TEST_F(AnimalMgrTest, ACompanionBodyIsActiveListedWithoutASpawnEntry) {
    SpawnPlayer();
    game::FriendAnimal* companion = Mgr().CreateFriendAnimal(14);
    ASSERT_NE(companion, nullptr);
    EXPECT_TRUE(Mgr().IsActiveListed(companion));
    // Without a spawn entry the body has no layout position or respawn time, unlike the creatures
    // made by Init; callers must check this before relying on animalData.
    EXPECT_FALSE(companion->HasSpawnEntry());
    EXPECT_TRUE(companion->Owner().ActiveSelf());
    auto* icon = companion->Owner().GetComponent<game::MapIcon>();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->mapIconParam.animal, companion);
    EXPECT_EQ(companion->attackTarget, nullptr) << "a companion has no target until given one";

    LogCapture capture;
    // Kind 3 exists but is not recruitable, so the refusal differs from that of an unknown id:
    // nothing is returned, and the pool must not count a body of that kind as handed out.
    EXPECT_EQ(Mgr().CreateFriendAnimal(3), nullptr);
    EXPECT_EQ(capture.CountContaining("creature id 3 is not recruitable"), 1u);
    engine::ObjectPool* pool = world->Pools().FindPool(game::ResourcesManager::kAnimalPool);
    EXPECT_EQ(pool->SpawnedCount(CreatureFixture::BodyPath(3)), 0u) << "the refused body went back";
}

TEST_F(AnimalMgrTest, SavedCompanionsComeBackFirstThroughTheManager) {
    game::FriendDinosaurInfoParam record;
    record.animalId = 14;
    record.level = 2;
    record.curExp = 0;
    record.skinId = 1;
    game::PlayerData::Instance().SetPlayerLevel(5);
    // The slot number given here is the one the player's GetFriendAnimal is asked for below.
    game::PlayerData::Instance().AddFriend(1, record);
    SetLayout({{At(3, {30, 0, 30})}});
    // The player is built but not initialised: the manager brings it up.
    player = game::BuildPlayerCharacter(GetScene());

    // Init has to bring the player up, and with it the saved companion, before it goes through the
    // layout. That order puts the companion at index 0 and the layout's creature at index 1.
    Mgr().Init();

    const auto& list = Mgr().GetEnemyAnimalList();
    ASSERT_EQ(list.size(), 2u);
    auto* companion = dynamic_cast<game::FriendAnimal*>(list[0]);
    ASSERT_NE(companion, nullptr) << "the saved companion stands first";
    EXPECT_EQ(Player().GetFriendAnimal(1), companion);
    EXPECT_EQ(list[1]->id_int, 3);
}

TEST_F(AnimalMgrTest, AKilledAndSunkCreatureComesBackAtTheEndAfterItsRebornTime) {
    SpawnPlayer({0, 0, 0});
    SetLayout({{At(3, {5, 0, 0}, 1.0f), At(1, {0, 0, 5}, 1.0f), At(4, {-5, 0, 0}, 1.0f)}});
    Mgr().Init();
    // A copy, because the manager's list changes order during the test while born has to keep the
    // original positions.
    const std::vector<EnemyAnimal*> born = Mgr().GetEnemyAnimalList();
    ASSERT_EQ(born.size(), 3u);

    // Enters the queue directly, without playing the death and the sinking, so counting starts
    // from a known moment.
    born[0]->WaitForRebornImmediate();  // the end of its sinking
    ASSERT_TRUE(Mgr().IsQueued(born[0]));
    EXPECT_FALSE(Mgr().IsActiveListed(born[0]));
    for (int frame = 0; frame < 3; ++frame)
        Mgr().LateUpdateFrame(0.25f);
    EXPECT_TRUE(Mgr().IsQueued(born[0])) << "0.75 s of 1 s";
    Mgr().LateUpdateFrame(0.25f);

    // The first creature of the layout is now last: it left the front and rejoined at the end once
    // the fourth quarter second completed its 1 s.
    EXPECT_EQ(Mgr().GetEnemyAnimalList(), (std::vector<EnemyAnimal*>{born[1], born[2], born[0]}));
    EXPECT_TRUE(Mgr().GetWaitRebornAnimalList().empty());
    EXPECT_TRUE(born[0]->isActive);
}

TEST_F(AnimalMgrTest, ASleeperWakesAtTheNextThreeSecondTestAfterThePlayerComesNear) {
    // Twice the active distance, so the distance test made by Init puts the creature to sleep;
    // both its flag and its object are checked for that.
    const float far = game::GameScriptableObj::Instance().animalActiveDistance * 2.0f;
    SpawnPlayer({far, 0, 0});
    SetLayout({{At(3, {0, 0, 0})}});
    Mgr().Init();
    EnemyAnimal* ea = Mgr().GetEnemyAnimalList().front();
    ASSERT_FALSE(ea->isActive);
    ASSERT_FALSE(ea->Owner().ActiveSelf());

    // Being near is not enough by itself. Frames of 1 s bring the counter to 1 and 2 without a
    // test, and the third reaches 3 and wakes the creature.
    MovePlayer({10, 0, 0});
    Mgr().LateUpdateFrame(1.0f);
    Mgr().LateUpdateFrame(1.0f);
    EXPECT_FALSE(ea->isActive) << "asleep until the test";
    Mgr().LateUpdateFrame(1.0f);
    EXPECT_TRUE(ea->isActive);
    EXPECT_TRUE(ea->Owner().ActiveSelf());
}

// --- Map icons --------------------------------------------------------------------------------

TEST_F(AnimalMgrTest, TheIconRegistryHidesAndShowsTheCreaturesMapItems) {
    SpawnPlayer();
    EnemyAnimal* ea = Mgr().SpawnAnimal(At(3, {0, 0, 0}));
    ASSERT_NE(ea, nullptr);
    game::ResourcesManager& resources = game::ResourcesManager::Instance();
    // The test gives the creature its two map items by hand, so hiding and showing can be checked
    // on them without opening either map.
    ea->miniMapIconItem = resources.LoadUIItemOf<game::MapIconItem>(game::ResourcesManager::kMapIconItem);
    ea->bigMapIconItem = resources.LoadUIItemOf<game::MapIconItem>(game::ResourcesManager::kMapIconItem);
    ASSERT_NE(ea->miniMapIconItem, nullptr);
    ASSERT_NE(ea->bigMapIconItem, nullptr);
    auto* icon = ea->Owner().GetComponent<game::MapIcon>();

    // Despite the name, the items are not given back here: they are hidden and the state becomes
    // Dead, while the creature keeps its pointers, so ShowMapIcon can bring the same items back.
    game::MapManager::Instance().RecyleMapIcon(icon);
    EXPECT_EQ(icon->mapIconParam.state, game::MapIconState::Dead);
    EXPECT_FALSE(ea->miniMapIconItem->IsShown());
    EXPECT_FALSE(ea->bigMapIconItem->IsShown());

    game::MapManager::Instance().ShowMapIcon(icon);
    EXPECT_EQ(icon->mapIconParam.state, game::MapIconState::Normal);
    EXPECT_TRUE(ea->miniMapIconItem->IsShown());
    EXPECT_TRUE(ea->bigMapIconItem->IsShown());
}

// --- Resources --------------------------------------------------------------------------------

TEST_F(AnimalMgrTest, ResourcesLoadCopiesAndSayWhatIsMissing) {
    game::ResourcesManager& resources = game::ResourcesManager::Instance();
    resources.Init();
    LogCapture capture;

    engine::GameObject* item = resources.LoadUIItem("HeadHpSlider");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Name(), "HeadHpSlider");
    EXPECT_NE(item->GetComponent<game::HeadHpSlider>(), nullptr);
    EXPECT_NE(item->Find("bg/lv"), nullptr);

    struct Missing {
        // Wrapping each call in a function lets loads with different signatures go through the
        // same three checks: a null result, one log record and the expected path.
        std::function<engine::GameObject*()> load;
        const char* warning;
    };
    const Missing missing[] = {
        {[&] { return resources.LoadUIPanel("NoSuchPanel"); }, "UI/Panel/NoSuchPanel load fail"},
        {[&] { return resources.LoadSelfAnimal("nobody"); }, "SelfAnimal/nobody load fail"},
        {[&] { return resources.Load("../outside", "x"); }, "../outside load fail"},
        {[&] { return resources.LoadMiniMapIconForEnemy(1); },
         "UI/MiniMapIcon/MapIcon_Enemy_wugui_yellow load fail"},
    };
    for (const Missing& m : missing) {
        // Cleared for each row so that the record count of 1 means one message per failed load, of
        // whatever level.
        capture.Clear();
        EXPECT_EQ(m.load(), nullptr) << m.warning;
        EXPECT_EQ(capture.records.size(), 1u) << m.warning;
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, m.warning)) << m.warning;
    }

    capture.Clear();
    // A material load returns the resource path itself as the result, or an empty optional with a
    // warning. Any path that exists serves for the first check, which is why a data table can
    // stand in here.
    EXPECT_EQ(resources.LoadMaterial("Data/CSV/EnemyAnimalData"), "Data/CSV/EnemyAnimalData");
    EXPECT_EQ(resources.LoadMaterial("SkinMaterial/Bawanglong/tiranosaurus9"), std::nullopt);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "SkinMaterial/Bawanglong/tiranosaurus9 load fail"));
}

TEST_F(AnimalMgrTest, ThePoolTellsThePlayersBodyFromTheRecruitableCreatureOfTheSameModel) {
    game::ResourcesManager& resources = game::ResourcesManager::Instance();
    resources.Init();
    engine::GameObject* parent = GetScene().CreateGameObject("parent");

    // Both calls use the same model name, so only the loader called decides whether the body comes
    // with the companion component.
    engine::GameObject* playerBody = resources.LoadPoolAnimal("bawanglong", parent);
    engine::GameObject* creatureBody = resources.LoadPoolEnemyAnimal("bawanglong", parent);
    ASSERT_NE(playerBody, nullptr);
    ASSERT_NE(creatureBody, nullptr);
    EXPECT_EQ(playerBody->Parent(), parent);
    EXPECT_EQ(playerBody->GetComponent<game::FriendAnimal>(), nullptr);
    EXPECT_NE(creatureBody->GetComponent<game::FriendAnimal>(), nullptr);

    // Back to the pool, under its own object, and handed out again next time.
    EXPECT_TRUE(resources.RecyclePoolAnimale(&creatureBody->GetTransform()));
    EXPECT_FALSE(creatureBody->ActiveSelf());
    EXPECT_EQ(creatureBody->Parent(), resources.AnimalPool()->Container());
    // Here the plain loader gets the name with the EnemyAnimal/ prefix and returns the very body
    // that the creature loader had handed out. The prefix is what keeps the two kinds of body
    // apart in the pool.
    EXPECT_EQ(resources.LoadPoolAnimal("EnemyAnimal/bawanglong", parent), creatureBody);
    EXPECT_FALSE(resources.RecyclePoolAnimale(parent)) << "not a pooled body";
}

// --- The whole game ---------------------------------------------------------------------------

class IslandPopulationTest : public gamecore_test::GameCoreFixture {};

TEST_F(IslandPopulationTest, TheGameHoldsEveryCreatureOfTheLayoutAndFarOnesSleep) {
    StartGame();
    AnimalMgr& mgr = AnimalMgr::Instance();
    const std::size_t expected = game::MapAnimalData::Instance().AnimalCount();
    // Pins the size of the shipped island: adding or removing creatures in the layout means
    // changing this number too.
    ASSERT_EQ(expected, 170u);
    const auto& active = mgr.GetEnemyAnimalList();
    const auto& queued = mgr.GetWaitRebornAnimalList();
    EXPECT_EQ(active.size() + queued.size(), expected);
    std::set<const EnemyAnimal*> distinct(active.begin(), active.end());
    distinct.insert(queued.begin(), queued.end());
    // The list sizes add up to 170, and so does the number of different pointers, so no creature
    // can stand twice in a list or in both.
    EXPECT_EQ(distinct.size(), expected) << "a creature is listed twice";

    ASSERT_NE(mgr.PlayerTrans(), nullptr);
    const glm::vec3 player = mgr.PlayerTrans()->Position();
    const float range = game::GameScriptableObj::Instance().animalActiveDistance;
    int asleep = 0;
    for (const EnemyAnimal* ea : active) {
        const glm::vec3 d = ea->Owner().GetTransform().Position() - player;
        // Compares squared lengths, which needs no square root. A creature exactly at the limit
        // counts as far and has to be asleep.
        const bool far = glm::dot(d, d) >= range * range;
        if (far) {
            EXPECT_FALSE(ea->isActive) << "creature " << ea->id << " far away is awake";
            EXPECT_FALSE(ea->Owner().ActiveSelf());
            ++asleep;
        } else if (ea->enemyAnimalType != game::EnemyAnimalType::Friend) {
            EXPECT_TRUE(ea->isActive) << "creature " << ea->id << " near the player sleeps";
        }
    }
    // Guards against an empty success: if no creature were out of range, the sleep checks above
    // would never have run.
    EXPECT_GT(asleep, 0);
}

}  // namespace
