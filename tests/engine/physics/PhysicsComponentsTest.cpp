/*
 * Loads a JSON prefab that describes an object tree with colliders, rigid bodies and a character
 * controller, builds it in a scene, and checks that the field values reach the components and that
 * the layer names filter physics queries. The fixture registers the physics component types
 * against its own world, so the built components live in the world that the test steps and
 * queries. Order matters: the layer resolver is set before the text is loaded, and a step runs
 * before the overlaps and the ray.
 */
#include "PhysicsScene.h"
#include "WorldFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/PrefabLibrary.h"
#include "engine/resources/Resources.h"

#include <array>

namespace {

using engine::PhysicsWorld;

const char* const kCreature = R"({
  "name": "Raptor",
  "layer": "Creature",
  "transform": {"position": [0, 5, 0]},
  "components": [
    {"type": "CapsuleCollider", "fields": {"radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]}},
    {"type": "RigidBody", "fields": {"mass": 30, "freezeRotationX": true, "freezeRotationZ": true, "drag": 0.1}},
    {"type": "SphereCollider", "fields": {"radius": 2, "isTrigger": true, "wings": 2}}
  ],
  "children": [
    {"name": "Player", "layer": "Player", "transform": {"position": [10, 0, 0]}, "components": [
      {"type": "CharacterController", "fields": {"radius": 0.6, "height": 2.4, "center": [0, 1.2, 0],
                                                 "slopeLimit": 50, "stepOffset": 0.4, "skinWidth": 0.05}}]},
    {"name": "Water", "layer": "Water", "components": [{"type": "PlaneCollider", "fields": {"isTrigger": true}}]},
    {"name": "Crate", "transform": {"position": [-10, 0, 0]}, "components": [
      {"type": "BoxCollider", "fields": {"size": [2, 1, 3]}},
      {"type": "RigidBody", "fields": {"isKinematic": true, "useGravity": false}}]}
  ]
})";

class PhysicsComponentsTest : public testing_support::PhysicsScene {
  protected:
    // Binds the component types to the inherited world. It has to happen before a prefab is
    // instantiated, and registry, a member, is already constructed when this body runs.
    PhysicsComponentsTest() { engine::RegisterPhysicsComponents(registry, physics); }

    // Members are constructed in this order and destroyed in reverse: resources needs the path of
    // root, and library needs both resources and registry, so each stands after what it uses.
    testing_support::TempDir root;
    engine::Resources resources{root.Path()};
    engine::ComponentRegistry registry;
    engine::PrefabLibrary library{resources, registry};
};

TEST_F(PhysicsComponentsTest, PrefabsBuildCollidersBodiesAndControllersFromTheirFields) {
    engine::LogCapture log;
    library.SetLayerResolver(&PhysicsWorld::LayerFromName);
    auto prefab = library.LoadFromText("Creature/Raptor", kCreature);
    ASSERT_NE(prefab, nullptr);
    engine::GameObject* raptor = library.Instantiate(*prefab, scene);
    ASSERT_NE(raptor, nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "wings")) << "unknown keys are reported";

    auto* capsule = raptor->GetComponent<engine::CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    EXPECT_FLOAT_EQ(capsule->Radius(), 0.4f);
    EXPECT_FLOAT_EQ(capsule->Height(), 1.8f);
    EXPECT_EQ(capsule->Center(), glm::vec3(0.0f, 0.9f, 0.0f));
    auto* body = raptor->GetComponent<engine::RigidBody>();
    EXPECT_FLOAT_EQ(body->Mass(), 30.0f);
    // The indices 0, 1 and 2 are x, y and z. The text freezes x and z and does not mention y, so y
    // has to stay free.
    EXPECT_TRUE(body->IsRotationFrozen(0));
    EXPECT_FALSE(body->IsRotationFrozen(1));
    EXPECT_TRUE(body->IsRotationFrozen(2));
    EXPECT_TRUE(raptor->GetComponent<engine::SphereCollider>()->IsTrigger());

    auto* cc = raptor->Find("Player")->GetComponent<engine::CharacterController>();
    ASSERT_NE(cc, nullptr);
    EXPECT_FLOAT_EQ(cc->Radius(), 0.6f);
    EXPECT_FLOAT_EQ(cc->SlopeLimit(), 50.0f);
    EXPECT_FLOAT_EQ(cc->StepOffset(), 0.4f);
    EXPECT_FLOAT_EQ(cc->SkinWidth(), 0.05f);
    auto* crate = raptor->Find("Crate")->GetComponent<engine::RigidBody>();
    EXPECT_TRUE(crate->IsKinematic());
    EXPECT_EQ(raptor->Find("Crate")->GetComponent<engine::BoxCollider>()->Size(),
              glm::vec3(2.0f, 1.0f, 3.0f));

    // The prefab's layers, read once the tree is built, filter the queries.
    physics.Step(PhysicsWorld::kFixedDt);
    std::array<engine::Collider*, 4> found{};
    // With the root at (0, 5, 0) this is (0, 5.9, 0), the capsule's centre. It is also 0.9 from
    // the pivot, well inside the trigger sphere of radius 2.
    const glm::vec3 at = raptor->GetTransform().Position() + glm::vec3(0.0f, 0.9f, 0.0f);
    EXPECT_EQ(
        physics.OverlapSphereNonAlloc(at, 0.1f, found, PhysicsWorld::LayerBit(PhysicsWorld::kLayerCreature)),
        2)
        << "the capsule and the trigger sphere";
    // The crate, which names no layer, is 10 units away in x, so a hit here would mean that a root
    // collider had landed on the default layer.
    EXPECT_EQ(
        physics.OverlapSphereNonAlloc(at, 0.1f, found, PhysicsWorld::LayerBit(PhysicsWorld::kLayerDefault)),
        0);
    EXPECT_EQ(cc->Layer(), PhysicsWorld::kLayerPlayer);
    // The ray runs from y = 10 down to y = -10. The plane is a trigger, so a hit also shows that
    // triggers count by default.
    EXPECT_TRUE(physics.Raycast(glm::vec3(3.0f, 10.0f, 3.0f), glm::vec3(0.0f, -1.0f, 0.0f), 20.0f,
                                PhysicsWorld::LayerBit(PhysicsWorld::kLayerWater), nullptr));
}

}  // namespace
