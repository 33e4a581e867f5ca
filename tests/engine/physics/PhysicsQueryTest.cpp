/*
 * Checks the lookups of the physics world: layer names and masks, overlaps and rays against
 * spheres, boxes, capsules, planes and heightfields. A typical test places colliders, asks with a
 * layer mask, and compares the owners' names, which makes the order of the results visible.
 * Overlap results come nearest first by surface distance, with creation order breaking ties. A
 * moved transform or a changed layer reaches the queries only after a step or an explicit sync or
 * refresh, while enabling, activity and shape changes show at once.
 */
#include "PhysicsScene.h"

#include "engine/core/Log.h"

#include <glm/gtc/quaternion.hpp>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using engine::Collider;
using engine::GameObject;
using engine::PhysicsWorld;
using engine::QueryTriggers;
using engine::RaycastHit;
using testing_support::PhysicsScene;

constexpr int kWater = PhysicsWorld::kLayerWater;
constexpr int kPlayer = PhysicsWorld::kLayerPlayer;
constexpr int kGround = PhysicsWorld::kLayerGround;
constexpr int kCreature = PhysicsWorld::kLayerCreature;

// One bit per layer: Water, layer 4, gives 16. Masks for several layers are joined with |.
std::uint32_t Bit(int layer) {
    return PhysicsWorld::LayerBit(layer);
}

class PhysicsQueryTest : public PhysicsScene {
  protected:
    // Make sets the layer and the position before the collider is added. The order matters for the
    // layer, which a collider reads when it is created.
    engine::SphereCollider* Sphere(const std::string& name, const glm::vec3& position, float radius,
                                   int layer) {
        return Make(name, position, layer)->AddComponent<engine::SphereCollider>(physics, radius);
    }

    // Runs the overlap into a buffer of exactly bufferSize slots and returns the owners' names in
    // the order the query gave them. Only the first count slots are read, since the rest are still
    // null. A size of 0 passes an empty span and has to give no names.
    std::vector<std::string> Overlap(const glm::vec3& center, float radius, std::size_t bufferSize,
                                     std::uint32_t mask = PhysicsWorld::kAllLayers,
                                     QueryTriggers triggers = QueryTriggers::Collide) {
        std::vector<Collider*> buffer(bufferSize, nullptr);
        const int count = physics.OverlapSphereNonAlloc(center, radius, buffer, mask, triggers);
        EXPECT_LE(count, static_cast<int>(bufferSize));
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i)
            names.push_back(buffer[static_cast<std::size_t>(i)]->Owner().Name());
        return names;
    }

    using Names = std::vector<std::string>;
};

TEST(PhysicsLayerNames, NamedLayersBothWays) {
    const std::pair<const char*, int> named[] = {
        {"Default", 0}, {"Water", 4}, {"Player", 9}, {"Ground", 10}, {"Creature", 11}};
    for (const auto& [name, layer] : named) {
        EXPECT_EQ(PhysicsWorld::LayerFromName(name), layer) << name;
        EXPECT_EQ(PhysicsWorld::LayerName(layer), name);
    }
    EXPECT_EQ(PhysicsWorld::LayerFromName("player"), std::nullopt) << "names are case-sensitive";
    EXPECT_EQ(PhysicsWorld::LayerFromName(""), std::nullopt);
    // A layer without a name gives an empty string, whereas an unknown name in the other direction
    // gives an empty optional.
    EXPECT_EQ(PhysicsWorld::LayerName(3), "");
    // Layer 4 gives 16 and layer 10 gives 1024, together 1040: the water and ground mask that the
    // drink ray uses.
    EXPECT_EQ(PhysicsWorld::LayerBit(4) | PhysicsWorld::LayerBit(10), 1040u);
}

TEST(PhysicsLayerMatrix, DefaultsToAllAndStaysSymmetric) {
    PhysicsWorld physics;
    EXPECT_EQ(physics.LayerCollisionMask(kPlayer), PhysicsWorld::kAllLayers);
    // The pair has no order: it is set as (Player, Water) and has to read the same both ways, with
    // one bit cleared in the mask and the others untouched.
    physics.SetLayersCollide(kPlayer, kWater, false);
    EXPECT_FALSE(physics.LayersCollide(kWater, kPlayer));
    EXPECT_FALSE(physics.LayersCollide(kPlayer, kWater));
    EXPECT_TRUE(physics.LayersCollide(kPlayer, kGround));
    EXPECT_EQ(physics.LayerCollisionMask(kPlayer), ~Bit(kWater));

    engine::LogCapture log;
    // A 32-bit mask has layers 0 to 31, so 32 is the first number out of range. The call is
    // refused with a warning and the mask stays as it was.
    physics.SetLayersCollide(kPlayer, 32, false);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "PHYSICS: layer pair (9, 32)"));
    EXPECT_EQ(physics.LayerCollisionMask(kPlayer), ~Bit(kWater));
}

TEST_F(PhysicsQueryTest, OverlapKeepsToTheLayerMask) {
    Sphere("Player", glm::vec3(0.0f), 0.5f, kPlayer);
    Sphere("Creature", glm::vec3(0.5f, 0.0f, 0.0f), 0.5f, kCreature);
    Ground(0.0f);

    EXPECT_EQ(Overlap(glm::vec3(0.0f), 1.0f, 5, Bit(kCreature)), Names{"Creature"});
    EXPECT_EQ(Overlap(glm::vec3(0.0f), 1.0f, 5, Bit(kPlayer)), Names{"Player"});
    // The player's sphere contains the query centre and the creature's surface just touches it, so
    // both are at distance 0 and creation order puts the player first.
    EXPECT_EQ(Overlap(glm::vec3(0.0f), 1.0f, 5, Bit(kPlayer) | Bit(kCreature)),
              (Names{"Player", "Creature"}));
    EXPECT_EQ(Overlap(glm::vec3(0.0f), 1.0f, 5, Bit(kWater)), Names{});
    // Without a mask the ground counts too, because its top face at y = 0 passes through the query
    // centre.
    EXPECT_EQ(Overlap(glm::vec3(0.0f), 1.0f, 5).size(), 3u);
}

TEST_F(PhysicsQueryTest, OverlapReturnsAtMostTheBufferNearestFirst) {
    // Six creatures at distances 6, 1, 4, 2, 5, 3, created in that order.
    const float distances[] = {6.0f, 1.0f, 4.0f, 2.0f, 5.0f, 3.0f};
    // With a radius of 0.25 the surfaces lie from 0.75 to 5.75 away, all within the query radius
    // of 7. Keeping simply the first five created would take D6 and lose D3, so the expected list
    // shows that the nearest are chosen before the buffer limit applies.
    for (float d : distances)
        Sphere("D" + std::to_string(static_cast<int>(d)), glm::vec3(d, 0.0f, 0.0f), 0.25f, kCreature);

    const Names nearestFive{"D1", "D2", "D3", "D4", "D5"};
    EXPECT_EQ(Overlap(glm::vec3(0.0f), 7.0f, 5, Bit(kCreature)), nearestFive);
    EXPECT_EQ(Overlap(glm::vec3(0.0f), 7.0f, 5, Bit(kCreature)), nearestFive) << "the same answer every time";
    EXPECT_EQ(Overlap(glm::vec3(0.0f), 7.0f, 2, Bit(kCreature)), (Names{"D1", "D2"}));
    EXPECT_EQ(Overlap(glm::vec3(0.0f), 7.0f, 0, Bit(kCreature)), Names{});
    // With more room than colliders the count is the number found, not the size of the buffer.
    EXPECT_EQ(Overlap(glm::vec3(0.0f), 7.0f, 8, Bit(kCreature)).size(), 6u);
}

TEST_F(PhysicsQueryTest, EquallyNearCollidersComeInCreationOrder) {
    Sphere("First", glm::vec3(0.0f, 0.0f, 2.0f), 0.5f, kCreature);
    Sphere("Second", glm::vec3(2.0f, 0.0f, 0.0f), 0.5f, kCreature);
    Sphere("Third", glm::vec3(0.0f, 0.0f, -2.0f), 0.5f, kCreature);
    // Each surface is 2 - 0.5 = 1.5 from the centre, so distance cannot rank them and creation
    // order has to.
    EXPECT_EQ(Overlap(glm::vec3(0.0f), 3.0f, 5), (Names{"First", "Second", "Third"}));
    // All three contain the centre: surface distance 0 for each.
    EXPECT_EQ(Overlap(glm::vec3(0.0f), 3.0f, 5), Overlap(glm::vec3(0.0f), 3.0f, 5));
}

TEST_F(PhysicsQueryTest, OverlapTestsTheShapeNotItsCentreOrBounds) {
    // A long box whose centre is 6 units away but whose near end is 1.5 units away.
    Make("LongBox", glm::vec3(6.0f, 0.0f, 0.0f), kCreature)
        ->AddComponent<engine::BoxCollider>(physics, glm::vec3(9.0f, 1.0f, 1.0f));
    // The box is 9 long around x = 6, so it spans x = 1.5 to 10.5. A radius of 2 reaches the near
    // face, and a radius of 1.4 stops 0.1 short of it.
    EXPECT_EQ(Overlap(glm::vec3(0.0f), 2.0f, 5), Names{"LongBox"});
    EXPECT_EQ(Overlap(glm::vec3(0.0f), 1.4f, 5), Names{});

    // A box turned 45 degrees: its bounds reach the query sphere, its faces do not.
    GameObject* turned = Make("Turned", glm::vec3(0.0f, 0.0f, 20.0f), kCreature);
    turned->GetTransform().SetEulerAngles(glm::vec3(0.0f, 45.0f, 0.0f));
    turned->AddComponent<engine::BoxCollider>(physics, glm::vec3(2.0f, 2.0f, 2.0f));
    // Relative to the box centre the point is (1.2, 1.2) in x and z. The bounds reach 1.414, but
    // the turned face lies where x + z = 1.414, so the point is (2.4 - 1.414) / 1.414, about 0.7,
    // outside the face and beyond the radius of 0.3.
    const glm::vec3 nearBoundsCorner(1.2f, 0.0f, 21.2f);  // inside the bounds, outside the box
    EXPECT_EQ(Overlap(nearBoundsCorner, 0.3f, 5), Names{});
    // The corner is at z = 20 + 1.414 = 21.414, about 0.19 from the query centre and so within
    // 0.3.
    EXPECT_EQ(Overlap(glm::vec3(0.0f, 0.0f, 21.6f), 0.3f, 5), Names{"Turned"})
        << "the rotated corner along +Z";

    // A capsule is found by its side, not by its centre.
    Make("Capsule", glm::vec3(0.0f, 0.0f, -20.0f), kCreature)
        ->AddComponent<engine::CapsuleCollider>(physics, 0.5f, 6.0f);
    // The height of 6 includes both caps, so the axis of the straight part spans y = -2.5 to 2.5.
    // At y = 2.4 the side is 0.8 - 0.5 = 0.3 away, within 0.35. At y = 2.9 the nearest axis point
    // is the end at 2.5, which gives 0.894 - 0.5, about 0.39, and a miss.
    EXPECT_EQ(Overlap(glm::vec3(0.8f, 2.4f, -20.0f), 0.35f, 5), Names{"Capsule"});
    EXPECT_EQ(Overlap(glm::vec3(0.8f, 2.9f, -20.0f), 0.35f, 5), Names{}) << "beyond the rounded top";
}

TEST_F(PhysicsQueryTest, EachColliderOfABodyIsItsOwnResult) {
    GameObject* animal = Make("Animal", glm::vec3(0.0f, 0.0f, 0.0f), kCreature);
    animal->AddComponent<engine::SphereCollider>(physics, 0.5f, glm::vec3(0.0f, 0.0f, 1.0f));
    animal->AddComponent<engine::SphereCollider>(physics, 0.5f, glm::vec3(0.0f, 0.0f, -1.0f));
    auto* body = animal->AddComponent<engine::RigidBody>(physics, 1.0f);
    // Without gravity the step leaves both spheres at z = 1 and z = -1, where the queries below
    // expect them.
    body->SetUseGravity(false);
    physics.Step(PhysicsWorld::kFixedDt);

    std::array<Collider*, 5> buffer{};
    ASSERT_EQ(physics.OverlapSphereNonAlloc(glm::vec3(0.0f, 0.0f, 0.0f), 1.0f, buffer, Bit(kCreature)), 2);
    EXPECT_NE(buffer[0], buffer[1]);
    EXPECT_EQ(buffer[0]->AttachedRigidBody(), body);
    EXPECT_EQ(&buffer[1]->Owner(), animal);
    // The front sphere's surface touches z = 1.5, while the rear one ends at z = -0.5, 2 units
    // away and far beyond the radius of 0.6.
    ASSERT_EQ(physics.OverlapSphereNonAlloc(glm::vec3(0.0f, 0.0f, 1.5f), 0.6f, buffer, Bit(kCreature)), 1);
    EXPECT_EQ(buffer[0]->Center().z, 1.0f) << "only the front sphere";

    RaycastHit hit;
    // Straight down at z = -1 the ray passes only through the rear sphere, as the front one begins
    // at z = 0.5.
    ASSERT_TRUE(physics.Raycast(glm::vec3(0.0f, 5.0f, -1.0f), glm::vec3(0.0f, -1.0f, 0.0f), 10.0f,
                                Bit(kCreature), &hit));
    EXPECT_EQ(hit.collider->Center().z, -1.0f) << "the ray reports the child it hit";
}

TEST_F(PhysicsQueryTest, TriggersAreFoundUnlessIgnored) {
    Sphere("Trigger", glm::vec3(0.0f), 1.0f, kWater)->SetTrigger(true);
    EXPECT_EQ(Overlap(glm::vec3(0.0f), 0.5f, 5), Names{"Trigger"});
    // The same overlap with triggers ignored loses its only candidate, although the layer mask
    // still admits it.
    EXPECT_EQ(Overlap(glm::vec3(0.0f), 0.5f, 5, PhysicsWorld::kAllLayers, QueryTriggers::Ignore), Names{});
    EXPECT_TRUE(physics.Raycast(glm::vec3(0.0f, 5.0f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), 10.0f, Bit(kWater),
                                nullptr));
    EXPECT_FALSE(physics.Raycast(glm::vec3(0.0f, 5.0f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), 10.0f,
                                 Bit(kWater), nullptr, QueryTriggers::Ignore));
}

TEST_F(PhysicsQueryTest, DisabledOrInactiveCollidersAreNotFound) {
    engine::SphereCollider* sphere = Sphere("Sphere", glm::vec3(0.0f), 0.5f, kCreature);
    // No step is taken in this test, so each change has to show in the very next query.
    sphere->SetEnabled(false);
    EXPECT_EQ(Overlap(glm::vec3(0.0f), 1.0f, 5), Names{});
    sphere->SetEnabled(true);
    EXPECT_EQ(Overlap(glm::vec3(0.0f), 1.0f, 5), Names{"Sphere"});
    // The collider itself is still enabled here: an inactive owner is enough to hide it.
    sphere->Owner().SetActive(false);
    EXPECT_EQ(Overlap(glm::vec3(0.0f), 1.0f, 5), Names{});
    EXPECT_FALSE(physics.CheckSphere(glm::vec3(0.0f), 1.0f));
}

TEST_F(PhysicsQueryTest, DestroyedObjectsLeaveTheQueries) {
    Sphere("Gone", glm::vec3(0.0f), 0.5f, kCreature);
    GameObject* body = &Ball(glm::vec3(0.2f, 0.0f, 0.0f), 0.5f, 1.0f, kCreature)->Owner();
    EXPECT_EQ(Overlap(glm::vec3(0.0f), 1.0f, 5).size(), 2u);
    // Root(0) is "Gone", the first object made in the scene. The queries are checked only after
    // FlushDestroyed, which completes both removals.
    scene.Destroy(scene.Root(0));
    scene.Destroy(body);
    scene.FlushDestroyed();
    EXPECT_EQ(Overlap(glm::vec3(0.0f), 1.0f, 5), Names{});
    EXPECT_EQ(physics.ObjectCount(), 0);
    // This step has no check of its own. It would be the first to use a reference that the world
    // had kept to a destroyed object.
    physics.Step(PhysicsWorld::kFixedDt);
}

TEST_F(PhysicsQueryTest, ChangedLayerIsPickedUpByRefreshLayer) {
    engine::SphereCollider* sphere = Sphere("Recruit", glm::vec3(0.0f), 0.5f, kCreature);
    EXPECT_EQ(Overlap(glm::vec3(0.0f), 1.0f, 5, Bit(kCreature)), Names{"Recruit"});
    // Changing the object's layer does not tell the collider, so the world goes on filtering by
    // the old layer until RefreshLayer or the next step.
    sphere->Owner().SetLayer(kPlayer);
    EXPECT_EQ(sphere->Layer(), kCreature) << "read when the collider was created";
    sphere->RefreshLayer();
    EXPECT_EQ(sphere->Layer(), kPlayer);
    EXPECT_EQ(Overlap(glm::vec3(0.0f), 1.0f, 5, Bit(kCreature)), Names{});
    EXPECT_EQ(Overlap(glm::vec3(0.0f), 1.0f, 5, Bit(kPlayer)), Names{"Recruit"});

    // A step picks up a change by itself, for bodies too.
    engine::RigidBody* body = Ball(glm::vec3(10.0f, 0.0f, 0.0f), 0.5f, 1.0f, kCreature);
    body->SetUseGravity(false);
    body->Owner().SetLayer(kPlayer);
    physics.Step(PhysicsWorld::kFixedDt);
    EXPECT_EQ(Overlap(glm::vec3(10.0f, 0.0f, 0.0f), 1.0f, 5, Bit(kPlayer)), Names{"Ball"});
}

TEST_F(PhysicsQueryTest, MovedStaticColliderIsFoundWhereItIsAfterAStep) {
    engine::SphereCollider* sphere = Sphere("Moved", glm::vec3(0.0f), 0.5f, kCreature);
    EXPECT_EQ(Overlap(glm::vec3(0.0f), 0.6f, 5).size(), 1u);
    // A collider without a body is static, yet its transform may still move. The step has to carry
    // it over and leave nothing behind at the old place, which the query at the origin shows.
    sphere->GetTransform().SetPosition(glm::vec3(8.0f, 0.0f, 0.0f));
    physics.Step(PhysicsWorld::kFixedDt);
    EXPECT_EQ(Overlap(glm::vec3(0.0f), 0.6f, 5).size(), 0u);
    EXPECT_EQ(Overlap(glm::vec3(8.0f, 0.0f, 0.0f), 0.6f, 5).size(), 1u);
    sphere->GetTransform().SetPosition(glm::vec3(-8.0f, 0.0f, 0.0f));
    // SyncTransforms brings the moved transform to the queries without a step.
    physics.SyncTransforms();
    EXPECT_EQ(Overlap(glm::vec3(-8.0f, 0.0f, 0.0f), 0.6f, 5).size(), 1u);
}

TEST_F(PhysicsQueryTest, ResizedColliderIsQueriedWithItsNewShape) {
    engine::SphereCollider* sphere = Sphere("Grows", glm::vec3(0.0f), 0.5f, kCreature);
    EXPECT_EQ(Overlap(glm::vec3(2.0f, 0.0f, 0.0f), 0.5f, 5).size(), 0u);
    // The query sphere starts at x = 1.5. A radius of 0.5 ends short of it, and 1.6 overlaps it by
    // 0.1. Moving the centre to x = -3 afterwards puts the surface at -1.4, out of reach again,
    // and neither change needs a step.
    sphere->SetRadius(1.6f);
    EXPECT_EQ(Overlap(glm::vec3(2.0f, 0.0f, 0.0f), 0.5f, 5).size(), 1u);
    sphere->SetCenter(glm::vec3(-3.0f, 0.0f, 0.0f));
    EXPECT_EQ(Overlap(glm::vec3(2.0f, 0.0f, 0.0f), 0.5f, 5).size(), 0u);
}

// A bumpy terrain: heights differ at every sample, so a wrong mapping of samples shows.
float Bumps(int x, int z) {
    return 3.0f + 2.0f * std::sin(0.7f * static_cast<float>(x)) +
           1.5f * std::cos(0.45f * static_cast<float>(z)) + 0.01f * static_cast<float>(x * z);
}

TEST_F(PhysicsQueryTest, RayDownOnTheHeightfieldFindsItsHeight) {
    const glm::vec3 position(-20.0f, 1.0f, 10.0f);
    const float cell = 2.0f;
    engine::HeightfieldCollider* terrain = Terrain(17, Bumps, position, cell);
    const glm::vec3 down(0.0f, -1.0f, 0.0f);

    struct Sample {
        int x, z;
    };
    for (const Sample s :
         {Sample{0, 0}, Sample{3, 7}, Sample{15, 2}, Sample{8, 15}, Sample{15, 15}, Sample{11, 5}}) {
        // The object's position is the grid's corner, sample (0, 0), not its middle. Sample (3, 7)
        // therefore lies at x = -20 + 2 * 3 = -14 and z = 10 + 2 * 7 = 24.
        const float worldX = position.x + cell * static_cast<float>(s.x);
        const float worldZ = position.z + cell * static_cast<float>(s.z);
        RaycastHit hit;
        ASSERT_TRUE(physics.Raycast(glm::vec3(worldX, 50.0f, worldZ), down, 100.0f, Bit(kGround), &hit))
            << s.x << "," << s.z;
        EXPECT_NEAR(hit.point.y, position.y + Bumps(s.x, s.z), 1e-3f) << "sample " << s.x << "," << s.z;
        // The ray starts at y = 50 and points straight down, so its length is simply the drop to
        // the hit point.
        EXPECT_NEAR(hit.distance, 50.0f - hit.point.y, 1e-3f);
        EXPECT_EQ(hit.collider, terrain);
        EXPECT_GT(hit.normal.y, 0.0f) << "the normal faces the ray";
        EXPECT_NEAR(glm::length(hit.normal), 1.0f, 1e-4f);
    }
    // Between samples: on the collision triangles, as WorldHeightAt says.
    for (const glm::vec2 p : {glm::vec2(-18.7f, 12.9f), glm::vec2(-5.2f, 25.3f), glm::vec2(3.1f, 33.9f),
                              glm::vec2(-11.0f, 19.5f), glm::vec2(-13.5f, 10.5f)}) {
        RaycastHit hit;
        ASSERT_TRUE(physics.Raycast(glm::vec3(p.x, 50.0f, p.y), down, 100.0f, Bit(kGround), &hit));
        // The ray and the height lookup have to split each cell into the same two triangles. With
        // different diagonals they would agree at the samples but not between them.
        const std::optional<float> expected = terrain->WorldHeightAt(p.x, p.y);
        ASSERT_TRUE(expected.has_value());
        EXPECT_NEAR(hit.point.y, *expected, 1e-3f) << p.x << "," << p.y;
    }
    // Just outside the grid the lookup gives no value instead of extending the edge height.
    EXPECT_FALSE(terrain->WorldHeightAt(position.x - 0.1f, position.z).has_value());
    EXPECT_FALSE(
        physics.Raycast(glm::vec3(position.x - 1.0f, 50.0f, position.z), down, 100.0f, Bit(kGround), nullptr))
        << "beyond the grid";
}

TEST_F(PhysicsQueryTest, RayOnAPlanarSlopeIsExactInsideCells) {
    // A plane tilted along both axes: any triangulation gives the same surface.
    auto slope = [](int x, int z) { return 0.5f * static_cast<float>(x) - 0.25f * static_cast<float>(z); };
    // With the grid at the origin and cells of 1 unit, sample indices equal world coordinates, so
    // the formula can be applied directly to the ray's x and z. At (3.3, 7.9) it gives 1.65 -
    // 1.975 = -0.325.
    Terrain(11, slope);
    for (const glm::vec2 p : {glm::vec2(0.5f, 0.5f), glm::vec2(3.3f, 7.9f), glm::vec2(9.99f, 0.01f)}) {
        RaycastHit hit;
        ASSERT_TRUE(physics.Raycast(glm::vec3(p.x, 20.0f, p.y), glm::vec3(0.0f, -1.0f, 0.0f), 40.0f,
                                    Bit(kGround), &hit));
        EXPECT_NEAR(hit.point.y, 0.5f * p.x - 0.25f * p.y, 1e-3f);
        // A surface y = 0.5x - 0.25z has the upward normal (-0.5, 1, 0.25): the two slopes
        // negated, with 1 for y.
        const glm::vec3 expectedNormal = glm::normalize(glm::vec3(-0.5f, 1.0f, 0.25f));
        EXPECT_NEAR(glm::dot(hit.normal, expectedNormal), 1.0f, 1e-4f);
    }
}

TEST_F(PhysicsQueryTest, RayRespectsMaxDistance) {
    Terrain(9, [](int, int) { return 2.0f; });
    // The origin is 0.8 above the flat surface at y = 2, so a reach of 0.75 falls short and 0.85
    // is enough.
    const glm::vec3 origin(4.0f, 2.8f, 4.0f);
    const glm::vec3 down(0.0f, -1.0f, 0.0f);
    EXPECT_FALSE(physics.Raycast(origin, down, 0.75f, Bit(kGround), nullptr));
    RaycastHit hit;
    EXPECT_TRUE(physics.Raycast(origin, down, 0.85f, Bit(kGround), &hit));
    EXPECT_NEAR(hit.distance, 0.8f, 1e-4f);
    // A zero length and a zero direction both count as a miss.
    EXPECT_FALSE(physics.Raycast(origin, down, 0.0f, Bit(kGround), nullptr));
    EXPECT_FALSE(physics.Raycast(origin, glm::vec3(0.0f), 10.0f, Bit(kGround), nullptr));
    // The reach and the reported distance are in world units, not multiples of the direction: with
    // a vector of length 5 the hit is still at 0.8, not 0.16.
    EXPECT_TRUE(physics.Raycast(origin, glm::vec3(0.0f, -5.0f, 0.0f), 0.85f, Bit(kGround), &hit))
        << "the direction need not be unit length";
    EXPECT_NEAR(hit.distance, 0.8f, 1e-4f);
}

TEST_F(PhysicsQueryTest, DrinkRayTellsWaterFromTerrain) {
    // Shallow water over low ground: the first hit with mask 1040 is the water surface.
    Terrain(21, [](int x, int) { return x < 10 ? 0.0f : 3.0f; });
    GameObject* water = Make("Water", glm::vec3(0.0f, 1.0f, 0.0f), kWater);
    water->AddComponent<engine::PlaneCollider>(physics)->SetTrigger(true);
    const glm::vec3 down(0.0f, -1.0f, 0.0f);
    const std::uint32_t drinkMask = Bit(kWater) | Bit(kGround);

    RaycastHit hit;
    // From y = 2.5 the ray reaches down to 0.5, which meets the water at 1 but not the ground at
    // 0.
    ASSERT_TRUE(physics.Raycast(glm::vec3(4.0f, 2.5f, 4.0f), down, 2.0f, drinkMask, &hit));
    EXPECT_EQ(hit.collider->Owner().Name(), "Water");
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-4f);
    // From y = 4.5 the ray ends at 2.5: it meets the high ground at 3 and never gets to the plane
    // at 1.
    ASSERT_TRUE(physics.Raycast(glm::vec3(15.0f, 4.5f, 4.0f), down, 2.0f, drinkMask, &hit));
    EXPECT_TRUE(hit.collider->Owner().CompareTag("Terrain"));
    // The ray covers y = 1.5 to 0.7 and so crosses the surface. The one over land covers 3.5 to
    // 2.7 and stays above it; with the ground masked out, only its short reach keeps it from
    // hitting the plane.
    EXPECT_TRUE(physics.Raycast(glm::vec3(4.0f, 1.5f, 4.0f), down, 0.8f, Bit(kWater), nullptr)) << "in water";
    EXPECT_FALSE(physics.Raycast(glm::vec3(15.0f, 3.5f, 4.0f), down, 0.8f, Bit(kWater), nullptr))
        << "on land";
    // The plane is a half-space: a sphere under the surface is in the water.
    EXPECT_TRUE(physics.CheckSphere(glm::vec3(4.0f, -3.0f, 4.0f), 0.1f, Bit(kWater)));
}

TEST_F(PhysicsQueryTest, RayFindsTheClosestAndRaycastAllFindsEachInOrder) {
    // Far is created before Near, so returning the first collider made would give the wrong
    // answer. The nearer player is left out of the first ray by its mask.
    Sphere("Far", glm::vec3(0.0f, 0.0f, 10.0f), 1.0f, kCreature);
    Sphere("Near", glm::vec3(0.0f, 0.0f, 4.0f), 1.0f, kCreature);
    Sphere("Player", glm::vec3(0.0f, 0.0f, 2.0f), 0.5f, kPlayer);
    Ground(-1.0f);

    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f), 50.0f, Bit(kCreature), &hit));
    EXPECT_EQ(hit.collider->Owner().Name(), "Near");
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 3.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);

    std::array<RaycastHit, 8> hits{};
    // The hits lie at 2 - 0.5 = 1.5, 4 - 1 = 3 and 10 - 1 = 9, which is neither creation order nor
    // its reverse.
    const int count = physics.RaycastAll(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f), 50.0f, hits,
                                         Bit(kCreature) | Bit(kPlayer));
    ASSERT_EQ(count, 3);
    EXPECT_EQ(hits[0].collider->Owner().Name(), "Player");
    EXPECT_EQ(hits[1].collider->Owner().Name(), "Near");
    EXPECT_EQ(hits[2].collider->Owner().Name(), "Far");
    EXPECT_NEAR(hits[2].distance, 9.0f, 1e-3f);
    // With room for two the nearest two are kept, and the count is the number written, not the
    // three that the ray crosses.
    EXPECT_EQ(physics.RaycastAll(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f), 50.0f,
                                 std::span(hits).first(2), Bit(kCreature) | Bit(kPlayer)),
              2);
    EXPECT_EQ(hits[1].collider->Owner().Name(), "Near");
}

TEST_F(PhysicsQueryTest, OverlapFindsTheHeightfieldNearItsSurface) {
    Terrain(9, [](int, int) { return 1.0f; });
    // The lowest point of the sphere is at y = 0.9, below the surface at 1. Raised to 1.6 its
    // lowest point is 1.1, clear of it.
    EXPECT_TRUE(physics.CheckSphere(glm::vec3(4.0f, 1.4f, 4.0f), 0.5f, Bit(kGround)));
    EXPECT_FALSE(physics.CheckSphere(glm::vec3(4.0f, 1.6f, 4.0f), 0.5f, Bit(kGround)));
    EXPECT_FALSE(physics.CheckSphere(glm::vec3(4.0f, 1.4f, 4.0f), 0.5f, Bit(kCreature)));
}

TEST_F(PhysicsQueryTest, BadHeightfieldIsLoggedAndTakesNoPart) {
    engine::LogCapture log;
    GameObject* object = Make("Broken", glm::vec3(0.0f), kGround);
    // A 4 x 4 grid needs 16 heights and gets 10. The component is still created and returned, but
    // it reports itself invalid, and rays, height lookups and steps have to cope with it.
    auto* broken =
        object->AddComponent<engine::HeightfieldCollider>(physics, 4, 4, std::vector<float>(10, 0.0f), 1.0f);
    EXPECT_FALSE(broken->IsValid());
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error, "PHYSICS: heightfield of 4 x 4 samples with 10 heights"));
    EXPECT_FALSE(physics.Raycast(glm::vec3(1.0f, 5.0f, 1.0f), glm::vec3(0.0f, -1.0f, 0.0f), 10.0f,
                                 Bit(kGround), nullptr));
    EXPECT_FALSE(broken->LocalHeightAt(1.0f, 1.0f).has_value());
    physics.Step(PhysicsWorld::kFixedDt);
}

}  // namespace
