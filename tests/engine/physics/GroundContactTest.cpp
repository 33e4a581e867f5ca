// Bodies on the terrain: spheres, capsules and boxes stand on the height grid at the height the
// surface gives them, on flat ground, slopes and in valleys, whichever order the pair comes in;
// nothing falls through, however fast; steep ground is slid down and gentle ground held; bodies on
// the terrain still push each other.
#include "PhysicsScene.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <functional>
#include <string>

namespace {

using engine::PhysicsWorld;

class GroundContactTest : public testing_support::PhysicsScene {
  protected:
    enum class Shape { Sphere, Capsule, Box };

    /// A creature-like body (turning frozen) of the shape, its pivot at its lowest point.
    engine::RigidBody* Body(Shape shape, const glm::vec3& at, float mass = 10.0f) {
        engine::GameObject* object = Make("Body", at, PhysicsWorld::kLayerCreature);
        switch (shape) {
            case Shape::Sphere:
                object->AddComponent<engine::SphereCollider>(physics, 0.5f, glm::vec3(0.0f, 0.5f, 0.0f));
                break;
            case Shape::Capsule:
                object->AddComponent<engine::CapsuleCollider>(physics, 0.5f, 2.0f,
                                                              glm::vec3(0.0f, 1.0f, 0.0f));
                break;
            case Shape::Box:
                object->AddComponent<engine::BoxCollider>(physics, glm::vec3(1.0f, 0.8f, 2.0f),
                                                          glm::vec3(0.0f, 0.4f, 0.0f));
                break;
        }
        auto* body = object->AddComponent<engine::RigidBody>(physics, mass);
        body->FreezeRotation(true, true, true);
        return body;
    }

    static float PivotY(const engine::RigidBody* body) { return body->GetTransform().Position().y; }
};

struct RestCase {
    std::string name;
    std::function<float(int, int)> ground;
    /// How far above the surface under it (at 20, 20) the pivot (the shape's lowest point) rests:
    /// a round bottom on a slope touches it off-centre, r (1 / cos - 1) higher; an upright box
    /// stands on its uphill corners, half its width times the slope higher.
    float roundLift;
    float boxLift;
};

TEST_F(GroundContactTest, ShapesRestOnTheSurfaceTheyStandOn) {
    const float slope = 0.2f;  // about 11 degrees: friction holds it
    const float roundLift = 0.5f * (std::sqrt(1.0f + slope * slope) - 1.0f);
    const RestCase cases[] = {
        {"flat", [](int, int) { return 3.0f; }, 0.0f, 0.0f},
        {"slope", [slope](int x, int) { return 1.0f + slope * static_cast<float>(x); }, roundLift,
         0.5f * slope},
    };
    for (const RestCase& c : cases) {
        for (const Shape shape : {Shape::Sphere, Shape::Capsule, Shape::Box}) {
            SCOPED_TRACE(c.name + " shape " + std::to_string(static_cast<int>(shape)));
            engine::HeightfieldCollider* terrain = Terrain(41, c.ground);
            const float surface = *terrain->WorldHeightAt(20.0f, 20.0f);
            engine::RigidBody* body = Body(shape, glm::vec3(20.0f, surface + 2.0f, 20.0f));
            Steps(150);
            const float x = body->GetTransform().Position().x;
            EXPECT_NEAR(x, 20.0f, 0.05f) << "friction holds a body on gentle ground";
            EXPECT_NEAR(PivotY(body), surface + (shape == Shape::Box ? c.boxLift : c.roundLift), 0.06f);
            EXPECT_TRUE(body->IsSleeping()) << "a body at rest on the terrain sleeps";
            // Out of the world: the next case stands alone.
            body->Owner().SetActive(false);
            terrain->Owner().SetActive(false);
        }
    }
}

TEST_F(GroundContactTest, NothingFallsThroughHoweverFastOrFromWhichOrder) {
    // The terrain made after the bodies and before them: the pair comes in both orders.
    for (const bool terrainFirst : {true, false}) {
        SCOPED_TRACE(terrainFirst ? "terrain first" : "bodies first");
        engine::HeightfieldCollider* terrain = nullptr;
        const auto makeTerrain = [&] {
            terrain =
                Terrain(61, [](int x, int z) { return 2.0f * std::sin(0.3f * x) * std::cos(0.2f * z); });
        };
        if (terrainFirst) makeTerrain();
        std::vector<engine::RigidBody*> bodies;
        for (int i = 0; i < 3; ++i) {
            engine::RigidBody* body = Body(static_cast<Shape>(i), glm::vec3(15.0f + 12.0f * i, 40.0f, 30.0f));
            body->SetVelocity(glm::vec3(0.0f, -60.0f, 0.0f));
            bodies.push_back(body);
        }
        if (!terrainFirst) makeTerrain();
        for (int step = 0; step < 100; ++step) {
            Steps(1);
            for (std::size_t i = 0; i < bodies.size(); ++i) {
                const glm::vec3 p = bodies[i]->GetTransform().Position();
                // A hard landing may sink the bottom for a step; the middle never goes under.
                const float middle = p.y + (i == 0 ? 0.5f : i == 1 ? 1.0f : 0.4f);
                ASSERT_GT(middle, *terrain->WorldHeightAt(p.x, p.z)) << "step " << step << " shape " << i;
            }
        }
        for (engine::RigidBody* body : bodies) {
            const glm::vec3 p = body->GetTransform().Position();
            EXPECT_NEAR(p.y, *terrain->WorldHeightAt(p.x, p.z), 0.3f);
            body->Owner().SetActive(false);
        }
        terrain->Owner().SetActive(false);
    }
}

TEST_F(GroundContactTest, SteepGroundIsSlidDownAndAValleyHoldsABall) {
    // A 45 degree side falling to a valley along x = 20, rising again beyond it.
    Terrain(41, [](int x, int) { return static_cast<float>(std::abs(x - 20)); });
    engine::RigidBody* ball = Body(Shape::Sphere, glm::vec3(12.0f, 9.0f, 20.0f));
    Steps(400);
    const glm::vec3 p = ball->GetTransform().Position();
    EXPECT_NEAR(p.x, 20.0f, 0.6f) << "the ball ends in the valley";
    // The round bottom touches both sides of the V: its lowest point hangs above the crease.
    EXPECT_NEAR(p.y, 0.5f * (std::sqrt(2.0f) - 1.0f), 0.08f);
}

TEST_F(GroundContactTest, BodiesOnTheTerrainStillPushEachOther) {
    Terrain(41, [](int, int) { return 0.0f; });
    engine::RigidBody* runner = Body(Shape::Capsule, glm::vec3(10.0f, 0.0f, 20.0f), 50.0f);
    engine::RigidBody* standing = Body(Shape::Sphere, glm::vec3(14.0f, 0.0f, 20.0f), 10.0f);
    Steps(20);
    for (int step = 0; step < 60; ++step) {
        const glm::vec3 change = glm::vec3(4.0f, 0.0f, 0.0f) - runner->velocity();
        runner->AddForce(glm::vec3(change.x, 0.0f, 0.0f), engine::ForceMode::VelocityChange);
        Steps(1);
    }
    EXPECT_GT(standing->GetTransform().Position().x, 15.0f) << "the runner shoves the ball ahead of it";
    EXPECT_GT(standing->GetTransform().Position().x, runner->GetTransform().Position().x + 0.9f)
        << "and never passes through it";
    EXPECT_NEAR(standing->GetTransform().Position().y, 0.0f, 0.1f);
}

}  // namespace
