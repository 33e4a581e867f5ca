/*
 * Keeps a Bullet world in step with the scene. Components register themselves and mark their
 * GameObject dirty; Flush then reconciles each marked object into Bullet objects. A collider is
 * simulated either as its own static or kinematic object or inside the shape of a rigid body on
 * the same GameObject. Each Bullet object remembers the last pose exchanged with its Transform, so
 * a step can tell a pose set from outside from one it wrote itself. Bullet holds raw pointers to
 * shapes owned elsewhere, so objects leave the world before their shapes are replaced or freed.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <array>
#include <utility>

namespace engine {
namespace physics_detail {
namespace {

struct NamedLayer {
    int layer;
    std::string_view name;
};

// Sparse on purpose: a layer number missing here is still valid, it just has no name.
constexpr std::array<NamedLayer, 5> kNamedLayers{{
    {PhysicsWorld::kLayerDefault, "Default"},
    {PhysicsWorld::kLayerWater, "Water"},
    {PhysicsWorld::kLayerPlayer, "Player"},
    {PhysicsWorld::kLayerGround, "Ground"},
    {PhysicsWorld::kLayerCreature, "Creature"},
}};

// Guards both the index into the collision matrix and the shift in LayerBit, which is undefined
// for a negative layer or for 32 and up.
bool ValidLayer(int layer) {
    return layer >= 0 && layer < PhysicsWorld::kLayerCount;
}

// Pose of the GameObject's origin. Multiplying it on the right by a shape or body frame gives the
// pose Bullet works with.
btTransform PivotTransform(const glm::vec3& pivot, const glm::quat& rotation) {
    return btTransform(ToBt(rotation), ToBt(pivot));
}

// Removes every element equal to value and keeps the order of the rest; an absent value changes
// nothing.
template <typename T>
void EraseValue(std::vector<T>& list, const T& value) {
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

}  // namespace

// Needs consent from both sides: each object's group must be in the other's mask, so clearing one
// direction is enough to separate a pair.
bool LayerPairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    if ((proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) == 0) return false;
    if ((proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) == 0) return false;
    // Two objects that never move by physics need no contacts between them.
    const auto* a = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
    // A character controller is kinematic, so it forms no pair with static ground or with a
    // kinematic body, only with dynamic ones.
    return !(a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject());
}

// The Bullet world keeps pointers to the dispatcher, broadphase, solver and configuration, so
// those members must outlive it.
WorldImpl::WorldImpl(PhysicsWorld& owner, const PhysicsSettings& settings)
    : owner(owner), dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration) {
    UseGroundContacts(dispatcher);
    world.setGravity(ToBt(settings.gravity));
    world.getPairCache()->setOverlapFilterCallback(&pairFilter);
    // Moved objects get their bounds updated where they are moved; the step only updates active bodies.
    world.setForceUpdateAllAabbs(false);
    // Every layer starts out colliding with every other; SetLayersCollide then clears or sets bits
    // in pairs, which keeps the matrix symmetric.
    matrix.fill(PhysicsWorld::kAllLayers);
}

// Bodies go first: their Bullet shapes are, or contain, shapes owned by the colliders, which the
// second loop frees.
WorldImpl::~WorldImpl() {
    // Components may outlive the world: leave them detached, holding no Bullet objects.
    for (RigidBody* b : bodies) {
        // Also saves the velocities, so a detached body still answers with its last ones.
        RemoveBody(*b);
        b->state->body.reset();
        b->state->compound.reset();
        b->state->colliders.clear();
        b->state->registered = false;
        // With no world and no registration left, the component's own destructor skips Unregister.
        b->physics = nullptr;
    }
    for (Collider* c : colliders) {
        RemoveOwnObject(*c);
        c->state->object.reset();
        c->state->shape.reset();
        c->state->host = nullptr;
        c->state->registered = false;
        c->physics = nullptr;
    }
}

// Only records the collider, and a second call does nothing. The Bullet object appears when the
// GameObject is marked dirty and reconciled.
void WorldImpl::Register(Collider& c) {
    auto& s = *c.state;
    if (s.registered) return;
    s.registered = true;
    s.controller = dynamic_cast<CharacterController*>(&c) != nullptr;
    s.layer = c.Owner().Layer();
    s.gameObject = &c.Owner();
    // The link's address becomes the Bullet object's user pointer, which ColliderOf follows back
    // to the component.
    s.link.collider = &c;
    colliders.push_back(&c);
}

void WorldImpl::Register(RigidBody& b) {
    auto& s = *b.state;
    if (s.registered) return;
    s.registered = true;
    s.layer = b.Owner().Layer();
    s.gameObject = &b.Owner();
    s.link.body = &b;
    bodies.push_back(&b);
}

void WorldImpl::Unregister(Collider& c) {
    auto& s = *c.state;
    if (!s.registered) return;
    RemoveOwnObject(c);
    // A hosted collider has no object of its own in the world; its shape is part of the host's.
    if (RigidBody* host = s.host) {
        // The body's shape holds this collider's shape: take the body out now; its object is going.
        RemoveBody(*host);
        // Every collider of that body loses its host, not just this one, because ColliderPose
        // would otherwise keep reading the pose of a body that has left the world.
        for (Collider* hosted : host->state->colliders)
            hosted->state->host = nullptr;
        host->state->colliders.clear();
        host->state->dirty = true;
    }
    s.registered = false;
    s.destroyed = true;
    EraseValue(colliders, &c);
    EraseValue(dirty, s.gameObject);
}

// Takes the body out while its colliders' shapes still exist, then clears their host pointers so
// none of them refers to a body about to go.
void WorldImpl::Unregister(RigidBody& b) {
    auto& s = *b.state;
    if (!s.registered) return;
    RemoveBody(b);
    for (Collider* hosted : s.colliders)
        hosted->state->host = nullptr;
    s.colliders.clear();
    s.registered = false;
    s.destroyed = true;
    EraseValue(bodies, &b);
    EraseValue(dirty, s.gameObject);
}

// Lists an object at most once, so several changes between two flushes cost a single Reconcile.
void WorldImpl::MarkDirty(GameObject& object) {
    if (std::find(dirty.begin(), dirty.end(), &object) == dirty.end()) dirty.push_back(&object);
}

// Returns at once when nothing is pending, which lets calls such as ObjectCount and IsSimulated
// flush first and answer from current state.
void WorldImpl::Flush() {
    if (dirty.empty()) return;
    // Reconcile never marks objects, so the list is stable while it runs.
    for (std::size_t i = 0; i < dirty.size(); ++i)
        Reconcile(*dirty[i]);
    dirty.clear();
}

// Decides for each collider whether it stands alone or joins the body, then updates the body to
// match. For example, an object with an active body, a box, a sphere and a plane ends up with one
// body holding box and sphere, plus a separate static object for the plane.
void WorldImpl::Reconcile(GameObject& object) {
    RigidBody* body = nullptr;
    for (std::size_t i = 0; i < object.ComponentCount() && body == nullptr; ++i) {
        auto* b = dynamic_cast<RigidBody*>(object.ComponentAt(i));
        // The first body registered with this world is the one used. A disabled one is still
        // found, so that it can be taken out further down.
        if (b != nullptr && b->physics == &owner && b->state->registered) body = b;
    }
    const bool bodyOn = body != nullptr && body->state->active;

    // A reused buffer, which saves an allocation per object; RebuildBody copies it into the body's
    // own list.
    std::vector<Collider*>& hosted = hostedScratch;
    hosted.clear();
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        auto* c = dynamic_cast<Collider*>(object.ComponentAt(i));
        if (c == nullptr || c->physics != &owner || !c->state->registered) continue;
        auto& s = *c->state;
        if (s.shapeDirty) {
            // The old shape may be in use by an own object or a body: release both first.
            RemoveOwnObject(*c);
            if (s.host != nullptr) {
                RemoveBody(*s.host);
                s.host->state->dirty = true;
            }
        }
        // A collider skipped here is missing from hosted, and that is how the body part below
        // notices it must let go of it.
        if (!s.active || !EnsureShape(*c)) {
            RemoveOwnObject(*c);
            continue;
        }
        const bool staticOnly = s.controller || c->ShapeType() == ColliderShape::Heightfield ||
                                c->ShapeType() == ColliderShape::Plane;
        if (bodyOn && !staticOnly) {
            // The own object must go before the collider joins the body, or the same shape would
            // be in the world twice.
            RemoveOwnObject(*c);
            hosted.push_back(c);
            continue;
        }
        // Warns once per collider. A controller stays apart from the body without a warning.
        if (bodyOn && !s.warnedStatic && !s.controller) {
            s.warnedStatic = true;
            Log::WarningF(
                "PHYSICS: [{}] a heightfield or plane collider cannot move with a rigid body; it stays "
                "static",
                object.Name());
        }
        if (!s.objectInWorld) AddOwnObject(*c);
    }

    if (body == nullptr) return;
    auto& bs = *body->state;
    // Clears the host of colliders that left the body; this needs the old list, which RebuildBody
    // overwrites.
    for (Collider* previous : bs.colliders) {
        if (std::find(hosted.begin(), hosted.end(), previous) == hosted.end())
            previous->state->host = nullptr;
    }
    if (bodyOn && !hosted.empty()) {
        // The lists are compared in order as well as content, since a collider's position is its
        // child index in the compound shape: going from {A, B} to {B, A} rebuilds.
        if (bs.dirty || !bs.inWorld || bs.colliders != hosted) RebuildBody(*body, hosted);
        return;
    }
    // Reached when the body is disabled or has nothing to hold. Its former colliders must not keep
    // pointing at it.
    RemoveBody(*body);
    for (Collider* previous : bs.colliders)
        previous->state->host = nullptr;
    bs.colliders.clear();
    if (bodyOn && !bs.warnedEmpty) {
        bs.warnedEmpty = true;
        Log::WarningF("PHYSICS: [{}] rigid body without an enabled collider is not simulated", object.Name());
    }
}

// Puts a collider into the world on its own. Does nothing if it is already there or has no shape.
void WorldImpl::AddOwnObject(Collider& c) {
    auto& s = *c.state;
    if (s.objectInWorld || !s.shape) return;
    if (!s.object) {
        s.object = std::make_unique<btCollisionObject>();
        s.object->setUserPointer(&s.link);
    }
    s.object->setCollisionShape(s.shape.get());
    // The Bullet object is reused after a removal, so flags from its previous use are cleared
    // before the current ones are set.
    int flags = s.object->getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    flags |= s.controller ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c.IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    s.object->setCollisionFlags(flags);
    // A static object counts as asleep, so sleeping bodies resting on it cost nothing; the controller
    // is always awake, so bodies touching it keep their contacts.
    s.object->forceActivationState(s.controller ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);

    const Transform& t = c.Owner().GetTransform();
    const glm::vec3 pivot = t.Position();
    const glm::quat rotation = t.Rotation();
    // Pose before adding: Bullet computes the broadphase bounds from it as the object enters the
    // world.
    s.object->setWorldTransform(OwnObjectTransform(c, pivot, rotation));
    // Recording the pose used lets the next SyncCollider skip this object unless its Transform
    // moves again.
    s.synced = {pivot, rotation};
    s.layer = c.Owner().Layer();
    world.addCollisionObject(s.object.get(), Group(s.layer), Mask(s.layer));
    s.objectInWorld = true;
}

// Keeps the Bullet object itself, so AddOwnObject can put it back without creating a new one.
void WorldImpl::RemoveOwnObject(Collider& c) {
    auto& s = *c.state;
    if (!s.objectInWorld) return;
    world.removeCollisionObject(s.object.get());
    s.objectInWorld = false;
}

btTransform WorldImpl::OwnObjectTransform(const Collider& c, const glm::vec3& pivot,
                                          const glm::quat& rotation) const {
    // The centre offset does turn with the object. With Center (0, 1, 0) and a 90 degree turn
    // about Z, the capsule sits at pivot + (-1, 0, 0) but still stands upright.
    if (c.state->controller) {
        // The controller's capsule stays upright whatever the object's rotation.
        return btTransform(btQuaternion::getIdentity(), ToBt(pivot + rotation * c.Center()));
    }
    return PivotTransform(pivot, rotation) * c.state->shapeFrame;
}

// Takes the body out, gives it a shape made from hosted, and puts it back at its Transform's pose
// with its velocities. The btRigidBody is created once and reused by later rebuilds.
void WorldImpl::RebuildBody(RigidBody& b, const std::vector<Collider*>& hosted) {
    auto& s = *b.state;
    RemoveBody(b);
    // The body still points at the old compound, so it is kept alive until the new shape has been
    // set.
    std::unique_ptr<btCompoundShape> previousCompound = std::move(s.compound);
    btCollisionShape* shape = nullptr;
    if (hosted.size() == 1) {
        // One collider: the body's frame is the shape's, so the mass sits at the shape's centre.
        auto& cs = *hosted.front()->state;
        shape = cs.shape.get();
        s.bodyFrame = cs.shapeFrame;
        // The body's world transform is already this collider's pose, so nothing needs adding in
        // ColliderPose.
        cs.localInHost = btTransform::getIdentity();
    } else {
        s.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(hosted.size()));
        for (Collider* c : hosted) {
            // Children are added in the order of hosted, which becomes s.colliders; ColliderOf
            // relies on child index and list index being equal.
            s.compound->addChildShape(c->state->shapeFrame, c->state->shape.get());
            c->state->localInHost = c->state->shapeFrame;
        }
        // With several colliders the body frame is the object's pivot, so the centre of mass lies
        // at the GameObject's origin.
        s.bodyFrame = btTransform::getIdentity();
        shape = s.compound.get();
    }
    if (!s.body) {
        // No motion state is passed; WriteBackBodies reads poses straight from the body. Inertia
        // is filled in by ApplyBodySettings.
        btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, shape);
        s.body = std::make_unique<btRigidBody>(info);
        s.body->setUserPointer(&s.link);
    } else {
        s.body->setCollisionShape(shape);
    }
    previousCompound.reset();
    s.colliders = hosted;
    for (Collider* c : hosted)
        c->state->host = &b;

    const Transform& t = b.Owner().GetTransform();
    const glm::vec3 pivot = t.Position();
    const glm::quat rotation = t.Rotation();
    const btTransform pose = PivotTransform(pivot, rotation) * s.bodyFrame;
    s.body->setWorldTransform(pose);
    // Without this, a kinematic body would derive a velocity from its old pose to this one in the
    // next step.
    s.body->setInterpolationWorldTransform(pose);
    s.synced = {pivot, rotation};
    s.layer = b.Owner().Layer();

    // Must come before addRigidBody, which looks at the static flag to decide whether the body is
    // one it has to move.
    ApplyBodySettings(b);
    world.addRigidBody(s.body.get(), Group(s.layer), Mask(s.layer));
    // addRigidBody hands the world's gravity to every dynamic body; a body without gravity refuses it.
    if (!b.useGravity) s.body->setGravity(btVector3(0, 0, 0));
    // Brings back the velocities saved by RemoveBody, or those set while the body was out of the
    // world.
    s.body->setLinearVelocity(b.isKinematic ? btVector3(0, 0, 0) : ToBt(b.storedVelocity));
    s.body->setAngularVelocity(b.isKinematic ? btVector3(0, 0, 0) : ToBt(b.storedAngularVelocity));
    s.body->activate(true);
    s.inWorld = true;
    s.dirty = false;
}

// Pushes all settings of the component into its Bullet body. The body must exist and have a shape,
// since inertia and sweep size come from that shape.
void WorldImpl::ApplyBodySettings(RigidBody& b) {
    auto& s = *b.state;
    btRigidBody& body = *s.body;
    btCollisionShape* shape = body.getCollisionShape();
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (b.isKinematic) {
        body.setMassProps(0, btVector3(0, 0, 0));
        // Zero mass makes Bullet mark the body static. The flags written further down replace that
        // mark with the kinematic one.
        flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        btVector3 inertia(0, 0, 0);
        shape->calculateLocalInertia(b.mass, inertia);
        body.setMassProps(b.mass, inertia);
        flags &= ~btCollisionObject::CF_STATIC_OBJECT;
        // Undoes the kinematic setting, without which the body could never fall asleep. It has to
        // be forced because Bullet's plain setter does not leave this state.
        if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
    }
    // The no-response flag covers the whole body, so a single solid collider among triggers keeps
    // it off. The start value keeps an empty list from counting as all triggers.
    bool allTriggers = !s.colliders.empty();
    for (Collider* c : s.colliders)
        allTriggers = allTriggers && c->IsTrigger();
    if (allTriggers) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body.setCollisionFlags(flags);

    const int bodyFlags = body.getFlags();
    body.setFlags(b.useGravity ? (bodyFlags & ~BT_DISABLE_WORLD_GRAVITY)
                               : (bodyFlags | BT_DISABLE_WORLD_GRAVITY));
    // Comes after setMassProps because Bullet stores gravity as a force worked out from the mass
    // at the time of the call.
    body.setGravity(b.useGravity && !b.isKinematic ? world.getGravity() : btVector3(0, 0, 0));
    body.setDamping(b.linearDamping, b.angularDamping);
    // A factor of 0 stops contacts and torques from changing the spin about that axis.
    body.setAngularFactor(btVector3(b.frozen[0] ? 0 : 1, b.frozen[1] ? 0 : 1, b.frozen[2] ? 0 : 1));
    // The mass calls set only the local inertia; the world-space tensor has to be recomputed from
    // it and the current orientation.
    body.updateInertiaTensor();

    // Continuous collision for fast bodies: a sphere well inside the shape is swept each step.
    btVector3 aabbMin, aabbMax;
    shape->getAabb(btTransform::getIdentity(), aabbMin, aabbMax);
    const btVector3 half = (aabbMax - aabbMin) * 0.5f;
    // For bounds of 2 x 1 x 4 the half extents are 1, 0.5 and 2, so the sweep starts once the body
    // moves more than 0.5 in a step, with a sphere of radius 0.4.
    const btScalar smallest = std::min({half.x(), half.y(), half.z()});
    body.setCcdMotionThreshold(smallest);
    body.setCcdSweptSphereRadius(smallest * 0.8f);
}

// Saves the velocities before removal so that a rebuild or a read from outside can use them. The
// Bullet body and the list of hosted colliders stay as they are.
void WorldImpl::RemoveBody(RigidBody& b) {
    auto& s = *b.state;
    if (!s.inWorld) return;
    b.storedVelocity = ToGlm(s.body->getLinearVelocity());
    b.storedAngularVelocity = ToGlm(s.body->getAngularVelocity());
    world.removeRigidBody(s.body.get());
    s.inWorld = false;
}

// Carries layer and pose changes made on GameObjects into Bullet. Hosted colliders fail the first
// test and are covered by their body in the second loop.
void WorldImpl::SyncAll() {
    for (Collider* c : colliders) {
        if (!c->state->objectInWorld) continue;
        if (c->Owner().Layer() != c->state->layer) RefreshLayer(*c);
        SyncCollider(*c, false);
    }
    for (RigidBody* b : bodies) {
        if (!b->state->inWorld) continue;
        if (b->Owner().Layer() != b->state->layer) RefreshLayer(*b);
        SyncBody(*b, false);
    }
}

// Moves an own object to its Transform's pose; force does so even if the pose matches the last one
// synced.
void WorldImpl::SyncCollider(Collider& c, bool force) {
    auto& s = *c.state;
    if (!s.objectInWorld) return;
    const Transform& t = c.Owner().GetTransform();
    const glm::vec3 pivot = t.Position();
    const glm::quat rotation = t.Rotation();
    if (!force && s.synced.Matches(pivot, rotation)) return;
    s.object->setWorldTransform(OwnObjectTransform(c, pivot, rotation));
    s.object->setInterpolationWorldTransform(s.object->getWorldTransform());
    world.updateSingleAabb(s.object.get());
    s.synced = {pivot, rotation};
}

// Places the body where its Transform is. After WriteBackBodies the two agree, so a body moved
// only by physics is neither moved nor woken here.
void WorldImpl::SyncBody(RigidBody& b, bool force) {
    auto& s = *b.state;
    if (!s.inWorld) return;
    const Transform& t = b.Owner().GetTransform();
    const glm::vec3 pivot = t.Position();
    const glm::quat rotation = t.Rotation();
    if (!force && s.synced.Matches(pivot, rotation)) return;
    const btTransform pose = PivotTransform(pivot, rotation) * s.bodyFrame;
    s.body->setWorldTransform(pose);
    // A kinematic body keeps its previous pose as the interpolation pose, so the step derives the
    // velocity it pushes others with; a dynamic body is simply put there.
    if (!b.isKinematic) s.body->setInterpolationWorldTransform(pose);
    // A sleeping body moved from outside may have lost its support; asleep, it would hang where it
    // was put.
    s.body->activate(true);
    world.updateSingleAabb(s.body.get());
    s.synced = {pivot, rotation};
}

// Copies simulated poses into the Transforms. Kinematic bodies are skipped because their Transform
// is the source, sleeping ones because they have not moved.
void WorldImpl::WriteBackBodies() {
    for (RigidBody* b : bodies) {
        auto& s = *b->state;
        if (!s.inWorld || b->isKinematic || !s.body->isActive()) continue;
        // Undoes the frame applied in RebuildBody: with a shape centre at (0, 1, 0) and no
        // rotation, a body at (5, 1, 0) puts the object at (5, 0, 0).
        const btTransform pivot = s.body->getWorldTransform() * s.bodyFrame.inverse();
        Transform& t = b->Owner().GetTransform();
        t.SetPosition(ToGlm(pivot.getOrigin()));
        t.SetRotation(glm::normalize(ToGlm(pivot.getRotation())));
        // Read back: a parent's transform may round what was written.
        s.synced = {t.Position(), t.Rotation()};
    }
}

void WorldImpl::RefreshLayer(Collider& c) {
    auto& s = *c.state;
    // A hosted collider has no group or mask of its own in Bullet; the body's apply.
    if (s.host != nullptr) {
        RefreshLayer(*s.host);
        return;
    }
    const int layer = c.Owner().Layer();
    if (layer == s.layer) return;
    s.layer = layer;
    if (!s.objectInWorld) return;
    // Bullet takes group and mask when an object is added, so changing them means removing it and
    // adding it again.
    world.removeCollisionObject(s.object.get());
    world.addCollisionObject(s.object.get(), Group(layer), Mask(layer));
}

void WorldImpl::RefreshLayer(RigidBody& b) {
    auto& s = *b.state;
    const int layer = b.Owner().Layer();
    if (layer == s.layer) return;
    s.layer = layer;
    // Done before the early return below, so the cached layers follow even while the body is out
    // of the world.
    for (Collider* c : s.colliders)
        c->state->layer = layer;
    if (!s.inWorld) return;
    // Goes to Bullet directly rather than through RemoveBody: the velocities stay in the
    // btRigidBody, so nothing has to be saved or restored.
    world.removeRigidBody(s.body.get());
    world.addRigidBody(s.body.get(), Group(layer), Mask(layer));
    if (!b.useGravity) s.body->setGravity(btVector3(0, 0, 0));
}

// Renews the mask of every object in the world after a matrix change. Existing pairs are dropped
// and found again, so it costs time in proportion to the whole world.
void WorldImpl::ReAddAll() {
    for (Collider* c : colliders) {
        auto& s = *c->state;
        if (!s.objectInWorld) continue;
        world.removeCollisionObject(s.object.get());
        world.addCollisionObject(s.object.get(), Group(s.layer), Mask(s.layer));
    }
    for (RigidBody* b : bodies) {
        auto& s = *b->state;
        if (!s.inWorld) continue;
        world.removeRigidBody(s.body.get());
        world.addRigidBody(s.body.get(), Group(s.layer), Mask(s.layer));
        if (!b->useGravity) s.body->setGravity(btVector3(0, 0, 0));
    }
}

// Maps a Bullet hit back to a component. With hosted colliders {box, sphere}, child index 1 gives
// the sphere and -1 gives null; with a single collider there is no compound, so the index is
// ignored.
Collider* WorldImpl::ColliderOf(const btCollisionObject* object, int childIndex) const {
    const auto* link = static_cast<const ObjectLink*>(object->getUserPointer());
    if (link == nullptr) return nullptr;
    if (link->collider != nullptr) return link->collider;
    if (link->body == nullptr) return nullptr;
    const auto& hosted = link->body->state->colliders;
    if (hosted.size() == 1) return hosted.front();
    if (childIndex >= 0 && static_cast<std::size_t>(childIndex) < hosted.size()) return hosted[childIndex];
    return nullptr;
}

// World pose of the collider's shape as Bullet has it, which can lag behind the Transform until
// the next sync. The collider must have a host or an object of its own.
btTransform WorldImpl::ColliderPose(const Collider& c) const {
    const auto& s = *c.state;
    if (s.host != nullptr) return s.host->state->body->getWorldTransform() * s.localInHost;
    return s.object->getWorldTransform();
}

}  // namespace physics_detail

using physics_detail::WorldImpl;

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings)
    : impl(std::make_unique<WorldImpl>(*this, settings)) {}

// Defined here because unique_ptr needs the complete WorldImpl type to delete it.
PhysicsWorld::~PhysicsWorld() = default;

// Matches exactly, including case: "Water" gives 4, "water" gives nullopt.
std::optional<int> PhysicsWorld::LayerFromName(std::string_view name) {
    for (const auto& named : physics_detail::kNamedLayers) {
        if (named.name == name) return named.layer;
    }
    return std::nullopt;
}

std::string_view PhysicsWorld::LayerName(int layer) {
    for (const auto& named : physics_detail::kNamedLayers) {
        if (named.layer == layer) return named.name;
    }
    return {};
}

void PhysicsWorld::Step(float fixedDt) {
    // Written as a negation so that NaN is rejected along with zero and negative steps.
    if (!(fixedDt > 0.0f)) return;
    // Flush comes first so that new bodies exist before poses are synced and forces applied.
    impl->Flush();
    impl->SyncAll();
    for (RigidBody* b : impl->bodies) {
        // Skipping bodies without a force also avoids waking them.
        if (b->pendingForce == glm::vec3(0.0f)) continue;
        auto& s = *b->state;
        if (s.inWorld && !b->isKinematic) {
            s.body->applyCentralForce(physics_detail::ToBt(b->pendingForce));
            s.body->activate(true);
        }
        // Cleared even if the body is not simulated, so forces do not pile up and hit it all at
        // once later.
        b->pendingForce = glm::vec3(0.0f);
    }
    // No sub-stepping: the owner calls Step once per fixed step.
    impl->world.stepSimulation(fixedDt, 0, fixedDt);
    impl->WriteBackBodies();
    ++impl->stepCount;
}

std::uint64_t PhysicsWorld::StepCount() const {
    return impl->stepCount;
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    impl->world.setGravity(physics_detail::ToBt(gravity));
    // Bullet hands the new gravity to awake bodies only; sleeping ones must get it too.
    for (RigidBody* b : impl->bodies) {
        // Tests for the Bullet body, not for being in the world, so bodies that are out for now
        // are updated too.
        if (!b->state->body) continue;
        const bool falls = b->useGravity && !b->isKinematic;
        b->state->body->setGravity(falls ? physics_detail::ToBt(gravity) : btVector3(0, 0, 0));
    }
}

glm::vec3 PhysicsWorld::Gravity() const {
    return physics_detail::ToGlm(impl->world.getGravity());
}

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
    if (!physics_detail::ValidLayer(a) || !physics_detail::ValidLayer(b)) {
        Log::WarningF("PHYSICS: layer pair ({}, {}) is outside 0..31; the collision matrix is unchanged", a,
                      b);
        return;
    }
    const std::uint32_t oldA = impl->matrix[a];
    const std::uint32_t oldB = impl->matrix[b];
    if (collide) {
        // Both directions change together: separating layers 9 and 4 clears bit 4 in row 9 and bit
        // 9 in row 4.
        impl->matrix[a] |= LayerBit(b);
        impl->matrix[b] |= LayerBit(a);
    } else {
        impl->matrix[a] &= ~LayerBit(b);
        impl->matrix[b] &= ~LayerBit(a);
    }
    // Re-adding every object is costly, so a call that changes no bit stops here.
    if (impl->matrix[a] == oldA && impl->matrix[b] == oldB) return;
    impl->ReAddAll();
}

// One row is enough because the matrix is symmetric. An invalid layer collides with nothing.
bool PhysicsWorld::LayersCollide(int a, int b) const {
    if (!physics_detail::ValidLayer(a) || !physics_detail::ValidLayer(b)) return false;
    return (impl->matrix[a] & LayerBit(b)) != 0;
}

std::uint32_t PhysicsWorld::LayerCollisionMask(int layer) const {
    return physics_detail::ValidLayer(layer) ? impl->matrix[layer] : 0u;
}

void PhysicsWorld::SyncTransforms() {
    impl->Flush();
    impl->SyncAll();
}

// Flushes first, so pending changes count. A body counts once however many colliders it holds.
int PhysicsWorld::ObjectCount() const {
    impl->Flush();
    return impl->world.getNumCollisionObjects();
}

}  // namespace engine
