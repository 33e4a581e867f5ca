// CreatureFixture: a headless World over the shipped resources and the build's generated content,
// with the game's and the creatures' prefab components registered, a flat ground on layer 10
// (top at y = 0, tagged "Terrain"), the effect pool, the real player character, and helpers that build
// creature bodies from their prefabs and step their ticks and the physics world by hand.
#pragma once

#include "WorldFixture.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "game/creatures/EnemyAnimal.h"
#include "game/creatures/MapAnimalData.h"

#include <glm/vec3.hpp>

#include <string>

namespace game {
class GamePSPool;
class SelfAnimal;
}  // namespace game

namespace creature_test {

class CreatureFixture : public testing_support::WorldFixture {
  protected:
    static constexpr float kFixedDt = engine::PhysicsWorld::kFixedDt;
    /// The headless frame time.
    static constexpr float kFrameDt = 1.0f / 30.0f;
    /// Where SpawnPlayer puts the player unless told otherwise (far from the creatures' usual spots).
    static constexpr glm::vec3 kPlayerFarAway{500.0f, 0.0f, 500.0f};

    void SetUp() override;
    void TearDown() override;

    engine::Scene& GetScene() { return world->Scenes().ActiveScene(); }
    engine::PhysicsWorld& Physics() { return world->Physics(); }

    /// Builds the player root, runs CharacterMgr::Init; the player stands on the ground at position.
    engine::GameObject* SpawnPlayer(const glm::vec3& position = kPlayerFarAway);
    /// The player's animal (spawned on first use); its object is the player root.
    game::SelfAnimal& Player();
    /// Moves the player root (and its body) at once.
    void MovePlayer(const glm::vec3& position);

    /// The pool path of a kind's body ("EnemyAnimal/<PrefabName>"), empty for an unknown kind.
    static std::string BodyPath(int animalId);
    /// A body of the kind from the "AnimalPool" with its MapIcon, initialised at a spawn entry (pos, yaw,
    /// rebornTime) and given the player (spawned first if needed). Null when the body cannot be built.
    game::EnemyAnimal* SpawnCreature(int animalId, const glm::vec3& pos, float yawDeg = 0.0f,
                                     float rebornTime = 10.0f);
    /// The spawn entry SpawnCreature builds.
    static game::MapAnimalSingleDataParam Entry(int animalId, const glm::vec3& pos, float yawDeg,
                                                float rebornTime);

    /// One frame of a creature: OnUpdate then OnLateUpdate (its corpse queue tick when it waits
    /// for respawn), then the tweens.
    void StepFrame(game::EnemyAnimal& creature, float dt = kFrameDt);
    /// One physics step of a creature: OnFixedUpdate, then the physics world.
    void StepFixed(game::EnemyAnimal& creature, float dt = kFixedDt);
    /// Frames of dt until seconds have passed, with the physics steps that fall inside them.
    void Run(game::EnemyAnimal& creature, float seconds, float dt = kFrameDt);
    /// Only the frame ticks (no physics) for seconds, in steps of dt.
    void RunFrames(game::EnemyAnimal& creature, float seconds, float dt = kFrameDt);
    /// Only the physics ticks for seconds, in fixed steps.
    void RunFixed(game::EnemyAnimal& creature, float seconds);
    /// A plain animal with a sphere collider (radius 0.5) on a layer, active, 100 health: a stand-in
    /// target or attacker.
    game::Animal* AddVictim(const glm::vec3& position, int layer = game::Animal::kCreatureLayer);

    /// The physics world alone.
    void StepPhysics(float dt = kFixedDt) { Physics().Step(dt); }

    engine::GameObject* ground = nullptr;
    engine::GameObject* player = nullptr;
    /// The scene's effect pool (initialised).
    game::GamePSPool* effects = nullptr;

  private:
    float fixedCarry = 0.0f;
};

}  // namespace creature_test
