/*
 * Builds a small flat island for creature tests and advances it through the engine's own frame
 * loop. SetUp registers the components, lays the ground and installs three loop hooks, which read
 * the shared ticking member to learn whom to tick and in which phases. Drive fills ticking, runs
 * the frames and clears it again, so a frame run outside Drive ticks no creature and steps no
 * physics. The Step, Run and Tick helpers are different arguments to Drive. Creatures come from a
 * pool and are handed the player, so spawning one spawns the player first if needed.
 */
#include "CreatureFixture.h"

#include "engine/core/Assert.h"
#include "engine/physics/PlaneCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/ObjectPool.h"
#include "engine/resources/Resources.h"
#include "engine/time/FrameLoop.h"
#include "game/core/GamePSPool.h"
#include "game/core/ResourcesManager.h"
#include "game/creatures/AnimalMgr.h"
#include "game/creatures/CreatureComponents.h"
#include "game/creatures/states/Steering.h"
#include "game/data/tables/EnemyAnimalData.h"
#include "game/data/tables/EnemyAnimalMapIconData.h"
#include "game/map/MapIcon.h"
#include "game/player/CharacterMgr.h"
#include "game/player/PlayerCharacter.h"
#include "game/player/SelfAnimal.h"
#include "game/run/GameScene.h"

#include <cmath>

namespace creature_test {
namespace {

// Both flags are needed: a sinking corpse already has isWaitForReborn set but is still active, and
// it must keep its ordinary ticks until it goes inactive.
bool WaitsForRespawn(const game::EnemyAnimal& creature) {
    return creature.isWaitForReborn && !creature.isActive;
}

}  // namespace

void CreatureFixture::SetUp() {
    MakeWorld(testing_support::ShippedResources());
    world->GetResources().AddRoot(DINO_TEST_GENERATED_DIR);
    engine::ComponentRegistry& registry = world->Components();
    // One name stands for its whole set here: the set is registered only when that name is absent,
    // so a registry that already holds it is left alone.
    if (!registry.Has("SelfAnimal")) game::RegisterGameComponents(registry);
    if (!registry.Has("EnemyAnimal")) game::RegisterCreatureComponents(registry);

    // A flat island: a plane on the ground layer at y = 0 (exact under rays, unlike a wide box).
    ground = GetScene().CreateGameObject(std::string(game::kTerrainName));
    ground->SetLayer(game::kGroundLayer);
    ground->SetTag("Terrain");
    // The object lies at -5 and the collider's offset is +5, which puts the surface at y = 0.
    ground->GetTransform().SetPosition(glm::vec3(0.0f, -5.0f, 0.0f));
    ground->AddComponent<engine::PlaneCollider>(Physics(), glm::vec3(0.0f, 5.0f, 0.0f));
    Physics().SyncTransforms();
    // The effects (dizzy, sneer, hits) come from the scene's effect pool.
    effects = GetScene().CreateGameObject("GamePSPool")->AddComponent<game::GamePSPool>();
    effects->Init();
    InstallLoopHooks();
}

void CreatureFixture::InstallLoopHooks() {
    // The creatures' ticks where the game's manager puts them: the steering before the physics
    // step, the frame tick, then the late tick with the corpse queue after it.
    engine::FrameHooks& hooks = world->Loop().Hooks();
    hooks.fixedStep = [this](float fixdt) {
        // Returning here skips the physics step too, so in a frame-only run no body is moved by
        // its velocity.
        if (!ticking.fixed) return;
        if (ticking.manager != nullptr) ticking.manager->FixedUpdateFrame(fixdt);
        for (game::EnemyAnimal* c : ticking.creatures)
            c->OnFixedUpdate(fixdt);
        // Stepping after the creatures' ticks lets the velocities and forces they have just set
        // act in this same step.
        Physics().Step(fixdt);
    };
    hooks.frame = [this](float dt) {
        if (!ticking.frame) return;
        if (ticking.manager != nullptr) ticking.manager->UpdateFrame(dt);
        for (game::EnemyAnimal* c : ticking.creatures)
            if (!WaitsForRespawn(*c)) c->OnUpdate(dt);
    };
    hooks.afterFrame = [this](float dt) {
        if (!ticking.frame) return;
        if (ticking.manager != nullptr) ticking.manager->LateUpdateFrame(dt);
        for (game::EnemyAnimal* c : ticking.creatures)
            if (!WaitsForRespawn(*c)) c->OnLateUpdate(dt);
        // A separate pass that tests the flags afresh: a creature that went inactive in OnUpdate
        // or OnLateUpdate gets its first respawn tick in this same frame.
        for (game::EnemyAnimal* c : ticking.creatures)
            if (WaitsForRespawn(*c)) c->WaitForRebornUpdateFrame(dt);
    };
}

void CreatureFixture::TearDown() {
    // The fixture only borrows these objects from the scene, so it drops the pointers before the
    // base takes the world down.
    player = nullptr;
    ground = nullptr;
    effects = nullptr;
    WorldFixture::TearDown();
}

engine::GameObject* CreatureFixture::SpawnPlayer(const glm::vec3& position) {
    // Later calls only move the existing player. Setting the member before MovePlayer also ends
    // the mutual call, since MovePlayer comes back here while there is no player.
    if (player == nullptr) {
        player = game::BuildPlayerCharacter(GetScene());
        game::CharacterMgr::Instance()->Init();
    }
    MovePlayer(position);
    return player;
}

game::SelfAnimal& CreatureFixture::Player() {
    if (player == nullptr) SpawnPlayer();
    game::SelfAnimal* self = player->GetComponent<game::SelfAnimal>();
    DINO_ASSERT(self != nullptr && "the player root carries its animal");
    return *self;
}

void CreatureFixture::MovePlayer(const glm::vec3& position) {
    if (player == nullptr) {
        SpawnPlayer(position);
        return;
    }
    // The player is not ticked here, so it stays exactly where it is put.
    player->GetTransform().SetPosition(position);
    // Brings the physics world up to date at once, so queries made before the next step find the
    // player at the new place.
    Physics().SyncTransforms();
}

std::string CreatureFixture::BodyPath(int animalId) {
    const std::string prefab = game::EnemyAnimalData::Instance().GetPrefabName(std::to_string(animalId));
    if (prefab.empty()) return {};
    return "EnemyAnimal/" + prefab;
}

game::MapAnimalSingleDataParam CreatureFixture::Entry(int animalId, const glm::vec3& pos, float yawDeg,
                                                      float rebornTime) {
    game::MapAnimalSingleDataParam entry;
    entry.animalId = animalId;
    entry.rebornTime = rebornTime;
    entry.pos = pos;
    entry.rotate = glm::vec3(0.0f, yawDeg, 0.0f);
    return entry;
}

game::EnemyAnimal* CreatureFixture::SpawnCreature(int animalId, const glm::vec3& pos, float yawDeg,
                                                  float rebornTime) {
    // Comes before the body is built, so the player exists even when the kind is unknown and null
    // is returned.
    game::SelfAnimal& self = Player();
    const std::string path = BodyPath(animalId);
    if (path.empty()) return nullptr;
    engine::PoolManager& pools = world->Pools();
    engine::ObjectPool* pool = pools.FindPool(game::ResourcesManager::kAnimalPool);
    if (pool == nullptr) pool = &pools.CreatePool(game::ResourcesManager::kAnimalPool);
    engine::GameObject* body = pool->Spawn(path, pos, game::steering::YawRotation(yawDeg));
    if (body == nullptr) return nullptr;
    auto* creature = body->GetComponent<game::EnemyAnimal>();
    if (creature == nullptr) return nullptr;
    // As the population does: the icon description comes with the body.
    auto* icon = body->GetComponent<game::MapIcon>();
    // A body that already carries an icon keeps it and is only initialised again; a second icon is
    // never added.
    if (icon == nullptr) icon = body->AddComponent<game::MapIcon>();
    game::MapIconParam param = game::EnemyAnimalMapIconData::Instance().GetMapIconParam(animalId);
    param.animal = creature;
    icon->Init(param);
    // The entry repeats the position and yaw the body was spawned with, so the creature's home is
    // where it stands now.
    creature->Init(Entry(animalId, pos, yawDeg, rebornTime));
    creature->RegisterPlayer(&self);
    Physics().SyncTransforms();
    return creature;
}

game::Animal* CreatureFixture::AddVictim(const glm::vec3& position, int layer) {
    engine::GameObject* object = GetScene().CreateGameObject("Victim");
    object->SetLayer(layer);
    object->GetTransform().SetPosition(position);
    object->AddComponent<engine::SphereCollider>(Physics(), 0.5f);
    auto* animal = object->AddComponent<game::Animal>();
    // No Init runs for this animal, so its health and active flag are set by hand.
    animal->maxHp = 100.0f;
    animal->SetCurHp(100.0f);
    animal->isActive = true;
    Physics().SyncTransforms();
    return animal;
}

bool CreatureFixture::Drive(Ticking what, float seconds, float dt, const std::function<bool()>& stop) {
    // The loop takes a whole number of frames per second, so dt must be 1/n. 0.125 gives 8 and
    // passes; 0.3 gives 3.33, which rounds to 3 and fails the assertion.
    const float rate = 1.0f / dt;
    const int framesPerSecond = static_cast<int>(std::lround(rate));
    DINO_ASSERT(std::fabs(rate - static_cast<float>(framesPerSecond)) < 1e-3f &&
                "a frame time of a whole frame rate");
    engine::FrameLoop& loop = world->Loop();
    loop.SetTargetFrameRate(framesPerSecond);
    // A frame longer than the loop's cap would be cut short, so the cap is raised to dt. It stays
    // raised for later calls.
    if (dt > loop.MaximumDeltaTime()) loop.SetMaximumDeltaTime(dt);
    ticking = std::move(what);
    bool stopped = false;
    // The small margin keeps rounding in the sum from adding a frame: seconds equal to dt gives
    // exactly one. A remainder costs a whole frame, so 0.3 s at 0.125 runs three.
    for (float t = 0.0f; t + 1e-6f < seconds; t += dt) {
        loop.RunFrame();
        // Asked after the frame, so one frame runs even if the condition already held at the
        // start.
        if (stop && stop()) {
            stopped = true;
            break;
        }
    }
    ticking = Ticking{};
    return stopped;
}

void CreatureFixture::StepFrame(game::EnemyAnimal& creature, float dt) {
    Drive({{&creature}, nullptr, false, true}, dt, dt);
}

void CreatureFixture::StepFixed(game::EnemyAnimal& creature) {
    // A frame time equal to the fixed step makes the loop take one physics step per frame.
    Drive({{&creature}, nullptr, true, false}, kFixedDt, kFixedDt);
}

void CreatureFixture::Run(game::EnemyAnimal& creature, float seconds, float dt) {
    Drive({{&creature}, nullptr, true, true}, seconds, dt);
}

void CreatureFixture::RunFrames(game::EnemyAnimal& creature, float seconds, float dt) {
    Drive({{&creature}, nullptr, false, true}, seconds, dt);
}

void CreatureFixture::RunFixed(game::EnemyAnimal& creature, float seconds) {
    Drive({{&creature}, nullptr, true, false}, seconds, kFixedDt);
}

bool CreatureFixture::Tick(const std::vector<game::EnemyAnimal*>& creatures, float seconds,
                           const std::function<bool()>& stop) {
    return Drive({creatures, nullptr, true, true}, seconds, kFrameDt, stop);
}

bool CreatureFixture::TickPopulation(game::AnimalMgr& manager, float seconds,
                                     const std::function<bool()>& stop) {
    // The creature list stays empty because the manager ticks its own; listing them as well would
    // tick them twice.
    return Drive({{}, &manager, true, true}, seconds, kFrameDt, stop);
}

}  // namespace creature_test
