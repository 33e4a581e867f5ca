/*
 * Checks what happens when a prefab's JSON holds values of the wrong kind: a warning names the
 * exact place, the default stays, and the rest of the object is still built. Two tables pair a
 * scrap of JSON with the warning it must cause, and a loop writes each scrap as a prefab of its
 * own, instantiates it and searches the log. The first table covers the fields of a component, the
 * second the keys of objects, transforms and component entries. The last tests cover the object
 * path in a message and readers that add checks of their own.
 */
#include "engine/resources/PrefabFields.h"

#include "PrefabTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using engine::GameObject;
using engine::LogLevel;
using prefab_test::Gait;
using prefab_test::Mover;

// Adds one helper to the shared prefab fixture, which supplies the log, the registry and the calls
// that write and instantiate prefabs.
class PrefabFieldsTest : public prefab_test::PrefabFixture {
  protected:
    /// A root with a Mover carrying these fields, above "Body" (no components) and "Body/Leg".
    GameObject* Build(const std::string& name, const std::string& fields) {
        // The fields text is pasted in unchanged, so it has to be a complete JSON object with its
        // braces. The two empty children exist so that reference fields have something to point
        // at, and "Body" has no components so that a wrong component reference can be tried.
        WritePrefab(name, R"({"components": [{"type": "Mover", "fields": )" + fields +
                              R"(}], "children": [{"name": "Body", "children": [{"name": "Leg"}]}]})");
        return Instantiate(name);
    }
};

TEST_F(PrefabFieldsTest, BadValuesAreWarnedWithTheirPlaceAndLeaveTheDefault) {
    struct Case {
        const char* fields;
        const char* warning;  ///< after "PREFAB: [Prefab/<name>.json] "; empty: no warning at all
        // Gets the component and the root it sits on, since references have to be compared with
        // objects of the same instance. It may be null where the warning is all there is to test.
        std::function<void(const Mover&, const GameObject&)> check;
    };
    // Rows with an empty warning mark the edge of what is accepted: 4.0 is a whole number while
    // 2.5 is not, a colour of three numbers gets alpha 1, an enum may be given by its index, so 2
    // is the third name, Swim, and null is a legal empty reference. The key "a/b" shows up as
    // "a~1b" because a JSON Pointer writes a slash inside a key as "~1".
    const Case cases[] = {
        {R"({"speed": "fast"})",
         R"(/components/0/fields/speed (object ".", Mover): expected a number; using 1)",
         [](const Mover& m, const GameObject&) { EXPECT_FLOAT_EQ(m.speed, 1.0f); }},
        {R"({"lives": 2.5})",
         "/components/0/fields/lives (object \".\", Mover): expected a whole number; using 3",
         [](const Mover& m, const GameObject&) { EXPECT_EQ(m.lives, 3); }},
        {R"({"lives": 4.0})", "", [](const Mover& m, const GameObject&) { EXPECT_EQ(m.lives, 4); }},
        {R"({"loops": 1})", "/components/0/fields/loops (object \".\", Mover): expected true or false",
         [](const Mover& m, const GameObject&) { EXPECT_FALSE(m.loops); }},
        {R"({"label": 5})", "/components/0/fields/label (object \".\", Mover): expected a text",
         [](const Mover& m, const GameObject&) { EXPECT_EQ(m.label, "none"); }},
        {R"({"offset": [1, 2]})", "/components/0/fields/offset (object \".\", Mover): expected [x, y, z]",
         [](const Mover& m, const GameObject&) { EXPECT_EQ(m.offset, glm::vec3(0.0f)); }},
        {R"({"offset": {"x": 1, "q": 2}})",
         "/components/0/fields/offset (object \".\", Mover): expected [x, y, z]",
         [](const Mover& m, const GameObject&) { EXPECT_EQ(m.offset, glm::vec3(0.0f)); }},
        {R"({"tint": "#GG0000"})", "/components/0/fields/tint (object \".\", Mover): expected [r, g, b, a]",
         [](const Mover& m, const GameObject&) { EXPECT_EQ(m.tint, glm::vec4(1.0f)); }},
        {R"({"tint": [0, 0.5, 1]})", "",
         [](const Mover& m, const GameObject&) { EXPECT_EQ(m.tint, glm::vec4(0.0f, 0.5f, 1.0f, 1.0f)); }},
        {R"({"gait": "Fly"})",
         "/components/0/fields/gait (object \".\", Mover): expected one of Walk, Run, Swim",
         [](const Mover& m, const GameObject&) { EXPECT_EQ(m.gait, Gait::Walk); }},
        {R"({"gait": 2})", "", [](const Mover& m, const GameObject&) { EXPECT_EQ(m.gait, Gait::Swim); }},
        {R"({"clips": ["Idle", 1]})",
         "/components/0/fields/clips (object \".\", Mover): expected a list of texts",
         [](const Mover& m, const GameObject&) { EXPECT_TRUE(m.clips.empty()); }},
        {R"({"weights": 1})",
         "/components/0/fields/weights (object \".\", Mover): expected a list of numbers",
         [](const Mover& m, const GameObject&) { EXPECT_TRUE(m.weights.empty()); }},
        {R"({"sped": 3, "speed": 2})",
         "/components/0/fields/sped (object \".\", Mover): unknown key; ignored",
         [](const Mover& m, const GameObject&) { EXPECT_FLOAT_EQ(m.speed, 2.0f); }},
        {R"({"a/b": 1})", "/components/0/fields/a~1b (object \".\", Mover): unknown key", nullptr},
        {R"({"target": "Body/Nose"})",
         "/components/0/fields/target (object \".\", Mover): no object at \"Body/Nose\"; left empty",
         [](const Mover& m, const GameObject&) { EXPECT_EQ(m.target, nullptr); }},
        {R"({"target": 5})", "/components/0/fields/target (object \".\", Mover): expected an object path",
         [](const Mover& m, const GameObject&) { EXPECT_EQ(m.target, nullptr); }},
        {R"({"target": null, "marker": null})", "",
         [](const Mover& m, const GameObject&) { EXPECT_EQ(m.target, nullptr); }},
        {R"({"target": "./Body/Leg"})", "",
         [](const Mover& m, const GameObject& root) { EXPECT_EQ(m.target, root.Find("Body/Leg")); }},
        {R"({"marker": "Body"})",
         "/components/0/fields/marker (object \".\", Mover): object \"Body\" has no Marker",
         [](const Mover& m, const GameObject&) { EXPECT_EQ(m.marker, nullptr); }},
        {R"({"waypoints": ["Body", "Gone", null]})",
         "/components/0/fields/waypoints/1 (object \".\", Mover): no object at \"Gone\"",
         [](const Mover& m, const GameObject& root) {
             // A bad path and a null both leave an empty slot, so the list keeps its three places
             // and the later entries do not move up. Only the bad path is warned about, with its
             // index 1 in the pointer.
             EXPECT_EQ(m.waypoints, (std::vector<GameObject*>{root.Find("Body"), nullptr, nullptr}));
         }},
        {R"({"waypoints": "Body"})", "/components/0/fields/waypoints (object \".\", Mover): expected a list",
         [](const Mover& m, const GameObject&) { EXPECT_TRUE(m.waypoints.empty()); }},
    };
    // Gives each row its own prefab name. The library caches by path and reports problems on the
    // first instantiation only, so a shared name would test the first row again and again.
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "Case" + std::to_string(n++);
        // Keeps the warnings of earlier rows from satisfying or failing this one.
        log.Clear();
        GameObject* root = Build(name, c.fields);
        // Asserts rather than expects, because the lines below use the pointer. A failure ends the
        // whole table, so the row's JSON is printed to show where it stopped.
        ASSERT_NE(root, nullptr) << c.fields;
        const Mover* mover = root->GetComponent<Mover>();
        ASSERT_NE(mover, nullptr) << c.fields;
        if (c.warning[0] == '\0') {
            // The streamed text is evaluated only when the check fails, and then at least one
            // record exists, so front() is not called on an empty log.
            EXPECT_EQ(log.Count(LogLevel::Warning), 0u) << c.fields << ": " << log.records.front().text;
        } else {
            // A row may stop before the end of the real message, since the log is searched for a
            // piece of text and not for an exact line.
            const std::string expected = "PREFAB: [Prefab/" + name + ".json] " + c.warning;
            EXPECT_TRUE(log.Contains(LogLevel::Warning, expected))
                << c.fields << "\nexpected: " << expected
                << "\ngot: " << (log.records.empty() ? "nothing" : log.records.front().text);
        }
        // Skips the rows that carry no check; calling an empty std::function would throw.
        if (c.check) c.check(*mover, *root);
    }
}

TEST_F(PrefabFieldsTest, ObjectProblemsAreWarnedWithTheirPointerAndTheRestIsBuilt) {
    struct Case {
        const char* prefab;
        // Starts with the JSON Pointer of the faulty spot. Where a component type is unknown, the
        // path of the object follows in brackets, with "." for the root.
        const char* warning;  ///< after "PREFAB: [Prefab/<name>.json] "
    };
    // Each row has one fault in an otherwise valid prefab. A value out of range or of the wrong
    // type falls back, as layer 40 does to 0, while an entry that cannot be built at all, such as
    // a child that is a number or a component without a type, is left out.
    const Case cases[] = {
        {R"({"layer": 40})", "/layer: layer 40 is outside 0..31; using 0"},
        {R"({"layer": "Sky"})", "/layer: unknown layer name \"Sky\"; using 0"},
        {R"({"layer": true})", "/layer: expected a layer number (0..31) or a layer name"},
        {R"({"active": "yes"})", "/active: expected true or false"},
        {R"({"tag": ""})", "/tag: expected a non-empty text"},
        {R"({"name": 3})", "/name: expected a non-empty text"},
        {R"({"colour": 1})", "/colour: unknown key; ignored"},
        {R"({"children": [5]})", "/children/0: an object must be a JSON object; skipped"},
        {R"({"children": {"name": "A"}})", "/children: expected a list of objects"},
        {R"({"children": [{"name": "A/B"}]})", "/children/0/name: a name cannot contain '/'"},
        {R"({"children": [{"name": "A"}, {"name": "A"}]})", "/children/1: a second child named \"A\""},
        {R"({"transform": {"position": [1]}})", "/transform/position: expected [x, y, z]"},
        {R"({"transform": {"rotation": "up"}})", "/transform/rotation: expected Euler angles"},
        {R"({"transform": {"scale": "big"}})", "/transform/scale: expected [x, y, z] or one number"},
        {R"({"transform": {"pos": [1, 2, 3]}})", "/transform/pos: unknown key"},
        {R"({"transform": 1})", "/transform: expected an object"},
        {R"({"components": {"type": "Mover"}})", "/components: expected a list of components"},
        {R"({"components": [{"fields": {}}]})", "/components/0: a component needs a \"type\" name; skipped"},
        {R"({"components": [{"type": "Mover", "colour": 1}]})", "/components/0/colour: unknown key"},
        {R"({"components": [{"type": "Mover", "fields": 3}]})",
         "/components/0/fields: fields must be an object"},
        {R"({"components": [{"type": "Mover", "enabled": 0}]})",
         "/components/0/enabled: expected true or false"},
        {R"({"components": [{"type": "Nope"}]})",
         "/components/0 (object \".\"): unknown component type \"Nope\"; skipped"},
        {R"({"children": [{"name": "Leg", "components": ["Nope"]}]})",
         "/children/0/components/0 (object \"Leg\"): unknown component type \"Nope\""},
        {R"({"prefab": 3})", "/prefab: expected a prefab path; ignored"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "Object" + std::to_string(n++);
        log.Clear();
        WritePrefab(name, c.prefab);
        // Holds for every row: a fault in one key must not cost the caller the whole object.
        EXPECT_NE(Instantiate(name), nullptr) << c.prefab;
        const std::string expected = "PREFAB: [Prefab/" + name + ".json] " + c.warning;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, expected))
            << c.prefab << "\nexpected: " << expected
            << "\ngot: " << (log.records.empty() ? "nothing" : log.records.front().text);
    }
}

TEST_F(PrefabFieldsTest, AComponentOnAChildNamesItsObjectPath) {
    // The message has to give both ways to the spot. The pointer counts positions in the file,
    // /children/0/children/0, and the object path gives the names of the same two steps, Body/Leg.
    // The root's own name is not part of that path.
    WritePrefab("Deep", R"({"children": [{"name": "Body", "children": [
                             {"name": "Leg", "components": [{"type": "Mover", "fields": {"speed": []}}]}]}]})");
    ASSERT_NE(Instantiate("Deep"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "PREFAB: [Prefab/Deep.json] /children/0/children/0/components/0/fields/speed "
                             "(object \"Body/Leg\", Mover): expected a number"));
}

TEST_F(PrefabFieldsTest, AReaderMayCheckItsOwnRulesAndAskWhatIsGiven) {
    // Registers the same class again under a second name. The warning below must show "Checked",
    // so messages take the registered name and not the name of the class.
    registry.Register<Mover>("Checked", [](Mover& m, engine::PrefabFields& f) {
        if (f.Has("speed")) m.speed = f.Float("speed", 1.0f);
        // A reader's own warning goes through the same channel, so it gets the pointer and the
        // object path without building them itself.
        if (m.speed < 0.0f) f.Warn("speed", "must not be negative; using 0");
        f.Has("note");  // asked about, so known even when the reader does nothing with it
    });
    // The speed has the right type and breaks only the reader's own rule, and "note" is there with
    // a null value, so neither may cause a type warning.
    WritePrefab("Checked", R"({"components": [{"type": "Checked", "fields": {"speed": -2, "note": null}}]})");
    ASSERT_NE(Instantiate("Checked"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "/components/0/fields/speed (object \".\", Checked): must not be "
                             "negative; using 0"));
    // The single warning is the one about speed. A second would mean that "note" had been reported
    // as an unknown key.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

}  // namespace
