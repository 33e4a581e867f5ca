/*
 * Moves a CharacterController through small scenes of boxes, bodies and height grids and checks
 * where its foot ends up, whether it is grounded and what it reports touching. The controller
 * moves only when a test calls Move, mostly through Walk, which adds a constant fall to each step;
 * the physics world itself is stepped only where a rigid body takes part. Expected positions
 * follow from speed times kDt times the number of steps, and the bounds around them allow for the
 * skin the controller keeps from surfaces.
 */
#include "PhysicsScene.h"

#include <glm/gtc/constants.hpp>

#include <array>
#include <cmath>

namespace {

using engine::CharacterController;
using engine::CollisionFlags;
using engine::GameObject;
using engine::HasFlag;
using engine::PhysicsWorld;
using testing_support::PhysicsScene;

constexpr float kDt = PhysicsWorld::kFixedDt;
// A displacement, not an acceleration: each step asks for the same drop however long the fall has
// lasted. The distances expected below, such as 6 units after 60 steps at speed 5, correspond to a
// step of 0.02, which makes this -0.4.
constexpr float kGravityStep = -20.0f * kDt;  // the game's constant fall per step

class CharacterControllerTest : public PhysicsScene {
  protected:
    /// A capsule 2 high, radius 0.5, with its pivot at its foot.
    CharacterController* Character(const glm::vec3& foot) {
        GameObject* object = Make("Player", foot, PhysicsWorld::kLayerPlayer);
        // The centre offset of 1 is half the height, which puts the bottom of the capsule on the
        // pivot.
        return object->AddComponent<CharacterController>(physics, 0.5f, 2.0f, glm::vec3(0.0f, 1.0f, 0.0f));
    }

    static glm::vec3 Foot(const CharacterController& cc) { return cc.GetTransform().Position(); }

    /// Moves by walk * dt horizontally plus the game's gravity, count times.
    void Walk(CharacterController& cc, const glm::vec3& velocity, int count) {
        // The y of velocity is ignored; the vertical part is always the gravity step, which
        // presses the character onto the ground while it walks.
        for (int i = 0; i < count; ++i)
            cc.Move(glm::vec3(velocity.x * kDt, kGravityStep, velocity.z * kDt));
    }

    /// A heightfield ramp rising along +X from x = start at the given angle, flat before it.
    engine::HeightfieldCollider* Ramp(float degrees, float start, int samples = 61) {
        // Height gained per unit of x. The sample index serves as the x coordinate, and the shift
        // in z lets the tests walk along z = 0 inside the grid instead of on its edge.
        const float rise = std::tan(glm::radians(degrees));
        return Terrain(
            samples, [=](int x, int) { return std::max(0.0f, static_cast<float>(x) - start) * rise; },
            glm::vec3(0.0f, 0.0f, -30.0f));
    }
};

TEST_F(CharacterControllerTest, StandsOnFlatGround) {
    Ground(0.0f);
    CharacterController* cc = Character(glm::vec3(0.0f, 1.0f, 0.0f));
    // Being grounded is the outcome of a Move, so it is false before the first one.
    EXPECT_FALSE(cc->isGrounded());
    Walk(*cc, glm::vec3(0.0f), 10);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_TRUE(HasFlag(cc->collisionFlags(), CollisionFlags::Below));
    EXPECT_GE(Foot(*cc).y, 0.0f);
    EXPECT_LE(Foot(*cc).y, cc->SkinWidth() + 0.01f) << "rests on the ground, a skin above it";
    const glm::vec3 rest = Foot(*cc);
    // Fifty more downward pushes must leave the position exactly equal, not merely close; a tiny
    // drift per step would show here.
    Walk(*cc, glm::vec3(0.0f), 50);
    EXPECT_EQ(Foot(*cc), rest) << "standing still does not creep";
}

struct SlopeCase {
    const char* name;
    float degrees;
    // Whether the angle counts as walkable; it selects which set of bounds the test applies.
    bool climbs;
};

class SlopeTest : public CharacterControllerTest, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(SlopeTest, WalksUpWalkableSlopesOnly) {
    const SlopeCase& c = GetParam();
    engine::HeightfieldCollider* ramp = Ramp(c.degrees, 10.0f);
    CharacterController* cc = Character(glm::vec3(5.0f, 0.5f, 0.0f));
    // Settles the character on the flat part first: five steps can drop it 2 units, and it starts
    // only 0.5 up.
    Walk(*cc, glm::vec3(0.0f), 5);
    ASSERT_TRUE(cc->isGrounded());

    // 150 steps of 0.1 ask for 15 units, from x = 5 to 20, with the ramp beginning at 10.
    for (int i = 0; i < 150; ++i) {
        cc->Move(glm::vec3(5.0f * kDt, kGravityStep, 0.0f));
        const glm::vec3 foot = Foot(*cc);
        // The result is dereferenced unchecked, so the walk must stay over the grid.
        const float surface = *ramp->WorldHeightAt(foot.x, foot.z);
        ASSERT_GE(foot.y, surface - 0.02f) << "step " << i << ": into the slope";
        // A round bottom touches a slope off-centre, so the foot hangs above the surface below it
        // by r (1 / cos - 1): at 35 degrees that is 0.5 * 0.22, about 0.11, within the 0.25
        // allowed.
        if (c.climbs) {
            ASSERT_TRUE(cc->isGrounded()) << "step " << i;
            ASSERT_LE(foot.y, surface + 0.25f) << "step " << i << ": floating above the slope";
        }
    }
    const glm::vec3 foot = Foot(*cc);
    if (c.climbs) {
        EXPECT_GT(foot.x, 5.0f + 0.9f * 15.0f) << "kept most of its speed";
        EXPECT_GT(foot.y, 1.0f);
    } else {
        // On flat ground the walk would have reached x = 20; here it has to stay near the foot of
        // the ramp at 10.
        EXPECT_LT(foot.y, 0.6f) << "did not climb";
        EXPECT_LT(foot.x, 10.6f);
    }
}

// The last argument turns each case's name into the suffix of its test name, so the names must be
// unique and made of characters that are valid there.
INSTANTIATE_TEST_SUITE_P(
    Angles, SlopeTest,
    ::testing::Values(SlopeCase{"Gentle15", 15.0f, true}, SlopeCase{"Walkable35", 35.0f, true},
                      SlopeCase{"Steep60", 60.0f, false}, SlopeCase{"Cliff80", 80.0f, false}),
    [](const ::testing::TestParamInfo<SlopeCase>& info) { return std::string(info.param.name); });

TEST_F(CharacterControllerTest, StandingOnAWalkableSlopeDoesNotSlide) {
    Ramp(30.0f, 0.0f);
    // The surface at x = 20 is 20 * tan(30), about 11.5, so the character drops some 2.5 units
    // before it rests.
    CharacterController* cc = Character(glm::vec3(20.0f, 14.0f, 0.0f));
    Walk(*cc, glm::vec3(0.0f), 40);
    ASSERT_TRUE(cc->isGrounded());
    const glm::vec3 rest = Foot(*cc);
    // A hundred further steps let even a slight slide per step add up beyond the tolerance.
    Walk(*cc, glm::vec3(0.0f), 100);
    EXPECT_NEAR(Foot(*cc).x, rest.x, 1e-3f);
    EXPECT_NEAR(Foot(*cc).y, rest.y, 1e-3f);
}

TEST_F(CharacterControllerTest, WallStopsItAndItSlidesAlong) {
    Ground(0.0f);
    // Centred at 5.5 and 1 thick, so the face towards the character is at x = 5.
    Make("Wall", glm::vec3(5.5f, 2.0f, 0.0f))
        ->AddComponent<engine::BoxCollider>(physics, glm::vec3(1.0f, 4.0f, 40.0f));
    CharacterController* cc = Character(glm::vec3(0.0f, 0.1f, 0.0f));

    // Asks for 12 * 0.02 * 60 = 14.4 units, far more than the room before the wall, so the last
    // steps all push against it.
    Walk(*cc, glm::vec3(12.0f, 0.0f, 0.0f), 60);
    const glm::vec3 stopped = Foot(*cc);
    EXPECT_LE(stopped.x + cc->Radius(), 5.0f + 1e-3f) << "not into the wall";
    EXPECT_GT(stopped.x + cc->Radius(), 5.0f - cc->SkinWidth() - 0.05f) << "right up to it";
    EXPECT_TRUE(HasFlag(cc->collisionFlags(), CollisionFlags::Sides));
    EXPECT_TRUE(cc->isGrounded());

    // Pushing diagonally into the wall slides along it at the speed along the wall.
    Walk(*cc, glm::vec3(8.0f, 0.0f, 8.0f), 25);
    const glm::vec3 slid = Foot(*cc);
    EXPECT_LE(slid.x + cc->Radius(), 5.0f + 1e-3f);
    EXPECT_NEAR(slid.z - stopped.z, 8.0f * kDt * 25.0f, 0.2f);
    EXPECT_NEAR(slid.y, stopped.y, 1e-3f) << "sliding along a wall does not climb it";
}

TEST_F(CharacterControllerTest, ClimbsStepsUpToTheStepOffset) {
    Ground(0.0f);
    // Kerb and ledge both span x from 3 to 7, with tops at 0.2 and 0.8. They lie in separate
    // lanes, around z = 0 and z = 10, so that each character meets one of them.
    Make("Kerb", glm::vec3(5.0f, 0.1f, 0.0f))
        ->AddComponent<engine::BoxCollider>(physics, glm::vec3(4.0f, 0.2f, 8.0f));
    Make("Ledge", glm::vec3(5.0f, 0.4f, 10.0f))
        ->AddComponent<engine::BoxCollider>(physics, glm::vec3(4.0f, 0.8f, 10.0f));
    CharacterController* low = Character(glm::vec3(0.0f, 0.1f, 0.0f));
    CharacterController* high = Character(glm::vec3(0.0f, 0.1f, 10.0f));

    for (int i = 0; i < 60; ++i) {
        low->Move(glm::vec3(5.0f * kDt, kGravityStep, 0.0f));
        high->Move(glm::vec3(5.0f * kDt, kGravityStep, 0.0f));
    }
    // 60 steps of 0.1 end at x = 6, still on top of the kerb, so climbing cost no distance.
    EXPECT_NEAR(Foot(*low).x, 6.0f, 0.05f) << "walked on at full speed";
    EXPECT_NEAR(Foot(*low).y, 0.2f + low->SkinWidth(), 0.02f) << "on top of the kerb";
    EXPECT_TRUE(low->isGrounded());
    EXPECT_LT(Foot(*high).x + high->Radius(), 3.0f + 1e-3f) << "stopped by the ledge";
    EXPECT_LT(Foot(*high).y, 0.1f);
}

TEST_F(CharacterControllerTest, FallsOntoTheHeightfieldWithoutTunnelling) {
    // The ground stays between 0.6 and 3.4 high, well below the start at 30.
    auto hills = [](int x, int z) {
        return 2.0f + 0.8f * std::sin(0.3f * static_cast<float>(x)) +
               0.6f * std::cos(0.25f * static_cast<float>(z));
    };
    engine::HeightfieldCollider* terrain = Terrain(101, hills);
    CharacterController* cc = Character(glm::vec3(10.0f, 30.0f, 10.0f));

    // Latches at the first contact. From then on the character must stay grounded downhill too: it
    // advances 0.24 per step in x over slopes of at most 0.24, so the ground falls away by far
    // less than the 0.4 it is pushed down.
    bool landed = false;
    for (int i = 0; i < 300; ++i) {
        cc->Move(glm::vec3(12.0f * kDt, kGravityStep, 5.0f * kDt));
        const glm::vec3 foot = Foot(*cc);
        const float surface = *terrain->WorldHeightAt(foot.x, foot.z);
        ASSERT_GE(foot.y, surface - 0.02f) << "step " << i << " at " << foot.x << "," << foot.z;
        if (cc->isGrounded()) landed = true;
        if (landed) {
            ASSERT_TRUE(cc->isGrounded()) << "step " << i << ": lost the ground after landing";
            ASSERT_LE(foot.y, surface + 0.3f) << "step " << i;
        }
    }
    EXPECT_TRUE(landed);
    // The full walk is 0.24 * 300 = 72 units; 90 percent of it allows for what the hills cost.
    EXPECT_GT(Foot(*cc).x, 10.0f + 0.9f * 12.0f * kDt * 300.0f);
}

TEST_F(CharacterControllerTest, OneHugeMoveStillStopsAtTheSurface) {
    engine::HeightfieldCollider* terrain =
        Terrain(41, [](int x, int z) { return 0.1f * static_cast<float>(x + z); });
    struct Case {
        glm::vec3 start;
        glm::vec3 move;
    };
    // Each case is a single Move whose end point lies far below the terrain: the first goes from
    // 40 to -60 above ground that is 2 high. Testing only the end position would miss the surface.
    for (const Case c : {Case{{10.0f, 40.0f, 10.0f}, {0.0f, -100.0f, 0.0f}},
                         Case{{20.0f, 30.0f, 5.0f}, {9.0f, -60.0f, 12.0f}}}) {
        CharacterController* cc = Character(c.start);
        cc->Move(c.move);
        const glm::vec3 foot = Foot(*cc);
        const float surface = *terrain->WorldHeightAt(foot.x, foot.z);
        EXPECT_GE(foot.y, surface - 0.02f);
        EXPECT_LE(foot.y, surface + 0.3f);
        // Takes this character out of the scene before the next case adds its own.
        cc->Owner().SetActive(false);
    }
}

TEST_F(CharacterControllerTest, CeilingStopsARise) {
    Ground(0.0f);
    // Centred at 3.5 and 1 thick, so its underside is at 3. The capsule's top is the foot plus 2,
    // which leaves room to rise about 0.9 of the 5 asked for.
    Make("Ceiling", glm::vec3(0.0f, 3.5f, 0.0f))
        ->AddComponent<engine::BoxCollider>(physics, glm::vec3(10.0f, 1.0f, 10.0f));
    CharacterController* cc = Character(glm::vec3(0.0f, 0.1f, 0.0f));
    const CollisionFlags flags = cc->Move(glm::vec3(0.0f, 5.0f, 0.0f));
    EXPECT_TRUE(HasFlag(flags, CollisionFlags::Above));
    EXPECT_LE(Foot(*cc).y + 2.0f, 3.0f + 1e-3f);
    EXPECT_GT(Foot(*cc).y + 2.0f, 3.0f - cc->SkinWidth() - 0.05f);
    EXPECT_FALSE(cc->isGrounded());
}

TEST_F(CharacterControllerTest, TeleportMovesItAndQueriesSeeItThere) {
    engine::HeightfieldCollider* terrain =
        Terrain(81, [](int x, int) { return 0.05f * static_cast<float>(x); });
    CharacterController* cc = Character(glm::vec3(5.0f, 3.0f, 5.0f));
    Walk(*cc, glm::vec3(0.0f), 20);
    ASSERT_TRUE(cc->isGrounded());

    cc->SetPosition(glm::vec3(60.0f, 10.0f, 40.0f));
    EXPECT_EQ(Foot(*cc), glm::vec3(60.0f, 10.0f, 40.0f));
    std::array<engine::Collider*, 2> found{};
    // The probe sits at the middle of the teleported capsule, which spans y from 10 to 12. No
    // physics step runs in between, so SetPosition itself has to update what queries see. The
    // second query probes the old place, where the capsule must be gone.
    ASSERT_EQ(physics.OverlapSphereNonAlloc(glm::vec3(60.0f, 11.0f, 40.0f), 0.2f, found,
                                            PhysicsWorld::LayerBit(PhysicsWorld::kLayerPlayer)),
              1);
    EXPECT_EQ(found[0], cc);
    EXPECT_EQ(physics.OverlapSphereNonAlloc(glm::vec3(5.0f, 1.0f, 5.0f), 0.2f, found,
                                            PhysicsWorld::LayerBit(PhysicsWorld::kLayerPlayer)),
              0);

    // The ground at x = 60 is 3 high, so the drop of 7 takes about 18 of these 40 steps.
    Walk(*cc, glm::vec3(0.0f), 40);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(Foot(*cc).x, 60.0f, 1e-4f);
    EXPECT_NEAR(Foot(*cc).y, *terrain->WorldHeightAt(60.0f, 40.0f), 0.15f);
}

TEST_F(CharacterControllerTest, CollisionMaskDecidesWhatBlocksIt) {
    Ground(0.0f);
    // One creature in the lane of blocked and one in the lane of passes, so the mask is all that
    // separates the two cases.
    for (float z : {0.0f, -3.0f}) {
        Make("Creature", glm::vec3(3.0f, 1.0f, z), PhysicsWorld::kLayerCreature)
            ->AddComponent<engine::CapsuleCollider>(physics, 0.5f, 2.0f);
    }
    Make("Water", glm::vec3(3.0f, 1.0f, 4.0f), PhysicsWorld::kLayerWater)
        ->AddComponent<engine::BoxCollider>(physics, glm::vec3(1.0f, 2.0f, 1.0f))
        ->SetTrigger(true);
    CharacterController* blocked = Character(glm::vec3(0.0f, 0.1f, 0.0f));
    CharacterController* passes = Character(glm::vec3(0.0f, 0.1f, -3.0f));
    passes->SetCollisionMask(PhysicsWorld::kAllLayers &
                             ~PhysicsWorld::LayerBit(PhysicsWorld::kLayerCreature));
    CharacterController* wader = Character(glm::vec3(0.0f, 0.1f, 4.0f));
    // Without a mask of its own, the controller reports the one its layer has in the physics
    // world.
    EXPECT_EQ(blocked->CollisionMask(), physics.LayerCollisionMask(PhysicsWorld::kLayerPlayer));

    Walk(*blocked, glm::vec3(5.0f, 0.0f, 0.0f), 60);
    Walk(*passes, glm::vec3(5.0f, 0.0f, 0.0f), 60);
    Walk(*wader, glm::vec3(5.0f, 0.0f, 0.0f), 60);
    // The creature's axis is at x = 3 and both radii are 0.5, so the two capsules touch at x = 2.
    EXPECT_LT(Foot(*blocked).x, 2.0f + 1e-3f) << "the creature's capsule is in the way";
    EXPECT_NEAR(Foot(*passes).x, 6.0f, 1e-3f) << "its mask leaves out the creatures' layer";
    EXPECT_NEAR(Foot(*wader).x, 6.0f, 1e-3f) << "triggers never block";

    // Changes the matrix only; blocked is not told, yet its next moves pass the creature. From
    // just under 2 it walks another 6 units.
    physics.SetLayersCollide(PhysicsWorld::kLayerPlayer, PhysicsWorld::kLayerCreature, false);
    Walk(*blocked, glm::vec3(5.0f, 0.0f, 0.0f), 60);
    EXPECT_GT(Foot(*blocked).x, 6.0f) << "the default mask follows the collision matrix";
}

TEST_F(CharacterControllerTest, BodiesBumpIntoIt) {
    Ground(0.0f);
    CharacterController* cc = Character(glm::vec3(0.0f, 0.1f, 0.0f));
    Walk(*cc, glm::vec3(0.0f), 5);
    // A creature steering into the player every step, as a chase does.
    engine::RigidBody* ball = Ball(glm::vec3(-4.0f, 0.5f, 0.0f));
    for (int i = 0; i < 100; ++i) {
        // The x speed is set anew each step so that the ball keeps pushing after contact, while
        // its y speed is left to the simulation. Unhindered it would travel 12 units and end well
        // past the character.
        ball->SetVelocity(glm::vec3(6.0f, ball->velocity().y, 0.0f));
        Walk(*cc, glm::vec3(0.0f), 1);
        Steps(1);
    }
    EXPECT_LT(ball->Owner().GetTransform().Position().x, -0.9f) << "stopped at the capsule";
    EXPECT_NEAR(Foot(*cc).x, 0.0f, 1e-3f) << "the controller is not shoved by bodies";
    EXPECT_TRUE(cc->isGrounded());
}

TEST_F(CharacterControllerTest, PushedOutOfWhatItStartsInside) {
    Ground(0.0f);
    // The crate's near side is at x = 0.3 while the capsule reaches 0.5, an overlap of 0.2.
    GameObject* crate = Make("Crate", glm::vec3(0.8f, 1.0f, 0.0f));
    crate->AddComponent<engine::BoxCollider>(physics, glm::vec3(1.0f, 2.0f, 1.0f));
    CharacterController* cc = Character(glm::vec3(0.0f, 0.1f, 0.0f));
    // The move is straight down, so the sideways shift can only come from resolving the overlap.
    cc->Move(glm::vec3(0.0f, kGravityStep, 0.0f));
    EXPECT_LE(Foot(*cc).x + cc->Radius(), 0.3f + 1e-3f) << "out of the crate's side";
    Walk(*cc, glm::vec3(0.0f, 0.0f, 5.0f), 20);
    EXPECT_NEAR(Foot(*cc).z, 2.0f, 0.05f) << "free to move along it";
}

TEST_F(CharacterControllerTest, InactiveControllerDoesNotMove) {
    Ground(0.0f);
    CharacterController* cc = Character(glm::vec3(0.0f, 1.0f, 0.0f));
    // A disabled controller reports no contact and stays where it is, even though it hangs in the
    // air.
    cc->SetEnabled(false);
    EXPECT_EQ(cc->Move(glm::vec3(1.0f, 0.0f, 0.0f)), CollisionFlags::None);
    EXPECT_EQ(Foot(*cc), glm::vec3(0.0f, 1.0f, 0.0f));
}

}  // namespace
