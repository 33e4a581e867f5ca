/*
 * Checks what loading, replacing and keeping scenes does to the objects in them, in a world
 * supplied by the shared fixture. A test fills the starting scene, registers the "Game" builder
 * where it needs one, then loads and looks at what survived. Weak references tell whether an
 * object is gone, since a raw pointer to a destroyed object cannot be asked. Marker components
 * append to a shared event list, where Destroy entries appear during the load itself but Start
 * entries wait for RunPendingStarts.
 */
#include "engine/scene/SceneManager.h"

#include "WorldFixture.h"
#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;
using engine::Scene;
using engine::WeakRef;

using Events = std::vector<std::string>;

// Writes its label and the name of the hook into a list it is given and does not own. Several
// markers can share one list, and the label tells them apart.
class Marker : public engine::Component {
  public:
    Marker(Events* events, std::string label) : events(events), label(std::move(label)) {}

  protected:
    void Start() override { events->push_back(label + ":Start"); }
    void OnDestroy() override { events->push_back(label + ":Destroy"); }

  private:
    Events* events;
    std::string label;
};

class SceneManagerTest : public testing_support::WorldFixture {
  protected:
    engine::SceneManager& Scenes() { return world->Scenes(); }
    void RegisterGame() {
        // Registering does not run the builder: builds goes up once per successful
        // LoadScene("Game"), which lets a test tell a fresh build from a reused scene.
        Scenes().RegisterScene("Game", [this](Scene& scene) {
            ++builds;
            scene.CreateGameObject("GameMgr")->AddComponent<Marker>(&events, "GameMgr");
        });
    }
    Events events;
    int builds = 0;
};

TEST_F(SceneManagerTest, ActiveSceneIsMainUntilAnotherIsLoaded) {
    EXPECT_EQ(Scenes().ActiveScene().Name(), "Main");
    EXPECT_EQ(Scenes().SceneCount(), 1u);
    RegisterGame();
    ASSERT_TRUE(Scenes().LoadScene("Game"));
    EXPECT_EQ(Scenes().ActiveScene().Name(), "Game");
    // The count stays at 1 because Game took the place of Main instead of joining it.
    EXPECT_EQ(Scenes().SceneCount(), 1u);
    EXPECT_EQ(builds, 1);
    EXPECT_NE(Scenes().Find("GameMgr"), nullptr);
}

TEST_F(SceneManagerTest, LoadSceneReplacesTheLoadedObjects) {
    RegisterGame();
    GameObject* old = Scenes().ActiveScene().CreateGameObject("StartUI");
    old->AddComponent<Marker>(&events, "StartUI");
    WeakRef<GameObject> oldRef(old);

    ASSERT_TRUE(Scenes().LoadScene("Game"));
    EXPECT_FALSE(oldRef);
    EXPECT_EQ(Scenes().Find("StartUI"), nullptr);
    // No "StartUI:Start" comes first, as nothing ran the pending Starts before the load. OnDestroy
    // is called even for a component that never started.
    EXPECT_EQ(events, (Events{"StartUI:Destroy"}));

    // A second load builds a fresh copy.
    WeakRef<GameObject> mgr(Scenes().Find("GameMgr"));
    ASSERT_TRUE(Scenes().LoadScene("Game"));
    EXPECT_FALSE(mgr);
    EXPECT_NE(Scenes().Find("GameMgr"), nullptr);
    EXPECT_EQ(builds, 2);

    // Starts queued for destroyed components are dropped; the new ones run.
    events.clear();
    Scenes().RunPendingStarts();
    EXPECT_EQ(events, (Events{"GameMgr:Start"}));
}

TEST_F(SceneManagerTest, LoadingAnUnknownSceneChangesNothing) {
    GameObject* kept = Scenes().ActiveScene().CreateGameObject("Kept");
    WeakRef<GameObject> keptRef(kept);
    LogCapture log;
    EXPECT_FALSE(Scenes().LoadScene("Nowhere"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SCENE: no scene named \"Nowhere\""));
    EXPECT_TRUE(keptRef);
    EXPECT_EQ(Scenes().ActiveScene().Name(), "Main");
    EXPECT_EQ(Scenes().Find("Kept"), kept);
}

TEST_F(SceneManagerTest, DontDestroyOnLoadKeepsTheWholeRootAcrossLoads) {
    RegisterGame();
    GameObject* audio = Scenes().ActiveScene().CreateGameObject("AudioRoot");
    GameObject* music = Scenes().ActiveScene().CreateGameObject("Music", audio);
    music->AddComponent<Marker>(&events, "Music");
    GameObject* doomed = Scenes().ActiveScene().CreateGameObject("Doomed");
    WeakRef<GameObject> audioRef(audio), musicRef(music), doomedRef(doomed);

    Scenes().DontDestroyOnLoad(music);  // a child takes its root along
    Scenes().DontDestroyOnLoad(audio);  // twice is harmless
    ASSERT_TRUE(Scenes().LoadScene("Game"));
    ASSERT_TRUE(Scenes().LoadScene("Game"));

    EXPECT_TRUE(audioRef);
    EXPECT_TRUE(musicRef);
    EXPECT_FALSE(doomedRef);
    EXPECT_EQ(music->Parent(), audio);
    EXPECT_EQ(Scenes().Find("AudioRoot/Music"), music);
    // Music and GameMgr both carry a Marker, so the result depends on which scene is searched
    // first.
    EXPECT_EQ(Scenes().FindComponent<Marker>(), Scenes().Find("GameMgr")->GetComponent<Marker>())
        << "loaded scenes are searched before the kept objects";
    // The kept root now lives in a scene other than the active one, and its child moved there with
    // it.
    EXPECT_NE(audio->GetScene(), &Scenes().ActiveScene());
    EXPECT_EQ(music->GetScene(), audio->GetScene());
    // The second load rightly adds "GameMgr:Destroy", so the loop rules out the one entry that
    // must be missing instead of expecting an empty list.
    for (const std::string& e : events)
        EXPECT_NE(e, "Music:Destroy");

    // Kept objects are still destroyed on request.
    audio->GetScene()->Destroy(audio);
    // Destroy is a request that the flush carries out. The child goes down with its parent, so the
    // last event comes from Music although audio was named.
    Scenes().FlushDestroyed();
    EXPECT_FALSE(musicRef);
    EXPECT_EQ(events.back(), "Music:Destroy");
}

TEST_F(SceneManagerTest, CreateEmptySceneDestroysTheOldOnesAtOnce) {
    GameObject* old = Scenes().ActiveScene().CreateGameObject("Old");
    old->AddComponent<Marker>(&events, "Old");
    Scene& fresh = Scenes().CreateEmptyScene("Tool");
    EXPECT_EQ(&Scenes().ActiveScene(), &fresh);
    EXPECT_EQ(fresh.RootCount(), 0u);
    // Nothing is flushed in between: the Destroy event is already there when CreateEmptyScene
    // returns.
    EXPECT_EQ(events, (Events{"Old:Destroy"}));
}

class Litter : public engine::Component {};

// Leaves something behind while it goes: a hook that creates an object in the scene being torn down.
class Litterer : public engine::Component {
  protected:
    void OnDestroy() override {
        engine::World::Get().Scenes().ActiveScene().CreateGameObject("Litter")->AddComponent<Litter>();
    }
};

TEST_F(SceneManagerTest, ObjectsCreatedByHooksDuringALoadGoDownWithTheOldScene) {
    RegisterGame();
    // Each of the eight adds a Litter object from its OnDestroy, so the old scene grows while it
    // is being cleared, and the load must also take down objects that did not exist when it began.
    for (int i = 0; i < 8; ++i)
        Scenes().ActiveScene().CreateGameObject("Dropper")->AddComponent<Litterer>();
    ASSERT_TRUE(Scenes().LoadScene("Game"));
    EXPECT_EQ(Scenes().Find("Litter"), nullptr);
    EXPECT_EQ(Scenes().Find("Dropper"), nullptr);
    EXPECT_NE(Scenes().Find("GameMgr"), nullptr);
}

}  // namespace
