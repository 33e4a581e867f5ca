/*
 * Checks the creatures' states (idle, patrol, chase, attack, escape, dizzy, death) and the
 * steering functions they move by. A state test spawns a creature from its prefab, overrides the
 * fields it depends on, enters a state directly or through an event such as a hit, and then counts
 * ticks until something changes. Patrol and chase are timed in fixed steps; idle, attack, dizzy
 * and death are timed in frames. Frames are mostly 0.125 s, which a float holds exactly, so eight
 * of them make one second without rounding and a test can name the very frame of a change.
 */
#include "CreatureFixture.h"

#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Transform.h"
#include "game/core/GamePSParam.h"
#include "game/core/GamePSPool.h"
#include "game/creatures/states/AttackState.h"
#include "game/creatures/states/ChaseState.h"
#include "game/creatures/states/DeathState.h"
#include "game/creatures/states/DizzyState.h"
#include "game/creatures/states/EscapeState.h"
#include "game/creatures/states/IdleState.h"
#include "game/creatures/states/PatrolState.h"
#include "game/creatures/states/Steering.h"
#include "game/data/GameScriptableObj.h"
#include "game/player/SelfAnimal.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <set>
#include <string>

namespace creature_test {
namespace {

using game::EnemyAnimal;
using game::StateType;

constexpr int kTurtle = 1;  // Escape
constexpr int kGrazer = 3;  // Neutral
constexpr int kHunter = 5;  // Aggressive

/// Yaw in degrees, 0..360, of a rotation.
float YawOf(const glm::quat& q) {
    return engine::Transform::QuaternionToEuler(q).y;
}

// Drops the vertical part, so falling or settling on the ground does not count in speeds and
// distances.
glm::vec3 Flat(const glm::vec3& v) {
    return glm::vec3(v.x, 0.0f, v.z);
}

class CreatureStatesTest : public CreatureFixture {
  protected:
    // State must be the class the machine holds for that type. The object outlives a visit to the
    // state, so a test may set its fields before entry or read them after the creature has left.
    template <typename State>
    State& StateOf(EnemyAnimal& creature, StateType type) {
        auto* state = dynamic_cast<State*>(creature.GetFSM()->GetState(type));
        EXPECT_NE(state, nullptr);
        return *state;
    }
    // Counts the requests the effect pool currently lists under a name; zero after a state ends
    // means that its effect was given back.
    int CountEffects(const char* name) const {
        int n = 0;
        for (const auto& request : effects->PSList())
            if (request->psName == name) ++n;
        return n;
    }
};

// --- Steering ---

class SteeringTest : public CreatureFixture {
  protected:
    // Placed 50 above the ground, clear of contact. The tests using it run no physics step, so the
    // velocity or force they read is exactly what the steering call left.
    engine::RigidBody& Body(const glm::vec3& velocity, float mass = 3.0f) {
        engine::GameObject* object = GetScene().CreateGameObject("Body");
        object->GetTransform().SetPosition(glm::vec3(0.0f, 50.0f, 0.0f));
        object->AddComponent<engine::SphereCollider>(Physics(), 0.5f);
        auto* body = object->AddComponent<engine::RigidBody>(Physics(), mass);
        body->SetVelocity(velocity);
        return *body;
    }
};

TEST_F(SteeringTest, VelocityChangeIsClampedPerHorizontalAxisAndLeavesTheFallAlone) {
    struct Case {
        glm::vec3 velocity;
        glm::vec3 wanted;
        float maxV;
        glm::vec3 expected;
    };
    // In the first case the wanted change in x is 10, cut to 4, while -2 in z fits and y keeps its
    // -3. In the second, -5 is cut to -2 on each axis, so 5 becomes 3. The third shows that a
    // wanted y of 7 is ignored. The last allows 9 on both axes at once: the limit is per axis, not
    // on the length.
    for (const Case& c : {
             Case{glm::vec3(0.0f, -3.0f, 0.0f), glm::vec3(10.0f, 0.0f, -2.0f), 4.0f,
                  glm::vec3(4.0f, -3.0f, -2.0f)},
             Case{glm::vec3(5.0f, 0.0f, 5.0f), glm::vec3(0.0f), 2.0f, glm::vec3(3.0f, 0.0f, 3.0f)},
             Case{glm::vec3(1.0f, 0.0f, -1.0f), glm::vec3(2.0f, 7.0f, 1.0f), 5.0f,
                  glm::vec3(2.0f, 0.0f, 1.0f)},
             Case{glm::vec3(0.0f), glm::vec3(-9.0f, 0.0f, 9.0f), 9.0f, glm::vec3(-9.0f, 0.0f, 9.0f)},
         }) {
        engine::RigidBody& body = Body(c.velocity);
        game::steering::ApplyVelocityToward(body, c.wanted, c.maxV);
        const glm::vec3 v = body.velocity();
        EXPECT_NEAR(v.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(v.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(v.z, c.expected.z, 1e-4f);
    }
}

TEST_F(SteeringTest, ExtraGravityIsAContinuousForceScaledByTheMass) {
    for (float mass : {1.0f, 20.0f, 4000.0f}) {
        engine::RigidBody& body = Body(glm::vec3(0.0f), mass);
        game::steering::ApplyExtraGravity(body);
        // The force grows with the mass, so the added acceleration is 10 for each body: a mass of
        // 20 gets -200. It waits for the next step, which is why the velocity is still zero.
        EXPECT_FLOAT_EQ(body.PendingForce().y, -10.0f * mass);
        EXPECT_FLOAT_EQ(body.PendingForce().x, 0.0f);
        EXPECT_FLOAT_EQ(body.velocity().y, 0.0f) << "not an instant change";
    }
}

TEST_F(SteeringTest, TurnFactorIsClampedToOneFullTurnAndNeverReversed) {
    struct Case {
        float factor;
        float expectedYaw;
    };
    // The factor is the share of the way to the target. Unclamped, 3 would overshoot to 270
    // degrees and -1 would turn to -90; they must act as 1 and 0. Each case uses a new object, so
    // turns do not add up.
    for (const Case& c :
         {Case{0.0f, 0.0f}, Case{0.5f, 45.0f}, Case{1.0f, 90.0f}, Case{3.0f, 90.0f}, Case{-1.0f, 0.0f}}) {
        engine::GameObject* object = GetScene().CreateGameObject("Turner");
        engine::Transform& t = object->GetTransform();
        game::steering::TurnToward(t, game::steering::YawRotation(90.0f), c.factor);
        EXPECT_NEAR(t.EulerAngles().y, c.expectedYaw, 1e-3f) << c.factor;
    }
}

TEST_F(SteeringTest, HeadingsAreYawOnly) {
    struct Case {
        glm::vec3 to;
        float yaw;
    };
    // Yaw is measured from +z toward +x, so (-2, 0, 2) lies at -45, that is 315. The height
    // difference must not tilt the result, and a target straight overhead has no heading at all,
    // which gives yaw 0.
    for (const Case& c :
         {Case{glm::vec3(1.0f, 5.0f, 0.0f), 90.0f}, Case{glm::vec3(0.0f, -3.0f, -1.0f), 180.0f},
          Case{glm::vec3(-2.0f, 0.0f, 2.0f), 315.0f}, Case{glm::vec3(0.0f, 0.0f, 4.0f), 0.0f},
          Case{glm::vec3(0.0f, 6.0f, 0.0f), 0.0f}}) {
        const glm::quat q = game::steering::YawToward(glm::vec3(0.0f), c.to);
        EXPECT_NEAR(q.x, 0.0f, 1e-6f);
        EXPECT_NEAR(q.z, 0.0f, 1e-6f);
        // Adding a turn before the remainder brings a negative yaw into the range of the table:
        // -45 becomes 315.
        EXPECT_NEAR(std::fmod(YawOf(q) + 360.0f, 360.0f), c.yaw, 1e-3f);
    }
}

// --- Guarded requests ---

TEST_F(CreatureStatesTest, ChangeStateRestartsTheRunningStateAndChangeDiffStateDoesNot) {
    EnemyAnimal* grazer = SpawnCreature(kGrazer, glm::vec3(0.0f));
    ASSERT_NE(grazer, nullptr);
    auto& idle = StateOf<game::IdleState>(*grazer, StateType::Idle);
    // A marker no real entry could leave: entering Idle draws at least 6 s, so 0.25 surviving
    // proves that the state was not entered again.
    idle.idleTime = 0.25f;
    grazer->ChangeDiffState(StateType::Idle);
    EXPECT_FLOAT_EQ(idle.idleTime, 0.25f);
    grazer->ChangeState(StateType::Idle);
    EXPECT_GE(idle.idleTime, 6.0f);

    // A dead creature and an inactive one must each refuse both kinds of request and stay in Idle,
    // the state they spawned in.
    for (bool dead : {false, true}) {
        EnemyAnimal* other = SpawnCreature(kGrazer, glm::vec3(5.0f, 0.0f, 0.0f));
        ASSERT_NE(other, nullptr);
        if (dead)
            other->isDead = true;
        else
            other->isActive = false;
        other->ChangeState(StateType::Patrol);
        other->ChangeDiffState(StateType::Chase);
        EXPECT_EQ(other->curStateType, StateType::Idle);
    }
}

// --- Idle ---

TEST_F(CreatureStatesTest, IdlePeriodsAreWholeSecondsFromSixToNineAndStopTheBody) {
    EnemyAnimal* grazer = SpawnCreature(kGrazer, glm::vec3(0.0f));
    ASSERT_NE(grazer, nullptr);
    std::set<int> seen;
    for (int entry = 0; entry < 40; ++entry) {
        // Gives the body some speed before each entry, so the zero read afterwards comes from
        // entering Idle and not from a body at rest.
        grazer->rigidBody->SetVelocity(glm::vec3(3.0f, 0.0f, 1.0f));
        grazer->GetFSM()->ChangeState(StateType::Idle);
        EXPECT_NEAR(glm::length(grazer->rigidBody->velocity()), 0.0f, 1e-5f);
        int frames = 0;
        // Periods of 6 to 9 s are 48 to 72 frames. The limit of 200 only keeps a creature that
        // never leaves Idle from hanging the test.
        while (grazer->curStateType == StateType::Idle && frames < 200) {
            StepFrame(*grazer, 0.125f);
            ++frames;
        }
        ASSERT_EQ(grazer->curStateType, StateType::Patrol);
        ASSERT_EQ(frames % 8, 0) << "not a whole number of seconds";
        seen.insert(frames / 8);
    }
    for (int seconds : seen) {
        EXPECT_GE(seconds, 6);
        EXPECT_LE(seconds, 9);
    }
    EXPECT_GE(seen.size(), 3u) << "the draw should vary";
}

// --- Patrol ---

TEST_F(CreatureStatesTest, PatrolLegsInsideTheRangeLastThreeOrFourSecondsAlongAQuarterTurn) {
    EnemyAnimal* grazer = SpawnCreature(kGrazer, glm::vec3(0.0f));
    ASSERT_NE(grazer, nullptr);
    // Wide enough that the wandering in this test does not count as leaving the range, which would
    // switch to the shorter legs toward home.
    grazer->patrolRange = 1000.0f;
    std::set<int> legs;
    std::set<int> headings;
    for (int entry = 0; entry < 30; ++entry) {
        grazer->GetFSM()->ChangeState(StateType::Patrol);
        auto& patrol = StateOf<game::PatrolState>(*grazer, StateType::Patrol);
        EXPECT_FLOAT_EQ(patrol.maxV, grazer->walkSpeed);
        const float yaw = YawOf(patrol.targetRotation);
        // The remainder folds a yaw just under 360, which rounds to 4 quarters, back onto 0, so
        // one heading is not counted as two.
        const int quarter = static_cast<int>(std::lround(yaw / 90.0f)) % 4;
        EXPECT_NEAR(yaw, std::lround(yaw / 90.0f) * 90.0f, 1e-2f);
        headings.insert(quarter);
        int steps = 0;
        while (grazer->curStateType == StateType::Patrol && steps < 400) {
            StepFixed(*grazer);
            ++steps;
        }
        ASSERT_EQ(grazer->curStateType, StateType::Idle);
        EXPECT_NEAR(glm::length(Flat(grazer->rigidBody->velocity())), 0.0f, 1e-2f) << "stopped on exit";
        const float seconds = static_cast<float>(steps) * kFixedDt;
        // The timer is only looked at once per fixed step, so a leg may end up to one step after
        // its nominal time.
        const bool three = seconds >= 3.0f - 1e-3f && seconds <= 3.0f + kFixedDt + 1e-3f;
        const bool four = seconds >= 4.0f - 1e-3f && seconds <= 4.0f + kFixedDt + 1e-3f;
        EXPECT_TRUE(three || four) << seconds;
        legs.insert(three ? 3 : 4);
    }
    // Both lengths must turn up in the thirty legs, and at least three of the four headings, so a
    // fixed choice would fail.
    EXPECT_EQ(legs.size(), 2u);
    EXPECT_GE(headings.size(), 3u);
}

TEST_F(CreatureStatesTest, PatrolOutsideTheRangeWalksHomeInOneSecondLegsThenIdles) {
    EnemyAnimal* grazer = SpawnCreature(kGrazer, glm::vec3(0.0f));
    ASSERT_NE(grazer, nullptr);
    grazer->patrolRange = 12.0f;
    // Home is still the spawn point at the origin, so the creature now stands 30 away with a range
    // of 12.
    grazer->GetTransform()->SetPosition(glm::vec3(30.0f, 0.0f, 0.0f));
    grazer->GetFSM()->ChangeState(StateType::Patrol);
    auto& patrol = StateOf<game::PatrolState>(*grazer, StateType::Patrol);
    EXPECT_NEAR(YawOf(patrol.targetRotation), 270.0f, 1e-2f) << "heads for home (-x)";

    // Read straight after entry, before any step has counted it down, so it is the full length of
    // the first leg.
    float firstLeg = patrol.patrolTime;
    bool inLegsOfOneSecond = false;
    int steps = 0;
    while (grazer->curStateType == StateType::Patrol && steps < 2000) {
        StepFixed(*grazer);
        ++steps;
        // The step that ends the patrol must skip the checks below, which hold only while the
        // creature is still walking.
        if (grazer->curStateType != StateType::Patrol) break;
        const float d = glm::length(Flat(grazer->GetTransform()->Position()));
        if (static_cast<float>(steps) * kFixedDt > firstLeg + kFixedDt) {
            // After the first leg the remaining time never exceeds one second while outside.
            EXPECT_LE(patrol.patrolTime, 1.0f + 1e-4f);
            inLegsOfOneSecond = true;
        }
        // The range is tested again only when a leg runs out, so the creature may pass the border
        // by up to one leg: one second at walkSpeed, with a tenth more as tolerance.
        EXPECT_GE(d, 12.0f - grazer->walkSpeed * 1.1f) << "kept walking although inside";
    }
    ASSERT_EQ(grazer->curStateType, StateType::Idle);
    EXPECT_TRUE(inLegsOfOneSecond);
    EXPECT_LT(glm::length(grazer->GetTransform()->Position()), 12.0f);
}

// --- Chase ---

TEST_F(CreatureStatesTest, ChaseWalksTowardTheTargetAtWalkingSpeed) {
    EnemyAnimal* hunter = SpawnCreature(kHunter, glm::vec3(0.0f), 0.0f);
    ASSERT_NE(hunter, nullptr);
    // The target is straight ahead at yaw 0, so no turning comes into the speed and direction
    // checked below.
    MovePlayer(glm::vec3(0.0f, 0.0f, 15.0f));
    hunter->GetFSM()->ChangeState(StateType::Chase);
    RunFixed(*hunter, 1.0f);
    const glm::vec3 v = Flat(hunter->rigidBody->velocity());
    EXPECT_NEAR(glm::length(v), hunter->walkSpeed, hunter->walkSpeed * 0.05f);
    EXPECT_GT(glm::normalize(v).z, 0.99f);
    EXPECT_GT(hunter->GetTransform()->Position().z, 1.0f);
}

TEST_F(CreatureStatesTest, ChaseBacksAwayFromATargetTooCloseAndOffItsFacing) {
    EnemyAnimal* hunter = SpawnCreature(kHunter, glm::vec3(0.0f), 0.0f);
    ASSERT_NE(hunter, nullptr);
    hunter->attackRange = 2.0f;
    hunter->rotateSpeed = 0.0f;  // it cannot turn to face the target, so it never strikes
    // The target is 1.2 away and 40 degrees to the side, at about (0.77, 0, 0.92): well inside the
    // attack range of 2, but not in front.
    MovePlayer(glm::vec3(std::sin(glm::radians(40.0f)) * 1.2f, 0.0f, std::cos(glm::radians(40.0f)) * 1.2f));
    // The flags outlive an entry: from an earlier check the target was in reach and not too close,
    // so the creature holds still until the next check finds it too close and aside.
    auto& chase = StateOf<game::ChaseState>(*hunter, StateType::Chase);
    chase.disEnough = true;
    hunter->GetFSM()->ChangeState(StateType::Chase);
    int steps = 0;
    while (!chase.tooClose && steps < 40) {
        StepFixed(*hunter);
        ++steps;
    }
    ASSERT_TRUE(chase.tooClose);
    EXPECT_TRUE(chase.disEnough);
    EXPECT_FALSE(chase.angleEnough);
    EXPECT_EQ(hunter->curStateType, StateType::Chase);
    // A few more steps let the steering bring the body up to speed after the check has raised the
    // flag.
    for (int i = 0; i < 3; ++i)
        StepFixed(*hunter);
    const glm::vec3 v = Flat(hunter->rigidBody->velocity());
    const glm::vec3 forward = Flat(hunter->GetTransform()->Forward());
    EXPECT_NEAR(glm::length(v), hunter->walkSpeed, hunter->walkSpeed * 0.2f);
    // A dot product below -0.9 means within about 26 degrees of straight backward.
    EXPECT_LT(glm::dot(glm::normalize(v), glm::normalize(forward)), -0.9f) << "backs away";
}

TEST_F(CreatureStatesTest, ChaseChecksReachEveryHalfSecondAndSwitchesToAttack) {
    EnemyAnimal* hunter = SpawnCreature(kHunter, glm::vec3(0.0f), 0.0f);
    ASSERT_NE(hunter, nullptr);
    hunter->attackRange = 2.0f;
    // Within the range of 2 and dead ahead, so distance and angle both pass at the first check and
    // only the wait for that check is measured.
    MovePlayer(glm::vec3(0.0f, 0.0f, 1.9f));
    hunter->GetFSM()->ChangeState(StateType::Chase);
    hunter->rigidBody->SetKinematic(true);  // stay put: only the timing is tested
    int steps = 0;
    while (hunter->curStateType == StateType::Chase && steps < 100) {
        StepFixed(*hunter);
        ++steps;
    }
    EXPECT_EQ(hunter->curStateType, StateType::Attack);
    const float seconds = static_cast<float>(steps) * kFixedDt;
    EXPECT_GE(seconds, 0.5f - 1e-3f);
    EXPECT_LE(seconds, 0.5f + kFixedDt + 1e-3f);
}

TEST_F(CreatureStatesTest, ChaseLedBeyondChaseRangeOfHomeReturnsToPatrol) {
    EnemyAnimal* hunter = SpawnCreature(kHunter, glm::vec3(0.0f), 0.0f);
    ASSERT_NE(hunter, nullptr);
    hunter->chaseRange = 25.0f;
    // One unit beyond the chase range, measured from home. The player is placed 34 further on, so
    // the chase ends through the distance from home and not by reaching its target.
    hunter->GetTransform()->SetPosition(glm::vec3(0.0f, 0.0f, 26.0f));
    MovePlayer(glm::vec3(0.0f, 0.0f, 60.0f));
    hunter->GetFSM()->ChangeState(StateType::Chase);
    // One fixed step more than half a second, so that the first periodic check has certainly run.
    RunFixed(*hunter, 0.5f + kFixedDt);
    EXPECT_EQ(hunter->curStateType, StateType::Patrol);
}

// --- Attack ---

TEST_F(CreatureStatesTest, AttackStrikesOnTheFirstTickThenEveryAttackSpeedSecondsWithoutMoving) {
    EnemyAnimal* hunter = SpawnCreature(kHunter, glm::vec3(0.0f), 0.0f);
    ASSERT_NE(hunter, nullptr);
    hunter->attackRange = 2.0f;
    // This is the time between strikes, not a rate: 1.5 s is 12 frames of 0.125 s. Eleven frames
    // must therefore pass without a strike, and the twelfth must bring one.
    hunter->attackSpeed = 1.5f;
    MovePlayer(glm::vec3(0.0f, 0.0f, 1.9f));
    hunter->GetFSM()->ChangeState(StateType::Attack);
    const glm::vec3 start = hunter->GetTransform()->Position();

    StepFrame(*hunter, 0.125f);
    EXPECT_TRUE(hunter->isGetNewTarget) << "first strike on the first tick";
    for (int strike = 0; strike < 3; ++strike) {
        // A strike raises this flag, so the test lowers it each round and uses it as the sign of
        // the next strike.
        hunter->isGetNewTarget = false;
        for (int frame = 0; frame < 11; ++frame)
            StepFrame(*hunter, 0.125f);
        EXPECT_FALSE(hunter->isGetNewTarget) << "struck early";
        StepFrame(*hunter, 0.125f);
        EXPECT_TRUE(hunter->isGetNewTarget) << "strike " << strike + 2;
    }
    EXPECT_EQ(hunter->curStateType, StateType::Attack);
    EXPECT_NEAR(glm::distance(Flat(hunter->GetTransform()->Position()), Flat(start)), 0.0f, 1e-4f);
}

TEST_F(CreatureStatesTest, StrikesWoundThePlayerThroughTheClip) {
    EnemyAnimal* hunter = SpawnCreature(kHunter, glm::vec3(0.0f), 0.0f);
    ASSERT_NE(hunter, nullptr);
    hunter->attackRange = 2.0f;
    MovePlayer(glm::vec3(0.0f, 0.0f, 1.8f));
    game::SelfAnimal& self = Player();
    const float before = self.curHp();
    hunter->GetFSM()->ChangeState(StateType::Attack);
    RunFrames(*hunter, 2.0f, 0.125f);
    EXPECT_LT(self.curHp(), before);
    // The loss must be a whole number of strikes. With an ap of 5, a loss of 10 gives round(2) * 5
    // = 10 and passes, while 7 gives round(1.4) * 5 = 5 and fails.
    EXPECT_FLOAT_EQ(before - self.curHp(), std::round((before - self.curHp()) / hunter->ap) * hunter->ap)
        << "each strike takes ap";
}

// --- Escape ---

TEST_F(CreatureStatesTest, FleeingCreatureRunsStraightAwayThenVanishesWhereItIsAndRespawnsAtHome) {
    const glm::vec3 home(0.0f);
    // Spawned facing +x, so the heading of 0 expected later shows that the flight chose its own
    // direction. The last argument is the respawn wait of 3 s.
    EnemyAnimal* turtle = SpawnCreature(kTurtle, home, 90.0f, 3.0f);
    ASSERT_NE(turtle, nullptr);
    turtle->enemyDetectRange = 8.0f;
    turtle->escapeTime = 2.0f;
    // Five units off, inside the detection range of 8, and behind along -z, which makes +z the way
    // out.
    MovePlayer(glm::vec3(0.0f, 0.0f, -5.0f));
    RunFrames(*turtle, 0.5f, 0.125f);
    ASSERT_EQ(turtle->curStateType, StateType::Escape);
    auto& escape = StateOf<game::EscapeState>(*turtle, StateType::Escape);
    EXPECT_NEAR(YawOf(escape.targetRotation), 0.0f, 1e-2f) << "away from the player: +z";
    EXPECT_FLOAT_EQ(escape.maxV, turtle->runSpeed);

    // The pursuer leaves; the flight keeps its direction.
    MovePlayer(glm::vec3(500.0f, 0.0f, 500.0f));
    Run(*turtle, 1.0f);
    EXPECT_NEAR(YawOf(escape.targetRotation), 0.0f, 1e-2f);
    EXPECT_GT(turtle->GetTransform()->Position().z, 0.5f);
    EXPECT_TRUE(turtle->isActive);
    Run(*turtle, 1.1f);
    EXPECT_FALSE(turtle->isActive);
    EXPECT_FALSE(turtle->Owner().ActiveSelf());
    EXPECT_TRUE(turtle->isWaitForReborn);
    EXPECT_FALSE(turtle->isDead) << "a fleeing creature skips death";
    // Vanishing leaves the body where the flight ended; it is the respawn that puts it back at
    // home.
    const glm::vec3 vanishedAt = turtle->GetTransform()->Position();
    EXPECT_GT(vanishedAt.z, 1.0f);

    // The creature is inactive now, so these frames reach it through the respawn tick in the
    // after-frame hook, which counts the wait down.
    RunFrames(*turtle, 3.0f, 0.125f);
    EXPECT_TRUE(turtle->isActive);
    EXPECT_EQ(turtle->curStateType, StateType::Idle);
    EXPECT_NEAR(glm::distance(turtle->GetTransform()->Position(), home), 0.0f, 1e-4f);
}

TEST_F(CreatureStatesTest, APursuerStayingNearRestartsTheFlightEveryHalfSecond) {
    EnemyAnimal* turtle = SpawnCreature(kTurtle, glm::vec3(0.0f));
    ASSERT_NE(turtle, nullptr);
    turtle->enemyDetectRange = 8.0f;
    turtle->escapeTime = 1.0f;
    MovePlayer(glm::vec3(0.0f, 0.0f, -3.0f));
    turtle->rigidBody->SetKinematic(true);  // it cannot get away
    // Three times the escape time: without restarts the creature would have vanished long before
    // the end.
    Run(*turtle, 3.0f);
    EXPECT_TRUE(turtle->isActive);
    EXPECT_EQ(turtle->curStateType, StateType::Escape);
}

// --- Dizzy ---

class DizzyTest : public CreatureStatesTest {
  protected:
    void SetUp() override {
        CreatureStatesTest::SetUp();
        // The settings object is shared, so each test sets the value it relies on. One second
        // makes a stun last exactly eight frames of 0.125 s.
        game::GameScriptableObj::Instance().dizzyTime = 1.0f;
    }
};

TEST_F(DizzyTest, StunStopsTheCreatureShowsTheEffectAndReturnsToTheEarlierStateWithTheEffectGivenBack) {
    EnemyAnimal* grazer = SpawnCreature(kGrazer, glm::vec3(0.0f));
    ASSERT_NE(grazer, nullptr);
    // Patrol rather than the initial Idle, so that going back to the earlier state can be told
    // from falling back to a default.
    grazer->GetFSM()->ChangeState(StateType::Patrol);
    RunFixed(*grazer, 0.5f);
    grazer->Dizzy();
    ASSERT_EQ(grazer->curStateType, StateType::Dizzy);
    auto& dizzy = StateOf<game::DizzyState>(*grazer, StateType::Dizzy);
    EXPECT_EQ(dizzy.preState, StateType::Patrol);
    ASSERT_NE(dizzy.dizzyPS, nullptr);
    EXPECT_EQ(dizzy.dizzyPS->psParent, &grazer->effectParent->Owner());
    EXPECT_EQ(CountEffects("FX_Dizzy"), 1);
    EXPECT_NEAR(glm::length(Flat(grazer->rigidBody->velocity())), 0.0f, 1e-5f);

    // Seven frames, 0.875 s, leave the creature stunned; the eighth reaches 1 s and must end the
    // stun.
    RunFrames(*grazer, 0.875f, 0.125f);
    EXPECT_EQ(grazer->curStateType, StateType::Dizzy);
    StepFrame(*grazer, 0.125f);
    EXPECT_EQ(grazer->curStateType, StateType::Patrol);
    EXPECT_EQ(dizzy.dizzyPS, nullptr);
    EXPECT_EQ(CountEffects("FX_Dizzy"), 0);
}

TEST_F(DizzyTest, ReStunRestartsTheTimeKeepsTheFirstReturnStateAndKeepsOneEffectOnShow) {
    EnemyAnimal* grazer = SpawnCreature(kGrazer, glm::vec3(0.0f));
    ASSERT_NE(grazer, nullptr);
    grazer->GetFSM()->ChangeState(StateType::Patrol);
    grazer->Dizzy();
    RunFrames(*grazer, 0.5f, 0.125f);
    // Half the stun is used up here. The second one must not record Dizzy as the state to return
    // to, or the creature would come out of the stun into another.
    grazer->Dizzy();
    auto& dizzy = StateOf<game::DizzyState>(*grazer, StateType::Dizzy);
    EXPECT_EQ(dizzy.preState, StateType::Patrol);
    EXPECT_NE(dizzy.dizzyPS, nullptr);
    EXPECT_EQ(CountEffects("FX_Dizzy"), 1);

    // This reaches 1.375 s after the first stun, past its own end, so still being dizzy shows that
    // the time began anew.
    RunFrames(*grazer, 0.875f, 0.125f);
    EXPECT_EQ(grazer->curStateType, StateType::Dizzy) << "the re-stun restarts the time";
    StepFrame(*grazer, 0.125f);
    EXPECT_EQ(grazer->curStateType, StateType::Patrol);
    EXPECT_EQ(CountEffects("FX_Dizzy"), 0);
}

TEST_F(DizzyTest, LeavingTheStunByAHitGivesTheEffectBack) {
    struct Case {
        const char* name;
        bool lethal;
        StateType expected;
    };
    for (const Case& c : {Case{"wounded", false, StateType::Chase}, Case{"killed", true, StateType::Death}}) {
        EnemyAnimal* grazer = SpawnCreature(kGrazer, glm::vec3(0.0f), 0.0f);
        ASSERT_NE(grazer, nullptr);
        MovePlayer(glm::vec3(0.0f, 0.0f, -4.0f));
        grazer->Dizzy();
        // The count must start from zero in the second case too, so this also shows that the first
        // creature's effect is gone.
        ASSERT_EQ(CountEffects("FX_Dizzy"), 1) << c.name;
        // A hit for the whole current health kills, while a hit for 1 leaves a wounded creature
        // that turns on the player.
        grazer->BeAttack(c.lethal ? grazer->curHp() : 1.0f, &Player());
        EXPECT_EQ(grazer->curStateType, c.expected) << c.name;
        EXPECT_EQ(CountEffects("FX_Dizzy"), 0) << c.name;
    }
}

TEST_F(DizzyTest, AStunnedHunterDoesNotSenseThePlayer) {
    EnemyAnimal* hunter = SpawnCreature(kHunter, glm::vec3(0.0f));
    ASSERT_NE(hunter, nullptr);
    hunter->enemyDetectRange = 12.0f;
    // At 5 units the player is well within the detection range of 12, so only the stun keeps the
    // hunter from reacting.
    MovePlayer(glm::vec3(0.0f, 0.0f, 5.0f));
    hunter->Dizzy();
    RunFrames(*hunter, 0.875f, 0.125f);
    EXPECT_EQ(hunter->curStateType, StateType::Dizzy);
    StepFrame(*hunter, 0.125f);
    EXPECT_EQ(hunter->curStateType, StateType::Idle);
}

// --- Death ---

class DeathTest : public CreatureStatesTest {
  protected:
    void SetUp() override {
        CreatureStatesTest::SetUp();
        // Two seconds make the corpse lie for sixteen frames of 0.125 s.
        game::GameScriptableObj::Instance().deathTime = 2.0f;
    }
};

TEST_F(DeathTest, CorpseLiesForTheDeathTimeThenSinks) {
    EnemyAnimal* grazer = SpawnCreature(kGrazer, glm::vec3(0.0f));
    ASSERT_NE(grazer, nullptr);
    // Gives the body a speed that the killing hit has to take away.
    grazer->rigidBody->SetVelocity(glm::vec3(2.0f, 0.0f, 0.0f));
    grazer->BeAttack(grazer->curHp(), &Player());
    EXPECT_NEAR(glm::length(grazer->rigidBody->velocity()), 0.0f, 1e-5f);
    RunFrames(*grazer, 1.875f, 0.125f);
    EXPECT_FALSE(grazer->isWaitForReborn);
    EXPECT_TRUE(grazer->CanBeEat());
    // The sixteenth frame reaches 2 s. In this one frame the corpse stops being food, starts
    // waiting for its respawn and leaves the physics simulation, so that sinking can carry it
    // through the ground.
    StepFrame(*grazer, 0.125f);
    EXPECT_TRUE(grazer->isWaitForReborn);
    EXPECT_FALSE(grazer->CanBeEat());
    EXPECT_FALSE(grazer->rigidBody->IsSimulated()) << "nothing fights the sinking";
    RunFrames(*grazer, 1.0f, 0.125f);
    EXPECT_LT(grazer->GetTransform()->Position().y, -0.1f);
}

TEST_F(DeathTest, ACorpseAlreadySinkingIsNotRestartedByTheDeathTimer) {
    EnemyAnimal* grazer = SpawnCreature(kGrazer, glm::vec3(0.0f));
    ASSERT_NE(grazer, nullptr);
    grazer->BeAttack(grazer->curHp(), &Player());
    RunFrames(*grazer, 0.5f, 0.125f);
    // Being eaten starts the sinking 1.5 s before the death timer would have, and that timer would
    // otherwise run out in the middle of it.
    grazer->BeEat();
    // Eaten at 0.5 s: the sinking ends 8 s later, whatever the death timer does at 2 s.
    RunFrames(*grazer, EnemyAnimal::kSinkTime - 0.125f, 0.125f);
    EXPECT_TRUE(grazer->isActive);
    EXPECT_GT(grazer->GetTransform()->Position().y, -EnemyAnimal::kSinkDepth);
    StepFrame(*grazer, 0.125f);
    EXPECT_FALSE(grazer->isActive);
    EXPECT_NEAR(grazer->GetTransform()->Position().y, -EnemyAnimal::kSinkDepth, 1e-3f);
    auto& death = StateOf<game::DeathState>(*grazer, StateType::Death);
    EXPECT_FLOAT_EQ(death.deathTime, 2.0f - 0.5f) << "the timer stopped once the corpse sank";
}

}  // namespace
}  // namespace creature_test
