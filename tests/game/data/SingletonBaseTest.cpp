/*
 * Checks three ways of reaching one shared object: a plain singleton made on first use, a
 * component singleton that is searched for in the scenes before it is created, and a slot that a
 * scene component fills and clears itself. In all three the instance belongs to the current World,
 * so the tests relaunch or drop the World and expect nothing to carry over. Small test types count
 * constructions and Init calls to show when objects are really made and destroyed.
 */
#include "game/data/SingletonBase.h"

#include "WorldFixture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using engine::GameObject;
using engine::WeakRef;

// Raised and lowered by the table's constructor and destructor. It is global and not reset between
// tests, so an expected count of 1 also shows that earlier Worlds destroyed their tables.
int gLiveTables = 0;

class TestTableData : public game::SingletonBase<TestTableData> {
  public:
    DINO_TYPE_NAME(TestTableData)
    TestTableData() { ++gLiveTables; }
    ~TestTableData() override { --gLiveTables; }
    int rows = 0;
};

class TestPanelMgr : public game::MonoSingletonBase<TestPanelMgr> {
  public:
    // The type name given here becomes part of the name of the created object, as in
    // "(Singleton)TestPanelMgr".
    DINO_TYPE_NAME(TestPanelMgr)
    void Init() override { ++inits; }
    int inits = 0;
};

class SingletonBaseTest : public testing_support::WorldFixture {};

TEST_F(SingletonBaseTest, InstanceIsCreatedOnFirstUseAndKept) {
    // HasInstance() only looks. If it created the table, this first check would fail.
    EXPECT_FALSE(TestTableData::HasInstance());
    TestTableData& table = TestTableData::Instance();
    EXPECT_TRUE(TestTableData::HasInstance());
    table.rows = 12;
    EXPECT_EQ(&TestTableData::Instance(), &table);
    EXPECT_EQ(TestTableData::Instance().rows, 12);
    EXPECT_EQ(gLiveTables, 1);
}

TEST_F(SingletonBaseTest, EveryWorldStartsClean) {
    TestTableData::Instance().rows = 5;
    Relaunch();
    // The count is compared instead of the old address, since a new table could be given the same
    // memory.
    EXPECT_EQ(gLiveTables, 0) << "the old World's instance went with it";
    EXPECT_FALSE(TestTableData::HasInstance());
    EXPECT_EQ(TestTableData::Instance().rows, 0);
    world.reset();
    EXPECT_EQ(gLiveTables, 0);
    EXPECT_FALSE(TestTableData::HasInstance()) << "no World: no instance, and no crash";
}

class MonoSingletonBaseTest : public testing_support::WorldFixture {
  protected:
    // Looked up on each call, because the active scene changes with a relaunch or a scene load.
    engine::Scene& ActiveScene() { return world->Scenes().ActiveScene(); }
};

TEST_F(MonoSingletonBaseTest, CreatesANamedObjectWhenTheSceneHasNone) {
    EXPECT_FALSE(TestPanelMgr::HasInstance());
    TestPanelMgr& mgr = TestPanelMgr::Instance();
    EXPECT_TRUE(TestPanelMgr::HasInstance());
    EXPECT_EQ(mgr.Owner().Name(), "(Singleton)TestPanelMgr");
    EXPECT_EQ(mgr.Owner().GetScene(), &ActiveScene());
    EXPECT_EQ(ActiveScene().Find("(Singleton)TestPanelMgr"), &mgr.Owner());
    EXPECT_EQ(&TestPanelMgr::Instance(), &mgr);
    EXPECT_EQ(ActiveScene().RootCount(), 1u) << "one object, however often it is asked for";
    EXPECT_EQ(mgr.inits, 0) << "Init is the start-up order's job, not Instance's";
}

TEST_F(MonoSingletonBaseTest, FindsTheOneAlreadyInTheScene) {
    GameObject* canvas = ActiveScene().CreateGameObject("Canvas");
    // The component sits on a child object, so the search has to go below the root objects.
    GameObject* holder = ActiveScene().CreateGameObject("UIManager", canvas);
    TestPanelMgr* placed = holder->AddComponent<TestPanelMgr>();
    EXPECT_EQ(&TestPanelMgr::Instance(), placed);
    EXPECT_EQ(ActiveScene().Find("(Singleton)TestPanelMgr"), nullptr);
}

TEST_F(MonoSingletonBaseTest, FindsOneKeptAcrossSceneLoads) {
    GameObject* holder = ActiveScene().CreateGameObject("Keeper");
    TestPanelMgr* kept = holder->AddComponent<TestPanelMgr>();
    world->Scenes().DontDestroyOnLoad(holder);
    // The new scene is built empty, so the only component left to find is the one on the kept
    // object.
    world->Scenes().RegisterScene("Game", [](engine::Scene&) {});
    ASSERT_TRUE(world->Scenes().LoadScene("Game"));
    EXPECT_EQ(&TestPanelMgr::Instance(), kept);
}

TEST_F(MonoSingletonBaseTest, ANewOneReplacesADestroyedOne) {
    TestPanelMgr& first = TestPanelMgr::Instance();
    // The weak reference shows when the component is really gone, without reading through a
    // pointer that may be dead.
    WeakRef<TestPanelMgr> firstRef(&first);
    GameObject* firstObject = &first.Owner();
    ActiveScene().Destroy(firstObject);

    // Marked for destruction: it is on its way out, so it is not handed out again.
    EXPECT_FALSE(TestPanelMgr::HasInstance());
    TestPanelMgr& second = TestPanelMgr::Instance();
    // Comparing addresses proves something here because the first object is still alive, so the
    // second cannot be using its memory.
    EXPECT_NE(&second, &first);
    EXPECT_TRUE(firstRef) << "the old object lives until the end of the frame";

    // Carries out the pending destruction at once. The replacement has to survive it and remain
    // the instance.
    world->Scenes().FlushDestroyed();
    EXPECT_FALSE(firstRef);
    EXPECT_EQ(&TestPanelMgr::Instance(), &second);
    EXPECT_EQ(second.Owner().Name(), "(Singleton)TestPanelMgr");

    // Destroyed and flushed, with a replacement already placed in the scene: that one is found.
    ActiveScene().Destroy(&second.Owner());
    world->Scenes().FlushDestroyed();
    TestPanelMgr* placed = ActiveScene().CreateGameObject("Placed")->AddComponent<TestPanelMgr>();
    EXPECT_EQ(&TestPanelMgr::Instance(), placed);
}

TEST_F(MonoSingletonBaseTest, ADoomedParentTakesTheInstanceWithIt) {
    GameObject* root = ActiveScene().CreateGameObject("Root");
    TestPanelMgr* onChild = ActiveScene().CreateGameObject("Child", root)->AddComponent<TestPanelMgr>();
    EXPECT_EQ(&TestPanelMgr::Instance(), onChild);
    // Only the root is marked, not the child that holds the component, so the check for a doomed
    // instance has to take its parents into account.
    ActiveScene().Destroy(root);
    TestPanelMgr& next = TestPanelMgr::Instance();
    EXPECT_NE(&next, onChild);
    EXPECT_EQ(next.Owner().Name(), "(Singleton)TestPanelMgr");
}

TEST_F(MonoSingletonBaseTest, EveryWorldStartsClean) {
    TestPanelMgr* first = &TestPanelMgr::Instance();
    WeakRef<TestPanelMgr> firstRef(first);
    Relaunch();
    EXPECT_FALSE(firstRef);
    EXPECT_FALSE(TestPanelMgr::HasInstance());
    EXPECT_EQ(TestPanelMgr::Instance().Owner().GetScene(), &ActiveScene());
}

// A scene component that announces itself, as the game manager and the character manager do.
class TestAnnouncer : public engine::Component {
  public:
    DINO_TYPE_NAME(TestAnnouncer)
    ~TestAnnouncer() override { game::SceneInstance<TestAnnouncer>::Release(this); }
    void Awake() override { game::SceneInstance<TestAnnouncer>::Set(this); }
};

class SceneInstanceTest : public testing_support::WorldFixture {
  protected:
    // AddComponent runs Awake before it returns, so the component has already announced itself
    // when this returns.
    TestAnnouncer* Add(const char* name) {
        return world->Scenes().ActiveScene().CreateGameObject(name)->AddComponent<TestAnnouncer>();
    }
};

TEST_F(SceneInstanceTest, TheLastToWakeIsTheInstanceAndOnlyItsOwnLeavingClearsIt) {
    EXPECT_EQ(game::SceneInstance<TestAnnouncer>::Get(), nullptr);
    TestAnnouncer* first = Add("First");
    TestAnnouncer* second = Add("Second");
    EXPECT_EQ(game::SceneInstance<TestAnnouncer>::Get(), second);
    // Release is called by hand while the component lives. Its destructor will call it again
    // later, which must do no harm.
    game::SceneInstance<TestAnnouncer>::Release(first);
    EXPECT_EQ(game::SceneInstance<TestAnnouncer>::Get(), second) << "another one's leaving keeps it";
    game::SceneInstance<TestAnnouncer>::Release(second);
    EXPECT_EQ(game::SceneInstance<TestAnnouncer>::Get(), nullptr);
}

TEST_F(SceneInstanceTest, ANewWorldStartsWithoutTheOldWorldsInstance) {
    TestAnnouncer* old = Add("Old");
    ASSERT_EQ(game::SceneInstance<TestAnnouncer>::Get(), old);
    // Built while the old World still lives, as a relaunch does: its registry is its own.
    testing_support::TempDir otherData;
    engine::WorldConfig config;
    config.resourceRoot = testing_support::ShippedResources();
    // Two Worlds are alive at once here, so the second gets a data directory of its own.
    config.dataDir = otherData.Path();
    auto next = std::make_unique<engine::World>(std::move(config));
    EXPECT_EQ(game::SceneInstance<TestAnnouncer>::Get(), nullptr);
    next.reset();
    EXPECT_EQ(game::SceneInstance<TestAnnouncer>::Get(), old) << "the old World is current again";
    world.reset();
    EXPECT_EQ(game::SceneInstance<TestAnnouncer>::Get(), nullptr) << "no World: no instance, and no crash";
}

}  // namespace
