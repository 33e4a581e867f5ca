/*
 * Checks the way from a prefab's text to a live object tree. A test writes JSON through the
 * fixture, lets the library load and instantiate it, and then looks at the objects, components,
 * references and log lines that come out. Building has an order that several tests depend on: the
 * objects and their components are made first, then references are resolved, and only then is
 * OnEnable run. The other tests cover nested prefabs and variants, the cache with its remembered
 * failures, and the registry that turns type names into components.
 */
#include "engine/resources/PrefabLibrary.h"

#include "PrefabTestSupport.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <stdexcept>
#include <string>

namespace {

using engine::GameObject;
using engine::LogLevel;
using prefab_test::Gait;
using prefab_test::Marker;
using prefab_test::Mover;

// Rotations pass through quaternions and colours through a division by 255, so exact comparison
// would fail on rounding.
constexpr float kEps = 1e-4f;

// Compares by component, so a failure shows which axis is off. The test framework reports the line
// in here and not the caller's.
void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, kEps);
    EXPECT_NEAR(a.y, b.y, kEps);
    EXPECT_NEAR(a.z, b.z, kEps);
}

// One prefab that uses most of what the format offers, shared by several tests. Its references
// name objects further down in the file, and one of them leads to a disabled component on an
// inactive object, so both late resolving and lookup in switched-off parts are covered. A change
// to a value here has to be matched in the tests that check it.
const char* const kRaptor = R"({
  // Comments are allowed: prefabs are written by hand.
  "name": "Raptor",
  "layer": "Creature",
  "tag": "EnemyAnimal",
  "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2},
  "components": [
    {"type": "Mover", "fields": {
      "speed": 7.5, "lives": 2, "loops": true, "label": "raptor",
      "offset": {"x": 1, "z": -1}, "tint": "#FF800080", "gait": "Run",
      "weights": [0.5, 1], "clips": ["Idle", "Run"],
      "target": "Body/Head", "marker": "Body/Tail", "weakTarget": ".", "waypoints": ["Body", "Body/Tail"]}}
  ],
  "children": [
    {"name": "Body", "layer": 10, "components": ["Marker"], "children": [
      {"name": "Head", "transform": {"position": [0, 1, 0.5]}},
      {"name": "Tail", "active": false, "components": [{"type": "Marker", "fields": {"id": 7}, "enabled": false}]}
    ]}
  ]
})";

// Adds nothing to the shared fixture; it exists to give these tests a suite name of their own.
class PrefabLibraryTest : public prefab_test::PrefabFixture {};

TEST_F(PrefabLibraryTest, BuildsTheObjectTreeWithItsComponentsAndFields) {
    WritePrefab("Creature/Raptor", kRaptor);
    GameObject* root = Instantiate("Creature/Raptor");
    ASSERT_NE(root, nullptr);
    // The first record is printed on failure only, when there is at least one to print.
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u) << log.records.front().text;

    EXPECT_EQ(root->Name(), "Raptor");
    // The file says "Creature", and the fixture's layer names have to turn that into 11.
    EXPECT_EQ(root->Layer(), 11);
    EXPECT_EQ(root->Tag(), "EnemyAnimal");
    EXPECT_TRUE(root->ActiveSelf());
    ExpectNear(root->GetTransform().LocalPosition(), {1, 2, 3});
    ExpectNear(root->GetTransform().LocalEulerAngles(), {0, 90, 0});
    ExpectNear(root->GetTransform().LocalScale(), {2, 2, 2});

    GameObject* body = root->Find("Body");
    GameObject* head = root->Find("Body/Head");
    GameObject* tail = root->Find("Body/Tail");
    ASSERT_TRUE(body && head && tail);
    EXPECT_EQ(body->Layer(), 10);
    // Head gives no layer and gets 0, not the 10 of its parent Body: layers are not inherited.
    EXPECT_EQ(head->Layer(), 0);
    EXPECT_EQ(head->Tag(), "Untagged");
    ExpectNear(head->GetTransform().LocalPosition(), {0, 1, 0.5f});
    EXPECT_FALSE(tail->ActiveSelf());
    EXPECT_TRUE(head->ActiveInHierarchy());
    ASSERT_NE(body->GetComponent<Marker>(), nullptr);
    Marker* tailMarker = tail->GetComponent<Marker>();
    ASSERT_NE(tailMarker, nullptr);
    // The field is read although the component is disabled and its object inactive.
    EXPECT_EQ(tailMarker->id, 7);
    EXPECT_FALSE(tailMarker->IsEnabled());

    Mover* mover = root->GetComponent<Mover>();
    ASSERT_NE(mover, nullptr);
    EXPECT_FLOAT_EQ(mover->speed, 7.5f);
    EXPECT_EQ(mover->lives, 2);
    EXPECT_TRUE(mover->loops);
    EXPECT_EQ(mover->label, "raptor");
    ExpectNear(mover->offset, {1, 0, -1});  // a member left out keeps the default
    // "#FF800080" is read as red FF, green 80, blue 00, alpha 80. Hex 80 is 128, so green and
    // alpha must both be 128 / 255, about 0.502.
    EXPECT_NEAR(mover->tint.g, 128.0f / 255.0f, kEps);
    EXPECT_NEAR(mover->tint.a, 128.0f / 255.0f, kEps);
    EXPECT_EQ(mover->gait, Gait::Run);
    EXPECT_EQ(mover->weights, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_EQ(mover->clips, (std::vector<std::string>{"Idle", "Run"}));
    // References point at objects built after the component that names them.
    EXPECT_EQ(mover->target, head);
    EXPECT_EQ(mover->marker, tailMarker);
    // The path "." means the root of the prefab itself.
    EXPECT_EQ(mover->weakTarget.Get(), root);
    EXPECT_EQ(mover->waypoints, (std::vector<GameObject*>{body, tail}));
}

TEST_F(PrefabLibraryTest, OnEnableSeesFieldsAndReferencesAndRunsOnce) {
    WritePrefab("Creature/Raptor", kRaptor);
    GameObject* root = Instantiate("Creature/Raptor");
    ASSERT_NE(root, nullptr);
    Mover* mover = root->GetComponent<Mover>();
    // Exactly one call shows that the component is not enabled once while it is being built and
    // again when the tree is finished.
    EXPECT_EQ(mover->enables, 1);
    EXPECT_FLOAT_EQ(mover->speedSeenAtEnable, 7.5f);
    // Head is built after the Mover that names it. Seeing it inside OnEnable proves that enabling
    // waits until the whole tree stands and its references are filled.
    EXPECT_EQ(mover->targetSeenAtEnable, root->Find("Body/Head"));
}

TEST_F(PrefabLibraryTest, InactiveRootStaysInactiveUntilActivated) {
    WritePrefab("Hidden", R"({"active": false, "components": ["Mover"]})");
    GameObject* root = Instantiate("Hidden");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), "Hidden");  // a root without a name takes the file's
    EXPECT_FALSE(root->ActiveSelf());
    Mover* mover = root->GetComponent<Mover>();
    // The component is enabled itself, but its inactive object holds OnEnable back. It comes with
    // the first activation below, and just once.
    EXPECT_EQ(mover->enables, 0);
    root->SetActive(true);
    EXPECT_EQ(mover->enables, 1);
}

TEST_F(PrefabLibraryTest, PlacesTheInstanceUnderItsParentAtAWorldPose) {
    WritePrefab("Creature/Raptor", kRaptor);
    GameObject* parent = ActiveScene().CreateGameObject("Holder");
    parent->GetTransform().SetLocalPosition({10, 0, 0});

    GameObject* local = Instantiate("Creature/Raptor", parent);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->Parent(), parent);
    // The parent stands at x = 10 and the prefab at x = 1, which makes 11 in the world.
    ExpectNear(local->GetTransform().Position(), {11, 2, 3});  // the prefab pose is local

    auto prefab = library.Load("Creature/Raptor");
    engine::InstantiateOptions options;
    options.parent = parent;
    // Position and rotation in the options are world values. Taken as local ones under the parent
    // at x = 10, this would end up at (15, 5, 5).
    options.position = glm::vec3(5, 5, 5);
    options.rotation = engine::Transform::EulerToQuaternion({0, 45, 0});
    GameObject* placed = library.Instantiate(*prefab, ActiveScene(), options);
    ExpectNear(placed->GetTransform().Position(), {5, 5, 5});
    ExpectNear(placed->GetTransform().EulerAngles(), {0, 45, 0});

    // Drops the parent and the pose set above, so the next instance is built with nothing but the
    // flag.
    options = {};
    // The prefab's root is active in the file, so it is this option that keeps the object off and
    // its OnEnable from running.
    options.leaveInactive = true;
    GameObject* waiting = library.Instantiate(*prefab, ActiveScene(), options);
    EXPECT_FALSE(waiting->ActiveSelf());
    EXPECT_EQ(waiting->GetComponent<Mover>()->enables, 0);
}

TEST_F(PrefabLibraryTest, NestedPrefabsKeepTheirOwnReferencesAndTakeOverrides) {
    WritePrefab("Parts/Head",
                R"({"name": "Head", "components": [{"type": "Mover", "fields": {"target": "Jaw"}}],
                                  "children": [{"name": "Jaw", "transform": {"position": [0, 0, 1]}}]})");
    // The first nested entry overrides the name and position and adds a Marker to the Mover that
    // the part brings along. The second overrides nothing, and shows that the changes stay with
    // the one entry and do not reach the shared prefab.
    WritePrefab("Beast", R"({
      "components": [{"type": "Mover", "fields": {"target": "Neck/Skull/Jaw"}}],
      "children": [{"name": "Neck", "children": [
        {"prefab": "Parts/Head", "name": "Skull", "transform": {"position": [0, 2, 0]},
         "components": [{"type": "Marker", "fields": {"id": 3}}]},
        {"prefab": "Parts/Head"}
      ]}]})");
    GameObject* beast = Instantiate("Beast");
    ASSERT_NE(beast, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);

    GameObject* skull = beast->Find("Neck/Skull");
    ASSERT_NE(skull, nullptr);
    ExpectNear(skull->GetTransform().LocalPosition(), {0, 2, 0});
    // The added component stands beside the inherited one and does not replace it, which is why
    // both are checked on the same object.
    ASSERT_NE(skull->GetComponent<Marker>(), nullptr);
    EXPECT_EQ(skull->GetComponent<Marker>()->id, 3);
    // The nested prefab's paths start at its own root; the outer one's at the outer root.
    EXPECT_EQ(skull->GetComponent<Mover>()->target, skull->Find("Jaw"));
    EXPECT_EQ(beast->GetComponent<Mover>()->target, skull->Find("Jaw"));
    // Without overrides the nested root keeps its own name and pose.
    GameObject* plain = beast->Find("Neck/Head");
    ASSERT_NE(plain, nullptr);
    ExpectNear(plain->GetTransform().LocalPosition(), {0, 0, 0});
    EXPECT_EQ(plain->GetComponent<Mover>()->target, plain->Find("Jaw"));
}

TEST_F(PrefabLibraryTest, AVariantAtTheRootOverridesThePrefabItNames) {
    WritePrefab("Parts/Head", R"({"name": "Head", "active": false, "components": ["Mover"],
                                  "children": [{"name": "Jaw"}]})");
    // Names neither "active" nor any components, so both have to come from the prefab it is based
    // on. The variant below states "active" and leaves out the name instead.
    WritePrefab("BigHead", R"({"prefab": "Parts/Head", "name": "BigHead", "transform": {"scale": 3}})");
    WritePrefab("ShownHead", R"({"prefab": "Parts/Head", "active": true})");

    GameObject* big = Instantiate("BigHead");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->Name(), "BigHead");
    ExpectNear(big->GetTransform().LocalScale(), {3, 3, 3});
    EXPECT_NE(big->Find("Jaw"), nullptr);
    EXPECT_FALSE(big->ActiveSelf());  // inherited
    EXPECT_EQ(big->GetComponent<Mover>()->enables, 0);

    GameObject* shown = Instantiate("ShownHead");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Name(), "Head");
    // A value written in the variant wins over the base even when it equals the format's default.
    // Treating "active": true as if it were absent would leave the object off.
    EXPECT_TRUE(shown->ActiveSelf());
    EXPECT_EQ(shown->GetComponent<Mover>()->enables, 1);
}

TEST_F(PrefabLibraryTest, APrefabThatIncludesItselfIsBuiltOnceWithAnError) {
    // A includes B and B includes A again, so building would never end unless the second A is
    // recognised as being under construction already. The error is reported in B.json, where the
    // repeated entry stands.
    WritePrefab("A", R"({"children": [{"prefab": "B"}]})");
    WritePrefab("B", R"({"children": [{"prefab": "A", "name": "Again"}]})");
    GameObject* a = Instantiate("A");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "PREFAB: [Prefab/B.json] /children/0: prefab \"A\" includes itself"));
    // The entry is not dropped: it leaves an object with its overridden name and no children. B
    // gives no name, so it is found under the name of its file.
    GameObject* again = a->Find("B/Again");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->ChildCount(), 0u);
}

TEST_F(PrefabLibraryTest, MissingRefusedAndBrokenPrefabsGiveNullAndAreReportedOnce) {
    EXPECT_EQ(library.Load("Nope"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "RESOURCES: [Prefab/Nope] not found"));
    // A failed load is remembered. The log must not grow when the same path is asked for again, or
    // a spawn repeated each frame would flood it.
    const std::size_t lines = log.records.size();
    EXPECT_EQ(Instantiate("Nope"), nullptr);
    EXPECT_EQ(log.records.size(), lines);

    // Refused because of the path itself, with a message of its own rather than "not found".
    EXPECT_EQ(library.Load("../Secret"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "PREFAB: [../Secret] refused: dot segment"));

    WritePrefab("Broken", "{\n  \"name\": \"X\",\n  oops\n}\n");
    EXPECT_EQ(library.Load("Broken"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "PREFAB: [Prefab/Broken.json] line 3 column 3: does not parse"))
        << log.records.back().text;

    // 100,000 nested children took gigabytes before; the bound refuses it at once.
    std::string deep;
    // Opens 100,000 levels, which the loop after it closes again, so the text is well formed and
    // nesting is the sole reason to refuse it.
    for (int i = 0; i < 100000; ++i)
        deep += "{\"children\":[";
    for (int i = 0; i < 100000; ++i)
        deep += "]}";
    WritePrefab("Deep", deep);
    EXPECT_EQ(library.Load("Deep"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "PREFAB: [Prefab/Deep.json] does not parse as JSON: nests"))
        << log.records.back().text;

    WritePrefab("List", "[1, 2]");
    EXPECT_EQ(library.Load("List"), nullptr);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "PREFAB: [Prefab/List.json] (root): a prefab must be a JSON object"));

    // Unload forgets the failure: a file written since is found.
    WritePrefab("Nope", "{}");
    // Still null although the file now exists, because the remembered failure answers first.
    EXPECT_EQ(library.Load("Nope"), nullptr);
    library.Unload("Nope");
    EXPECT_NE(library.Load("Nope"), nullptr);
}

TEST_F(PrefabLibraryTest, PathsWithAndWithoutTheFolderShareOneCacheEntry) {
    WritePrefab("UI/Item/Tip", "{}");
    auto a = library.Load("UI/Item/Tip");
    // The folder prefix is removed before the cache is searched, so both spellings give the same
    // shared prefab, and Path() returns the short form.
    auto b = library.Load("Prefab/UI/Item/Tip");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->Path(), "UI/Item/Tip");
    EXPECT_TRUE(library.IsLoaded("Prefab/UI/Item/Tip"));
    library.UnloadAll();
    EXPECT_FALSE(library.IsLoaded("UI/Item/Tip"));
}

TEST_F(PrefabLibraryTest, TextLoadedInCodeIsInstantiatedByPath) {
    // Stores the prefab under a path that has no file behind it. Later calls find it in the cache,
    // and its root takes its name from the last part of that path.
    auto made = library.LoadFromText("Generated/Body", R"({"children": [{"name": "Leg"}]})");
    ASSERT_NE(made, nullptr);
    GameObject* body = Instantiate("Generated/Body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->Name(), "Body");
    EXPECT_NE(body->Find("Leg"), nullptr);
}

TEST_F(PrefabLibraryTest, ProblemsAreReportedByTheFirstInstantiationOnly) {
    WritePrefab("Sloppy", R"({"components": [{"type": "Mover", "fields": {"sped": 2, "target": "Nowhere"}},
                                             {"type": "Ghost"}]})");
    ASSERT_NE(Instantiate("Sloppy"), nullptr);
    const std::size_t first = log.Count(LogLevel::Warning);
    // One each for the unknown key "sped", the target that does not exist and the unregistered
    // type "Ghost".
    EXPECT_EQ(first, 3u);
    ASSERT_NE(Instantiate("Sloppy"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), first);
}

TEST_F(PrefabLibraryTest, AReaderThatThrowsCostsOnlyItsOwnFields) {
    // This form registers a function that makes the component itself. The return type has to be
    // spelled out, since the body ends in a throw and would otherwise be taken to return void.
    registry.Register("Thrower", [](GameObject&, engine::PrefabFields& f) -> engine::Component* {
        f.Json("count");
        throw std::runtime_error("bad count");
    });
    WritePrefab("Throws", R"({"components": [{"type": "Thrower", "fields": {"count": "x"}}, "Marker"]})");
    GameObject* root = Instantiate("Throws");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error,
                     "PREFAB: [Prefab/Throws.json] /components/0 (object \".\", Thrower): reading the fields "
                     "failed: bad count"));
    // Marker comes after the failing entry in the list, so finding it shows that the exception was
    // caught at that component and building went on.
    EXPECT_NE(root->GetComponent<Marker>(), nullptr);
}

TEST_F(PrefabLibraryTest, LayerNamesComeFromTheResolver) {
    // Takes the place of the names the fixture knew. An empty result means the name is unknown,
    // which leads to a warning and layer 0, as "Creature" shows below.
    library.SetLayerResolver([](std::string_view name) -> std::optional<int> {
        if (name == "Sky") return 20;
        return std::nullopt;
    });
    WritePrefab("Cloud", R"({"layer": "Sky", "children": [{"name": "Puff", "layer": "Creature"}]})");
    GameObject* cloud = Instantiate("Cloud");
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(cloud->Layer(), 20);
    EXPECT_EQ(cloud->Find("Puff")->Layer(), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "/children/0/layer: unknown layer name \"Creature\""));
}

// --- The registry ------------------------------------------------------------------------------

TEST(ComponentRegistryTest, RegistersReplacesAndListsTypesInOrder) {
    // Made first, so that it is already listening when the double registration is logged. This
    // test uses no fixture and no library.
    engine::LogCapture log;
    engine::ComponentRegistry registry;
    prefab_test::RegisterTestComponents(registry);
    EXPECT_EQ(registry.TypeNames(), (std::vector<std::string>{"Marker", "Mover"}));
    EXPECT_TRUE(registry.Has("Mover"));
    EXPECT_EQ(registry.Find("Nope"), nullptr);

    // A name that is already taken gives a warning and not a refusal, and the new type replaces
    // the old one.
    registry.Register<Marker>("Mover");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "component type \"Mover\" registered twice"));
    GameObject object("Probe", nullptr);
    engine::PrefabFields fields(nullptr, {}, &object, nullptr, false);
    // Calls the registered function directly, the way to see which type a name now stands for
    // without writing a prefab. Find returns a pointer that is null for unknown names, so it may
    // be dereferenced here only because "Mover" is registered.
    engine::Component* made = (*registry.Find("Mover"))(object, fields);
    EXPECT_NE(dynamic_cast<Marker*>(made), nullptr);  // the later registration wins

    EXPECT_TRUE(registry.Unregister("Mover"));
    EXPECT_FALSE(registry.Has("Mover"));
    // Removing a name that is already gone does no harm and is reported by the false result.
    EXPECT_FALSE(registry.Unregister("Mover"));
}

}  // namespace
