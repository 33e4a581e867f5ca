/*
 * Drives single creatures through spawning, sensing, chasing, striking, being hit, dying, sinking,
 * respawning, levelling, sleeping and pausing, and checks the state and side effects after each
 * step. A test usually spawns a creature through the fixture, overwrites the ranges it depends on,
 * places the player, and then either calls one method directly or advances time in small steps.
 * Results are read from the creature's own fields and from process-wide singletons: pop-up
 * requests, kill and coin counts, the save and the mission reports. Because those singletons are
 * shared, tests that count pop-ups clear the queue just before the action they measure.
 * Parameterised suites repeat one body over a table of creature kinds or of distances.
 */
#include "CreatureFixture.h"
#include "SkipOrFail.h"

#include "engine/anim/Animator.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Transform.h"
#include "game/core/GameData.h"
#include "game/core/GamePSParam.h"
#include "game/core/GamePSPool.h"
#include "game/creatures/FriendAnimal.h"
#include "game/creatures/HeadHpSlider.h"
#include "game/creatures/states/ChaseState.h"
#include "game/creatures/states/Steering.h"
#include "game/data/DataManager.h"
#include "game/data/GameScriptableObj.h"
#include "game/data/PlayerData.h"
#include "game/data/tables/EnemyAnimalData.h"
#include "game/map/MapIcon.h"
#include "game/player/AnimatorMgr.h"
#include "game/player/SelfAnimal.h"
#include "game/progression/MissionCheckManager.h"
#include "game/ui/PopUpManager.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace creature_test {
namespace {

using game::EnemyAnimal;
using game::EnemyAnimalType;
using game::StateType;

// Creature kinds of the shipped table, one per behaviour.
constexpr int kTurtle = 1;    // Escape, detect 8
// The ranges noted beside these ids are background only. Tests that work with exact distances
// write the range into the creature after spawning it, so a change to the table does not move
// their boundaries.
constexpr int kGrazer = 3;    // Neutral, reach 2.5, chase range 20
constexpr int kHunter = 5;    // Aggressive, reach 2, detect 12, chase range 25
constexpr int kRecruit = 14;  // Friend

// Common base of the suites below, parameterised ones included; it adds pop-up reading and
// relative player placement to the creature fixture.
class EnemyAnimalTest : public CreatureFixture {
  protected:
    // Returns a copy of the queue, so the result stays as it was when later hits add requests or a
    // test clears the manager.
    std::vector<game::PopUpTipRequest> PopUps() {
        const auto& queue = game::PopUpManager::Instance().Requests();
        return {queue.begin(), queue.end()};
    }
    static int CountPopUps(const std::vector<game::PopUpTipRequest>& tips, game::PopUpType type) {
        int n = 0;
        for (const auto& tip : tips)
            if (tip.popUpType == type) ++n;
        return n;
    }
    /// Puts the player at an offset from the creature, in world terms.
    void PlacePlayerAt(EnemyAnimal& creature, const glm::vec3& offset) {
        // The offset is added along the world axes and the creature's yaw is ignored. It means "in
        // front" only for a creature that faces +Z, that is, one spawned with yaw 0.
        MovePlayer(creature.GetTransform()->Position() + offset);
    }
};

// --- Bodies ---

struct KindCase {
    // One row of the creature table as the tests expect it. The prefab is the last part of the
    // body path and also serves as the test name suffix, so it must be unique and made of letters,
    // digits and underscores.
    int id;
    const char* prefab;
    EnemyAnimalType type;
};

// GoogleTest finds this overload through the argument's namespace and uses it to print the
// parameter; without it a failure would show the struct as raw bytes.
void PrintTo(const KindCase& kind, std::ostream* os) {
    *os << kind.prefab;
}

// Runs its tests once per row of the kind table, on top of the helpers of the plain fixture.
class CreatureBodyTest : public EnemyAnimalTest, public ::testing::WithParamInterface<KindCase> {};

// Uses a spawn point and yaw that differ from the defaults, so that a creature left at the origin
// or facing +Z would be noticed by the placement checks further down.
TEST_P(CreatureBodyTest, BuildsFromItsPrefabWithTheStatesOfItsKindAndStartsIdle) {
    const KindCase& kind = GetParam();
    EXPECT_EQ(BodyPath(kind.id), std::string("EnemyAnimal/") + kind.prefab);
    EnemyAnimal* creature = SpawnCreature(kind.id, glm::vec3(10.0f, 0.0f, 10.0f), 90.0f);
    ASSERT_NE(creature, nullptr);
    EXPECT_EQ(creature->enemyAnimalType, kind.type);
    EXPECT_EQ(creature->id, std::to_string(kind.id));
    EXPECT_TRUE(creature->isActive);
    EXPECT_FALSE(creature->isDead);

    // The body: the recruitable kind on the player's layer with the recruit tag; the rest on the creatures'.
    engine::GameObject& body = creature->Owner();
    // The layer decides who can hit whom: the recruit shares the player's layer, which keeps it
    // apart from the creatures that strikes on the creature layer look for. The concrete class has
    // to agree with the kind, hence the cast checks in both branches.
    if (kind.type == EnemyAnimalType::Friend) {
        EXPECT_EQ(body.Layer(), game::Animal::kPlayerLayer);
        EXPECT_EQ(body.Tag(), "EnemyAnimal");
        EXPECT_NE(dynamic_cast<game::FriendAnimal*>(creature), nullptr);
    } else {
        EXPECT_EQ(body.Layer(), game::Animal::kCreatureLayer);
        EXPECT_EQ(dynamic_cast<game::FriendAnimal*>(creature), nullptr);
    }
    ASSERT_NE(creature->rigidBody, nullptr);
    ASSERT_NE(creature->animalCollider, nullptr);
    // With rotation about x and z frozen, collisions cannot tip the body over. Turning about y is
    // left out of the check, since a creature has to turn towards its target.
    EXPECT_TRUE(creature->rigidBody->IsRotationFrozen(0));
    EXPECT_TRUE(creature->rigidBody->IsRotationFrozen(2));
    ASSERT_NE(creature->animMgr, nullptr);
    ASSERT_NE(creature->animMgr->Anim(), nullptr);
    ASSERT_NE(creature->effectParent, nullptr);
    EXPECT_EQ(creature->effectParent->Owner().Name(), "effect");
    ASSERT_NE(creature->mapIcon, nullptr);

    // The table's scale applies to the model only.
    const float scale = game::EnemyAnimalData::Instance().GetModelScale(std::to_string(kind.id));
    EXPECT_FLOAT_EQ(creature->animMgr->GetTransform().LocalScale().x, scale);
    EXPECT_FLOAT_EQ(body.GetTransform().LocalScale().x, 1.0f);

    // Placed at its spawn entry.
    EXPECT_NEAR(glm::distance(creature->GetTransform()->Position(), glm::vec3(10.0f, 0.0f, 10.0f)), 0.0f,
                1e-4f);
    // Yaw 90 turns the default forward direction +Z into +X, so the x component of the forward
    // vector must be 1.
    EXPECT_NEAR(creature->GetTransform()->Forward().x, 1.0f, 1e-4f);

    game::EnemyAnimal::Machine* fsm = creature->GetFSM();
    ASSERT_NE(fsm, nullptr);
    // Only the two fighting types own Chase and Attack. The comparisons below use this flag in
    // both directions, so a fleeing kind that gained an Attack state would fail as well.
    const bool fights = kind.type == EnemyAnimalType::Neutral || kind.type == EnemyAnimalType::Aggressive;
    EXPECT_TRUE(fsm->HasState(StateType::Idle));
    EXPECT_TRUE(fsm->HasState(StateType::Patrol));
    EXPECT_EQ(fsm->HasState(StateType::Chase), fights);
    EXPECT_EQ(fsm->HasState(StateType::Attack), fights);
    EXPECT_EQ(fsm->HasState(StateType::Escape), kind.type == EnemyAnimalType::Escape);
    // Checked for the recruitable kind too: just after its spawn it has neither a following nor a
    // waiting state.
    EXPECT_FALSE(fsm->HasState(StateType::Follow));
    EXPECT_FALSE(fsm->HasState(StateType::Wait));
    if (kind.type != EnemyAnimalType::Friend) {
        EXPECT_TRUE(fsm->HasState(StateType::Death));
        EXPECT_TRUE(fsm->HasState(StateType::Dizzy));
    }
    // The creature's own state field and the machine's current state are two records of the same
    // fact, and both must say Idle after the spawn.
    EXPECT_EQ(creature->curStateType, StateType::Idle);
    ASSERT_NE(fsm->CurState(), nullptr);
    EXPECT_EQ(fsm->CurState()->stateType, StateType::Idle);

    // Full health at the player's level.
    EXPECT_EQ(creature->lv, game::PlayerData::Instance().PlayerLevel());
    EXPECT_GT(creature->maxHp, 0.0f);
    EXPECT_EQ(creature->curHp(), creature->maxHp);
    if (kind.type != EnemyAnimalType::Friend) {
        EXPECT_FLOAT_EQ(creature->eatExp, EnemyAnimal::kEatExp);
    }
}

TEST_P(CreatureBodyTest, StandsOnTheGroundAndWalksWithoutSinkingIntoIt) {
    const KindCase& kind = GetParam();
    // Starts half a unit above the ground, so the body first has to fall and be stopped by its
    // collider before it walks.
    EnemyAnimal* creature = SpawnCreature(kind.id, glm::vec3(0.0f, 0.5f, 0.0f));
    ASSERT_NE(creature, nullptr);
    // Settle, then patrol for a while: the extra gravity must not push the body through the ground.
    creature->GetFSM()->ChangeState(StateType::Patrol);
    // Fixed steps are used because the outcome depends on physics: gravity, ground contact and the
    // velocity set while patrolling.
    RunFixed(*creature, 3.0f);
    const glm::vec3 p = creature->GetTransform()->Position();
    EXPECT_NEAR(p.y, 0.0f, 0.1f) << kind.prefab;
    // Only the horizontal distance from the spawn point counts; the height is left out so that the
    // initial drop cannot pass for walking.
    EXPECT_GT(glm::length(glm::vec3(p.x, 0.0f, p.z)), 0.5f) << kind.prefab << " did not walk";
}

TEST_P(CreatureBodyTest, StrikeClipHitsThePlayerThroughItsAttackEvent) {
    const KindCase& kind = GetParam();
    EnemyAnimal* creature = SpawnCreature(kind.id, glm::vec3(0.0f), 0.0f);
    ASSERT_NE(creature, nullptr);
    game::SelfAnimal& self = Player();
    // Half the reach plus 0.6 lies inside the reach whenever the reach is above 1.2: a reach of 2
    // gives 1.6, and a reach of 2.5 gives 1.85. The creature faces +Z, so the player is straight
    // ahead.
    PlacePlayerAt(*creature, glm::vec3(0.0f, 0.0f, creature->attackRange * 0.5f + 0.6f));
    if (kind.type == EnemyAnimalType::Friend) {
        // The recruitable kind strikes the creatures' layer; it has no strike at the player.
        EXPECT_EQ(creature->AttackDetectLayer(), game::Animal::kCreatureLayer);
        // For this kind the test ends here, with the layer check as its only result about
        // striking.
        return;
    }
    // The fleeing kinds have no strength of their own; the clip event is what is tested here.
    creature->ap = 7.0f;
    // The clip is started on the animator directly, without the Attack state. A missing hit
    // therefore points to the clip's event or to the strike behind it, not to the state machine.
    const float before = self.curHp();
    creature->animMgr->DoAttack();
    // Three seconds leave time for the clip to reach its event. Any loss of health is enough; the
    // amount and the number of strikes are not checked.
    RunFrames(*creature, 3.0f);
    EXPECT_LT(self.curHp(), before) << kind.prefab << ": the attack clip has no working \"Attack\" event";
}

// The kinds the player's swing can hit: all but the recruitable one, which is on the player's side.
class SwingTargetTest : public CreatureBodyTest {};

// The creature stands 3 units ahead of a player who faces +Z with yaw 0. The loss must equal the
// damage of 1 passed in the last argument: 0 would mean a miss, and 2 would mean the same creature
// was counted twice in one swing.
TEST_P(SwingTargetTest, OneSwingOfThePlayerHitsItExactlyOnce) {
    const KindCase& kind = GetParam();
    EnemyAnimal* creature = SpawnCreature(kind.id, glm::vec3(0.0f, 0.0f, 3.0f));
    ASSERT_NE(creature, nullptr);
    MovePlayer(glm::vec3(0.0f));
    game::SelfAnimal& self = Player();
    self.GetTransform().SetRotation(game::steering::YawRotation(0.0f));
    // Both bodies were placed by writing their transforms; the physics world has to take over
    // those positions before a swing can be tested against them.
    Physics().SyncTransforms();
    const float hp = creature->curHp();
    self.DetectAttackEnemy(6.0f, 60.0f, 1.0f);
    EXPECT_FLOAT_EQ(hp - creature->curHp(), 1.0f) << kind.prefab;
}

// Source of the parameters for both suites below, one row per kind: three fleeing, five neutral,
// five aggressive and one recruitable. A new kind needs a row here to be covered by the body
// tests.
const KindCase kEveryKind[] = {
    {1, "wugui_yellow", EnemyAnimalType::Escape},  {2, "wugui_green", EnemyAnimalType::Escape},
    {3, "shicaolong", EnemyAnimalType::Neutral},   {4, "juxi", EnemyAnimalType::Escape},
    {5, "meihelong", EnemyAnimalType::Aggressive}, {6, "eyu", EnemyAnimalType::Aggressive},
    {7, "jianlong", EnemyAnimalType::Neutral},     {8, "xunmenglong", EnemyAnimalType::Aggressive},
    {9, "jialong", EnemyAnimalType::Neutral},      {10, "niulong", EnemyAnimalType::Aggressive},
    {11, "sanjiaolong", EnemyAnimalType::Neutral}, {12, "leilong", EnemyAnimalType::Neutral},
    {13, "jilong", EnemyAnimalType::Aggressive},   {14, "bawanglong", EnemyAnimalType::Friend}};

// Filters by type and not by id, which leaves 13 of the 14 rows; a second recruitable kind would
// drop out without a change here.
std::vector<KindCase> KindsNotOnThePlayersSide() {
    std::vector<KindCase> kinds;
    for (const KindCase& kind : kEveryKind)
        if (kind.type != EnemyAnimalType::Friend) kinds.push_back(kind);
    return kinds;
}

// Names the instances after the prefab, so a failing kind can be read from the test name and not
// just from an index.
std::string KindName(const ::testing::TestParamInfo<KindCase>& info) {
    return std::string(info.param.prefab);
}

// A suite derived from another does not inherit its tests, so each suite gets its own
// instantiation. The shared prefix is allowed because the suite names differ.
INSTANTIATE_TEST_SUITE_P(EveryKind, CreatureBodyTest, ::testing::ValuesIn(kEveryKind), KindName);
INSTANTIATE_TEST_SUITE_P(EveryKind, SwingTargetTest, ::testing::ValuesIn(KindsNotOnThePlayersSide()),
                         KindName);

// --- Sensing ---

TEST_F(EnemyAnimalTest, AggressiveKindSensesThePlayerNearItsSpawnPointNotNearItself) {
    // Checks that the detection circle is centred on the spawn point, by first putting the player
    // near the creature but far from home, and then the other way round.
    EnemyAnimal* hunter = SpawnCreature(kHunter, glm::vec3(0.0f));
    ASSERT_NE(hunter, nullptr);
    hunter->enemyDetectRange = 12.0f;
    // Wandered 30 units from home; the player stands 5 units from it but 35 from home.
    hunter->GetTransform()->SetPosition(glm::vec3(30.0f, 0.0f, 0.0f));
    MovePlayer(glm::vec3(35.0f, 0.0f, 0.0f));
    // Two seconds in steps of 0.125 s are 16 frames, enough for four sensing passes. The step is
    // exact in binary floating point, so the timer reaches 0.5 without rounding error and starts
    // the next part from zero.
    RunFrames(*hunter, 2.0f, 0.125f);
    EXPECT_EQ(hunter->curStateType, StateType::Idle);

    // 5 units from home, 25 from the creature.
    MovePlayer(glm::vec3(5.0f, 0.0f, 0.0f));
    // Half a second is exactly one sensing pass: 5 units from home is inside the range of 12, even
    // though the creature itself is 25 units away.
    RunFrames(*hunter, 0.5f, 0.125f);
    EXPECT_EQ(hunter->curStateType, StateType::Chase);
}

TEST_F(EnemyAnimalTest, SensingRunsEveryHalfSecondOfFrames) {
    EnemyAnimal* hunter = SpawnCreature(kHunter, glm::vec3(0.0f));
    ASSERT_NE(hunter, nullptr);
    hunter->enemyDetectRange = 12.0f;
    // At 6 units the player is well inside the range of 12, so only the timer can delay the
    // reaction.
    MovePlayer(glm::vec3(0.0f, 0.0f, 6.0f));
    for (int frame = 0; frame < 3; ++frame)
        StepFrame(*hunter, 0.125f);
    // Three frames add up to 0.375 s, which is short of the interval. The fourth brings it to
    // exactly 0.5 s, which must already be enough to sense.
    EXPECT_EQ(hunter->curStateType, StateType::Idle) << "sensed before 0.5 s";
    StepFrame(*hunter, 0.125f);
    EXPECT_EQ(hunter->curStateType, StateType::Chase);
    // The timer restarts from zero in the frame that sensed.
    EXPECT_FLOAT_EQ(hunter->detectCountTime, 0.0f);
}

// Player position relative to the turtle's current place, and whether one sensing pass should make
// it run.
struct FleeCase {
    const char* name;
    glm::vec3 playerOffset;
    bool flees;
};

// Applies the distance table below to a fleeing kind.
class FleeSensingTest : public EnemyAnimalTest, public ::testing::WithParamInterface<FleeCase> {};

TEST_P(FleeSensingTest, FleeingKindRunsFromAPlayerStrictlyInsideItsRangeInThreeDimensions) {
    const FleeCase& c = GetParam();
    EnemyAnimal* turtle = SpawnCreature(kTurtle, glm::vec3(0.0f));
    ASSERT_NE(turtle, nullptr);
    turtle->enemyDetectRange = 8.0f;
    // Off its spawn point: the fleeing kind measures from where it is.
    turtle->GetTransform()->SetPosition(glm::vec3(40.0f, 0.0f, 0.0f));
    // The player ends up about 40 units from the turtle's spawn point in each case, so a range
    // measured from home, as the aggressive kind does it, would never trigger the escape.
    PlacePlayerAt(*turtle, c.playerOffset);
    RunFrames(*turtle, 0.5f, 0.125f);
    EXPECT_EQ(turtle->curStateType, c.flees ? StateType::Escape : StateType::Idle);
}

// The range is 8. A distance of 7.9 triggers and exactly 8 does not. Six up and six ahead is about
// 8.49, so it stays calm although the ground distance is only 6. Five across and six ahead is
// about 7.81, which is inside.
INSTANTIATE_TEST_SUITE_P(
    Distances, FleeSensingTest,
    ::testing::Values(FleeCase{"Inside", glm::vec3(0.0f, 0.0f, 7.9f), true},
                      FleeCase{"ExactlyAtTheRange", glm::vec3(0.0f, 0.0f, 8.0f), false},
                      FleeCase{"CloseOnTheGroundButHighAbove", glm::vec3(0.0f, 6.0f, 6.0f), false},
                      FleeCase{"Diagonal", glm::vec3(5.0f, 0.0f, 6.0f), true}),
    [](const ::testing::TestParamInfo<FleeCase>& info) { return std::string(info.param.name); });

TEST_F(EnemyAnimalTest, NeutralAndRecruitableKindsIgnoreANearbyPlayer) {
    for (int id : {kGrazer, kRecruit}) {
        EnemyAnimal* creature = SpawnCreature(id, glm::vec3(0.0f));
        ASSERT_NE(creature, nullptr);
        // A range of 50 with the player 2 units away rules out distance as the reason for staying
        // calm; only the kind can explain it. One second gives the sensing timer two chances to
        // fire.
        creature->enemyDetectRange = 50.0f;
        MovePlayer(glm::vec3(0.0f, 0.0f, 2.0f));
        RunFrames(*creature, 1.0f, 0.125f);
        EXPECT_EQ(creature->curStateType, StateType::Idle) << id;
    }
}

// --- Reach, facing and leash ---

struct ReachCase {
    const char* name;
    glm::vec3 offset;  // of the target from a creature at the origin facing +Z
    bool disEnough;
    bool angleEnough;
    bool tooClose;
};

// Makes a ground-level offset turned from +Z towards +X. For example, 9 degrees at 1.8 gives about
// (0.28, 0, 1.78), and 0 degrees lies straight ahead.
glm::vec3 AtAngle(float degrees, float distance) {
    const float r = glm::radians(degrees);
    return glm::vec3(std::sin(r) * distance, 0.0f, std::cos(r) * distance);
}

// Applies the geometry table below to a hunter at the origin with a reach of 2.
class ReachTest : public EnemyAnimalTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(ReachTest, RangeFacingAndTooCloseAreStrictAndAStrikeableTargetSwitchesToAttack) {
    const ReachCase& c = GetParam();
    EnemyAnimal* hunter = SpawnCreature(kHunter, glm::vec3(0.0f), 0.0f);
    ASSERT_NE(hunter, nullptr);
    hunter->attackRange = 2.0f;
    MovePlayer(c.offset);
    // Each flag starts as the opposite of what is expected, so an output the method forgot to
    // write fails the comparison.
    bool disEnough = !c.disEnough;
    bool angleEnough = !c.angleEnough;
    bool tooClose = !c.tooClose;
    const bool strike = hunter->CheckAttackTargetDistanceDetail(disEnough, angleEnough, tooClose);
    EXPECT_EQ(disEnough, c.disEnough);
    EXPECT_EQ(angleEnough, c.angleEnough);
    EXPECT_EQ(tooClose, c.tooClose);
    // Being too close does not prevent the strike: a target at 1.5 straight ahead sets all three
    // flags and is still struck.
    EXPECT_EQ(strike, c.disEnough && c.angleEnough);
    // The check is more than a query: when the target can be struck it also moves the creature
    // into Attack. Otherwise the Idle state from the spawn remains.
    EXPECT_EQ(hunter->curStateType, strike ? StateType::Attack : StateType::Idle);
}

// The rows bracket the limits. Too close holds at 1.5 and no longer at 1.8; facing holds at 9
// degrees off and fails at 11. "AboveTheSnout" is about 1.92 away and in reach, while
// "HighAboveTheSnout" is about 2.06 and out of reach. Straight above there is no horizontal
// direction to compare, and this counts as facing the target.
INSTANTIATE_TEST_SUITE_P(
    Geometry, ReachTest,
    ::testing::Values(ReachCase{"InFront", glm::vec3(0.0f, 0.0f, 1.9f), true, true, false},
                      ReachCase{"InFrontTooClose", glm::vec3(0.0f, 0.0f, 1.5f), true, true, true},
                      ReachCase{"ExactlyAtReach", glm::vec3(0.0f, 0.0f, 2.0f), false, true, false},
                      ReachCase{"NineDegreesOff", AtAngle(9.0f, 1.8f), true, true, false},
                      ReachCase{"ElevenDegreesOff", AtAngle(11.0f, 1.8f), true, false, false},
                      ReachCase{"BehindAndClose", glm::vec3(0.0f, 0.0f, -1.5f), true, false, true},
                      // Height counts for the reach, not for the facing.
                      ReachCase{"AboveTheSnout", glm::vec3(0.0f, 1.5f, 1.2f), true, true, false},
                      ReachCase{"HighAboveTheSnout", glm::vec3(0.0f, 2.0f, 0.5f), false, true, false},
                      ReachCase{"StraightAbove", glm::vec3(0.0f, 1.5f, 0.0f), true, true, true}),
    [](const ::testing::TestParamInfo<ReachCase>& info) { return std::string(info.param.name); });

TEST_F(EnemyAnimalTest, WithoutATargetTheReachTestLogsAndFails) {
    EnemyAnimal* hunter = SpawnCreature(kHunter, glm::vec3(0.0f));
    ASSERT_NE(hunter, nullptr);
    hunter->attackTarget = nullptr;
    engine::LogCapture log;
    // The flags start as true to prove that the failing path clears them and does not return with
    // the caller's old values.
    bool disEnough = true;
    bool angleEnough = true;
    bool tooClose = true;
    EXPECT_FALSE(hunter->CheckAttackTargetDistanceDetail(disEnough, angleEnough, tooClose));
    EXPECT_FALSE(disEnough || angleEnough || tooClose);
    EXPECT_EQ(log.CountContaining("No target!"), 1u);
    EXPECT_EQ(hunter->curStateType, StateType::Idle);
}

// Distance of the creature from its spawn point, and whether that sends it home.
struct LeashCase {
    const char* name;
    int id;
    float distanceFromHome;
    bool leashed;
};

// Applies the distances below with the chase range set to 20.
class LeashTest : public EnemyAnimalTest, public ::testing::WithParamInterface<LeashCase> {};

TEST_P(LeashTest, BeyondChaseRangeOfHomeTheCreatureGoesBackToPatrol) {
    const LeashCase& c = GetParam();
    EnemyAnimal* creature = SpawnCreature(c.id, glm::vec3(0.0f));
    ASSERT_NE(creature, nullptr);
    creature->chaseRange = 20.0f;
    // The creature is moved, not the player: the leash is measured between the creature and its
    // spawn point.
    creature->GetTransform()->SetPosition(glm::vec3(0.0f, 0.0f, c.distanceFromHome));
    EXPECT_EQ(creature->CheckChaseDistance(), c.leashed);
    EXPECT_EQ(creature->curStateType, c.leashed ? StateType::Patrol : StateType::Idle);
}

// Exactly 20 is still allowed and 20.1 is not. The recruitable kind stays unleashed even at 500,
// so it keeps its Idle state.
INSTANTIATE_TEST_SUITE_P(Ranges, LeashTest,
                         ::testing::Values(LeashCase{"Inside", kGrazer, 19.0f, false},
                                           LeashCase{"ExactlyAtTheRange", kGrazer, 20.0f, false},
                                           LeashCase{"Beyond", kGrazer, 20.1f, true},
                                           LeashCase{"RecruitableNeverLeashed", kRecruit, 500.0f, false}),
                         [](const ::testing::TestParamInfo<LeashCase>& info) {
                             return std::string(info.param.name);
                         });

// --- One strike ---

TEST_F(EnemyAnimalTest, StrikeStepStrikesInReachChasesOutOfReachAndCalmsDownWhenTheTargetIsDead) {
    EnemyAnimal* hunter = SpawnCreature(kHunter, glm::vec3(0.0f), 0.0f);
    ASSERT_NE(hunter, nullptr);
    hunter->attackRange = 2.0f;
    MovePlayer(glm::vec3(0.0f, 0.0f, 1.8f));
    // The creature is put into Attack first, so that staying there after a strike in reach can be
    // told from a change of state by the strike step.
    hunter->GetFSM()->ChangeState(StateType::Attack);

    hunter->DoAttackAction();
    // A strike raises this flag, which lets the next hit replace the target; the test of the next
    // attacker below covers the other half.
    EXPECT_TRUE(hunter->isGetNewTarget);
    EXPECT_EQ(hunter->curStateType, StateType::Attack);

    // Five units is beyond the reach of 2, so the same call now hands over to Chase.
    MovePlayer(glm::vec3(0.0f, 0.0f, 5.0f));
    hunter->DoAttackAction();
    EXPECT_EQ(hunter->curStateType, StateType::Chase);

    // A dead target: back to the player as the target, and to Idle.
    game::Animal* victim = AddVictim(glm::vec3(0.0f, 0.0f, 1.0f), game::Animal::kPlayerLayer);
    // The target is kept twice, as an animal and as a transform, and both have to name the same
    // object. The strike step must reset both as well, which the last two checks confirm.
    hunter->attackTargetAnimal = victim;
    hunter->attackTarget = &victim->GetTransform();
    victim->isDead = true;
    // The previous step left the creature in Chase. The victim stands 1 unit ahead, inside the
    // reach, so only its death can explain why the strike does not happen.
    hunter->GetFSM()->ChangeState(StateType::Attack);
    hunter->DoAttackAction();
    EXPECT_EQ(hunter->curStateType, StateType::Idle);
    EXPECT_EQ(hunter->attackTargetAnimal, &Player());
    EXPECT_EQ(hunter->attackTarget, &Player().GetTransform());
}

// --- Being hit ---

TEST_F(EnemyAnimalTest, HitsOnADeadSleepingOrSinkingCreatureAreIgnored) {
    enum class Setup { Dead, Asleep, Sinking };
    // Each setup sets just one of the three flags on a fresh creature, which shows that any one of
    // them is enough to block the hit.
    for (Setup setup : {Setup::Dead, Setup::Asleep, Setup::Sinking}) {
        EnemyAnimal* grazer = SpawnCreature(kGrazer, glm::vec3(0.0f));
        ASSERT_NE(grazer, nullptr);
        if (setup == Setup::Dead) grazer->isDead = true;
        if (setup == Setup::Asleep) grazer->isActive = false;
        if (setup == Setup::Sinking) grazer->isWaitForReborn = true;
        game::PopUpManager::Instance().ClearRequests();
        const float hp = grazer->curHp();
        // Twice the current health would kill if it were applied; the false result says that this
        // hit did not kill.
        EXPECT_FALSE(grazer->BeAttack(hp * 2.0f, &Player()));
        EXPECT_EQ(grazer->curHp(), hp);
        EXPECT_TRUE(PopUps().empty());
        EXPECT_EQ(grazer->hpSlider, nullptr);
        // The counter is shared by the three rounds and not reset between them, so zero here also
        // covers the earlier rounds.
        EXPECT_EQ(game::MissionCheckManager::Instance().killReports, 0);
    }
}

TEST_F(EnemyAnimalTest, NeutralCreatureHitFromBehindChasesAndHitInFrontInReachAttacksAtOnce) {
    struct Case {
        const char* name;
        glm::vec3 attackerOffset;
        StateType expected;
    };
    // The reach is set to 2.5. An attacker 2 units behind is near enough but not faced, one at 6
    // ahead is faced but too far, and one at 2 ahead meets both conditions, so the creature skips
    // the chase.
    for (const Case& c : {Case{"behind", glm::vec3(0.0f, 0.0f, -2.0f), StateType::Chase},
                          Case{"in front, out of reach", glm::vec3(0.0f, 0.0f, 6.0f), StateType::Chase},
                          Case{"in front, in reach", glm::vec3(0.0f, 0.0f, 2.0f), StateType::Attack}}) {
        EnemyAnimal* grazer = SpawnCreature(kGrazer, glm::vec3(0.0f), 0.0f);
        ASSERT_NE(grazer, nullptr);
        grazer->attackRange = 2.5f;
        MovePlayer(c.attackerOffset);
        EXPECT_FALSE(grazer->BeAttack(1.0f, &Player())) << c.name;
        EXPECT_EQ(grazer->curStateType, c.expected) << c.name;
        EXPECT_EQ(grazer->curHp(), grazer->maxHp - 1.0f) << c.name;
    }
}

TEST_F(EnemyAnimalTest, OtherKindsOnlyTakeTheDamage) {
    for (int id : {kTurtle, kHunter}) {
        EnemyAnimal* creature = SpawnCreature(id, glm::vec3(0.0f), 0.0f);
        ASSERT_NE(creature, nullptr);
        // The player stands behind at 2 units, where a neutral creature would start to chase. No
        // frames are run, so sensing cannot change the state and the result is due to the hit
        // alone.
        MovePlayer(glm::vec3(0.0f, 0.0f, -2.0f));
        EXPECT_FALSE(creature->BeAttack(1.0f, &Player()));
        EXPECT_EQ(creature->curStateType, StateType::Idle) << id;
        EXPECT_EQ(creature->curHp(), creature->maxHp - 1.0f) << id;
    }
}

TEST_F(EnemyAnimalTest, HitShowsTheDamageAsAPopUpOfTheKindsSide) {
    struct Case {
        int id;
        float damage;
        game::PopUpType kind;
        const char* text;
    };
    // The texts show that the number is printed without trailing zeros: 12.0 becomes "12" while
    // 3.25 keeps both decimals. The recruit is on the player's side, so its damage uses the other
    // pop-up type.
    for (const Case& c : {Case{kGrazer, 2.5f, game::PopUpType::Damage, "2.5"},
                          Case{kHunter, 12.0f, game::PopUpType::Damage, "12"},
                          Case{kRecruit, 3.25f, game::PopUpType::BeDamage, "3.25"}}) {
        EnemyAnimal* creature = SpawnCreature(c.id, glm::vec3(4.0f, 0.0f, 0.0f));
        ASSERT_NE(creature, nullptr);
        game::PopUpManager::Instance().ClearRequests();
        creature->BeAttack(c.damage, &Player());
        const auto tips = PopUps();
        // Stops the test before the element access below if the hit queued no pop-up, or more than
        // one.
        ASSERT_EQ(tips.size(), 1u) << c.id;
        EXPECT_EQ(tips[0].popUpType, c.kind) << c.id;
        EXPECT_EQ(tips[0].text, c.text) << c.id;
        EXPECT_NEAR(glm::distance(tips[0].worldPos, creature->GetTransform()->Position()), 0.0f, 1e-4f);
    }
}

TEST_F(EnemyAnimalTest, AHitThatLeavesExactlyZeroKillsAndTheCorpseYieldsOneKill) {
    EnemyAnimal* grazer = SpawnCreature(kGrazer, glm::vec3(0.0f));
    ASSERT_NE(grazer, nullptr);
    int reports = 0;
    // Counts the reports through the event itself, so a second report for the same corpse would
    // show up even if its contents were right.
    game::MissionCheckManager::Instance().MissionReported.Subscribe(
        [&](game::MissionType type, int id, int num) {
            EXPECT_EQ(type, game::MissionType::Kill);
            EXPECT_EQ(id, kGrazer);
            EXPECT_EQ(num, 1);
            ++reports;
        });
    const float hp = grazer->curHp();
    // Takes all but one point, so that the next hit of 1 lands exactly on zero. Death must
    // therefore include zero and not wait for a negative value.
    EXPECT_FALSE(grazer->BeAttack(hp - 1.0f, &Player()));
    EXPECT_FALSE(grazer->isDead);
    // True is returned for the killing hit only; the hit before it and the two on the corpse
    // return false.
    EXPECT_TRUE(grazer->BeAttack(1.0f, &Player()));
    EXPECT_TRUE(grazer->isDead);
    EXPECT_EQ(grazer->curHp(), 0.0f);
    EXPECT_EQ(grazer->curStateType, StateType::Death);
    EXPECT_FALSE(grazer->BeAttack(1.0f, &Player()));
    EXPECT_FALSE(grazer->BeAttack(100.0f, &Player()));
    EXPECT_EQ(reports, 1);
    EXPECT_FLOAT_EQ(game::GameData::Instance().killCount, 1.0f);
}

TEST_F(EnemyAnimalTest, TheNextAttackerBecomesTheTargetOnlyAfterAStrike) {
    EnemyAnimal* grazer = SpawnCreature(kGrazer, glm::vec3(0.0f), 0.0f);
    ASSERT_NE(grazer, nullptr);
    game::Animal* other = AddVictim(glm::vec3(0.0f, 0.0f, -3.0f), game::Animal::kPlayerLayer);
    // The creature has not struck yet, so its flag is still down and the hit may not change the
    // target.
    grazer->BeAttack(1.0f, other);
    EXPECT_EQ(grazer->attackTargetAnimal, &Player()) << "no strike yet: the target stays";

    // Set by hand in place of a strike. The hit uses the flag up, so one strike allows one change
    // of target.
    grazer->isGetNewTarget = true;
    grazer->BeAttack(1.0f, other);
    EXPECT_FALSE(grazer->isGetNewTarget);
    EXPECT_EQ(grazer->attackTargetAnimal, other);
    EXPECT_EQ(grazer->attackTarget, &other->GetTransform());
}

TEST_F(EnemyAnimalTest, HitGivesTheCreatureAHeadBarThatDeathGivesBack) {
    EnemyAnimal* grazer = SpawnCreature(kGrazer, glm::vec3(0.0f));
    ASSERT_NE(grazer, nullptr);
    grazer->BeAttack(1.0f, &Player());
    game::HeadHpSlider* bar = grazer->hpSlider;
    if (bar == nullptr) DINO_SKIP_OR_FAIL("no head bar item in this build");
    EXPECT_EQ(bar->enemyAnimal, grazer);
    EXPECT_TRUE(bar->IsShown());
    // The bar holds the remaining share of health, from 0 to 1; with a maximum of 50, for example,
    // a hit of 1 would give 0.98.
    EXPECT_NEAR(bar->slider, (grazer->maxHp - 1.0f) / grazer->maxHp, 1e-4f);
    grazer->BeAttack(1.0f, &Player());
    // The second hit must reuse the bar; taking another one would leave the first without an
    // owner.
    EXPECT_EQ(grazer->hpSlider, bar) << "one bar per creature";
    grazer->BeAttack(grazer->curHp(), &Player());
    EXPECT_EQ(grazer->hpSlider, nullptr);
}

// --- Death and its rewards ---

TEST_F(EnemyAnimalTest, DeathPaysTheKillCoinsIntoTheRunAndTheSaveAndShowsTheRewardsAtThePlayer) {
    EnemyAnimal* hunter = SpawnCreature(kHunter, glm::vec3(3.0f, 0.0f, 0.0f));
    ASSERT_NE(hunter, nullptr);
    // Kept apart from the creature's place, so that the position check on the rewards can tell the
    // player from the corpse.
    const glm::vec3 playerPos(0.0f, 0.0f, -1.0f);
    MovePlayer(playerPos);
    game::PlayerData& save = game::PlayerData::Instance();
    save.SetCoin(100);
    // The rewards are read before the kill, so the expectation does not depend on what dying does
    // to the creature's fields.
    const int coin = hunter->killCoin;
    const float exp = hunter->killExp;
    // With a reward of zero the coin checks below would pass even if nothing were paid.
    ASSERT_GT(coin, 0);
    game::PopUpManager::Instance().ClearRequests();

    EXPECT_TRUE(hunter->BeAttack(hunter->curHp(), &Player()));

    EXPECT_FLOAT_EQ(game::GameData::Instance().killCount, 1.0f);
    EXPECT_FLOAT_EQ(game::GameData::Instance().coinCount, static_cast<float>(coin));
    EXPECT_EQ(save.Coin(), 100 + coin);
    const auto tips = PopUps();
    // The order is part of the expectation: first the damage of the hit, then the coins, then the
    // experience.
    ASSERT_EQ(tips.size(), 3u);
    EXPECT_EQ(tips[0].popUpType, game::PopUpType::Damage);
    EXPECT_EQ(tips[1].popUpType, game::PopUpType::Coin);
    EXPECT_EQ(tips[1].text, std::to_string(coin));
    EXPECT_EQ(tips[2].popUpType, game::PopUpType::Exp);
    EXPECT_EQ(tips[2].text, engine::FormatGeneral(exp));
    // Starts at 1 because the damage pop-up belongs to the creature's position; only the two
    // rewards appear at the player.
    for (int i = 1; i < 3; ++i)
        EXPECT_NEAR(glm::distance(tips[i].worldPos, playerPos), 0.0f, 1e-4f);
    ASSERT_NE(hunter->mapIcon, nullptr);
    EXPECT_EQ(hunter->mapIcon->mapIconParam.state, game::MapIconState::Dead);
    EXPECT_EQ(game::MissionCheckManager::Instance().killReports, 1);
}

// --- Corpse, sinking and respawn ---

TEST_F(EnemyAnimalTest, CorpseIsEdibleUntilItStartsSinkingThenVanishesAndRespawnsAtHome) {
    const glm::vec3 home(6.0f, 0.0f, 6.0f);
    // Home, yaw 45 and a respawn delay of 5 s are all checked again at the end. Health alone does
    // not show that the creature came back as it was placed.
    EnemyAnimal* grazer = SpawnCreature(kGrazer, home, 45.0f, 5.0f);
    ASSERT_NE(grazer, nullptr);
    EXPECT_FALSE(grazer->CanBeEat());
    grazer->GetTransform()->SetPosition(glm::vec3(9.0f, 0.0f, 9.0f));  // died away from home
    grazer->BeAttack(grazer->curHp(), &Player());
    EXPECT_TRUE(grazer->CanBeEat());

    // Eating starts the sinking at once, without waiting for the corpse time. Collider and
    // simulation go off first, because the body would otherwise rest on the ground it has to pass
    // through.
    grazer->BeEat();
    EXPECT_FALSE(grazer->CanBeEat());
    EXPECT_TRUE(grazer->isWaitForReborn);
    EXPECT_FALSE(grazer->animalCollider->IsEnabled());
    EXPECT_FALSE(grazer->rigidBody->IsSimulated());
    EXPECT_TRUE(grazer->isActive) << "still sinking";
    // Nothing of the body is left in the world to bump into.
    Physics().SyncTransforms();
    EXPECT_FALSE(Physics().CheckSphere(grazer->GetTransform()->Position(), 3.0f,
                                       engine::PhysicsWorld::LayerBit(game::Animal::kCreatureLayer)));

    // The sinking is followed in two halves of 4 s each. It is driven by the creature's frame
    // tick, since its rigid body is no longer simulated.
    RunFrames(*grazer, 4.0f, 0.125f);
    const float halfWay = grazer->GetTransform()->Position().y;
    EXPECT_LT(halfWay, -1.0f) << "eases out: more than half the depth in half the time";
    EXPECT_GT(halfWay, -2.0f);
    EXPECT_TRUE(grazer->isActive);
    RunFrames(*grazer, 4.0f, 0.125f);
    EXPECT_NEAR(grazer->GetTransform()->Position().y, -EnemyAnimal::kSinkDepth, 1e-3f);
    EXPECT_FALSE(grazer->isActive);
    EXPECT_FALSE(grazer->Owner().ActiveSelf());
    // The respawn timer starts when the body has vanished, not at death or at the bite, so the
    // full delay is still ahead.
    EXPECT_FLOAT_EQ(grazer->rebornCount, 0.0f);

    // 4.875 s is 39 frames, one short of the 5 s delay; the next step of 0.125 s completes it. The
    // creature has to be ticked although its object is inactive, or it would never return.
    RunFrames(*grazer, 4.875f, 0.125f);
    EXPECT_FALSE(grazer->isActive) << "respawned before its time";
    StepFrame(*grazer, 0.125f);
    EXPECT_TRUE(grazer->isActive);
    EXPECT_TRUE(grazer->Owner().ActiveSelf());
    EXPECT_FALSE(grazer->isDead);
    EXPECT_FALSE(grazer->isWaitForReborn);
    EXPECT_TRUE(grazer->animalCollider->IsEnabled());
    EXPECT_TRUE(grazer->rigidBody->IsSimulated());
    // Brings the physics world up to date, so the overlap test finds the collider at home again
    // and not where the creature died.
    Physics().SyncTransforms();
    EXPECT_TRUE(
        Physics().CheckSphere(home, 1.0f, engine::PhysicsWorld::LayerBit(game::Animal::kCreatureLayer)));
    EXPECT_EQ(grazer->curStateType, StateType::Idle);
    EXPECT_EQ(grazer->curHp(), grazer->maxHp);
    EXPECT_NEAR(glm::distance(grazer->GetTransform()->Position(), home), 0.0f, 1e-4f);
    EXPECT_NEAR(grazer->GetTransform()->EulerAngles().y, 45.0f, 1e-2f);
    EXPECT_EQ(grazer->mapIcon->mapIconParam.state, game::MapIconState::Normal);
}

TEST_F(EnemyAnimalTest, RespawnedCreatureStandsOnTheGroundAgain) {
    EnemyAnimal* grazer = SpawnCreature(kGrazer, glm::vec3(0.0f, 0.0f, 0.0f), 0.0f, 1.0f);
    ASSERT_NE(grazer, nullptr);
    grazer->BeAttack(grazer->curHp(), &Player());
    grazer->BeEat();
    // The respawn delay is 1 s, so the extra 1.5 s after the sinking leaves half a second to
    // spare.
    Run(*grazer, EnemyAnimal::kSinkTime + 1.5f);
    ASSERT_TRUE(grazer->isActive);
    // Two more seconds let gravity act on the revived body. If its collider or simulation had
    // stayed off, it would not come to rest at height 0.
    Run(*grazer, 2.0f);
    EXPECT_NEAR(grazer->GetTransform()->Position().y, 0.0f, 0.1f);
}

// --- Levels ---

TEST_F(EnemyAnimalTest, PlayerLevelUpRelevelsOnlyCreaturesAtFullHealth) {
    EnemyAnimal* healthy = SpawnCreature(kGrazer, glm::vec3(0.0f));
    EnemyAnimal* wounded = SpawnCreature(kGrazer, glm::vec3(10.0f, 0.0f, 0.0f));
    EnemyAnimal* dead = SpawnCreature(kGrazer, glm::vec3(20.0f, 0.0f, 0.0f));
    ASSERT_TRUE(healthy && wounded && dead);
    const int oldLevel = healthy->lv;
    // One point of damage is enough to exclude a creature from the new level; the limit is full
    // health, not a share of it.
    wounded->BeAttack(1.0f, &Player());
    const float woundedHp = wounded->curHp();
    const float oldMax = wounded->maxHp;
    dead->BeAttack(dead->curHp(), &Player());

    // Changes the saved level first and then refreshes each creature by hand, because the refresh
    // takes the player's level as its source.
    game::PlayerData::Instance().SetPlayerLevel(oldLevel + 4);
    for (EnemyAnimal* creature : {healthy, wounded, dead})
        creature->RefreshLv();

    const int newLevel = oldLevel + 4;
    EXPECT_EQ(healthy->lv, newLevel);
    // The expected values come from the same data lookup for this kind and level, so the test
    // follows changes to the table. The comparison with the old maximum proves that the level
    // really made a difference.
    EXPECT_FLOAT_EQ(healthy->maxHp,
                    static_cast<float>(game::DataManager::Instance().GetEnemyMaxHpValue(kGrazer, newLevel)));
    EXPECT_GT(healthy->maxHp, oldMax);
    EXPECT_EQ(healthy->curHp(), healthy->maxHp);
    EXPECT_EQ(healthy->killCoin, game::DataManager::Instance().GetKillAnimalCoinAward(kGrazer, newLevel));
    // The old level, health and maximum stay together: a wounded creature is not partly updated.
    EXPECT_EQ(wounded->lv, oldLevel);
    EXPECT_EQ(wounded->curHp(), woundedHp);
    EXPECT_EQ(wounded->maxHp, oldMax);
    EXPECT_EQ(dead->lv, oldLevel);
    EXPECT_EQ(dead->curHp(), 0.0f);
}

// --- Yells and stuns ---

struct ProvokeCase {
    // What a yell and a stun should do to one kind; the two reactions are independent columns.
    const char* name;
    int id;
    bool yellProvokes;
    bool stuns;
};

// Applies the reaction table below, one row for each behaviour type.
class ProvokeTest : public EnemyAnimalTest, public ::testing::WithParamInterface<ProvokeCase> {};

TEST_P(ProvokeTest, YellProvokesOnlyFightersAndAStunReachesEveryKindButTheRecruitable) {
    const ProvokeCase& c = GetParam();
    EnemyAnimal* creature = SpawnCreature(c.id, glm::vec3(0.0f));
    ASSERT_NE(creature, nullptr);
    // The effect list may already hold entries, so the yell is judged by how much the list grows.
    const std::size_t effectsBefore = effects->PSList().size();
    creature->BeYell();
    EXPECT_EQ(creature->curStateType, c.yellProvokes ? StateType::Chase : StateType::Idle);
    EXPECT_EQ(effects->PSList().size(), effectsBefore + (c.yellProvokes ? 1u : 0u));
    if (c.yellProvokes) {
        EXPECT_EQ(effects->PSList().back()->psName, "TX_Sneer");
    }

    creature->Dizzy();
    // A kind that cannot be stunned must keep the state the yell left it in.
    EXPECT_EQ(creature->curStateType,
              c.stuns ? StateType::Dizzy : (c.yellProvokes ? StateType::Chase : StateType::Idle));
    // The last step needs a stunned creature, so the recruitable kind stops here.
    if (!c.stuns) return;
    // A stunned creature does not hear the yell.
    creature->BeYell();
    EXPECT_EQ(creature->curStateType, StateType::Dizzy);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ProvokeTest,
                         ::testing::Values(ProvokeCase{"Fleeing", kTurtle, false, true},
                                           ProvokeCase{"Neutral", kGrazer, true, true},
                                           ProvokeCase{"Aggressive", kHunter, true, true},
                                           ProvokeCase{"Recruitable", kRecruit, false, false}),
                         [](const ::testing::TestParamInfo<ProvokeCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(EnemyAnimalTest, YellKeepsARunningChaseWithoutRestartingIt) {
    EnemyAnimal* hunter = SpawnCreature(kHunter, glm::vec3(0.0f));
    ASSERT_NE(hunter, nullptr);
    hunter->GetFSM()->ChangeState(StateType::Chase);
    // The cast relies on the machine holding a ChaseState under the Chase key, because the timer
    // is not reachable through the base state.
    auto* chase = static_cast<game::ChaseState*>(hunter->GetFSM()->GetState(StateType::Chase));
    // Used as a mark: entering Chase afresh and resetting the timer would wipe out the 0.3, and
    // the state type alone could not show that.
    chase->checkAttackRangeCountTime = 0.3f;
    hunter->BeYell();
    EXPECT_EQ(hunter->curStateType, StateType::Chase);
    EXPECT_FLOAT_EQ(chase->checkAttackRangeCountTime, 0.3f);
}

TEST_F(EnemyAnimalTest, AsleepOrDeadCreaturesIgnoreYellsAndStuns) {
    for (bool dead : {false, true}) {
        EnemyAnimal* hunter = SpawnCreature(kHunter, glm::vec3(0.0f));
        ASSERT_NE(hunter, nullptr);
        if (dead)
            hunter->BeAttack(hunter->curHp(), &Player());
        else
            hunter->isActive = false;
        // The starting state differs between the rounds, Idle for the sleeper and Death for the
        // corpse, so it is remembered and not written out.
        const StateType before = hunter->curStateType;
        hunter->BeYell();
        hunter->Dizzy();
        EXPECT_EQ(hunter->curStateType, before);
    }
}

// --- Sleep and wake ---

class SleepTest : public EnemyAnimalTest {
  protected:
    // Creates a bare scene object that carries only the icon component, so visibility can be read
    // without building a map. The test then attaches it to the creature by hand.
    game::MapIconItem* AddIconItem(const char* name) {
        engine::GameObject* object = GetScene().CreateGameObject(name);
        return object->AddComponent<game::MapIconItem>();
    }
};

TEST_F(SleepTest, FarCreatureSleepsWithItsTimersFrozenAndWakesWhenThePlayerReturns) {
    game::GameScriptableObj::Instance().animalActiveDistance = 50.0f;
    EnemyAnimal* grazer = SpawnCreature(kGrazer, glm::vec3(0.0f));
    ASSERT_NE(grazer, nullptr);
    grazer->miniMapIconItem = AddIconItem("mini");
    MovePlayer(glm::vec3(0.0f, 0.0f, 50.0f));  // exactly at the distance: asleep
    // Called directly, so the result depends only on the positions set above. The sleep limit
    // includes the distance itself: 50 sleeps, 49 wakes.
    grazer->CheckPlayerDistance();
    EXPECT_FALSE(grazer->isActive);
    EXPECT_FALSE(grazer->Owner().ActiveSelf());
    EXPECT_FALSE(grazer->miniMapIconItem->IsShown());

    // Asleep: no tick moves it, no request reaches its machine.
    RunFrames(*grazer, 20.0f, 0.125f);
    grazer->ChangeState(StateType::Patrol);
    EXPECT_EQ(grazer->curStateType, StateType::Idle);

    MovePlayer(glm::vec3(0.0f, 0.0f, 49.0f));
    grazer->CheckPlayerDistance();
    EXPECT_TRUE(grazer->isActive);
    EXPECT_TRUE(grazer->Owner().ActiveSelf());
    EXPECT_TRUE(grazer->miniMapIconItem->IsShown());
    EXPECT_EQ(grazer->curStateType, StateType::Idle);
}

TEST_F(SleepTest, ACorpseNeverSleeps) {
    game::GameScriptableObj::Instance().animalActiveDistance = 50.0f;
    EnemyAnimal* grazer = SpawnCreature(kGrazer, glm::vec3(0.0f));
    ASSERT_NE(grazer, nullptr);
    grazer->BeAttack(grazer->curHp(), &Player());
    // Ten times the sleep distance; only being dead keeps this creature awake. If it slept, its
    // corpse timer would stop and the body would never sink.
    MovePlayer(glm::vec3(0.0f, 0.0f, 500.0f));
    grazer->CheckPlayerDistance();
    EXPECT_TRUE(grazer->isActive);
    EXPECT_TRUE(grazer->Owner().ActiveSelf());
    // Its corpse time still runs to the sinking.
    game::GameScriptableObj::Instance().deathTime = 1.0f;
    // Enters Death again after shortening the corpse time, so the state begins anew with the 1 s
    // limit; eight frames then reach it exactly.
    grazer->GetFSM()->ChangeState(StateType::Death);
    RunFrames(*grazer, 1.0f, 0.125f);
    EXPECT_TRUE(grazer->isWaitForReborn);
}

TEST_F(SleepTest, BigMapIconOfAnAwakeCreatureShowsOnlyWhileItIsAMissionTarget) {
    struct Case {
        const char* name;
        std::vector<std::int32_t> targets;
        bool shown;
    };
    // An id of 0 in the list stands for any animal. Otherwise the creature's own id has to be
    // present, at any place in the list, and an empty list shows nothing.
    for (const Case& c : {Case{"any animal", {0}, true}, Case{"this kind", {7, kGrazer}, true},
                          Case{"another kind", {7}, false}, Case{"no targets", {}, false}}) {
        EnemyAnimal* grazer = SpawnCreature(kGrazer, glm::vec3(0.0f));
        ASSERT_NE(grazer, nullptr);
        grazer->bigMapIconItem = AddIconItem("big");
        grazer->miniMapIconItem = AddIconItem("mini");
        game::PlayerData::Instance().GetMissionItemData().targetAnimalIdList = c.targets;
        // The sleep distance is not set in this test; it only has to lie between the 10 units used
        // here and the 500 used below.
        MovePlayer(glm::vec3(0.0f, 0.0f, 10.0f));
        grazer->CheckPlayerDistance();
        EXPECT_EQ(grazer->bigMapIconItem->IsShown(), c.shown) << c.name;
        // The small map ignores missions: its icon depends on the creature being awake, while the
        // big map's icon needs both conditions.
        EXPECT_TRUE(grazer->miniMapIconItem->IsShown()) << c.name;

        MovePlayer(glm::vec3(0.0f, 0.0f, 500.0f));
        grazer->CheckPlayerDistance();
        EXPECT_FALSE(grazer->bigMapIconItem->IsShown()) << c.name;
        EXPECT_FALSE(grazer->miniMapIconItem->IsShown()) << c.name;
    }
}

// --- Pause ---

TEST_F(EnemyAnimalTest, PauseStopsTheBodyAndTheClipsAndResumeRestartsTheClips) {
    EnemyAnimal* grazer = SpawnCreature(kGrazer, glm::vec3(0.0f));
    ASSERT_NE(grazer, nullptr);
    grazer->GetFSM()->ChangeState(StateType::Patrol);
    RunFixed(*grazer, 0.5f);
    // Makes sure the body is really moving before the pause; otherwise the check for zero velocity
    // would prove nothing.
    ASSERT_GT(glm::length(grazer->rigidBody->velocity()), 0.1f);
    grazer->GamePause();
    EXPECT_EQ(grazer->animMgr->Anim()->Speed(), 0.0f);
    EXPECT_NEAR(glm::length(grazer->rigidBody->velocity()), 0.0f, 1e-4f);
    grazer->GameResume();
    // Only the clip speed is expected back right after resuming; the velocity is not checked here.
    EXPECT_EQ(grazer->animMgr->Anim()->Speed(), 1.0f);
}

}  // namespace
}  // namespace creature_test
