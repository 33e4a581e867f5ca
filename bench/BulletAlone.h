// BulletAlone: the yardstick for the game's physics. A Bullet world built straight from the game's
// scene, the naive way: the same heightfield, every creature's body with the same shape, mass,
// damping, frozen turning and swept-sphere settings, Bullet's own convex-against-triangle ground
// contacts, and the creatures' steering (a velocity change toward the velocity each creature has
// in the game, clamped as the game clamps it, plus the extra gravity). Stepped as many times as
// the game stepped, it tells what the same bodies cost with Bullet alone.
#pragma once

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/HeightfieldCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace bench {

class BulletAlone {
  public:
    /// The game's default damping (no creature prefab sets its own).
    static constexpr float kLinearDamping = 0.0f;
    static constexpr float kAngularDamping = 0.05f;

    BulletAlone(const engine::HeightfieldCollider& terrain, const glm::vec3& gravity)
        : dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration) {
        world.setGravity(btVector3(gravity.x, gravity.y, gravity.z));
        world.setForceUpdateAllAabbs(false);
        heights.assign(terrain.Heights().begin(), terrain.Heights().end());
        ground = std::make_unique<btHeightfieldTerrainShape>(terrain.SamplesX(), terrain.SamplesZ(),
                                                             heights.data(), terrain.MinHeight(),
                                                             terrain.MaxHeight(), 1, false);
        const float cell = terrain.CellSize();
        ground->setLocalScaling(btVector3(cell, 1, cell));
        const glm::vec3 origin = terrain.GetTransform().Position() + terrain.Origin();
        groundObject.setCollisionShape(ground.get());
        groundObject.setWorldTransform(
            btTransform(btQuaternion::getIdentity(),
                        btVector3(origin.x + 0.5f * static_cast<float>(terrain.SamplesX() - 1) * cell,
                                  origin.y + 0.5f * (terrain.MinHeight() + terrain.MaxHeight()),
                                  origin.z + 0.5f * static_cast<float>(terrain.SamplesZ() - 1) * cell)));
        // Static ground counts as asleep, as in the game: bodies resting on it sleep for free.
        groundObject.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        groundObject.forceActivationState(ISLAND_SLEEPING);
        world.addCollisionObject(&groundObject);
    }

    ~BulletAlone() {
        for (Body& b : bodies)
            if (b.inWorld) world.removeRigidBody(b.body.get());
        world.removeCollisionObject(&groundObject);
    }

    /// A copy of the game body's shape, mass and pose; returns false for a body it cannot copy.
    bool Add(engine::RigidBody& source) {
        engine::GameObject& object = source.Owner();
        std::unique_ptr<btCollisionShape> shape;
        glm::vec3 centre(0.0f);
        if (const auto* c = object.GetComponent<engine::CapsuleCollider>()) {
            shape = std::make_unique<btCapsuleShape>(c->Radius(),
                                                     std::max(0.0f, c->Height() - 2.0f * c->Radius()));
            centre = c->Center();
        } else if (const auto* s = object.GetComponent<engine::SphereCollider>()) {
            shape = std::make_unique<btSphereShape>(s->Radius());
            centre = s->Center();
        } else if (const auto* box = object.GetComponent<engine::BoxCollider>()) {
            shape =
                std::make_unique<btBoxShape>(btVector3(box->Size().x, box->Size().y, box->Size().z) * 0.5f);
            centre = box->Center();
        } else {
            return false;
        }
        btVector3 inertia(0, 0, 0);
        shape->calculateLocalInertia(source.Mass(), inertia);
        btRigidBody::btRigidBodyConstructionInfo info(source.Mass(), nullptr, shape.get(), inertia);
        auto body = std::make_unique<btRigidBody>(info);
        body->setWorldTransform(PoseOf(source, centre));
        body->setDamping(kLinearDamping, kAngularDamping);
        body->setAngularFactor(btVector3(source.IsRotationFrozen(0) ? 0 : 1,
                                         source.IsRotationFrozen(1) ? 0 : 1,
                                         source.IsRotationFrozen(2) ? 0 : 1));
        btVector3 aabbMin, aabbMax;
        shape->getAabb(btTransform::getIdentity(), aabbMin, aabbMax);
        const btVector3 half = (aabbMax - aabbMin) * 0.5f;
        const btScalar smallest = std::min({half.x(), half.y(), half.z()});
        body->setCcdMotionThreshold(smallest);
        body->setCcdSweptSphereRadius(smallest * 0.8f);
        const bool simulated = source.IsSimulated();
        if (simulated) world.addRigidBody(body.get());
        bodies.push_back({&source, centre, std::move(shape), std::move(body), simulated});
        return true;
    }

    /// One step. A body is in the world while its game body is simulated (put back where the game
    /// body is when it returns, as the game wakes and respawns creatures). Each body whose game
    /// body is awake steers toward the velocity that body has now, as the game's creatures steer
    /// (per-axis change clamped to limit, the extra gravity as a force); the others rest and sleep.
    void Step(float dt, float limit, float extraGravity) {
        for (Body& b : bodies) {
            const bool simulated = b.source->IsSimulated();
            if (simulated != b.inWorld) {
                if (simulated) {
                    b.body->setWorldTransform(PoseOf(*b.source, b.centre));
                    b.body->setLinearVelocity(btVector3(0, 0, 0));
                    world.addRigidBody(b.body.get());
                } else {
                    world.removeRigidBody(b.body.get());
                }
                b.inWorld = simulated;
            }
            if (!simulated || b.source->IsSleeping()) continue;
            const glm::vec3 wanted = b.source->velocity();
            btVector3 v = b.body->getLinearVelocity();
            const float cx = std::clamp(wanted.x - v.x(), -limit, limit);
            const float cz = std::clamp(wanted.z - v.z(), -limit, limit);
            b.body->setLinearVelocity(v + btVector3(cx, 0, cz));
            b.body->applyCentralForce(btVector3(0, b.source->Mass() * extraGravity, 0));
            b.body->activate(true);
        }
        world.stepSimulation(dt, 0, dt);
    }

    int BodyCount() const { return static_cast<int>(bodies.size()); }
    int AwakeCount() const {
        int awake = 0;
        for (const Body& b : bodies)
            awake += b.inWorld && b.body->isActive() ? 1 : 0;
        return awake;
    }

  private:
    struct Body {
        engine::RigidBody* source;
        glm::vec3 centre;
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btRigidBody> body;
        bool inWorld;
    };

    static btTransform PoseOf(const engine::RigidBody& source, const glm::vec3& centre) {
        const engine::Transform& t = source.GetTransform();
        const glm::vec3 at = t.Position() + t.Rotation() * centre;
        const glm::quat q = t.Rotation();
        return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(at.x, at.y, at.z));
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    std::vector<float> heights;
    std::unique_ptr<btHeightfieldTerrainShape> ground;
    btCollisionObject groundObject;
    std::vector<Body> bodies;
};

}  // namespace bench
