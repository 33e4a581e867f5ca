/*
 * Checks how rigid bodies move and how they stay tied to the transforms of their objects. Tests
 * add bodies to a world, advance it by fixed steps, and read back velocities and positions: a step
 * writes the simulated motion to the transform and also takes up a transform that was moved from
 * outside. The tests cover gravity, force modes, frozen axes, kinematic bodies and the layer
 * matrix, and what happens when a collider, an object or the whole world goes away. Contacts are
 * compared with a tolerance, while values that must not change are compared exactly.
 */
#include "PhysicsScene.h"

#include <glm/gtc/quaternion.hpp>

#include <array>
#include <memory>

namespace {

using engine::ForceMode;
using engine::GameObject;
using engine::PhysicsWorld;
using engine::RigidBody;
using engine::Transform;
using testing_support::PhysicsScene;

constexpr float kDt = PhysicsWorld::kFixedDt;

class RigidBodyTest : public PhysicsScene {};

TEST_F(RigidBodyTest, BallFallsOnABoxAndComesToRest) {
    Ground(0.0f);
    RigidBody* ball = Ball(glm::vec3(0.0f, 5.0f, 0.0f), 0.5f);
    GameObject& object = ball->Owner();

    Steps(10);
    const float afterTen = object.GetTransform().Position().y;
    EXPECT_LT(afterTen, 5.0f) << "the transform follows the falling body";
    EXPECT_LT(ball->velocity().y, -1.0f);

    Steps(240);
    const glm::vec3 rest = object.GetTransform().Position();
    // The ball's centre rests one radius, 0.5, above the top face at y = 0.
    EXPECT_NEAR(rest.y, 0.5f, 0.03f) << "resting on the top face";
    EXPECT_NEAR(rest.x, 0.0f, 1e-3f);
    EXPECT_NEAR(rest.z, 0.0f, 1e-3f);
    EXPECT_LT(glm::length(ball->velocity()), 0.05f);
}

TEST_F(RigidBodyTest, GravityIsTheWorldsAndCanBeSwitchedOffPerBody) {
    physics.SetGravity(glm::vec3(0.0f, -20.0f, 0.0f));
    RigidBody* falling = Ball(glm::vec3(0.0f, 50.0f, 0.0f));
    RigidBody* floating = Ball(glm::vec3(10.0f, 50.0f, 0.0f));
    floating->SetUseGravity(false);

    Steps(1);
    EXPECT_NEAR(falling->velocity().y, -20.0f * kDt, 1e-4f);
    EXPECT_EQ(floating->velocity(), glm::vec3(0.0f));
    EXPECT_EQ(floating->Owner().GetTransform().Position().y, 50.0f);

    // A change of the world's gravity reaches the bodies already there, but not the one without.
    physics.SetGravity(glm::vec3(0.0f, -5.0f, 0.0f));
    Steps(1);
    // The velocity keeps what the first step gave it: -20 * kDt from that step and -5 * kDt from
    // this one.
    EXPECT_NEAR(falling->velocity().y, -25.0f * kDt, 1e-4f);
    EXPECT_EQ(floating->velocity(), glm::vec3(0.0f));
    floating->SetUseGravity(true);
    Steps(1);
    // This body had gathered no speed while its gravity was off, so one step gives it only the
    // current gravity's share.
    EXPECT_NEAR(floating->velocity().y, -5.0f * kDt, 1e-4f);
}

TEST_F(RigidBodyTest, SleepingBodyWakesUnderTheNewGravity) {
    Ground(0.0f);
    RigidBody* ball = Ball(glm::vec3(0.0f, 0.5f, 0.0f));
    // The ball starts exactly at its resting height, so these steps only give it time to fall
    // asleep.
    Steps(300);
    ASSERT_TRUE(ball->IsSleeping());
    physics.SetGravity(glm::vec3(0.0f, 5.0f, 0.0f));
    // The body is woken after gravity has changed and before the next step. If it stayed asleep it
    // would remain at 0.5 and fail the check below.
    ball->WakeUp();
    Steps(10);
    EXPECT_GT(ball->Owner().GetTransform().Position().y, 0.6f);
}

// One row of the table of force modes. The pair before and after separates the modes that act at
// once from those that wait for the next step.
struct ForceCase {
    const char* name;
    ForceMode mode;
    float mass;
    float before;  ///< x velocity right after AddForce(10, 0, 0)
    float after;   ///< x velocity after one step
};

class ForceModeTest : public RigidBodyTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, ChangesVelocityByModeAndMass) {
    const ForceCase& c = GetParam();
    RigidBody* body = Ball(glm::vec3(0.0f, 10.0f, 0.0f), 0.5f, c.mass);
    body->SetUseGravity(false);
    // Damping would take a little speed off in each step, and the exact values in the table would
    // no longer hold.
    body->SetDamping(0.0f, 0.0f);
    Steps(1);

    body->AddForce(glm::vec3(10.0f, 0.0f, 0.0f), c.mode);
    // VelocityChange and Impulse already show here. Force and Acceleration leave the velocity at 0
    // until the step applies them.
    EXPECT_NEAR(body->velocity().x, c.before, 1e-4f);
    Steps(1);
    EXPECT_NEAR(body->velocity().x, c.after, 1e-4f);
    // A force lasts one step only.
    Steps(1);
    EXPECT_NEAR(body->velocity().x, c.after, 1e-4f);
    EXPECT_EQ(body->PendingForce(), glm::vec3(0.0f));
}

// The strength is 10 in each row. At mass 4 an impulse gives 10 / 4 = 2.5 at once, and a force
// gives 2.5 * kDt after the step. VelocityChange and Acceleration do not depend on mass, so their
// light and heavy rows match.
INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModeTest,
    ::testing::Values(ForceCase{"VelocityChangeLight", ForceMode::VelocityChange, 1.0f, 10.0f, 10.0f},
                      ForceCase{"VelocityChangeHeavy", ForceMode::VelocityChange, 4.0f, 10.0f, 10.0f},
                      ForceCase{"ImpulseLight", ForceMode::Impulse, 1.0f, 10.0f, 10.0f},
                      ForceCase{"ImpulseHeavy", ForceMode::Impulse, 4.0f, 2.5f, 2.5f},
                      ForceCase{"ForceLight", ForceMode::Force, 1.0f, 0.0f, 10.0f * kDt},
                      ForceCase{"ForceHeavy", ForceMode::Force, 4.0f, 0.0f, 2.5f * kDt},
                      ForceCase{"AccelerationLight", ForceMode::Acceleration, 1.0f, 0.0f, 10.0f * kDt},
                      ForceCase{"AccelerationHeavy", ForceMode::Acceleration, 4.0f, 0.0f, 10.0f * kDt}),
    [](const ::testing::TestParamInfo<ForceCase>& info) { return std::string(info.param.name); });

TEST_F(RigidBodyTest, SteeringByVelocityChangeReachesTheWantedSpeedWhateverTheMass) {
    // The creatures' steering: each step, the clamped difference between wanted and actual
    // velocity as an immediate change, plus extra gravity as a mass-scaled force.
    Ground(0.0f);
    for (float mass : {1.0f, 50.0f}) {
        // The mass doubles as the x position, which keeps the two creatures apart at x = 1 and x =
        // 50. A height of 0.6 is half the capsule's 1.2, so each starts standing on the ground.
        GameObject* object = Make("Creature", glm::vec3(mass, 0.6f, 0.0f), PhysicsWorld::kLayerCreature);
        object->AddComponent<engine::CapsuleCollider>(physics, 0.5f, 1.2f);
        RigidBody* body = object->AddComponent<RigidBody>(physics, mass);
        // Without the freeze on x and z the capsule could tip over as it is driven along the
        // ground.
        body->FreezeRotation(true, false, true);
        const glm::vec3 wanted(0.0f, 0.0f, 5.0f);
        for (int i = 0; i < 50; ++i) {
            // From rest the difference is 5, just at the clamp limit, so one change already asks
            // for the full speed. Later rounds only make up what contact with the ground takes
            // away.
            const glm::vec3 change = glm::clamp(wanted - body->velocity(), glm::vec3(-5.0f), glm::vec3(5.0f));
            // The y part is dropped, so that steering does not cancel the body's vertical motion.
            body->AddForce(glm::vec3(change.x, 0.0f, change.z), ForceMode::VelocityChange);
            // Multiplying by the mass makes this the same acceleration of 10 for both creatures,
            // since Force divides by the mass again.
            body->AddForce(glm::vec3(0.0f, -10.0f * body->Mass(), 0.0f), ForceMode::Force);
            Steps(1);
        }
        EXPECT_NEAR(body->velocity().z, 5.0f, 0.3f) << "mass " << mass;
        EXPECT_NEAR(object->GetTransform().Position().y, 0.6f, 0.05f) << "stays on the ground, mass " << mass;
        EXPECT_GT(object->GetTransform().Position().z, 4.0f) << "mass " << mass;
    }
}

TEST_F(RigidBodyTest, FrozenRotationAxesKeepTheBodyUpright) {
    struct Case {
        bool freeze;
        bool upright;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        // Both cases share one world, so the second body stands 20 units away from the first.
        GameObject* object = Make("Body", glm::vec3(c.freeze ? 0.0f : 20.0f, 10.0f, 0.0f));
        object->AddComponent<engine::BoxCollider>(physics, glm::vec3(1.0f, 2.0f, 1.0f));
        RigidBody* body = object->AddComponent<RigidBody>(physics, 1.0f);
        body->SetUseGravity(false);
        if (c.freeze) body->FreezeRotation(true, false, true);
        // The spin is set after the freeze and asks for 2 about x and z. The frozen body has to
        // read back exactly 0 there and keep only its turn about y.
        body->SetAngularVelocity(glm::vec3(2.0f, 1.0f, 2.0f));
        Steps(20);

        const float upDot = glm::dot(Up(*object), glm::vec3(0.0f, 1.0f, 0.0f));
        if (c.upright) {
            EXPECT_NEAR(upDot, 1.0f, 1e-4f);
            EXPECT_EQ(body->AngularVelocity().x, 0.0f);
            EXPECT_EQ(body->AngularVelocity().z, 0.0f);
            // The absolute value accepts a turn in either direction.
            EXPECT_GT(std::abs(glm::dot(object->GetTransform().Forward(), glm::vec3(1.0f, 0.0f, 0.0f))), 0.1f)
                << "still turns about the vertical axis";
        } else {
            EXPECT_LT(upDot, 0.99f);
        }
    }
}

TEST_F(RigidBodyTest, TeleportingTheTransformMovesTheBody) {
    Ground(0.0f);
    RigidBody* ball = Ball(glm::vec3(0.0f, 0.5f, 0.0f));
    Steps(5);
    Transform& t = ball->Owner().GetTransform();
    // The transform is changed between steps. The next step has to take it as the body's new
    // position and not overwrite it with the simulated one.
    t.SetPosition(glm::vec3(30.0f, 0.5f, -20.0f));
    Steps(1);
    EXPECT_NEAR(t.Position().x, 30.0f, 1e-3f);
    EXPECT_NEAR(t.Position().z, -20.0f, 1e-3f);

    // Queries see it at once after SyncFromTransform, before any step.
    t.SetPosition(glm::vec3(-40.0f, 0.5f, 0.0f));
    ball->SyncFromTransform();
    std::array<engine::Collider*, 4> found{};
    EXPECT_EQ(
        physics.OverlapSphereNonAlloc(glm::vec3(-40.0f, 0.5f, 0.0f), 0.1f, found, PhysicsWorld::LayerBit(0)),
        1);
    EXPECT_EQ(&found[0]->Owner(), &ball->Owner());
}

TEST_F(RigidBodyTest, TeleportKeepsTheVelocity) {
    RigidBody* ball = Ball(glm::vec3(0.0f, 50.0f, 0.0f));
    ball->SetUseGravity(false);
    ball->SetVelocity(glm::vec3(3.0f, 0.0f, 0.0f));
    Steps(1);
    ball->Owner().GetTransform().SetPosition(glm::vec3(0.0f, 50.0f, 10.0f));
    Steps(1);
    EXPECT_NEAR(ball->velocity().x, 3.0f, 1e-4f);
    // The first step had already moved the ball by 3 * kDt, but the teleport put x back to 0. Only
    // the travel of the second step is left, while the velocity carries on.
    EXPECT_NEAR(ball->Owner().GetTransform().Position().x, 3.0f * kDt, 1e-4f);
    EXPECT_NEAR(ball->Owner().GetTransform().Position().z, 10.0f, 1e-4f);
}

TEST_F(RigidBodyTest, KinematicBodyFollowsItsTransformAndPushesOthers) {
    Ground(0.0f);
    GameObject* pusher = Make("Pusher", glm::vec3(-3.0f, 1.0f, 0.0f));
    pusher->AddComponent<engine::BoxCollider>(physics, glm::vec3(1.0f, 2.0f, 4.0f));
    RigidBody* kinematic = pusher->AddComponent<RigidBody>(physics, 1.0f);
    kinematic->SetKinematic(true);
    RigidBody* ball = Ball(glm::vec3(0.0f, 0.5f, 0.0f));

    for (int i = 0; i < 100; ++i) {
        // Each round moves the box by 0.05 before the step that reads it, so 100 rounds take it
        // from x = -3 to x = 2.
        pusher->GetTransform().SetPosition(glm::vec3(-3.0f + 0.05f * static_cast<float>(i + 1), 1.0f, 0.0f));
        Steps(1);
    }
    EXPECT_NEAR(pusher->GetTransform().Position().y, 1.0f, 1e-5f) << "no gravity on a kinematic body";
    EXPECT_NEAR(pusher->GetTransform().Position().x, 2.0f, 1e-5f);
    // The box's front face ends at 2 + 0.5 = 2.5. A ball that had stayed at x = 0, or had been
    // passed through, would be far below this limit.
    EXPECT_GT(ball->Owner().GetTransform().Position().x, 2.4f) << "the ball was pushed ahead of the box";
}

TEST_F(RigidBodyTest, LayerMatrixDecidesWhichBodiesCollide) {
    struct Case {
        bool collide;
        bool resting;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        // Each case gets a fresh world, since the matrix belongs to the world. It is declared
        // before the scene, so the scene and its components are destroyed first.
        PhysicsWorld world;
        engine::Scene local("Local", nullptr);
        GameObject* ground = local.CreateGameObject("Ground");
        ground->SetLayer(PhysicsWorld::kLayerGround);
        ground->GetTransform().SetPosition(glm::vec3(0.0f, -1.0f, 0.0f));
        ground->AddComponent<engine::BoxCollider>(world, glm::vec3(20.0f, 2.0f, 20.0f));
        GameObject* ball = local.CreateGameObject("Ball");
        ball->SetLayer(PhysicsWorld::kLayerCreature);
        ball->GetTransform().SetPosition(glm::vec3(0.0f, 2.0f, 0.0f));
        ball->AddComponent<engine::SphereCollider>(world, 0.5f);
        ball->AddComponent<RigidBody>(world, 1.0f);
        world.SetLayersCollide(PhysicsWorld::kLayerGround, PhysicsWorld::kLayerCreature, c.collide);
        EXPECT_EQ(world.LayersCollide(PhysicsWorld::kLayerCreature, PhysicsWorld::kLayerGround), c.collide);

        for (int i = 0; i < 100; ++i)
            world.Step(kDt);
        const float y = ball->GetTransform().Position().y;
        // With collisions on, the ball rests one radius above the ground's top at y = 0. With them
        // off, it falls through and is far below after the same steps.
        if (c.resting)
            EXPECT_NEAR(y, 0.5f, 0.05f);
        else
            EXPECT_LT(y, -5.0f);
    }
}

TEST_F(RigidBodyTest, DisabledColliderTakesTheBodyOutAndLeavesTheTransformToTheGame) {
    Ground(0.0f);
    RigidBody* ball = Ball(glm::vec3(0.0f, 0.5f, 0.0f));
    auto* collider = ball->Owner().GetComponent<engine::SphereCollider>();
    Steps(20);
    ASSERT_TRUE(ball->IsSimulated());

    // A sinking corpse: collider off, the game moves the transform down by itself.
    collider->SetEnabled(false);
    // The body has lost its only collider, and it leaves the simulation at once, before any step.
    EXPECT_FALSE(ball->IsSimulated());
    Transform& t = ball->Owner().GetTransform();
    t.SetPosition(glm::vec3(0.0f, -1.0f, 0.0f));
    Steps(30);
    EXPECT_EQ(t.Position().y, -1.0f) << "neither simulated nor pushed out of the ground";
    std::array<engine::Collider*, 2> found{};
    // The ground box spans y = -2 to 0 and contains the point. The ball's transform is there too,
    // so a second hit would mean that its disabled collider was still in the world.
    EXPECT_EQ(physics.OverlapSphereNonAlloc(glm::vec3(0.0f, -1.0f, 0.0f), 0.2f, found), 1)
        << "only the ground";

    // Respawn: back on, at a new spot, simulated from there.
    t.SetPosition(glm::vec3(5.0f, 3.0f, 0.0f));
    // The collider is enabled only after the position is set, so the body comes back at (5, 3, 0)
    // and not inside the ground at its old place.
    collider->SetEnabled(true);
    Steps(150);
    EXPECT_TRUE(ball->IsSimulated());
    EXPECT_NEAR(t.Position().x, 5.0f, 1e-3f);
    EXPECT_NEAR(t.Position().y, 0.5f, 0.05f);
}

TEST_F(RigidBodyTest, InactiveObjectLeavesTheSimulation) {
    RigidBody* ball = Ball(glm::vec3(0.0f, 10.0f, 0.0f));
    Steps(1);
    ball->Owner().SetActive(false);
    // Read after the object goes inactive and compared exactly below: the ten steps must not move
    // it at all.
    const float y = ball->Owner().GetTransform().Position().y;
    Steps(10);
    EXPECT_FALSE(ball->IsSimulated());
    EXPECT_EQ(ball->Owner().GetTransform().Position().y, y);
    EXPECT_EQ(physics.ObjectCount(), 0);
    ball->Owner().SetActive(true);
    // Coming back needs no step either: the body and the object count are right as soon as the
    // object is active.
    EXPECT_TRUE(ball->IsSimulated());
    EXPECT_EQ(physics.ObjectCount(), 1);
}

TEST_F(RigidBodyTest, ComponentOrderDoesNotMatter) {
    Ground(0.0f);
    GameObject* bodyFirst = Make("BodyFirst", glm::vec3(-2.0f, 3.0f, 0.0f));
    // This body is added while its object has no collider yet. Ball does it the other way round,
    // and from the same height both have to fall alike.
    RigidBody* a = bodyFirst->AddComponent<RigidBody>(physics, 1.0f);
    bodyFirst->AddComponent<engine::SphereCollider>(physics, 0.5f);
    RigidBody* b = Ball(glm::vec3(2.0f, 3.0f, 0.0f));
    Steps(100);
    EXPECT_TRUE(a->IsSimulated());
    EXPECT_NEAR(bodyFirst->GetTransform().Position().y, b->Owner().GetTransform().Position().y, 1e-4f);
    // The count would be higher if a sphere kept a static object of its own beside the body it
    // belongs to.
    EXPECT_EQ(physics.ObjectCount(), 3) << "ground and two bodies; no stray static objects";
}

TEST_F(RigidBodyTest, ColliderCenterOffsetsTheShapeFromThePivot) {
    Ground(0.0f);
    GameObject* object = Make("Creature", glm::vec3(0.0f, 3.0f, 0.0f));
    // The capsule is 2 high and its centre is 1 above the pivot, so it spans 0 to 2 measured from
    // the pivot. At rest the pivot is therefore at y = 0; without the offset it would be at 1.
    object->AddComponent<engine::CapsuleCollider>(physics, 0.5f, 2.0f, glm::vec3(0.0f, 1.0f, 0.0f));
    RigidBody* body = object->AddComponent<RigidBody>(physics, 1.0f);
    // With the rotation fully frozen the capsule cannot topple, which would change the resting
    // height.
    body->FreezeRotation(true, true, true);
    Steps(200);
    EXPECT_NEAR(object->GetTransform().Position().y, 0.0f, 0.05f) << "the pivot is at the capsule's foot";
}

TEST_F(RigidBodyTest, SimulationIsRepeatable) {
    // Builds the world, the scene and the balls anew on each call, so that no state passes from
    // one run to the next.
    auto run = [](std::vector<glm::vec3>& out) {
        PhysicsWorld world;
        engine::Scene local("Local", nullptr);
        GameObject* ground = local.CreateGameObject("Ground");
        ground->GetTransform().SetPosition(glm::vec3(0.0f, -1.0f, 0.0f));
        ground->AddComponent<engine::BoxCollider>(world, glm::vec3(40.0f, 2.0f, 40.0f));
        std::vector<GameObject*> balls;
        for (int i = 0; i < 12; ++i) {
            GameObject* ball = local.CreateGameObject("Ball");
            // The balls start 1.1 apart in height, more than their diameter of 1, so none overlap
            // at first. The small shifts, 0, 0.3, 0.6 in x and 0, 0.2 in z, make them collide off
            // centre and scatter, which gives a small difference between runs many chances to
            // grow.
            ball->GetTransform().SetPosition(
                glm::vec3(0.3f * static_cast<float>(i % 3), 1.0f + 1.1f * i, 0.2f * (i % 2)));
            ball->AddComponent<engine::SphereCollider>(world, 0.5f);
            ball->AddComponent<RigidBody>(world, 1.0f + static_cast<float>(i));
            balls.push_back(ball);
        }
        for (int i = 0; i < 200; ++i)
            world.Step(kDt);
        for (GameObject* ball : balls)
            out.push_back(ball->GetTransform().Position());
    };
    std::vector<glm::vec3> first, second;
    run(first);
    run(second);
    // Compared without a tolerance: the same setup has to give exactly the same positions.
    EXPECT_EQ(first, second);
}

TEST_F(RigidBodyTest, WorldGoingFirstLeavesComponentsDetached) {
    auto world = std::make_unique<PhysicsWorld>();
    engine::Scene local("Local", nullptr);
    GameObject* object = local.CreateGameObject("Ball");
    auto* collider = object->AddComponent<engine::SphereCollider>(*world, 0.5f);
    RigidBody* body = object->AddComponent<RigidBody>(*world, 1.0f);
    world->Step(kDt);
    // The world goes while its components are still alive. They have to let go of it, so that
    // later calls find a null world and not a dangling pointer.
    world.reset();
    EXPECT_EQ(collider->Physics(), nullptr);
    EXPECT_EQ(body->Physics(), nullptr);
    EXPECT_FALSE(body->IsSimulated());
    // Nothing is checked after this call; it only has to return without reaching for the destroyed
    // world.
    body->AddForce(glm::vec3(1.0f), ForceMode::VelocityChange);
    object->SetActive(false);  // no world to tell: nothing happens
}

}  // namespace
