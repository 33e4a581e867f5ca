/*
 * Connects prefab data to the physics components. Registration stores one factory per component
 * type; when a factory runs, it adds the component to the object and then lets it read its own
 * prefab fields. Each reader passes the component's current value along with the key, so the
 * defaults stay with the component classes. Colliders share one helper for the fields they have in
 * common.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PlaneCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/resources/ComponentRegistry.h"

#include <string>

namespace engine {
namespace {

// The factory holds physics by reference, which is why the world has to outlive the registry's use
// of it. The component is added before its fields are read, because the readers take their
// fallback values from the live component.
template <typename T>
void RegisterWithPhysics(ComponentRegistry& registry, PhysicsWorld& physics) {
    registry.Register(std::string(T::kTypeName),
                      [&physics](GameObject& object, PrefabFields& fields) -> Component* {
                          T* component = object.AddComponent<T>(physics);
                          component->ReadPrefabFields(fields);
                          return component;
                      });
}

// Goes through the public getters and setters, so it works for any Collider without access to its
// private fields.
void ReadColliderFields(Collider& collider, PrefabFields& fields) {
    collider.SetCenter(fields.Vec3("center", collider.Center()));
    collider.SetTrigger(fields.Bool("isTrigger", collider.IsTrigger()));
}

}  // namespace

void BoxCollider::ReadPrefabFields(PrefabFields& fields) {
    SetSize(fields.Vec3("size", size));
    ReadColliderFields(*this, fields);
}

void SphereCollider::ReadPrefabFields(PrefabFields& fields) {
    SetRadius(fields.Float("radius", radius));
    ReadColliderFields(*this, fields);
}

void CapsuleCollider::ReadPrefabFields(PrefabFields& fields) {
    SetRadius(fields.Float("radius", radius));
    SetHeight(fields.Float("height", height));
    ReadColliderFields(*this, fields);
}

void PlaneCollider::ReadPrefabFields(PrefabFields& fields) {
    ReadColliderFields(*this, fields);
}

void RigidBody::ReadPrefabFields(PrefabFields& fields) {
    SetMass(fields.Float("mass", mass));
    SetKinematic(fields.Bool("isKinematic", isKinematic));
    SetUseGravity(fields.Bool("useGravity", useGravity));
    SetDamping(fields.Float("drag", linearDamping), fields.Float("angularDrag", angularDamping));
    // FreezeRotation takes all three axes in one call, so the flags are collected first; an axis
    // without a key falls back to its current frozen state.
    const bool x = fields.Bool("freezeRotationX", frozen[0]);
    const bool y = fields.Bool("freezeRotationY", frozen[1]);
    const bool z = fields.Bool("freezeRotationZ", frozen[2]);
    FreezeRotation(x, y, z);
}

// Reads center itself instead of calling ReadColliderFields, so isTrigger is not read for a
// controller. The slope, step, skin and minimum move values are plain assignments with no setter
// involved.
void CharacterController::ReadPrefabFields(PrefabFields& fields) {
    SetRadius(fields.Float("radius", radius));
    SetHeight(fields.Float("height", height));
    slopeLimit = fields.Float("slopeLimit", slopeLimit);
    stepOffset = fields.Float("stepOffset", stepOffset);
    skinWidth = fields.Float("skinWidth", skinWidth);
    minMoveDistance = fields.Float("minMoveDistance", minMoveDistance);
    SetCenter(fields.Vec3("center", Center()));
}

void RegisterPhysicsComponents(ComponentRegistry& registry, PhysicsWorld& physics) {
    // Keys: each type's ReadPrefabFields (and docs/ENGINE_PHYSICS.md).
    RegisterWithPhysics<BoxCollider>(registry, physics);
    RegisterWithPhysics<SphereCollider>(registry, physics);
    RegisterWithPhysics<CapsuleCollider>(registry, physics);
    RegisterWithPhysics<PlaneCollider>(registry, physics);
    RegisterWithPhysics<RigidBody>(registry, physics);
    RegisterWithPhysics<CharacterController>(registry, physics);
}

}  // namespace engine
