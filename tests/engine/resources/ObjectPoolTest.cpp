/*
 * Checks the object pools through real prefabs in a real scene. The fixture registers a probe
 * component that writes its hooks into one shared event list, stores two prefabs and opens one
 * pool. The tests then spawn and recycle through the pool manager, and compare returned pointers,
 * counts, parents and the event list with what they expect. Reuse is proved by pointer equality,
 * so the order of the Spawn and Recycle calls in a test decides which instance must come back.
 * Delayed recycles move on with the time handed to Tick, which the tests choose, so no test waits
 * on a real clock.
 */
#include "engine/resources/ObjectPool.h"

#include "PrefabTestSupport.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::LogLevel;
using engine::ObjectPool;
using engine::WeakRef;

using Events = std::vector<std::string>;

/// Writes "label:Hook" for the lifecycle and pool hooks; optional actions run inside the pool hooks.
class Spark : public engine::Component, public engine::IPoolable {
  public:
    DINO_TYPE_NAME(Spark)

    Events* events = nullptr;
    // Tells root and child apart in the shared list, since both carry this component.
    std::string label;
    float heat = 0.0f;
    // Counted before the optional action runs, so an action already sees the call it is part of.
    int spawns = 0;
    int recycles = 0;
    std::function<void(Spark&)> onSpawn;
    std::function<void(Spark&)> onRecycle;

    // Records whether the component is live at the moment of the call. That suffix is how the
    // tests prove that the hook runs after activation and not before it.
    void OnSpawn() override {
        ++spawns;
        Note(std::string("Spawn:") + (IsActiveAndEnabled() ? "active" : "inactive"));
        // The action is empty unless a test sets one, and calling an empty std::function throws,
        // hence the check.
        if (onSpawn) onSpawn(*this);
    }
    // Notes the state before the action runs, so the entry still stands ahead of anything the
    // action itself causes, such as the entries of a nested spawn.
    void OnRecycle() override {
        ++recycles;
        Note(std::string("Recycle:") + (IsActiveAndEnabled() ? "active" : "inactive"));
        if (onRecycle) onRecycle(*this);
    }

  protected:
    void OnEnable() override { Note("Enable"); }
    void OnDisable() override { Note("Disable"); }

  private:
    void Note(const std::string& what) {
        // The list is set by the field reader in the fixture. A component made in another way has
        // none and stays silent.
        if (events) events->push_back(label + ":" + what);
    }
};

// The prefab fixture supplies the registry, library, scenes and log that this class builds on. As
// base members they are constructed before the pool manager that refers to them and destroyed
// after it.
class ObjectPoolTest : public prefab_test::PrefabFixture {
  protected:
    ObjectPoolTest() {
        // Keys: label.
        registry.Register<Spark>("Spark", [this](Spark& s, engine::PrefabFields& f) {
            // Runs while the fields are read, which comes before OnEnable. That is why even the
            // first "Enable" entry already has its label and reaches the list.
            s.events = &events;
            s.label = f.String("label", "spark");
        });
        // Root and child each carry a Spark with its own label, so one spawn gives two entries per
        // hook and shows that the root comes before the child. The position (0, 1, 0) differs from
        // the default so that a pose reset can be seen.
        WritePrefab("Fx/Spark", R"({"name": "Spark", "transform": {"position": [0, 1, 0]},
            "components": [{"type": "Spark", "fields": {"label": "spark"}}],
            "children": [{"name": "Glow", "components": [{"type": "Spark", "fields": {"label": "glow"}}]}]})");
        WritePrefab("UI/Item/Tip", R"({"name": "Tip"})");
        pool = &pools.CreatePool("GamePSPool");
    }
    // The sparks write into events while the scenes go down.
    ~ObjectPoolTest() override { scenes.UnloadAll(); }

    // Gives no parent and no pose, so the instance lands under the pool's container at the
    // prefab's own pose.
    GameObject* SpawnSpark() { return pools.Spawn("GamePSPool", "Fx/Spark"); }

    // Dies before the base fixture's members. The scenes therefore have to be unloaded in the
    // destructor body, while this list still exists to take the last "Disable" entries.
    Events events;
    engine::PoolManager pools{library, scenes};
    // Borrowed from the pool manager, which owns the pool. It must not be used once the manager
    // has been cleared.
    ObjectPool* pool = nullptr;
};

TEST_F(ObjectPoolTest, SpawnHandsOutTheLastRecycledInstanceBeforeMakingANewOne) {
    GameObject* a = SpawnSpark();
    GameObject* b = SpawnSpark();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(pool->SpawnedCount("Fx/Spark"), 2u);
    EXPECT_EQ(pool->IdleCount("Fx/Spark"), 0u);
    EXPECT_TRUE(pools.IsSpawned(a));

    EXPECT_TRUE(pools.Recycle(a));
    EXPECT_TRUE(pools.Recycle(b));
    EXPECT_FALSE(pools.IsSpawned(a));
    EXPECT_EQ(pool->SpawnedCount("Fx/Spark"), 0u);
    EXPECT_EQ(pool->IdleCount("Fx/Spark"), 2u);

    // Idle instances come back last in, first out: a went in before b, so b comes out first and
    // then a. The third spawn finds nothing idle and has to build c.
    EXPECT_EQ(SpawnSpark(), b);
    EXPECT_EQ(SpawnSpark(), a);
    GameObject* c = SpawnSpark();
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    EXPECT_EQ(pool->SpawnedCount("Fx/Spark"), 3u);
    EXPECT_EQ(pool->SpawnedCount(), 3u);

    // Prefabs are counted apart.
    GameObject* tip = pools.Spawn("GamePSPool", "UI/Item/Tip");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(pool->SpawnedCount("UI/Item/Tip"), 1u);
    // Without a path the count covers the whole pool: three sparks and one tip make 4.
    EXPECT_EQ(pool->SpawnedCount(), 4u);
}

TEST_F(ObjectPoolTest, ARecycledInstanceWaitsInactiveUnderThePoolAndKeepsItsComponents) {
    GameObject* holder = ActiveScene().CreateGameObject("Holder");
    GameObject* a = pools.Spawn("GamePSPool", "Fx/Spark", holder);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Parent(), holder);
    EXPECT_TRUE(a->ActiveInHierarchy());
    Spark* spark = a->GetComponent<Spark>();
    // A value changed at run time, used to show that the pool does not restore component fields.
    spark->heat = 5.0f;

    ASSERT_TRUE(pools.Recycle(a));
    GameObject* container = pool->Container();
    EXPECT_EQ(container->Name(), "GamePSPool");
    EXPECT_EQ(container->Parent(), nullptr);
    EXPECT_EQ(a->Parent(), container);
    // The object itself is switched off. Waiting under the container would not hide it, because an
    // instance spawned there without a parent is active in the hierarchy.
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_EQ(a->GetComponent<Spark>(), spark);
    EXPECT_FLOAT_EQ(spark->heat, 5.0f);  // resetting is the component's business (OnRecycle)
}

TEST_F(ObjectPoolTest, EverySpawnStartsFromThePrefabPoseOrTheGivenOne) {
    GameObject* a = SpawnSpark();
    EXPECT_EQ(a->Parent(), pool->Container());
    EXPECT_EQ(a->GetTransform().LocalPosition(), glm::vec3(0, 1, 0));
    // Position and scale are both spoiled before the recycle, so a later match can come only from
    // a reset and not from values that happened to survive.
    a->GetTransform().SetLocalPosition({9, 9, 9});
    a->GetTransform().SetLocalScale({0.005f, 0.005f, 1.0f});
    pools.Recycle(a);

    GameObject* parent = ActiveScene().CreateGameObject("Parent");
    parent->GetTransform().SetLocalPosition({100, 0, 0});
    const glm::quat turn = engine::Transform::EulerToQuaternion({0, 90, 0});
    // The given pose is in world space. With the parent at x = 100 the world x must still be 1,
    // which means a local x of -99; a pose taken as local would give 101.
    ASSERT_EQ(pools.Spawn("GamePSPool", "Fx/Spark", glm::vec3(1, 2, 3), turn, parent), a);
    EXPECT_EQ(a->Parent(), parent);
    const glm::vec3 position = a->GetTransform().Position();
    EXPECT_NEAR(position.x, 1.0f, 1e-4f);
    EXPECT_NEAR(position.y, 2.0f, 1e-4f);
    EXPECT_NEAR(position.z, 3.0f, 1e-4f);
    EXPECT_NEAR(a->GetTransform().EulerAngles().y, 90.0f, 1e-3f);
    // The call gives no scale, yet the spoiled 0.005 must be gone: scale returns to the prefab's
    // value even when position and rotation are supplied.
    EXPECT_EQ(a->GetTransform().LocalScale(), glm::vec3(1.0f));

    pools.Recycle(a);
    ASSERT_EQ(SpawnSpark(), a);
    EXPECT_EQ(a->GetTransform().LocalPosition(), glm::vec3(0, 1, 0));
    EXPECT_EQ(a->GetTransform().LocalRotation(), glm::quat(1, 0, 0, 0));
}

// Both components are enabled before either OnSpawn runs, and both OnRecycle calls run before
// either is disabled. A hook may therefore rely on its whole instance being active. The last part
// repeats the check for a reused instance, whose sequence must equal that of a new one.
TEST_F(ObjectPoolTest, HooksRunAfterActivationAndBeforeDeactivation) {
    GameObject* a = SpawnSpark();
    EXPECT_EQ(events, (Events{"spark:Enable", "glow:Enable", "spark:Spawn:active", "glow:Spawn:active"}));
    events.clear();
    pools.Recycle(a);
    EXPECT_EQ(events,
              (Events{"spark:Recycle:active", "glow:Recycle:active", "spark:Disable", "glow:Disable"}));
    events.clear();
    SpawnSpark();
    EXPECT_EQ(events, (Events{"spark:Enable", "glow:Enable", "spark:Spawn:active", "glow:Spawn:active"}));
}

TEST_F(ObjectPoolTest, RecyclingTwiceIsAWarningNotACorruption) {
    GameObject* a = SpawnSpark();
    ASSERT_TRUE(pools.Recycle(a));
    EXPECT_FALSE(pools.Recycle(a));
    // The delayed form must refuse an idle instance at once. If it queued the call instead, the
    // wait could later take the object from its next user. Together with the call above this gives
    // the 2 warnings counted below.
    EXPECT_FALSE(pools.Recycle(a, 1.0f));
    EXPECT_EQ(log.CountContaining("POOL: [GamePSPool] \"Spark\" recycled twice; ignored"), 2u);
    EXPECT_EQ(a->GetComponent<Spark>()->recycles, 1);
    EXPECT_EQ(pool->IdleCount("Fx/Spark"), 1u);

    // Listed once, so handed out once.
    GameObject* first = SpawnSpark();
    GameObject* second = SpawnSpark();
    EXPECT_EQ(first, a);
    EXPECT_NE(second, a);
}

TEST_F(ObjectPoolTest, ObjectsFromNowhereAndUnknownNamesAreWarnings) {
    GameObject* stranger = ActiveScene().CreateGameObject("Stranger");
    // The manager first looks for the pool that owns the object, while the pool below is asked
    // directly, so each has its own message. Neither may deactivate an object it did not make.
    EXPECT_FALSE(pools.Recycle(stranger));
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "POOL: \"Stranger\" was not spawned by any pool; left as it is"));
    EXPECT_FALSE(pool->Recycle(stranger));
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "POOL: [GamePSPool] \"Stranger\" was not spawned by this pool"));
    EXPECT_TRUE(stranger->ActiveSelf());
    EXPECT_FALSE(pools.IsSpawned(stranger));
    EXPECT_FALSE(pools.Recycle(nullptr));

    EXPECT_EQ(pools.Spawn("Nope", "Fx/Spark"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "POOL: [Nope] no such pool; \"Fx/Spark\" not spawned"));
    EXPECT_EQ(pools.Spawn("GamePSPool", "Fx/Missing"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "RESOURCES: [Prefab/Fx/Missing] not found"));
    EXPECT_EQ(pool->SpawnedCount(), 0u);
}

// The delays and steps are sums of halves and quarters, which floats hold exactly, so "due at
// exactly 1.0" can be tested without a tolerance.
TEST_F(ObjectPoolTest, DelayedRecyclingCountsTickTime) {
    GameObject* a = SpawnSpark();
    ASSERT_TRUE(pools.Recycle(a, 1.0f));
    EXPECT_TRUE(pools.IsSpawned(a));
    EXPECT_TRUE(pool->IsRecyclePending(a));
    pools.Tick(0.5f);
    EXPECT_TRUE(pools.IsSpawned(a));
    pools.Tick(0.5f);  // at least the delay: due
    EXPECT_FALSE(pools.IsSpawned(a));
    EXPECT_FALSE(pool->IsRecyclePending(a));

    // A later call restarts the count.
    GameObject* b = SpawnSpark();
    pools.Recycle(b, 1.0f);
    pools.Tick(0.75f);
    // Without a restart the wait would reach 0.75 + 0.75 = 1.5 and fire on the next tick.
    // Restarted, it stands at 0.75 there and comes due with the 0.25 that follows, at exactly 1.0.
    pools.Recycle(b, 1.0f);
    pools.Tick(0.75f);
    EXPECT_TRUE(pools.IsSpawned(b));
    pools.Tick(0.25f);
    EXPECT_FALSE(pools.IsSpawned(b));

    // An immediate recycle cancels the wait; the stale wait never touches the next user.
    GameObject* c = SpawnSpark();
    pools.Recycle(c, 1.0f);
    pools.Recycle(c);
    ASSERT_EQ(SpawnSpark(), c);
    pools.Tick(5.0f);
    EXPECT_TRUE(pools.IsSpawned(c));
    // Also shows that the cancelled wait did not fire late, since a second recycle of an idle
    // object would have been logged as a warning.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);

    // No delay means now.
    pools.Recycle(c, 0.0f);
    EXPECT_FALSE(pools.IsSpawned(c));
}

TEST_F(ObjectPoolTest, DueRecyclesGoBackInTheOrderTheyWereScheduled) {
    Events order;
    const char* const names[] = {"first", "second", "third"};
    // By due time the order would be second, third, first. One tick of 0.5 makes the three due
    // together, and then the order of the Recycle calls counts.
    const float delays[] = {0.3f, 0.1f, 0.2f};
    for (int i = 0; i < 3; ++i) {
        GameObject* o = SpawnSpark();
        o->SetName(names[i]);
        // Set on the root's component only, so each instance adds one name although its child has
        // a Spark too.
        o->GetComponent<Spark>()->onRecycle = [&order](Spark& s) { order.push_back(s.Owner().Name()); };
        pools.Recycle(o, delays[i]);
    }
    pools.Tick(0.5f);
    EXPECT_EQ(order, (Events{"first", "second", "third"}));
}

TEST_F(ObjectPoolTest, ARecycleScheduledByAHookWaitsForTheNextTick) {
    GameObject* a = SpawnSpark();
    GameObject* b = SpawnSpark();
    // The delay of 0.01 is far shorter than the tick of 1.0 that runs this hook. The rest of that
    // tick must not count towards it, or b would go back in the same pass.
    a->GetComponent<Spark>()->onRecycle = [&](Spark&) { pools.Recycle(b, 0.01f); };
    pools.Recycle(a, 0.5f);
    pools.Tick(1.0f);
    EXPECT_FALSE(pools.IsSpawned(a));
    EXPECT_TRUE(pools.IsSpawned(b));
    pools.Tick(0.02f);
    EXPECT_FALSE(pools.IsSpawned(b));
}

TEST_F(ObjectPoolTest, AHookThatSpawnsGetsAnotherInstance) {
    GameObject* a = SpawnSpark();
    GameObject* fromHook = nullptr;
    // While the hook runs, a is not yet in the idle list, so the nested spawn cannot be given the
    // object that is just being put away. Afterwards a is the one idle instance and the new object
    // the one spawned.
    a->GetComponent<Spark>()->onRecycle = [&](Spark&) { fromHook = SpawnSpark(); };
    pools.Recycle(a);
    ASSERT_NE(fromHook, nullptr);
    EXPECT_NE(fromHook, a);
    EXPECT_EQ(pool->IdleCount("Fx/Spark"), 1u);
    EXPECT_EQ(pool->SpawnedCount("Fx/Spark"), 1u);
}

TEST_F(ObjectPoolTest, TemplateNamesAndPrefabPathsReachTheSamePrefab) {
    pool->AddTemplate("TX_Upgrade", "Fx/Spark");
    GameObject* a = pools.Spawn("GamePSPool", "TX_Upgrade");
    ASSERT_NE(a, nullptr);
    // The object keeps the name from the prefab; the template name is only another key for finding
    // it.
    EXPECT_EQ(a->Name(), "Spark");
    EXPECT_EQ(pool->SpawnedCount("TX_Upgrade"), 1u);
    EXPECT_EQ(pool->SpawnedCount("Fx/Spark"), 1u);
    EXPECT_EQ(pool->SpawnedCount("Prefab/Fx/Spark"), 1u);
    pools.Recycle(a);
    EXPECT_EQ(pools.Spawn("GamePSPool", "Prefab/Fx/Spark"), a);
}

TEST_F(ObjectPoolTest, PoolsAreKeptAcrossSceneLoadsOnlyWhenAsked) {
    pools.CreatePool("UIItemPool");
    // The setting asks for this pool to survive scene loads; the pool above uses the default and
    // loses its instances.
    pools.CreatePool("AnimalPool", engine::PoolSettings{true});
    scenes.RegisterScene("Next", [](engine::Scene&) {});

    GameObject* tip = pools.Spawn("UIItemPool", "UI/Item/Tip");
    GameObject* animal = pools.Spawn("AnimalPool", "UI/Item/Tip");
    GameObject* walking = pools.Spawn("AnimalPool", "UI/Item/Tip");
    // The load may destroy these objects, so their survival is read from weak references before a
    // raw pointer is used again.
    WeakRef<GameObject> tipRef(tip), animalRef(animal), walkingRef(walking);
    pools.Recycle(tip);
    pools.Recycle(animal);

    ASSERT_TRUE(scenes.LoadScene("Next"));
    EXPECT_FALSE(tipRef);
    EXPECT_EQ(pools.FindPool("UIItemPool")->IdleCount(), 0u);
    GameObject* freshTip = pools.Spawn("UIItemPool", "UI/Item/Tip");
    ASSERT_NE(freshTip, nullptr);
    EXPECT_EQ(freshTip->GetScene(), &scenes.ActiveScene());
    EXPECT_EQ(freshTip->Parent()->Name(), "UIItemPool");

    ASSERT_TRUE(animalRef);
    ASSERT_TRUE(walkingRef);
    // An instance still in use survives the load as well, and stays counted as spawned rather than
    // being put back.
    EXPECT_TRUE(pools.IsSpawned(walking));
    EXPECT_EQ(pools.Spawn("AnimalPool", "UI/Item/Tip"), animal);
}

TEST_F(ObjectPoolTest, InstancesDestroyedBehindThePoolsBackAreForgotten) {
    GameObject* a = SpawnSpark();
    GameObject* b = SpawnSpark();
    pools.Recycle(b);
    // One spawned and one idle instance are destroyed directly in the scene, so both of the pool's
    // lists have to drop an entry. The objects are gone once FlushDestroyed has run, which is why
    // the counts are read after it.
    ActiveScene().Destroy(a);
    ActiveScene().Destroy(b);
    scenes.FlushDestroyed();
    EXPECT_EQ(pool->SpawnedCount("Fx/Spark"), 0u);
    EXPECT_EQ(pool->IdleCount("Fx/Spark"), 0u);

    GameObject* c = SpawnSpark();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->ActiveInHierarchy());
    EXPECT_NE(c->GetComponent<Spark>(), nullptr);
    EXPECT_EQ(pool->SpawnedCount("Fx/Spark"), 1u);
}

TEST_F(ObjectPoolTest, PreloadWarmsThePoolSoSpawnsMakeNothingNew) {
    pool->Preload("Fx/Spark", 3);
    EXPECT_EQ(pool->IdleCount("Fx/Spark"), 3u);
    GameObject* container = pool->Container();
    // Remembers the instances made in advance, so that each later spawn can be matched to one of
    // them.
    std::vector<GameObject*> made;
    for (std::size_t i = 0; i < container->ChildCount(); ++i)
        made.push_back(container->Child(i));
    EXPECT_TRUE(events.empty());  // idle instances were never enabled

    for (int i = 0; i < 3; ++i) {
        GameObject* o = SpawnSpark();
        EXPECT_NE(std::find(made.begin(), made.end(), o), made.end());
    }
    // The three instances are all in use here, and still nothing is added: the target counts
    // spawned instances too, not just idle ones.
    pool->Preload("Fx/Spark", 2);  // already has three
    EXPECT_EQ(pool->IdleCount("Fx/Spark"), 0u);
    EXPECT_EQ(pool->SpawnedCount("Fx/Spark"), 3u);
}

TEST_F(ObjectPoolTest, ClearDestroysEveryInstanceAndTheContainer) {
    GameObject* a = SpawnSpark();
    GameObject* b = SpawnSpark();
    pools.Recycle(b);
    WeakRef<GameObject> aRef(a), bRef(b), containerRef(pool->Container());
    // The counts drop at once, but the objects themselves live until the flush, so the weak
    // references are checked after it.
    pool->Clear();
    EXPECT_EQ(pool->SpawnedCount(), 0u);
    EXPECT_FALSE(pools.IsSpawned(a));
    scenes.FlushDestroyed();
    EXPECT_FALSE(aRef);
    EXPECT_FALSE(bRef);
    EXPECT_FALSE(containerRef);
    EXPECT_NE(SpawnSpark(), nullptr);  // still usable

    // Clearing the manager removes the pools themselves, unlike clearing one pool, which leaves it
    // ready to spawn again.
    pools.Clear();
    EXPECT_EQ(pools.FindPool("GamePSPool"), nullptr);
}

TEST_F(ObjectPoolTest, TheManagerFindsThePoolThatMadeAnObject) {
    ObjectPool& items = pools.CreatePool("UIItemPool");
    // Asking for an existing name returns the same pool, so references handed out earlier stay
    // good.
    EXPECT_EQ(&pools.CreatePool("UIItemPool"), &items);  // created once
    GameObject* tip = pools.Spawn("UIItemPool", "UI/Item/Tip");
    GameObject* spark = SpawnSpark();
    EXPECT_EQ(pools.PoolOf(tip), &items);
    EXPECT_EQ(pools.PoolOf(spark), pool);
    EXPECT_TRUE(pools.Recycle(tip));
    EXPECT_EQ(tip->Parent(), items.Container());
    EXPECT_FALSE(pool->Owns(tip));
}

}  // namespace
