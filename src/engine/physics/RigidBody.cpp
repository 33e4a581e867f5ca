/*
 * Holds a rigid body's settings and velocities, and passes them to its Bullet body while that is
 * in the world. Out of the world, the component's own fields are the record, and the next rebuild
 * reads them. Changes that affect whether or how the body is built mark the GameObject dirty and
 * take effect at the next flush; the others are applied at once. Awake must register the body
 * before any marking has an effect.
 */
#include "engine/physics/RigidBody.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

// Keeps the mass above zero: AddForce divides by it, and Bullet treats a body of zero mass as
// static.
constexpr float kMinMass = 1e-4f;

// Zero, negative and NaN values all fail the comparison and become kMinMass.
float CheckedMass(float value) {
    if (value >= kMinMass) return value;
    Log::WarningF("PHYSICS: rigid body mass {} is too small; using {}", value, kMinMass);
    return kMinMass;
}

}  // namespace

using physics_detail::ToBt;
using physics_detail::ToGlm;

RigidBody::RigidBody(PhysicsWorld& physics, float mass)
    : physics(&physics),
      mass(CheckedMass(mass)),
      creationId(physics.impl->NextId()),
      state(std::make_unique<physics_detail::BodyState>()) {}

// OnDestroy and the world's destructor both clear the registration, so the body is not
// unregistered twice.
RigidBody::~RigidBody() {
    if (physics != nullptr && state->registered) physics->impl->Unregister(*this);
}

void RigidBody::SetMass(float value) {
    mass = CheckedMass(value);
    if (state->inWorld) physics->impl->ApplyBodySettings(*this);
}

// Rebuilds instead of patching: the body leaves the world now and returns with the new kind at the
// next flush. Until then velocity() answers from the stored value.
void RigidBody::SetKinematic(bool value) {
    if (isKinematic == value) return;
    if (state->inWorld) physics->impl->RemoveBody(*this);
    isKinematic = value;
    state->dirty = true;
    if (physics != nullptr && state->registered) physics->impl->MarkDirty(Owner());
}

void RigidBody::SetUseGravity(bool value) {
    useGravity = value;
    if (state->inWorld) {
        physics->impl->ApplyBodySettings(*this);
        // A sleeping body would not start to fall otherwise.
        state->body->activate(true);
    }
}

void RigidBody::SetDamping(float linear, float angular) {
    linearDamping = linear;
    angularDamping = angular;
    if (state->inWorld) physics->impl->ApplyBodySettings(*this);
}

void RigidBody::FreezeRotation(bool x, bool y, bool z) {
    frozen[0] = x;
    frozen[1] = y;
    frozen[2] = z;
    const glm::vec3 keep(x ? 0.0f : 1.0f, y ? 0.0f : 1.0f, z ? 0.0f : 1.0f);
    // The stored spin is masked too, or a later rebuild would bring it back: (1, 2, 3) with x and
    // z frozen becomes (0, 2, 0).
    storedAngularVelocity *= keep;
    if (state->inWorld) {
        physics->impl->ApplyBodySettings(*this);
        // The angular factor only blocks new changes, so spin already present has to be removed
        // here.
        state->body->setAngularVelocity(state->body->getAngularVelocity() * ToBt(keep));
    }
}

glm::vec3 RigidBody::velocity() const {
    return state->inWorld ? ToGlm(state->body->getLinearVelocity()) : storedVelocity;
}

// The value is always stored, but a kinematic body does not pass it to Bullet. Setting zero does
// not wake a sleeping body.
void RigidBody::SetVelocity(const glm::vec3& value) {
    storedVelocity = value;
    if (state->inWorld && !isKinematic) {
        state->body->setLinearVelocity(ToBt(value));
        if (value != glm::vec3(0.0f)) state->body->activate(true);
    }
}

glm::vec3 RigidBody::AngularVelocity() const {
    return state->inWorld ? ToGlm(state->body->getAngularVelocity()) : storedAngularVelocity;
}

void RigidBody::SetAngularVelocity(const glm::vec3& value) {
    const glm::vec3 keep(frozen[0] ? 0.0f : 1.0f, frozen[1] ? 0.0f : 1.0f, frozen[2] ? 0.0f : 1.0f);
    storedAngularVelocity = value * keep;
    if (state->inWorld && !isKinematic) {
        state->body->setAngularVelocity(ToBt(storedAngularVelocity));
        state->body->activate(true);
    }
}

// Force and Acceleration collect until the next Step; Impulse and VelocityChange alter the
// velocity at once. For mass 2 and a value of 10, Impulse adds 5 to the velocity, VelocityChange
// adds 10, and Acceleration queues a force of 20.
void RigidBody::AddForce(const glm::vec3& force, ForceMode mode) {
    // Forces do not move a kinematic body: it goes where its transform goes.
    if (isKinematic) return;
    switch (mode) {
        case ForceMode::Force:
            pendingForce += force;
            break;
        case ForceMode::Acceleration:
            pendingForce += force * mass;
            break;
        case ForceMode::Impulse:
            SetVelocity(velocity() + force / mass);
            break;
        case ForceMode::VelocityChange:
            SetVelocity(velocity() + force);
            break;
    }
}

// Flushes first so that a body still waiting to be built exists before it is moved.
void RigidBody::SyncFromTransform() {
    if (physics == nullptr || !state->registered) return;
    physics->impl->Flush();
    physics->impl->SyncBody(*this, true);
}

bool RigidBody::IsSimulated() const {
    if (physics == nullptr || !state->registered) return false;
    physics->impl->Flush();
    return state->inWorld;
}

// Does not flush, and a body outside the world counts as not sleeping.
bool RigidBody::IsSleeping() const {
    return state->inWorld && state->body->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::WakeUp() {
    if (state->inWorld) state->body->activate(true);
}

void RigidBody::Awake() {
    if (physics == nullptr) return;
    physics->impl->Register(*this);
    physics->impl->MarkDirty(Owner());
}

// Before Awake this only records the flag; Awake then marks the object itself.
void RigidBody::OnEnable() {
    state->active = true;
    if (physics != nullptr && state->registered) physics->impl->MarkDirty(Owner());
}

void RigidBody::OnDisable() {
    state->active = false;
    if (physics != nullptr && state->registered) physics->impl->MarkDirty(Owner());
}

void RigidBody::OnDestroy() {
    state->active = false;
    if (physics != nullptr && state->registered) physics->impl->Unregister(*this);
}

}  // namespace engine
