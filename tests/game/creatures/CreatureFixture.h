// CreatureFixture: a headless World over the shipped resources and the build's generated content,
// with the game's and the creatures' prefab components registered, a flat ground on layer 10
// (top at y = 0, tagged "Terrain"), the effect pool, the real player character, and helpers that build
// creature bodies from their prefabs and run the World's frame loop over them: the creatures' ticks
// go in its phases as the game's manager puts them (fixed step and physics, frame, after-frame),
// and the loop keeps the time, the fixed-step carry, the delayed calls, the tweens and the end of
// frame destruction as it does in the game.
#pragma once

#include "WorldFixture.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "game/creatures/EnemyAnimal.h"
#include "game/creatures/MapAnimalData.h"

#include <glm/vec3.hpp>

#include <functional>
#include <string>
#include <vector>

namespace game {
class AnimalMgr;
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

    /// One frame of a creature without physics: OnUpdate in the frame phase, OnLateUpdate (or its
    /// corpse queue tick when it waits for respawn) after it. dt is a whole frame rate's frame time.
    void StepFrame(game::EnemyAnimal& creature, float dt = kFrameDt);
    /// One fixed step of a creature without its frame ticks: OnFixedUpdate, then the physics world.
    void StepFixed(game::EnemyAnimal& creature);
    /// Frames of dt until seconds have passed, with the physics steps that fall inside them.
    void Run(game::EnemyAnimal& creature, float seconds, float dt = kFrameDt);
    /// Only the frame ticks (no physics) for seconds, in frames of dt.
    void RunFrames(game::EnemyAnimal& creature, float seconds, float dt = kFrameDt);
    /// Only the fixed steps for seconds, one per frame.
    void RunFixed(game::EnemyAnimal& creature, float seconds);
    /// Frames (with the physics steps inside them) for every creature listed, until seconds pass
    /// or until stop answers true after a frame; answers whether it stopped early.
    bool Tick(const std::vector<game::EnemyAnimal*>& creatures, float seconds,
              const std::function<bool()>& stop = nullptr);
    /// Frames with their physics steps in which the population manager ticks its creatures, as the
    /// game manager has it do, until seconds pass or stop answers true after a frame.
    bool TickPopulation(game::AnimalMgr& manager, float seconds, const std::function<bool()>& stop = nullptr);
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
    void InstallLoopHooks();
    /// Which creatures the loop's hooks tick, and in which phases.
    struct Ticking {
        std::vector<game::EnemyAnimal*> creatures;
        /// Ticks its own lists in place of creatures.
        game::AnimalMgr* manager = nullptr;
        bool fixed = false;
        bool frame = false;
    };
    /// Runs the frame loop at dt for seconds (frames counted as t += dt while t < seconds).
    bool Drive(Ticking what, float seconds, float dt, const std::function<bool()>& stop = nullptr);

    Ticking ticking;
};

}  // namespace creature_test
