// PhysicsScene: the fixture of the physics tests — a PhysicsWorld with the usual gravity and a
// scene without a World, plus helpers to place objects and step at the fixed step.
#pragma once

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/HeightfieldCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PlaneCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

class PhysicsScene : public ::testing::Test {
  protected:
    engine::GameObject* Make(const std::string& name, const glm::vec3& position, int layer = 0) {
        engine::GameObject* object = scene.CreateGameObject(name);
        object->SetLayer(layer);
        object->GetTransform().SetPosition(position);
        return object;
    }

    /// A static box whose top face is at y = top.
    engine::BoxCollider* Ground(float top = 0.0f, int layer = engine::PhysicsWorld::kLayerGround,
                                const glm::vec3& size = glm::vec3(200.0f, 2.0f, 200.0f)) {
        engine::GameObject* object = Make("Ground", glm::vec3(0.0f, top - size.y * 0.5f, 0.0f), layer);
        return object->AddComponent<engine::BoxCollider>(physics, size);
    }

    /// A dynamic sphere.
    engine::RigidBody* Ball(const glm::vec3& position, float radius = 0.5f, float mass = 1.0f,
                            int layer = 0) {
        engine::GameObject* object = Make("Ball", position, layer);
        object->AddComponent<engine::SphereCollider>(physics, radius);
        return object->AddComponent<engine::RigidBody>(physics, mass);
    }

    /// A heightfield of samples x samples at 1-unit cells; sample (x, z) has height f(x, z).
    engine::HeightfieldCollider* Terrain(int samples, const std::function<float(int, int)>& f,
                                         const glm::vec3& position = glm::vec3(0.0f), float cellSize = 1.0f) {
        std::vector<float> heights(static_cast<std::size_t>(samples) * samples);
        for (int z = 0; z < samples; ++z) {
            for (int x = 0; x < samples; ++x)
                heights[static_cast<std::size_t>(z) * samples + x] = f(x, z);
        }
        engine::GameObject* object = Make("Terrain", position, engine::PhysicsWorld::kLayerGround);
        object->SetTag("Terrain");
        return object->AddComponent<engine::HeightfieldCollider>(physics, samples, samples,
                                                                 std::move(heights), cellSize);
    }

    void Steps(int count) {
        for (int i = 0; i < count; ++i)
            physics.Step(engine::PhysicsWorld::kFixedDt);
    }

    static glm::vec3 Up(const engine::GameObject& object) { return object.GetTransform().Up(); }

    engine::PhysicsWorld physics;
    engine::Scene scene{"Physics", nullptr};
};

}  // namespace testing_support
