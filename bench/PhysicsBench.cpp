// The physics queries and step at island scale: a 501 x 501 heightfield at 1-unit cells with 200
// creature capsules on it. Targets (30 fps on a phone leaves ~33 ms a frame for everything): an
// overlap query well under 5 us, a ray down on the terrain under 5 us, one step with 200 bodies
// under 1 ms (their ground contacts come from the height grid), one character move under 30 us.
// A move stays exact against the terrain's triangles (walls, ledges and steps are what the player
// feels): it makes two to five capsule casts and an overlap test with Bullet's distance algorithm,
// about 22 us on the build machine; the player moves once per physics step, under 0.1 % of a frame.
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/HeightfieldCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using engine::PhysicsWorld;

constexpr int kSamples = 501;
constexpr int kCreatures = 200;

/// A deterministic stand-in for the island: rolling hills, about 0..30 units high.
float IslandHeight(int x, int z) {
    const float fx = static_cast<float>(x);
    const float fz = static_cast<float>(z);
    return 12.0f + 6.0f * std::sin(fx * 0.031f) * std::cos(fz * 0.027f) +
           3.0f * std::sin(fx * 0.11f + fz * 0.07f) + 1.0f * std::cos(fz * 0.23f);
}

/// A small linear congruential source: the same positions every run.
struct Lcg {
    std::uint32_t state = 12345u;
    float Next01() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
};

struct Island {
    enum class Bodies { Capsules, Spheres };

    explicit Island(Bodies kind) {
        std::vector<float> heights(static_cast<std::size_t>(kSamples) * kSamples);
        for (int z = 0; z < kSamples; ++z) {
            for (int x = 0; x < kSamples; ++x)
                heights[static_cast<std::size_t>(z) * kSamples + x] = IslandHeight(x, z);
        }
        engine::GameObject* ground = scene.CreateGameObject("Terrain");
        ground->SetLayer(PhysicsWorld::kLayerGround);
        terrain = ground->AddComponent<engine::HeightfieldCollider>(physics, kSamples, kSamples,
                                                                    std::move(heights), 1.0f);

        // Creatures in a 60 x 60 patch around the middle, as many as the player meets at once.
        Lcg random;
        for (int i = 0; i < kCreatures; ++i) {
            const float x = 220.0f + 60.0f * random.Next01();
            const float z = 220.0f + 60.0f * random.Next01();
            engine::GameObject* creature = scene.CreateGameObject("Creature");
            creature->SetLayer(PhysicsWorld::kLayerCreature);
            creature->GetTransform().SetPosition(glm::vec3(x, *terrain->WorldHeightAt(x, z) + 0.1f, z));
            if (kind == Bodies::Capsules)
                creature->AddComponent<engine::CapsuleCollider>(physics, 0.5f, 1.6f,
                                                                glm::vec3(0.0f, 0.8f, 0.0f));
            else
                creature->AddComponent<engine::SphereCollider>(physics, 0.8f, glm::vec3(0.0f, 0.8f, 0.0f));
            auto* body = creature->AddComponent<engine::RigidBody>(physics, 10.0f);
            body->FreezeRotation(true, false, true);
            bodies.push_back(body);
        }
        for (int i = 0; i < 50; ++i)
            physics.Step(PhysicsWorld::kFixedDt);
    }

    /// The creatures' steering: a velocity change toward a heading, plus extra gravity.
    void Steer(int frame) {
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            const float angle = 0.01f * static_cast<float>(frame) + static_cast<float>(i);
            const glm::vec3 wanted(5.0f * std::sin(angle), 0.0f, 5.0f * std::cos(angle));
            const glm::vec3 change =
                glm::clamp(wanted - bodies[i]->velocity(), glm::vec3(-5.0f), glm::vec3(5.0f));
            bodies[i]->AddForce(glm::vec3(change.x, 0.0f, change.z), engine::ForceMode::VelocityChange);
            bodies[i]->AddForce(glm::vec3(0.0f, -10.0f * bodies[i]->Mass(), 0.0f), engine::ForceMode::Force);
        }
    }

    PhysicsWorld physics;
    engine::Scene scene{"Bench", nullptr};
    engine::HeightfieldCollider* terrain = nullptr;
    std::vector<engine::RigidBody*> bodies;
};

Island& SharedIsland(Island::Bodies kind = Island::Bodies::Capsules) {
    static Island capsules(Island::Bodies::Capsules);
    if (kind == Island::Bodies::Capsules) return capsules;
    static Island spheres(Island::Bodies::Spheres);
    return spheres;
}

void BM_OverlapSphereAmong200Bodies(benchmark::State& state) {
    Island& island = SharedIsland();
    std::array<engine::Collider*, 5> buffer{};
    Lcg random;
    int found = 0;
    for (auto _ : state) {
        const float x = 220.0f + 60.0f * random.Next01();
        const float z = 220.0f + 60.0f * random.Next01();
        const glm::vec3 center(x, *island.terrain->WorldHeightAt(x, z) + 1.0f, z);
        found += island.physics.OverlapSphereNonAlloc(center, 4.0f, buffer,
                                                      PhysicsWorld::LayerBit(PhysicsWorld::kLayerCreature));
    }
    benchmark::DoNotOptimize(found);
    state.counters["found"] =
        benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OverlapSphereAmong200Bodies);

void BM_RaycastDownOnHeightfield(benchmark::State& state) {
    Island& island = SharedIsland();
    Lcg random;
    float total = 0.0f;
    for (auto _ : state) {
        const glm::vec3 origin(500.0f * random.Next01(), 60.0f, 500.0f * random.Next01());
        engine::RaycastHit hit;
        if (island.physics.Raycast(origin, glm::vec3(0.0f, -1.0f, 0.0f), 100.0f,
                                   PhysicsWorld::LayerBit(PhysicsWorld::kLayerGround), &hit))
            total += hit.distance;
    }
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_RaycastDownOnHeightfield);

void BM_RaycastAcrossHeightfield(benchmark::State& state) {
    // A long, shallow ray: the worst case for the terrain's grid walk.
    Island& island = SharedIsland();
    Lcg random;
    float total = 0.0f;
    for (auto _ : state) {
        const glm::vec3 origin(500.0f * random.Next01(), 40.0f, 500.0f * random.Next01());
        const glm::vec3 direction(random.Next01() - 0.5f, -0.05f, random.Next01() - 0.5f);
        engine::RaycastHit hit;
        if (island.physics.Raycast(origin, direction, 300.0f,
                                   PhysicsWorld::LayerBit(PhysicsWorld::kLayerGround), &hit))
            total += hit.distance;
    }
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_RaycastAcrossHeightfield);

void BM_StepWith200BodiesOnHeightfield(benchmark::State& state) {
    // Every creature awake and steering: the worst case. Capsule (0) or sphere (1) bodies; a sphere
    // meets the terrain's triangles through a cheaper test than a capsule's GJK.
    Island& island = SharedIsland(state.range(0) == 0 ? Island::Bodies::Capsules : Island::Bodies::Spheres);
    int frame = 0;
    for (auto _ : state) {
        island.Steer(frame++);
        island.physics.Step(PhysicsWorld::kFixedDt);
    }
}
BENCHMARK(BM_StepWith200BodiesOnHeightfield)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_StepWith200RestingBodies(benchmark::State& state) {
    // Idle creatures come to rest and sleep: their contacts are not recomputed.
    static Island island(Island::Bodies::Capsules);
    static const bool settled = [] {
        for (int i = 0; i < 300; ++i)
            island.physics.Step(PhysicsWorld::kFixedDt);
        return true;
    }();
    benchmark::DoNotOptimize(settled);
    for (auto _ : state)
        island.physics.Step(PhysicsWorld::kFixedDt);
    int sleeping = 0;
    for (const engine::RigidBody* body : island.bodies)
        sleeping += body->IsSleeping() ? 1 : 0;
    state.counters["sleeping"] = sleeping;
}
BENCHMARK(BM_StepWith200RestingBodies)->Unit(benchmark::kMicrosecond);

void BM_CharacterMoveOnHeightfield(benchmark::State& state) {
    Island& island = SharedIsland();
    engine::GameObject* player = island.scene.CreateGameObject("Player");
    player->SetLayer(PhysicsWorld::kLayerPlayer);
    player->GetTransform().SetPosition(
        glm::vec3(150.0f, *island.terrain->WorldHeightAt(150.0f, 150.0f) + 1.0f, 150.0f));
    auto* cc = player->AddComponent<engine::CharacterController>(island.physics, 0.6f, 2.4f,
                                                                 glm::vec3(0.0f, 1.2f, 0.0f));
    int frame = 0;
    for (auto _ : state) {
        // Running in a circle (radius 24) at 12 units/s with the constant fall, over the hills.
        const float angle = 0.01f * static_cast<float>(frame++);
        cc->Move(glm::vec3(0.24f * std::cos(angle), -0.4f, 0.24f * std::sin(angle)));
    }
    state.counters["grounded"] = cc->isGrounded() ? 1 : 0;
    player->SetActive(false);
}
BENCHMARK(BM_CharacterMoveOnHeightfield);

}  // namespace
