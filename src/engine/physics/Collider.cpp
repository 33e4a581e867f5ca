/*
 * Turns collider settings into Bullet shapes and tells the physics world when they change. Setters
 * don't rebuild anything themselves: ShapeChanged sets shapeDirty and marks the owner, and
 * EnsureShape later builds the new shape and its frame. Registration starts in Awake and ends in
 * OnDestroy or the destructor. The world pointer can be null, so it is tested before use in every
 * method after the constructor that needs it.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/HeightfieldCollider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PlaneCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"

#include <cmath>

namespace engine {
namespace physics_detail {
namespace {

constexpr float kMinSize = 1e-4f;

// Sizes count by their magnitude; NaN and tiny sizes become the smallest size.
float AtLeastMin(float value) {
    // NaN fails every comparison, so testing magnitude > kMinSize sends it to kMinSize; the
    // opposite test would let it through.
    const float magnitude = std::abs(value);
    return magnitude > kMinSize ? magnitude : kMinSize;
}

std::unique_ptr<btCollisionShape> CapsuleShape(float radius, float height) {
    const float r = AtLeastMin(radius);
    // Bullet takes the length between the cap centres, not the full height. Radius 0.5 and height
    // 2 give 1; radius 1 and height 1 would give -1, so it becomes 0 and the capsule is a sphere
    // of radius 1.
    const float cylinder = std::max(0.0f, AtLeastMin(height) - 2.0f * r);
    return std::make_unique<btCapsuleShape>(r, cylinder);
}

/// The Bullet shape of a collider, and where its frame sits relative to the collider's center.
std::unique_ptr<btCollisionShape> MakeShape(const Collider& c, btTransform& frameFromCenter) {
    frameFromCenter = btTransform::getIdentity();
    switch (c.ShapeType()) {
        case ColliderShape::Box: {
            const glm::vec3 size = static_cast<const BoxCollider&>(c).Size();
            return std::make_unique<btBoxShape>(
                btVector3(AtLeastMin(size.x) * 0.5f, AtLeastMin(size.y) * 0.5f, AtLeastMin(size.z) * 0.5f));
        }
        case ColliderShape::Sphere:
            return std::make_unique<btSphereShape>(
                AtLeastMin(static_cast<const SphereCollider&>(c).Radius()));
        case ColliderShape::Capsule:
            // A CharacterController reports Capsule too but is no CapsuleCollider, so it must be
            // singled out before the static_cast below.
            if (const auto* cc = dynamic_cast<const CharacterController*>(&c))
                return CapsuleShape(cc->Radius(), cc->Height());
            return CapsuleShape(static_cast<const CapsuleCollider&>(c).Radius(),
                                static_cast<const CapsuleCollider&>(c).Height());
        case ColliderShape::Plane:
            return std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0);
        case ColliderShape::Heightfield: {
            const auto& h = static_cast<const HeightfieldCollider&>(c);
            if (!h.IsValid()) return nullptr;
            // Bullet keeps the pointer to the heights without copying them, so the collider's
            // samples must stay in place while this shape lives.
            auto shape = std::make_unique<btHeightfieldTerrainShape>(
                h.SamplesX(), h.SamplesZ(), h.Heights().data(), h.MinHeight(), h.MaxHeight(), 1, false);
            // Bullet spaces samples one unit apart. With 5 samples and a cell size of 2 the grid
            // spans -4 to 4 along x, hence the shift of 4 below.
            shape->setLocalScaling(btVector3(h.CellSize(), 1, h.CellSize()));
            // Long rays walk the grid instead of testing every triangle under their bounds.
            shape->buildAccelerator();
            // Bullet centres the grid on its bounds; sample (0, 0) must sit at the collider's center.
            frameFromCenter.setOrigin(btVector3(0.5f * static_cast<float>(h.SamplesX() - 1) * h.CellSize(),
                                                0.5f * (h.MinHeight() + h.MaxHeight()),
                                                0.5f * static_cast<float>(h.SamplesZ() - 1) * h.CellSize()));
            return shape;
        }
    }
    return nullptr;
}

}  // namespace

// Returns whether the collider has a shape. A failed build clears shapeDirty too, so an invalid
// heightfield is not tried again until ShapeChanged is called.
bool WorldImpl::EnsureShape(Collider& c) {
    auto& s = *c.state;
    if (!s.shapeDirty) return s.shape != nullptr;
    btTransform frameFromCenter;
    std::unique_ptr<btCollisionShape> shape = MakeShape(c, frameFromCenter);
    // The object gets the new shape before the move below frees the old one, so it never points at
    // a deleted shape.
    if (s.object) s.object->setCollisionShape(shape.get());
    s.shape = std::move(shape);
    s.shapeFrame = btTransform(btQuaternion::getIdentity(), ToBt(c.Center())) * frameFromCenter;
    s.shapeDirty = false;
    return s.shape != nullptr;
}

}  // namespace physics_detail

Collider::Collider(PhysicsWorld& physics, ColliderShape shapeType)
    : physics(&physics),
      shapeType(shapeType),
      creationId(physics.impl->NextId()),
      state(std::make_unique<physics_detail::ColliderState>()) {}

Collider::~Collider() {
    if (physics != nullptr && state->registered) physics->impl->Unregister(*this);
}

void Collider::SetTrigger(bool value) {
    if (isTrigger == value) return;
    isTrigger = value;
    ShapeChanged();
}

void Collider::SetCenter(const glm::vec3& value) {
    center = value;
    ShapeChanged();
}

int Collider::Layer() const {
    return state->layer;
}

// Does nothing before registration.
void Collider::RefreshLayer() {
    if (physics == nullptr || !state->registered) return;
    physics->impl->Flush();
    physics->impl->RefreshLayer(*this);
}

void Collider::SyncFromTransform() {
    if (physics == nullptr || !state->registered) return;
    auto& impl = *physics->impl;
    impl.Flush();
    // A collider that is part of a body moves the whole body; otherwise only its own object is
    // moved.
    if (state->host != nullptr)
        impl.SyncBody(*state->host, true);
    else
        impl.SyncCollider(*this, true);
}

RigidBody* Collider::AttachedRigidBody() const {
    if (physics != nullptr) physics->impl->Flush();
    return state->host;
}

// The flag is set even before registration, because constructors of subclasses call SetCenter;
// Owner() is only reached once registered.
void Collider::ShapeChanged() {
    state->shapeDirty = true;
    if (physics != nullptr && state->registered) physics->impl->MarkDirty(Owner());
}

void Collider::Awake() {
    // Set even without a world, since CharacterController::SetPosition still moves the transform
    // of an attached controller then.
    attached = true;
    if (physics == nullptr) return;
    physics->impl->Register(*this);
    physics->impl->MarkDirty(Owner());
}

void Collider::OnEnable() {
    state->active = true;
    if (physics != nullptr && state->registered) physics->impl->MarkDirty(Owner());
}

void Collider::OnDisable() {
    state->active = false;
    if (physics != nullptr && state->registered) physics->impl->MarkDirty(Owner());
}

void Collider::OnDestroy() {
    state->active = false;
    if (physics != nullptr && state->registered) physics->impl->Unregister(*this);
}

}  // namespace engine
