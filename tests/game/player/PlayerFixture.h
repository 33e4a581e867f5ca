// PlayerFixture: a headless World whose first resource root holds small player tables (the
// shipped resources come after it), with the player components registered and helpers to build
// the player, test bodies and colliders.
#pragma once

#include "WorldFixture.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "game/player/Animal.h"

#include <glm/vec3.hpp>

#include <string>

namespace player_test {

/// An animal that counts the hits it takes (base BeAttack: never reports a kill).
class CountingAnimal : public game::Animal {
  public:
    bool BeAttack(float damage, game::Animal* attacker) override {
        ++hits;
        lastAttacker = attacker;
        return game::Animal::BeAttack(damage, attacker);
    }
    int hits = 0;
    game::Animal* lastAttacker = nullptr;
};

class PlayerFixture : public testing_support::WorldFixture {
  protected:
    static constexpr float kFixedDt = 0.02f;

    void SetUp() override;
    void TearDown() override;

    engine::Scene& GetScene() { return world->Scenes().ActiveScene(); }
    engine::PhysicsWorld& Physics() { return world->Physics(); }

    /// Builds the player root and runs CharacterMgr::Init (body, vitals, driver, movement).
    engine::GameObject* SpawnPlayer(const glm::vec3& position = glm::vec3(0.0f, 50.0f, 0.0f));

    /// A creature-layer test body with a sphere collider and a CountingAnimal.
    CountingAnimal* AddVictim(const glm::vec3& position, float radius = 0.5f,
                              int layer = game::Animal::kCreatureLayer);
    /// A static box on a layer, with a tag.
    engine::GameObject* AddBox(const std::string& name, const glm::vec3& centre, const glm::vec3& size,
                               int layer, const std::string& tag = "Untagged");

    testing_support::TempDir tableRoot;
    engine::GameObject* player = nullptr;
};

}  // namespace player_test
