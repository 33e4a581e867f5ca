// The looks of the shipped effects: every effect of the game, played through the pool as the
// game plays it, reads its particle settings without complaint and shows particles; a one-shot
// stops emitting at its end; a recycled effect leaves nothing on screen; looping ones go on.
#include "WorldFixture.h"

#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "game/core/GamePSPool.h"
#include "game/core/ParticleEffect.h"
#include "game/run/GameScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace gamecore_test {
namespace {

using game::GamePSParam;
using game::GamePSPool;

// One frame at thirty a second, the step of every tick here.
constexpr float kDt = 1.0f / 30.0f;

// Builds a pool in an empty scene and drives it by hand: nothing moves unless Tick is called, so
// each test controls the time exactly.
class EffectLooksTest : public testing_support::WorldFixture {
  protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // The component types are registered before the pool is initialised, so that the effects
        // it loads can be built from them.
        game::RegisterGameComponents(world->Components());
        scene = &world->Scenes().CreateEmptyScene("Game");
        pool = scene->CreateGameObject("GamePSPool")->AddComponent<GamePSPool>();
        pool->Init();
        parent = scene->CreateGameObject("Dino");
        parent->GetTransform().SetPosition({10.0f, 0.0f, 5.0f});
    }
    // Collects the systems below the effect's transform, inactive ones included. With no transform
    // the list is empty, so Live gives 0.
    static std::vector<engine::ParticleSystem*> Systems(const GamePSParam& p) {
        std::vector<engine::ParticleSystem*> out;
        if (p.psTrans != nullptr) p.psTrans->GetComponentsInChildren<engine::ParticleSystem>(out, true);
        return out;
    }
    static std::size_t Live(const GamePSParam& p) {
        std::size_t n = 0;
        for (engine::ParticleSystem* s : Systems(p))
            n += s->Particles().size();
        return n;
    }
    void Tick(float seconds) {
        // The small margin keeps rounding in the running sum from adding a frame: 0.4 seconds is
        // 12 steps, and Tick(kDt) is exactly one.
        for (float t = 0.0f; t < seconds - 1e-4f; t += kDt)
            pool->LateUpdateFrame(kDt);
    }

    engine::Scene* scene = nullptr;
    GamePSPool* pool = nullptr;
    engine::GameObject* parent = nullptr;
};

TEST_F(EffectLooksTest, EveryEffectShowsParticlesSoonAfterItStarts) {
    // Capturing starts before any effect plays, so that complaints made while settings are read
    // are counted at the end.
    engine::LogCapture log;
    std::set<std::string> looks;
    for (std::string_view name : GamePSPool::kEffectNames) {
        auto p = std::make_shared<GamePSParam>(std::string(name), -1.0f, parent);
        ASSERT_NE(pool->PlayPS(p), nullptr) << name;
        ASSERT_FALSE(Systems(*p).empty()) << name << " has no particle system";
        Tick(0.4f);
        EXPECT_GT(Live(*p), 0u) << name << " shows nothing";
        // One look each: no two effects share their first system's colours and sprite.
        const engine::ParticleSettings& s = Systems(*p).front()->settings;
        const engine::Color32 a = engine::ToColor32(s.startColor), b = engine::ToColor32(s.midColor);
        // The key joins the sprite's number with the red, green and blue of both colours, as in
        // "2:255,200,80/255,90,10". Alpha is left out, so effects that differ only in transparency
        // count as the same look.
        looks.insert(std::to_string(static_cast<int>(s.sprite)) + ":" + std::to_string(a.r) + "," +
                     std::to_string(a.g) + "," + std::to_string(a.b) + "/" + std::to_string(b.r) + "," +
                     std::to_string(b.g) + "," + std::to_string(b.b));
        // Given back before the next name, so effects do not pile up under the parent.
        pool->Recycle(p);
    }
    // A set drops duplicates, so the sizes match only if no two keys were equal.
    EXPECT_EQ(looks.size(), GamePSPool::kEffectNames.size());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u) << "unknown or bad particle keys";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(EffectLooksTest, OneShotsStopEmittingAtTheirEndAndLoopsGoOn) {
    for (std::string_view name : GamePSPool::kEffectNames) {
        auto p = std::make_shared<GamePSParam>(std::string(name), -1.0f, parent);
        ASSERT_NE(pool->PlayPS(p), nullptr) << name;
        Tick(kDt);  // the start
        const game::ParticleEffect& effect = *p->ps;
        // Runs a tenth of a second, about three frames, past the effect's own length, so the end
        // has surely been handled.
        Tick(effect.duration + 0.1f);
        // One system still emitting is enough, so a one-shot passes only when all of its systems
        // have stopped.
        bool emitting = false;
        for (engine::ParticleSystem* s : Systems(*p))
            emitting = emitting || s->IsEmitting();
        EXPECT_EQ(emitting, effect.looping) << name;
        // Loops are left out, since they go on making particles and would never empty.
        if (!effect.looping) {
            // Whatever was emitted fades within its longest lifetime (the ambient seeds drift longest).
            Tick(8.0f);
            EXPECT_EQ(Live(*p), 0u) << name;
        }
        pool->Recycle(p);
    }
}

TEST_F(EffectLooksTest, ARecycledEffectClearsItsParticlesAndReplaysTheSame) {
    auto p = std::make_shared<GamePSParam>("TX_Run_Smoke", 5.0f, parent);
    pool->PlayPS(p);
    Tick(0.5f);
    ASSERT_GT(Live(*p), 0u);
    // The pointers are kept from before the recycling, so the same systems can be checked
    // afterwards without going through the parameter.
    std::vector<engine::ParticleSystem*> systems = Systems(*p);
    std::vector<glm::vec3> first;
    // Positions are copied because recycling clears the particles they come from.
    for (const engine::Particle& q : systems.front()->Particles())
        first.push_back(q.position);
    ASSERT_TRUE(pool->TryRecycle("TX_Run_Smoke"));
    for (engine::ParticleSystem* s : systems)
        EXPECT_TRUE(s->Particles().empty());

    p->psParent = parent;  // recycling lets go of the parent
    pool->PlayPS(p);
    Tick(0.5f);
    ASSERT_EQ(Systems(*p).front(), systems.front()) << "the pool hands out the same instance";
    // Compared first and fatally, because the loop below indexes both lists up to the first run's
    // size.
    ASSERT_EQ(systems.front()->Particles().size(), first.size());
    // Exact equality holds only if each play starts its random sequence afresh and takes the same
    // steps, so both runs tick 0.5 seconds under an unmoved parent.
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(systems.front()->Particles()[i].position, first[i]);
}

TEST_F(EffectLooksTest, APausedPoolFreezesTheParticles) {
    auto p = std::make_shared<GamePSParam>("TX_Die_Smoke", 3.0f, parent);
    pool->PlayPS(p);
    Tick(0.3f);
    pool->GamePause(true);
    engine::ParticleSystem* s = Systems(*p).front();
    // Count and position are both kept: the first would show emission going on, the second
    // movement. Reading particle 0 needs the 0.3 seconds before the pause to have produced one.
    const std::size_t count = s->Particles().size();
    const glm::vec3 at = s->Particles()[0].position;
    // While paused the game still ticks the pool when its state is not Pause; the effects hold.
    Tick(0.3f);
    EXPECT_EQ(s->Particles().size(), count);
    EXPECT_EQ(s->Particles()[0].position, at);
    // After release the same particle must move again, which shows that the pause held the effect
    // and did not end it.
    pool->GamePause(false);
    Tick(0.1f);
    EXPECT_NE(s->Particles()[0].position, at);
}

}  // namespace
}  // namespace gamecore_test
