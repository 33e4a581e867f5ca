// One 30 fps frame of the whole headless game (player, physics, managers), and the melee test.
// The frame benchmarks measure a fixed stretch of play: the same number of frames after the same
// settle period (the creatures' idle and patrol cycles start together, so the cost wanders from
// one stretch to the next), so runs compare across machines.
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/SceneManager.h"
#include "engine/world/World.h"
#include "game/player/Animal.h"
#include "game/player/CharacterMgr.h"
#include "game/player/MoveMgr.h"
#include "game/player/SelfAnimal.h"
#include "game/run/GameMgr.h"
#include "game/run/GameSession.h"

#include "BenchGame.h"

#include <benchmark/benchmark.h>

namespace {
using Game = bench::BenchGame;

constexpr int kSettleFrames = 90;
constexpr int kMeasuredFrames = 900;

// The player walks in a wide circle, so the character controller, the surroundings checks and
// the camera do their full work every frame.
void BM_GameFrameWalking(benchmark::State& state) {
    Game game;
    game.session->SetInputSource([](engine::Input&) {
        if (game::MoveMgr::Instance() == nullptr) return;
        if (!game::MoveMgr::Instance()->IsMoving()) game::MoveMgr::Instance()->OnMoveStart();
        game::MoveMgr::Instance()->OnMove({0.2f, 1.0f});
    });
    game.session->RunFrames(kSettleFrames);
    for (auto _ : state)
        game.session->RunFrames(1);
}
BENCHMARK(BM_GameFrameWalking)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

void BM_GameFrameIdle(benchmark::State& state) {
    Game game;
    game.session->RunFrames(kSettleFrames);
    for (auto _ : state)
        game.session->RunFrames(1);
}
BENCHMARK(BM_GameFrameIdle)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

// Start-up: the world over the resources and the generated content, the start scene, the game
// scene and the run started (as BenchGame makes it), then taken down.
void BM_GameStartUp(benchmark::State& state) {
    for (auto _ : state) {
        Game game;
        benchmark::DoNotOptimize(game.session.get());
    }
}
BENCHMARK(BM_GameStartUp)->Iterations(5)->Unit(benchmark::kMillisecond);

// The player's bite with six creature colliders in reach (five are returned and tested).
void BM_MeleeTest(benchmark::State& state) {
    Game game;
    game::SelfAnimal* player = game::CharacterMgr::Instance()->GetSelfAnimal();
    engine::World& world = *game.world;
    engine::Scene& scene = world.Scenes().ActiveScene();
    const glm::vec3 centre = player->GetDetectPos();
    for (int i = 0; i < 6; ++i) {
        engine::GameObject* target = scene.CreateGameObject("Target" + std::to_string(i));
        target->SetLayer(game::Animal::kCreatureLayer);
        target->GetTransform().SetPosition(centre + glm::vec3(-1.0f + 0.4f * i, 0.0f, 1.5f));
        target->AddComponent<engine::SphereCollider>(world.Physics(), 0.5f);
        auto* animal = target->AddComponent<game::Animal>();
        animal->maxHp = 1e9f;
        animal->SetCurHp(1e9f);
    }
    world.Physics().Step(0.02f);
    for (auto _ : state)
        player->DetectAttackEnemy(6.0f, 60.0f, 1.0f);
}
BENCHMARK(BM_MeleeTest)->Unit(benchmark::kMicrosecond);

}  // namespace
