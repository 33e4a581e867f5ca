/*
 * Pins down how the scene graph behaves: lookups by name, path, tag and component type, delayed
 * destruction, and the order and number of lifecycle hooks. Probe components write each hook they
 * receive into the fixture's shared event list. A typical test builds objects, empties that list
 * to forget the setup, makes one change and compares what was written since. Destruction and Start
 * do not happen by themselves here: the tests call FlushDestroyed and RunPendingStarts, which
 * stand for points in a frame.
 */
#include "WorldFixture.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::Scene;
using engine::WeakRef;

using Events = std::vector<std::string>;

// Writes "label:Hook" for every lifecycle hook; optional actions run inside the hooks.
class Probe : public engine::Component {
  public:
    Probe(Events* events, std::string label) : events(events), label(std::move(label)) {}

    // Each action runs after its hook has been noted, so the hook's own entry comes before the
    // entries of whatever the action sets off. An empty function is skipped.
    std::function<void(Probe&)> onEnable;
    std::function<void(Probe&)> onStart;
    std::function<void(Probe&)> onDestroy;
    int starts = 0;

  protected:
    void Awake() override { Note("Awake"); }
    void Start() override {
        ++starts;
        Note("Start");
        if (onStart) onStart(*this);
    }
    void OnEnable() override {
        Note("Enable");
        if (onEnable) onEnable(*this);
    }
    void OnDisable() override { Note("Disable"); }
    void OnDestroy() override {
        Note("Destroy");
        if (onDestroy) onDestroy(*this);
    }

  private:
    void Note(const char* hook) { events->push_back(label + ":" + hook); }

    Events* events;
    std::string label;
};

// Has no hooks and no relation to Probe, so a lookup for one type must not return the other.
class OtherComponent : public engine::Component {};

class SceneGraphTest : public testing_support::WorldFixture {
  protected:
    Scene& ActiveScene() { return world->Scenes().ActiveScene(); }
    GameObject* Make(const std::string& name, GameObject* parent = nullptr) {
        return ActiveScene().CreateGameObject(name, parent);
    }
    // AddComponent passes the list and the label on to Probe's constructor. Awake, and Enable on
    // an active object, are written before it returns, which is why many tests call TakeEvents
    // right after their setup.
    Probe* AddProbe(GameObject* object, const std::string& label) {
        return object->AddComponent<Probe>(&events, label);
    }
    // Returns the entries and leaves the list empty, so each comparison covers just what happened
    // since the last call.
    Events TakeEvents() { return std::exchange(events, {}); }

    Events events;
};

// Two roots are called Canvas and two objects Attack, so the queries below show which of several
// equal names wins.
TEST_F(SceneGraphTest, FindByNameAndBySlashPath) {
    GameObject* canvas = Make("Canvas");
    GameObject* right = Make("RightContent", canvas);
    GameObject* rightAttack = Make("Attack", right);
    GameObject* left = Make("LeftContent", canvas);
    GameObject* leftAttack = Make("Attack", left);
    GameObject* secondCanvas = Make("Canvas");
    // The inner Make runs first, giving Canvas/Only/Here under the second Canvas.
    GameObject* onlyHere = Make("Here", Make("Only", secondCanvas));
    Scene& scene = ActiveScene();

    struct Case {
        const char* query;
        GameObject* expected;
    };
    const Case sceneCases[] = {
        {"Attack", rightAttack},  // depth first, in creation order
        {"Canvas", canvas},
        {"Canvas/RightContent/Attack", rightAttack},
        {"Canvas/LeftContent/Attack", leftAttack},
        {"Canvas/Only/Here", onlyHere},  // the second root of that name has it
        {"Here", onlyHere},
        {"RightContent/Attack", nullptr},  // a path starts at a root
        {"Canvas/Missing", nullptr},
        {"Nope", nullptr},
    };
    for (const Case& c : sceneCases)
        EXPECT_EQ(scene.Find(c.query), c.expected) << c.query;
    EXPECT_EQ(world->Scenes().Find("Canvas/LeftContent/Attack"), leftAttack);

    // Paths asked of an object start at its direct children and leave out its own name. An empty
    // query or an empty segment finds nothing.
    const Case objectCases[] = {
        {"RightContent/Attack", rightAttack},
        {"LeftContent/Attack", leftAttack},
        {"LeftContent", left},
        {"Attack", nullptr},  // not a direct child
        {"LeftContent/Missing", nullptr},
        {"RightContent//Attack", nullptr},
        {"RightContent/", nullptr},
        {"", nullptr},
    };
    for (const Case& c : objectCases)
        EXPECT_EQ(canvas->Find(c.query), c.expected) << c.query;
    EXPECT_EQ(canvas->FindChild("RightContent"), right);
    // FindChild looks one level down, while FindInSubtree goes to any depth: Attack is a
    // grandchild of canvas, so the first misses it and the second returns the one under
    // RightContent, which was created first.
    EXPECT_EQ(canvas->FindChild("Attack"), nullptr);
    EXPECT_EQ(canvas->FindInSubtree("Attack"), rightAttack);
    EXPECT_EQ(left->FindInSubtree("Attack"), leftAttack);
}

TEST_F(SceneGraphTest, TagsAndLayers) {
    GameObject* terrain = Make("Terrain");
    GameObject* herd = Make("Herd");
    GameObject* first = Make("Turtle", herd);
    GameObject* second = Make("Raptor", herd);
    EXPECT_EQ(terrain->Tag(), "Untagged");
    first->SetTag("EnemyAnimal");
    second->SetTag("EnemyAnimal");
    terrain->SetTag("Terrain");
    terrain->SetLayer(10);

    EXPECT_TRUE(first->CompareTag("EnemyAnimal"));
    EXPECT_FALSE(herd->CompareTag("EnemyAnimal"));
    // With two objects carrying the tag, the single lookup gives the first in creation order and
    // the full lookup keeps that order.
    EXPECT_EQ(ActiveScene().FindWithTag("EnemyAnimal"), first);
    EXPECT_EQ(ActiveScene().FindAllWithTag("EnemyAnimal"), (std::vector<GameObject*>{first, second}));
    EXPECT_EQ(world->Scenes().FindWithTag("Terrain"), terrain);
    EXPECT_EQ(ActiveScene().FindWithTag("Player"), nullptr);
    EXPECT_TRUE(ActiveScene().FindAllWithTag("Player").empty());
    EXPECT_EQ(terrain->Layer(), 10);
    EXPECT_EQ(first->Layer(), 0);
}

TEST_F(SceneGraphTest, ComponentLookups) {
    GameObject* root = Make("Root");
    GameObject* hidden = Make("Hidden", root);
    GameObject* leaf = Make("Leaf", hidden);
    Probe* onLeaf = AddProbe(leaf, "leaf");
    OtherComponent* onRoot = root->AddComponent<OtherComponent>();
    // Turns off the middle object. The leaf's own flag stays on, so the lookups below must judge
    // it by its ancestors and not by that flag.
    hidden->SetActive(false);

    EXPECT_EQ(leaf->GetComponent<Probe>(), onLeaf);
    EXPECT_EQ(leaf->GetComponent<engine::Component>(), onLeaf) << "a base type finds the derived component";
    EXPECT_EQ(leaf->GetComponent<OtherComponent>(), nullptr);
    EXPECT_EQ(&onLeaf->Owner(), leaf);
    EXPECT_EQ(&onLeaf->GetTransform(), &leaf->GetTransform());

    // The defaults differ: GetComponentInChildren skips inactive objects unless told otherwise,
    // while Scene::FindComponent further down includes them unless told otherwise.
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), nullptr) << "inactive objects are skipped";
    EXPECT_EQ(root->GetComponentInChildren<Probe>(/*includeInactive=*/true), onLeaf);
    // The search upwards passes through the inactive Hidden object and still reaches Root.
    EXPECT_EQ(leaf->GetComponentInParent<OtherComponent>(), onRoot);
    EXPECT_EQ(root->GetComponentInParent<Probe>(), nullptr);
    EXPECT_EQ(ActiveScene().FindComponent<Probe>(), onLeaf);
    EXPECT_EQ(ActiveScene().FindComponent<Probe>(/*includeInactive=*/false), nullptr);
    EXPECT_EQ(world->Scenes().FindComponent<OtherComponent>(), onRoot);
    EXPECT_EQ(root->ComponentCount(), 1u);
    EXPECT_EQ(root->ComponentAt(0), onRoot);
}

TEST_F(SceneGraphTest, DestroyWaitsForTheFlushAndTakesTheSubtree) {
    GameObject* parent = Make("Parent");
    GameObject* child = Make("Child", parent);
    GameObject* bystander = Make("Bystander");
    AddProbe(parent, "P");
    Probe* childProbe = AddProbe(child, "C");
    AddProbe(bystander, "B");
    // After the flush the raw pointers to destroyed objects must not be followed any more; these
    // references are what can still be asked whether their target lives.
    WeakRef<GameObject> parentRef(parent), childRef(child), bystanderRef(bystander);
    WeakRef<Probe> probeRef(childProbe);
    TakeEvents();

    // Destroy just marks the object. Until the flush it can be found, its references hold and no
    // hook has run.
    ActiveScene().Destroy(parent);
    ActiveScene().Destroy(parent);  // twice is harmless
    EXPECT_TRUE(parent->IsDestroyPending());
    EXPECT_EQ(ActiveScene().Find("Parent"), parent) << "still there until the end of the frame";
    EXPECT_EQ(ActiveScene().Find("Parent/Child"), child);
    EXPECT_TRUE(parentRef);
    EXPECT_TRUE(probeRef);
    EXPECT_TRUE(events.empty());

    world->Scenes().FlushDestroyed();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(probeRef.Get(), nullptr);
    EXPECT_TRUE(bystanderRef);
    EXPECT_EQ(ActiveScene().Find("Parent"), nullptr);
    EXPECT_EQ(ActiveScene().Find("Child"), nullptr);
    EXPECT_EQ(ActiveScene().RootCount(), 1u);

    Events got = TakeEvents();
    // Sorted because the test leaves open whether parent or child is taken down first. Sorting
    // puts C before P and Destroy before Disable, so this list says nothing about the real order
    // of hooks.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (Events{"C:Destroy", "C:Disable", "P:Destroy", "P:Disable"}));

    world->Scenes().FlushDestroyed();  // nothing left to do
    EXPECT_TRUE(events.empty());
}

TEST_F(SceneGraphTest, DestroyingAChildLeavesTheParentAndHooksFollowTheActiveState) {
    GameObject* parent = Make("Parent");
    GameObject* active = Make("Active", parent);
    GameObject* inactive = Make("Inactive", parent);
    AddProbe(active, "A");
    AddProbe(inactive, "I");
    inactive->SetActive(false);
    TakeEvents();

    ActiveScene().Destroy(active);
    ActiveScene().Destroy(inactive);
    world->Scenes().FlushDestroyed();
    EXPECT_EQ(parent->ChildCount(), 0u);
    // An object that was not enabled gets no OnDisable, but still its OnDestroy.
    EXPECT_EQ(TakeEvents(), (Events{"A:Disable", "A:Destroy", "I:Destroy"}));
}

TEST_F(SceneGraphTest, DestroyRequestedWhileFlushingIsDoneInTheSameFlush) {
    GameObject* first = Make("First");
    GameObject* second = Make("Second");
    Probe* probe = AddProbe(first, "F");
    AddProbe(second, "S");
    // Asks for a second destruction while the flush is already working through the first, so the
    // flush has to pick up requests that arrive during its run.
    probe->onDestroy = [&](Probe&) { ActiveScene().Destroy(second); };
    WeakRef<GameObject> secondRef(second);

    ActiveScene().Destroy(first);
    world->Scenes().FlushDestroyed();
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(ActiveScene().RootCount(), 0u);
}

TEST_F(SceneGraphTest, SetActiveCallsEnableAndDisableThroughTheHierarchy) {
    GameObject* a = Make("A");
    GameObject* b = Make("B", a);
    GameObject* c = Make("C", b);
    // Switched off before its probe is added, so C is expected to get Awake but no Enable.
    c->SetActive(false);
    AddProbe(a, "A");
    AddProbe(b, "B");
    AddProbe(c, "C");
    EXPECT_EQ(TakeEvents(), (Events{"A:Awake", "A:Enable", "B:Awake", "B:Enable", "C:Awake"}));

    struct Step {
        GameObject* object;
        bool active;
        Events expected;
    };
    // Each step builds on the state left by the one before. Step 1 sets c's own flag while a is
    // off and writes nothing; step 2 turns a on and all three enable. In step 5 b is already off,
    // so turning off a disables A alone. Step 6 sets b's flag unseen, and step 7 brings all three
    // back.
    const Step steps[] = {
        {a, false, {"A:Disable", "B:Disable"}},
        {c, true, {}},  // its parent is still inactive
        {a, true, {"A:Enable", "B:Enable", "C:Enable"}},
        {b, false, {"B:Disable", "C:Disable"}},
        {b, false, {}},
        {a, false, {"A:Disable"}},
        {b, true, {}},
        {a, true, {"A:Enable", "B:Enable", "C:Enable"}},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        steps[i].object->SetActive(steps[i].active);
        EXPECT_EQ(TakeEvents(), steps[i].expected) << "step " << i;
    }
    EXPECT_TRUE(c->ActiveInHierarchy());
    a->SetActive(false);
    // The own flag is untouched when an ancestor turns off; just the state in the hierarchy
    // changes.
    EXPECT_TRUE(c->ActiveSelf());
    EXPECT_FALSE(c->ActiveInHierarchy());
}

TEST_F(SceneGraphTest, DisabledComponentsStayQuietWhenTheirObjectTurns) {
    GameObject* object = Make("Object");
    Probe* probe = AddProbe(object, "P");
    TakeEvents();

    probe->SetEnabled(false);
    EXPECT_EQ(TakeEvents(), (Events{"P:Disable"}));
    EXPECT_FALSE(probe->IsActiveAndEnabled());
    object->SetActive(false);
    object->SetActive(true);
    // Turning the object off and on must not wake a component that was disabled by itself.
    EXPECT_TRUE(events.empty());

    object->SetActive(false);
    probe->SetEnabled(true);  // enabled while the object is inactive: no hook yet
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(probe->IsActiveAndEnabled());
    object->SetActive(true);
    EXPECT_EQ(TakeEvents(), (Events{"P:Enable"}));
    EXPECT_TRUE(probe->IsActiveAndEnabled());
}

TEST_F(SceneGraphTest, ReparentingUnderAnInactiveObjectDisables) {
    GameObject* closed = Make("Closed");
    closed->SetActive(false);
    GameObject* item = Make("Item");
    AddProbe(item, "I");
    TakeEvents();
    // The item's own flag stays on; its new parent alone makes it inactive. Moving it back to the
    // root with a null parent enables it again.
    item->SetParent(closed);
    EXPECT_EQ(TakeEvents(), (Events{"I:Disable"}));
    item->SetParent(nullptr);
    EXPECT_EQ(TakeEvents(), (Events{"I:Enable"}));
}

TEST_F(SceneGraphTest, StartRunsOnceWhenActiveAndEnabled) {
    GameObject* live = Make("Live");
    GameObject* asleep = Make("Asleep");
    asleep->SetActive(false);
    Probe* liveProbe = AddProbe(live, "L");
    Probe* asleepProbe = AddProbe(asleep, "S");
    Probe* disabledProbe = AddProbe(live, "D");
    // Leaves three cases: L is ready to start, S waits for its object to become active, and D
    // waits for its own enabled flag.
    disabledProbe->SetEnabled(false);
    TakeEvents();

    auto& scenes = world->Scenes();
    scenes.RunPendingStarts();
    EXPECT_EQ(TakeEvents(), (Events{"L:Start"}));
    scenes.RunPendingStarts();
    // Turning the object off and on gives L another Enable but must not queue another Start. D is
    // on the same object and stays silent because it is disabled.
    live->SetActive(false);
    live->SetActive(true);
    scenes.RunPendingStarts();
    EXPECT_EQ(TakeEvents(), (Events{"L:Disable", "L:Enable"})) << "no second Start";

    asleep->SetActive(true);
    disabledProbe->SetEnabled(true);
    TakeEvents();
    scenes.RunPendingStarts();
    // The second round must find nothing to do, or a Start would show up twice in the list below.
    scenes.RunPendingStarts();
    Events got = TakeEvents();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (Events{"D:Start", "S:Start"}));
    // One start for each of the three probes, counted over all rounds.
    EXPECT_EQ(liveProbe->starts + asleepProbe->starts + disabledProbe->starts, 3);
}

TEST_F(SceneGraphTest, ComponentsAddedDuringStartWaitForTheNextRound) {
    GameObject* object = Make("Object");
    Probe* first = AddProbe(object, "First");
    // The new component gets Awake and Enable at once, inside the running Start, but its own Start
    // has to wait. Otherwise a component that adds another in Start could keep one round going
    // without end.
    first->onStart = [&](Probe& self) { AddProbe(&self.Owner(), "Late"); };
    TakeEvents();
    world->Scenes().RunPendingStarts();
    EXPECT_EQ(TakeEvents(), (Events{"First:Start", "Late:Awake", "Late:Enable"}));
    world->Scenes().RunPendingStarts();
    EXPECT_EQ(TakeEvents(), (Events{"Late:Start"}));
}

TEST_F(SceneGraphTest, ObjectDestroyedBeforeItsStartNeverStarts) {
    GameObject* object = Make("Object");
    AddProbe(object, "P");
    ActiveScene().Destroy(object);
    world->Scenes().FlushDestroyed();
    // Drops the entries from setup and destruction, so anything left after the next line would be
    // a Start for an object that is gone.
    TakeEvents();
    world->Scenes().RunPendingStarts();
    EXPECT_TRUE(events.empty());
}

TEST_F(SceneGraphTest, HookThatAddsComponentsWhileTheObjectTurnsOn) {
    GameObject* parent = Make("Parent");
    GameObject* child = Make("Child", parent);
    // Turned off before the probes are added, so none of them is enabled yet and P1's action can
    // be set before its first Enable.
    parent->SetActive(false);
    Probe* first = AddProbe(parent, "P1");
    AddProbe(parent, "P2");
    AddProbe(parent, "P3");
    AddProbe(child, "C");
    bool added = false;
    // Adds four components to the object whose components are being enabled at that moment, so the
    // list grows during the walk. The flag keeps a second Enable of P1 from adding another four.
    first->onEnable = [&](Probe& self) {
        if (added) return;
        added = true;
        for (int i = 0; i < 4; ++i)
            AddProbe(&self.Owner(), "N" + std::to_string(i));
    };
    TakeEvents();

    parent->SetActive(true);
    Events got = TakeEvents();
    // Each component is enabled exactly once: the new ones by AddComponent itself.
    for (const char* label : {"P1", "P2", "P3", "C", "N0", "N1", "N2", "N3"}) {
        // Counts instead of comparing the whole list, so the order is left open: 0 means a
        // component was skipped, 2 means both AddComponent and the walk enabled it.
        EXPECT_EQ(std::count(got.begin(), got.end(), std::string(label) + ":Enable"), 1) << label;
    }
    // P1 to P3 and N0 to N3 make seven; C belongs to the child.
    EXPECT_EQ(parent->ComponentCount(), 7u);
}

TEST_F(SceneGraphTest, SiblingOrderCanBeChanged) {
    GameObject* parent = Make("Parent");
    GameObject* a = Make("A", parent);
    GameObject* b = Make("B", parent);
    GameObject* c = Make("C", parent);
    EXPECT_EQ(c->SiblingIndex(), 2u);
    // Moves c from last to first and shifts the others back: A, B, C becomes C, A, B.
    c->SetSiblingIndex(0);
    EXPECT_EQ(parent->Child(0), c);
    EXPECT_EQ(parent->Child(1), a);
    EXPECT_EQ(parent->Child(2), b);
    // Takes a out of the middle and puts it at the end, giving C, B, A. The index 99 is cut down
    // to the last place, so a then reports 2.
    a->SetSiblingIndex(99);  // past the end: last
    EXPECT_EQ(parent->Child(2), a);
    EXPECT_EQ(a->SiblingIndex(), 2u);
    // Lookup by name still works after the children have changed places.
    EXPECT_EQ(parent->Find("B"), b);
}

}  // namespace
