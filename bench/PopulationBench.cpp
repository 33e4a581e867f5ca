// The creature population's frame cost: one 30 fps frame of the whole game with every creature awake,
// with the player at the island centre (only the creatures within the active distance awake), and with
// everyone asleep; each at 1x, 2x and 4x the island's population (extra creatures are copies of the
// spawn layout placed a few units beside the originals, on the ground). Each frame is set beside
// the same bodies stepped by Bullet alone (BulletAlone.h), the same number of steps, in the same
// process: bullet_alone_us is that cost per frame and ratio the game's whole frame over it. Both
// are the CPU time of the thread (a machine shared with other work stretches the wall clock, not
// the work), and the frame times reported are the game's.
// A fixed number of frames after a settle period, so runs compare.
#include "engine/physics/PhysicsWorld.h"
#include "engine/world/World.h"
#include "game/creatures/AnimalMgr.h"
#include "game/creatures/EnemyAnimal.h"
#include "game/creatures/MapAnimalData.h"
#include "game/creatures/states/Steering.h"
#include "game/data/GameScriptableObj.h"
#include "game/player/SelfAnimal.h"
#include "game/run/GameScene.h"

#include "BenchGame.h"
#include "BulletAlone.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <vector>

namespace {

enum class Wake { All, Centre, None };

/// Copies of every spawn entry beside the original, until the population is scale times its size.
void GrowPopulation(bench::BenchGame& game, int scale) {
    game::AnimalMgr& animals = game::AnimalMgr::Instance();
    std::vector<game::MapAnimalSingleDataParam> entries;
    for (game::EnemyAnimal* ea : animals.GetPopulation())
        if (ea->animalData) entries.push_back(*ea->animalData);
    engine::PhysicsWorld& physics = game.world->Physics();
    for (int copy = 1; copy < scale; ++copy) {
        const float angle =
            2.0f * static_cast<float>(M_PI) * static_cast<float>(copy) / static_cast<float>(scale);
        for (game::MapAnimalSingleDataParam entry : entries) {
            entry.pos.x += 5.0f * std::cos(angle);
            entry.pos.z += 5.0f * std::sin(angle);
            engine::RaycastHit hit;
            if (!physics.Raycast({entry.pos.x, 1000.0f, entry.pos.z}, {0.0f, -1.0f, 0.0f}, 2000.0f,
                                 1u << game::SelfAnimal::kGroundLayer, &hit, engine::QueryTriggers::Ignore))
                continue;
            entry.pos.y = hit.point.y;
            animals.SpawnAnimal(entry);
        }
    }
}

/// CPU time of the calling thread.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

constexpr int kSettleFrames = 90;
constexpr int kMeasuredFrames = 600;

void BM_PopulationFrame(benchmark::State& state, Wake wake) {
    bench::BenchGame game;
    const int scale = static_cast<int>(state.range(0));
    GrowPopulation(game, scale);
    game::GameScriptableObj& tuning = game::GameScriptableObj::Instance();
    if (wake == Wake::All) tuning.animalActiveDistance = 1.0e6f;
    if (wake == Wake::None) tuning.animalActiveDistance = 0.0f;
    game::AnimalMgr& animals = game::AnimalMgr::Instance();
    animals.CheckAnimalDistance();
    // Let the bodies settle on the ground and the states get going.
    game.session->RunFrames(kSettleFrames);

    engine::PhysicsWorld& physics = game.world->Physics();
    engine::GameObject* terrainObject =
        game.world->Scenes().ActiveScene().Find(std::string(game::kTerrainName));
    auto* terrain = terrainObject ? terrainObject->GetComponent<engine::HeightfieldCollider>() : nullptr;
    if (terrain == nullptr) {
        state.SkipWithError("no terrain");
        return;
    }
    bench::BulletAlone alone(*terrain, physics.Gravity());
    for (game::EnemyAnimal* ea : animals.GetPopulation())
        if (ea->rigidBody != nullptr) alone.Add(*ea->rigidBody);

    double aloneSeconds = 0.0;
    double gameSeconds = 0.0;
    for (auto _ : state) {
        const std::uint64_t stepsBefore = physics.StepCount();
        const double start = ThreadCpuSeconds();
        game.session->RunFrames(1);
        const double gameEnd = ThreadCpuSeconds();
        const std::uint64_t steps = physics.StepCount() - stepsBefore;
        for (std::uint64_t i = 0; i < steps; ++i)
            alone.Step(engine::PhysicsWorld::kFixedDt, 1.0e6f, game::steering::kExtraGravity);
        const double aloneEnd = ThreadCpuSeconds();
        gameSeconds += gameEnd - start;
        aloneSeconds += aloneEnd - gameEnd;
        state.SetIterationTime(gameEnd - start);
    }
    int awake = 0;
    for (game::EnemyAnimal* ea : animals.GetEnemyAnimalList())
        if (ea->isActive) ++awake;
    state.counters["creatures"] = static_cast<double>(animals.GetPopulation().size());
    state.counters["awake"] = awake;
    state.counters["bullet_bodies"] = alone.BodyCount();
    state.counters["bullet_awake"] = alone.AwakeCount();
    const double frames = static_cast<double>(state.iterations());
    state.counters["bullet_alone_us"] = aloneSeconds * 1e6 / frames;
    state.counters["ratio"] = aloneSeconds > 0.0 ? gameSeconds / aloneSeconds : 0.0;
}
BENCHMARK_CAPTURE(BM_PopulationFrame, AllAwake, Wake::All)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Iterations(kMeasuredFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PopulationFrame, PlayerAtCentre, Wake::Centre)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Iterations(kMeasuredFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PopulationFrame, AllAsleep, Wake::None)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Iterations(kMeasuredFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
