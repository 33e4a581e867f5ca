// The creature population's frame cost: one 30 fps frame of the whole game with every creature awake,
// with the player at the island centre (only the creatures within the active distance awake), and with
// everyone asleep; each at 1x, 2x and 4x the island's population (extra creatures are copies of the
// spawn layout placed a few units beside the originals, on the ground).
#include "engine/physics/PhysicsWorld.h"
#include "engine/world/World.h"
#include "game/creatures/AnimalMgr.h"
#include "game/creatures/EnemyAnimal.h"
#include "game/creatures/MapAnimalData.h"
#include "game/data/GameScriptableObj.h"
#include "game/player/SelfAnimal.h"

#include "BenchGame.h"

#include <benchmark/benchmark.h>

#include <cmath>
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
    game.session->RunFrames(90);
    for (auto _ : state)
        game.session->RunFrames(1);
    int awake = 0;
    for (game::EnemyAnimal* ea : animals.GetEnemyAnimalList())
        if (ea->isActive) ++awake;
    state.counters["creatures"] = static_cast<double>(animals.GetPopulation().size());
    state.counters["awake"] = awake;
}
BENCHMARK_CAPTURE(BM_PopulationFrame, AllAwake, Wake::All)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PopulationFrame, PlayerAtCentre, Wake::Centre)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PopulationFrame, AllAsleep, Wake::None)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
