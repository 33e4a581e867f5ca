// The effect pool: delays, lifetimes, recycling by request and by name, reuse of instances, the
// shipped effect prefabs, and pausing.
#include "WorldFixture.h"

#include "engine/core/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/ObjectPool.h"
#include "engine/resources/PrefabLibrary.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "game/core/GamePSPool.h"
#include "game/core/ParticleEffect.h"
#include "game/run/GameScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace gamecore_test {
namespace {

using game::GamePSParam;
using game::GamePSPool;

constexpr float kDt = 0.25f;  // exact in binary: counted times hit their limits on exact steps

// Every test drives the pool by hand: nothing here runs world frames, so the pool advances only
// through Tick and each count equals the steps asked for times 0.25 s. The scene holds one pool
// object and one parent placed away from the origin, which keeps a local offset distinguishable
// from a world position.
class EffectPoolTest : public testing_support::WorldFixture {
  protected:
    void SetUp() override {
        WorldFixture::SetUp();
        game::RegisterGameComponents(world->Components());
        scene = &world->Scenes().CreateEmptyScene("Game");
        pool = scene->CreateGameObject("GamePSPool")->AddComponent<GamePSPool>();
        pool->Init();
        parent = scene->CreateGameObject("Dino");
        parent->GetTransform().SetPosition({10.0f, 0.0f, 5.0f});
    }
    // Builds a request with an offset of 2 up, scale 2 and a yaw of 90, which the start test reads
    // back from the instance. The request itself is returned because the pool reports through it:
    // psTrans, ps and the two counters are read from there.
    std::shared_ptr<GamePSParam> Play(const std::string& name, float lifetime, float delay = 0.0f) {
        auto p = std::make_shared<GamePSParam>(name, lifetime, parent, delay, glm::vec3(0.0f, 2.0f, 0.0f),
                                               glm::vec3(2.0f), glm::vec3(0.0f, 90.0f, 0.0f));
        pool->PlayPS(p);
        return p;
    }
    void Tick(int steps = 1) {
        for (int i = 0; i < steps; ++i)
            pool->LateUpdateFrame(kDt);
    }
    // Compares the shared pointers, not the effect names, so two requests for the same effect can
    // be told apart.
    bool Registered(const std::shared_ptr<GamePSParam>& p) const {
        for (const auto& q : pool->PSList())
            if (q == p) return true;
        return false;
    }

    engine::Scene* scene = nullptr;
    GamePSPool* pool = nullptr;
    engine::GameObject* parent = nullptr;
};

TEST_F(EffectPoolTest, EveryEffectOfTheGameHasAPrefabWithAParticleSystem) {
    for (std::string_view name : GamePSPool::kEffectNames) {
        auto p = std::make_shared<GamePSParam>(std::string(name), 1.0f, parent);
        EXPECT_NE(pool->PlayPS(p), nullptr) << name;
    }
    // No step has run, so nothing can have been recycled yet and the list must hold one entry per
    // name played.
    EXPECT_EQ(pool->PSList().size(), GamePSPool::kEffectNames.size());
}

// Trace for a lifetime of 1.0 s: step 1 starts the effect and counts nothing, steps 2 to 4 bring
// the count to 0.75, and step 5 reaches 1.0 and recycles it. Reaching the lifetime exactly is
// enough.
TEST_F(EffectPoolTest, AnEffectStartsInTheNextStepAndIsRecycledWhenItsLifetimeIsCounted) {
    auto p = Play("TX_Upgrade", 1.0f);
    ASSERT_NE(p->psTrans, nullptr);
    // Kept separately because recycling clears psTrans, while the last checks still need the
    // object.
    engine::GameObject* instance = p->psTrans;
    // Spawned but neither placed nor shown until the after-frame step.
    EXPECT_FALSE(instance->ActiveSelf());
    EXPECT_FALSE(p->ps->IsPlaying());

    Tick();
    EXPECT_TRUE(instance->ActiveInHierarchy());
    EXPECT_TRUE(p->ps->IsPlaying());
    EXPECT_EQ(instance->Parent(), parent);
    const glm::vec3 pos = instance->GetTransform().LocalPosition();
    EXPECT_NEAR(pos.y, 2.0f, 1e-5f);
    EXPECT_NEAR(instance->GetTransform().LocalScale().x, 2.0f, 1e-5f);
    EXPECT_NEAR(instance->GetTransform().LocalEulerAngles().y, 90.0f, 1e-3f);
    // After the start the pool leaves -1 here, which tells a started request from one whose delay
    // is 0.
    EXPECT_EQ(p->delayTime, -1.0f);
    EXPECT_EQ(p->recycleCountTime, 0.0f);  // counting starts in the step after the start

    Tick(3);
    EXPECT_TRUE(Registered(p));
    Tick();
    EXPECT_FALSE(Registered(p));
    EXPECT_EQ(p->psTrans, nullptr);
    EXPECT_EQ(p->psParent, nullptr);
    EXPECT_FALSE(instance->ActiveSelf());
    // Back under the effect pool's own object.
    EXPECT_TRUE(instance->Parent() != nullptr && instance->Parent()->Parent() == &pool->Owner());
}

TEST_F(EffectPoolTest, ADelayHoldsTheStart) {
    auto p = Play("TX_Strike", 2.0f, 0.5f);
    // Two steps of 0.25 fill the delay count to 0.5, yet the effect stays hidden; the start comes
    // in the step after that, the third.
    Tick(2);
    EXPECT_FALSE(p->psTrans->ActiveSelf());
    EXPECT_EQ(p->delayCountTime, 0.5f);
    Tick();
    EXPECT_TRUE(p->psTrans->ActiveSelf());
    EXPECT_EQ(p->delayTime, -1.0f);
}

TEST_F(EffectPoolTest, AnEffectWithoutLifetimeStaysUntilRecycled) {
    auto water = Play("TX_Water", -1.0f);
    // 4000 steps are 1000 s of counted time, far beyond the lifetimes used elsewhere here, so a
    // lifetime of -1 is shown not to expire.
    Tick(4000);
    EXPECT_TRUE(Registered(water));
    EXPECT_TRUE(water->psTrans->ActiveSelf());
    EXPECT_TRUE(pool->TryRecycle("TX_Water"));
    EXPECT_FALSE(Registered(water));
    EXPECT_FALSE(pool->TryRecycle("TX_Water"));
}

// Both FX_Dizzy requests are without a lifetime and no step runs, so only the order of playing
// separates them. The unrelated effect between them must stay, as the name decides which entry
// goes.
TEST_F(EffectPoolTest, RecycleByNameTakesTheOlderOfTwo) {
    auto older = Play("FX_Dizzy", -1.0f);
    auto other = Play("TX_Run_Smoke", 5.0f);
    auto newer = Play("FX_Dizzy", -1.0f);
    EXPECT_TRUE(pool->TryRecycle("FX_Dizzy"));
    EXPECT_FALSE(Registered(older));
    EXPECT_TRUE(Registered(newer));
    EXPECT_TRUE(Registered(other));
}

TEST_F(EffectPoolTest, RecycledInstancesAreReusedAndRequestsCanPlayAgain) {
    auto p = Play("TX_Hit_Self", 0.5f);
    engine::GameObject* first = p->psTrans;
    // Step 1 starts the effect, step 2 counts 0.25 and step 3 reaches the 0.5 s lifetime, which
    // puts the instance back among the idle ones.
    Tick(3);
    ASSERT_FALSE(Registered(p));
    engine::ObjectPool* objects = world->Pools().FindPool("GamePSPool");
    ASSERT_NE(objects, nullptr);
    EXPECT_EQ(objects->IdleCount("TX_Hit_Self"), 1u);

    // The same request object goes in again, after recycling cleared its instance and parent. It
    // has to receive the idle instance, taking the idle count from 1 to 0, and not a second copy.
    pool->PlayPS(p);
    EXPECT_EQ(p->psTrans, first);
    EXPECT_TRUE(Registered(p));
    EXPECT_EQ(objects->IdleCount("TX_Hit_Self"), 0u);
    // Played again, it starts in the next step.
    Tick();
    EXPECT_TRUE(first->ActiveSelf());
    EXPECT_FALSE(p->ps->IsPaused());
}

TEST_F(EffectPoolTest, RecyclingTwiceOrWithoutAnInstanceDoesNothing) {
    auto p = Play("TX_Sneer", -1.0f);
    engine::LogCapture log;
    pool->Recycle(p);
    pool->Recycle(p);
    pool->Recycle(nullptr);
    // This request was never played and so has no instance, although an effect of that name
    // exists.
    pool->Recycle(std::make_shared<GamePSParam>("TX_Sneer", 1.0f, parent));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
    EXPECT_TRUE(pool->PSList().empty());
}

TEST_F(EffectPoolTest, AnUnknownEffectIsAnErrorAndRegistersNothing) {
    engine::LogCapture log;
    auto p = std::make_shared<GamePSParam>("TX_Nope", 1.0f, parent);
    EXPECT_EQ(pool->PlayPS(p), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "No this PS : TX_Nope"));
    EXPECT_TRUE(pool->PSList().empty());
    EXPECT_EQ(p->psTrans, nullptr);
}

TEST_F(EffectPoolTest, AnEffectDestroyedWithItsParentLeavesTheListQuietly) {
    auto p = Play("TX_Upgrade", 1.0f);
    // The step has to come before the parent is destroyed: only the start puts the instance under
    // the parent, and only as its child does it die with it.
    Tick();
    scene->Destroy(parent);
    scene->FlushDestroyed();
    // Capturing begins after the destruction, so the count covers just the pool's own step over
    // the lost instance.
    engine::LogCapture log;
    Tick();
    EXPECT_FALSE(Registered(p));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
    // The pool makes a new instance next time.
    EXPECT_NE(pool->PlayPS(std::make_shared<GamePSParam>("TX_Upgrade", 1.0f, nullptr)), nullptr);
}

TEST_F(EffectPoolTest, PausingFreezesParticlesAndResumingPlaysThem) {
    // Lifetimes of 10 s keep both effects registered through the few steps of this test, so the
    // requests' ps pointers can be read to the end.
    auto a = Play("TX_Dandelion", 10.0f);
    auto b = Play("TX_Glowworm", 10.0f);
    Tick();
    pool->GamePause(true);
    EXPECT_TRUE(a->ps->IsPaused());
    EXPECT_TRUE(b->ps->IsPaused());
    // Taken after the pause, so an equal value two steps later shows the particles stood still;
    // the step after resuming must then move past it.
    const float t = a->ps->Time();
    Tick(2);  // the pool's own counting is the game's business; the particles stand still
    EXPECT_EQ(a->ps->Time(), t);
    pool->GamePause(false);
    EXPECT_FALSE(a->ps->IsPaused());
    Tick();
    EXPECT_GT(a->ps->Time(), t);
}

// The fourth argument changes meaning with the overload: with a parent and four arguments it is
// the animation speed (0.5 here), while in the long form it is the delay (0.3 here) and the speed
// stays 1. Adding position, scale and rotation to a short call therefore turns its speed into a
// delay.
TEST_F(EffectPoolTest, ConstructorsFillTheDefaults) {
    engine::GameObject* holder = parent;
    const GamePSParam atPosition("TX_Strike", 2.0f, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(atPosition.psParent, nullptr);
    EXPECT_EQ(atPosition.m_pos, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(atPosition.m_scale, glm::vec3(1.0f));
    EXPECT_EQ(atPosition.delayTime, 0.0f);
    EXPECT_EQ(atPosition.animSpeed, 1.0f);
    const GamePSParam withSpeed("TX_Upgrade", 1.0f, holder, 0.5f);
    EXPECT_EQ(withSpeed.psParent, holder);
    EXPECT_EQ(withSpeed.animSpeed, 0.5f);
    EXPECT_EQ(withSpeed.delayTime, 0.0f);
    EXPECT_EQ(withSpeed.m_scale, glm::vec3(1.0f));
    const GamePSParam full("TX_Upgrade", 1.0f, holder, 0.3f, glm::vec3(1.0f), glm::vec3(3.0f),
                           glm::vec3(0, 45, 0));
    EXPECT_EQ(full.animSpeed, 1.0f);
    EXPECT_EQ(full.delayTime, 0.3f);
    EXPECT_EQ(full.m_rotate, glm::vec3(0, 45, 0));
}

}  // namespace
}  // namespace gamecore_test
