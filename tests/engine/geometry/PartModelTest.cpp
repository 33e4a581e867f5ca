// Part models: the model file format (round trip, stable bytes, broken files refused with a
// clear line), and the bodies the build generates (tools/bodies): every kind loads, has the parts
// that make it recognisable, stands on the ground at its collider's size once its model object is
// scaled by the creature table's ModelScale, and a second run of the generator gives the same bytes.
#include "GeneratorRun.h"
#include "SkipOrFail.h"
#include "WorldFixture.h"
#include "engine/core/Log.h"
#include "engine/geometry/MeshBuilder.h"
#include "engine/geometry/PartModel.h"
#include "engine/resources/Resources.h"
#include "game/data/CreatureRoster.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::PartModel;
using testing_support::ReadText;
using testing_support::TempDir;

/// Every creature kind has a generated body.
const std::vector<std::string> kModels(game::kCreatureModels.begin(), game::kCreatureModels.end());

using testing_support::GeneratedDir;

/// Two parts: a box torso and a cone head turned and moved under it.
PartModel SmallModel() {
    PartModel model;
    model.name = "sample";
    model.modelScale = 2.5f;
    engine::ModelPart torso;
    torso.name = "torso";
    // A part's position is relative to its parent, so the head below, at 0.1 above the torso's
    // pivot, ends up at height 0.5.
    torso.position = {0.0f, 0.4f, 0.0f};
    torso.mesh = engine::MeshBuilder::Box({0.4f, 0.3f, 0.8f}, {0.8f, 0.5f, 0.2f, 1.0f});
    // The slots run 0, 1, 2, 0 and so on, so a loader that shifted or reordered them against the
    // triangles would be noticed.
    for (std::size_t t = 0; t < torso.mesh.TriangleCount(); ++t)
        torso.slots.push_back(static_cast<std::uint8_t>(t % 3));
    engine::ModelPart head;
    head.name = "head";
    head.parent = 0;
    head.position = {0.0f, 0.1f, 0.45f};
    // The axis is tilted off X so that the turn mixes all three directions, and a rotation that
    // was dropped or applied in the wrong order shows in the matrices. angleAxis needs a unit
    // axis, hence the normalize.
    head.rotation = glm::angleAxis(0.5f, glm::normalize(glm::vec3(1.0f, 0.2f, 0.0f)));
    head.mesh = engine::MeshBuilder::Cone(0.1f, 0.3f, 5, {0.1f, 0.9f, 0.3f, 1.0f});
    // One slot for each triangle, as in the torso. The value 12 makes sure that slots above 9
    // survive being written as text.
    head.slots.assign(head.mesh.TriangleCount(), 12);
    engine::ModelPart pivot;  // a bare joint without triangles
    pivot.name = "joint";
    pivot.parent = 1;
    pivot.position = {0.0f, 0.0f, 0.2f};
    // The parent numbers above are indices into this list, so its order matters: torso is 0 and
    // head is 1. A parent has to come before its children, which the broken files below also
    // check.
    model.parts = {torso, head, pivot};
    return model;
}

TEST(PartModelFormat, ARoundTripKeepsTheTreeTheTrianglesTheirColoursAndSlots) {
    const PartModel original = SmallModel();
    ASSERT_TRUE(original.IsValid());
    const std::string text = original.ToJson();
    // The second argument is only the name to use in messages; the text itself comes from memory
    // and no file is read.
    const auto loaded = PartModel::FromJson(text, "sample.json");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->name, "sample");
    EXPECT_FLOAT_EQ(loaded->modelScale, 2.5f);
    // The sizes must match before the loop uses one index for both lists, so this check stops the
    // test instead of letting it go on.
    ASSERT_EQ(loaded->parts.size(), original.parts.size());
    for (std::size_t i = 0; i < original.parts.size(); ++i) {
        const auto& a = original.parts[i];
        const auto& b = loaded->parts[i];
        SCOPED_TRACE(a.name);
        EXPECT_EQ(b.name, a.name);
        EXPECT_EQ(b.parent, a.parent);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(b.position[k], a.position[k], 1e-5f);
        // A quaternion and its negative describe the same rotation, so the sign of the dot product
        // is dropped; 1 means equal turns.
        EXPECT_NEAR(std::fabs(glm::dot(b.rotation, a.rotation)), 1.0f, 1e-5f);
        EXPECT_EQ(b.slots, a.slots);
        ASSERT_EQ(b.mesh.TriangleCount(), a.mesh.TriangleCount());
        ASSERT_TRUE(b.mesh.IsValid());
        // The meshes are compared corner by corner through their indices, not vertex by vertex.
        // The loaded mesh may share or split its vertices differently, as long as the triangles
        // and their corners keep their order.
        for (std::size_t v = 0; v < a.mesh.indices.size(); ++v) {
            const glm::vec3 pa = a.mesh.positions[a.mesh.indices[v]];
            const glm::vec3 pb = b.mesh.positions[b.mesh.indices[v]];
            EXPECT_NEAR(glm::distance(pa, pb), 0.0f, 2e-5f);
            EXPECT_EQ(b.mesh.colors[b.mesh.indices[v]], a.mesh.colors[a.mesh.indices[v]]);
            // Normals are rebuilt from the corners and face the same way.
            EXPECT_GT(glm::dot(a.mesh.normals[a.mesh.indices[v]], b.mesh.normals[b.mesh.indices[v]]), 0.99f);
        }
    }
    // Written again, the loaded model gives the very same text.
    EXPECT_EQ(loaded->ToJson(), text);
}

TEST(PartModelFormat, BindMatricesAndBoundsFollowThePivots) {
    const PartModel model = SmallModel();
    std::vector<glm::mat4> bind;
    model.BindMatrices(bind);
    ASSERT_EQ(bind.size(), 3u);
    // The joint sits 0.2 ahead of the head along the head's turned forward axis.
    const glm::vec3 head = glm::vec3(bind[1][3]);
    const glm::vec3 joint = glm::vec3(bind[2][3]);
    // The torso is not turned, so the head's pivot is the plain sum of the two positions: 0.4 +
    // 0.1 = 0.5 up and 0.45 ahead.
    EXPECT_NEAR(glm::distance(head, glm::vec3(0.0f, 0.5f, 0.45f)), 0.0f, 1e-6f);
    EXPECT_NEAR(glm::distance(joint - head, model.parts[1].rotation * glm::vec3(0.0f, 0.0f, 0.2f)), 0.0f,
                1e-6f);
    const engine::Bounds bounds = model.ComputeBounds();
    // The box is 0.3 high around a pivot at 0.4, so its bottom lies at 0.4 - 0.15 = 0.25. Its
    // width of 0.4 gives the -0.2 on the next line.
    EXPECT_NEAR(bounds.min.y, 0.25f, 1e-5f);  // the torso box's bottom
    EXPECT_NEAR(bounds.min.x, -0.2f, 1e-5f);
}

// The text of a broken model file and a piece of the message that must explain why it was refused.
struct BrokenCase {
    const char* name;
    const char* text;
    const char* why;
};

TEST(PartModelFormat, BrokenFilesAreRefusedWithALineNamingTheFileAndTheFault) {
    // Apart from its one fault each text is kept as small as possible, so the expected words point
    // at that fault. A triangle takes nine numbers, six hex digits of colour and one slot: "ff00"
    // is two digits short, while "ff00zz" has the right length and fails only on its digits.
    const BrokenCase cases[] = {
        {"not json", "{\"format\":", "not a JSON object"},
        {"other format", R"({"format":"Mesh","version":1,"parts":[]})", "\"format\""},
        {"newer version", R"({"format":"DinoBody","version":2,"parts":[]})", "version"},
        {"no parts", R"({"format":"DinoBody","version":1})", "no \"parts\""},
        {"zero scale", R"({"format":"DinoBody","version":1,"modelScale":0,"parts":[]})", "modelScale"},
        {"parent after child",
         R"({"format":"DinoBody","version":1,"parts":[{"name":"a","parent":1},{"name":"b"}]})", "parent"},
        {"duplicate name",
         R"({"format":"DinoBody","version":1,"parts":[{"name":"a"},{"name":"a","parent":0}]})", "two parts"},
        {"short colours",
         R"({"format":"DinoBody","version":1,"parts":[{"name":"a","triangles":[0,0,0,1,0,0,0,1,0],"colors":"ff00","slots":"0"}]})",
         "colors"},
        {"slot per triangle missing",
         R"({"format":"DinoBody","version":1,"parts":[{"name":"a","triangles":[0,0,0,1,0,0,0,1,0],"colors":"ff0000","slots":""}]})",
         "slots"},
        {"not hex",
         R"({"format":"DinoBody","version":1,"parts":[{"name":"a","triangles":[0,0,0,1,0,0,0,1,0],"colors":"ff00zz","slots":"0"}]})",
         "hex"},
        {"half a triangle",
         R"({"format":"DinoBody","version":1,"parts":[{"name":"a","triangles":[0,0,0,1,0],"colors":"ff0000","slots":"0"}]})",
         "triangles"},
        {"bad position", R"({"format":"DinoBody","version":1,"parts":[{"name":"a","position":[1,2]}]})",
         "position"},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case keeps a message logged for an earlier text from satisfying
        // the checks for this one.
        LogCapture log;
        EXPECT_FALSE(PartModel::FromJson(c.text, "Models/broken.json"));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "BODY: [Models/broken.json]"));
        EXPECT_TRUE(log.Contains(c.why));
    }
}

TEST(PartModelFormat, AMissingModelIsAWarningAndNothing) {
    TempDir root;
    // The root is an empty folder, so the name cannot be found. That has to stay a single warning,
    // unlike a broken file, which is logged as an error.
    engine::Resources resources(root.Path());
    LogCapture log;
    EXPECT_FALSE(PartModel::Load(resources, "nosuch"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

// ---- the generated bodies ------------------------------------------------------------------

class GeneratedBodies : public ::testing::Test {
  protected:
    void SetUp() override {
        // The bodies come out of the build, so without them there is nothing to check, and the
        // macro decides between a skip and a failure. It ends only this function, which is why the
        // derived fixture asks afterwards what happened.
        if (!fs::exists(GeneratedDir() / "Models"))
            DINO_SKIP_OR_FAIL("no generated bodies in " << GeneratedDir());
    }
    std::optional<PartModel> LoadModel(const std::string& name) const {
        // The shipped resources and the generated folder are both searched. The Resources object
        // ends with this call, while the model is returned by value.
        engine::Resources resources(testing_support::ShippedResources());
        resources.AddRoot(GeneratedDir());
        return PartModel::Load(resources, name);
    }
};

/// ModelScale of each kind in the shipped creature table.
std::map<std::string, float> TableModelScales() {
    std::map<std::string, float> scales;
    std::istringstream in(ReadText(testing_support::ShippedResources() / "Data/CSV/EnemyAnimalData.csv"));
    std::string line;
    std::getline(in, line);
    // A plain split at commas that knows nothing of quotes, so the table's cells must not contain
    // commas. An empty cell at the very end of a line gives no entry, which makes that row one
    // cell shorter.
    auto split = [](const std::string& l) {
        std::vector<std::string> cells;
        std::stringstream s(l);
        std::string cell;
        while (std::getline(s, cell, ','))
            cells.push_back(cell);
        return cells;
    };
    const auto header = split(line);
    // The columns are found by their heading, so columns can be added or moved in the table
    // without touching this code.
    std::size_t name = 0, scale = 0;
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (header[i] == "PrefabName") name = i;
        if (header[i] == "ModelScale") scale = i;
    }
    while (std::getline(in, line)) {
        const auto cells = split(line);
        // A row is used only if it reaches the further of the two columns, which passes over blank
        // and short lines. If a name occurs twice, the later row wins.
        if (cells.size() > std::max(name, scale)) scales[cells[name]] = std::stof(cells[scale]);
    }
    return scales;
}

TEST_F(GeneratedBodies, EveryKindHasThePartsThatMakeItRecognisable) {
    const std::vector<std::string> common = {"torso", "head", "jaw", "neck1", "tail1"};
    const std::vector<std::string> fourLegs = {"thigh_fl", "shin_fl", "thigh_fr", "shin_fr",
                                               "thigh_bl", "shin_bl", "thigh_br", "shin_br"};
    const std::vector<std::string> twoLegs = {"thigh_l", "shin_l", "thigh_r", "shin_r"};
    // The parts that only some kinds have, on top of the common ones and the legs. The lookup
    // below uses at(), which throws for a name without an entry, so a new creature kind needs a
    // line here.
    const std::map<std::string, std::vector<std::string>> features = {
        {"wugui_yellow", {"shell"}},
        {"wugui_green", {"shell"}},
        {"shicaolong", {"beak", "arm_l", "forearm_r"}},
        {"juxi", {"tongue"}},
        {"meihelong", {"arm_l"}},
        {"eyu", {"armour"}},
        {"jianlong", {"plates", "spikes"}},
        {"xunmenglong", {"crest", "claw_l", "claw_r"}},
        {"jialong", {"armour", "club"}},
        {"niulong", {"horns", "arm_l", "arm_r"}},
        {"sanjiaolong", {"frill", "horns", "beak"}},
        {"leilong", {"neck6", "tail8"}},
        {"jilong", {"sail", "arm_l"}},
        {"bawanglong", {"arm_l", "arm_r", "tail6"}},
    };
    // A kind that is not in this list is expected to stand on four legs, so a new two-legged kind
    // has to be added here as well.
    const std::vector<std::string> bipeds = {"shicaolong", "meihelong", "xunmenglong",
                                             "niulong",    "jilong",    "bawanglong"};
    for (const std::string& name : kModels) {
        SCOPED_TRACE(name);
        const auto model = LoadModel(name);
        ASSERT_TRUE(model);
        EXPECT_EQ(model->name, name);
        std::vector<std::string> wanted = common;
        const bool biped = std::find(bipeds.begin(), bipeds.end(), name) != bipeds.end();
        // Both ends of the range must be chosen by the same condition, because a begin from one
        // vector with an end from the other would not be a valid range.
        wanted.insert(wanted.end(), biped ? twoLegs.begin() : fourLegs.begin(),
                      biped ? twoLegs.end() : fourLegs.end());
        wanted.insert(wanted.end(), features.at(name).begin(), features.at(name).end());
        for (const std::string& part : wanted)
            EXPECT_GE(model->FindPart(part), 0) << "no part " << part;
        // Two-legged kinds have no front legs, four-legged ones no lone pair.
        EXPECT_EQ(model->FindPart("thigh_fl") >= 0, !biped);
        // Together with the check above this makes the two leg layouts exclude each other: thigh_l
        // exists exactly when the kind is a biped, and thigh_fl exactly when it is not.
        EXPECT_EQ(model->FindPart("thigh_l") >= 0, biped);
        // The jaw hangs from the head and the head ends the neck.
        EXPECT_EQ(model->parts[model->FindPart("jaw")].parent, model->FindPart("head"));
        // A parent of -1 marks the root of the tree, so the torso must hang from nothing.
        EXPECT_EQ(model->parts[model->FindPart("torso")].parent, -1);
    }
}

// The size a collider gives to compare with. The top is always set once a collider is found, while
// width and length stay empty where its shape does not state them: a capsule gives no length, and
// a sphere gives neither.
struct ColliderSize {
    float top = 0.0f;
    std::optional<float> width;
    std::optional<float> length;
};

std::optional<ColliderSize> ReadCollider(const std::string& model) {
    const fs::path file = testing_support::ShippedResources() / "Prefab/EnemyAnimal" / (model + ".json");
    // With exceptions switched off, text that is not JSON yields a discarded value, so an
    // unreadable template counts as one without a collider.
    const auto doc = nlohmann::json::parse(ReadText(file), nullptr, false);
    if (doc.is_discarded() || !doc.contains("components")) return std::nullopt;
    for (const auto& c : doc["components"]) {
        if (!c.is_object()) continue;
        const std::string type = c.value("type", std::string());
        const auto& f = c["fields"];
        // Only the height of the centre matters, and it is 0 when the collider names no centre.
        // The top is then the centre plus half the height: a box centred at 1 and 2 high reaches 1
        // + 1 = 2.
        const float centre = f.contains("center") ? f["center"][1].get<float>() : 0.0f;
        ColliderSize size;
        // The first component of a known collider type decides the result, and later ones are not
        // looked at.
        if (type == "BoxCollider") {
            size.top = centre + f["size"][1].get<float>() * 0.5f;
            size.width = f["size"][0].get<float>();
            size.length = f["size"][2].get<float>();
            return size;
        }
        if (type == "CapsuleCollider") {
            size.top = centre + f["height"].get<float>() * 0.5f;
            // The radius is doubled to give a full width, so that it compares with the x size of a
            // box.
            size.width = f["radius"].get<float>() * 2.0f;
            return size;
        }
        if (type == "SphereCollider") {
            size.top = centre + f["radius"].get<float>();
            return size;
        }
    }
    return std::nullopt;
}

TEST_F(GeneratedBodies, ScaledByTheTableTheyStandOnTheGroundAtTheirCollidersSize) {
    const auto scales = TableModelScales();
    for (const std::string& name : kModels) {
        SCOPED_TRACE(name);
        const auto model = LoadModel(name);
        ASSERT_TRUE(model);
        ASSERT_TRUE(scales.count(name));
        // Authored for the scale the model object is given.
        EXPECT_FLOAT_EQ(model->modelScale, scales.at(name));
        const engine::Bounds b = model->ComputeBounds();
        // The bounds are in the model's own units. Multiplied by modelScale they become the size
        // in the world, which is what the collider is measured in.
        const glm::vec3 size = (b.max - b.min) * model->modelScale;
        // The tolerance grows with the animal: a body 2 high may float or sink by 0.06, one 10
        // high by 0.3.
        EXPECT_NEAR(b.min.y * model->modelScale, 0.0f, 0.03f * size.y) << "feet off the ground";
        EXPECT_NEAR(b.Center().x, 0.0f, 1e-3f);
        EXPECT_NEAR(b.Center().z, 0.0f, 1e-3f);
        const auto collider = ReadCollider(name);
        if (!collider) continue;  // a body template without a collider says nothing about size
        // The height may differ from the collider within a band. For a collider whose top is at 2,
        // the body must be between 1 and 2.5 high.
        EXPECT_GE(size.y, 0.5f * collider->top);
        EXPECT_LE(size.y, 1.25f * collider->top);
        if (collider->width) {
            // Width has only an upper limit, so a body much narrower than its collider still
            // passes.
            EXPECT_LE(size.x, 1.35f * *collider->width);
        }
        if (collider->length) {
            // Length is checked on both sides, but only a box collider supplies one; the other
            // shapes leave this out.
            EXPECT_GE(size.z, 0.6f * *collider->length);
            EXPECT_LE(size.z, 1.4f * *collider->length);
        }
    }
}

TEST_F(GeneratedBodies, TheKindsKeepTheProportionsThatTellThemApart) {
    std::map<std::string, glm::vec3> sizes;
    std::map<std::string, PartModel> models;
    for (const std::string& name : kModels) {
        auto model = LoadModel(name);
        ASSERT_TRUE(model) << name;
        const engine::Bounds b = model->ComputeBounds();
        // The sizes include modelScale, so kinds made for different scales can be compared with
        // each other.
        sizes[name] = (b.max - b.min) * model->modelScale;
        // The model is moved into the map, so its bounds and scale have to be read before this
        // line.
        models.emplace(name, std::move(*model));
    }
    // The sauropod is the giant; the compsognathid is knee-high, below every dinosaur.
    for (const std::string& name : kModels) {
        // The comparisons below are strict, so the giant must not be measured against itself.
        if (name == "leilong") continue;
        EXPECT_GT(sizes["leilong"].y, sizes[name].y) << name;
        EXPECT_GT(sizes["leilong"].z, sizes[name].z) << name;
    }
    for (const char* dinosaur : {"shicaolong", "xunmenglong", "niulong", "jilong", "bawanglong", "jianlong"})
        EXPECT_LT(sizes["meihelong"].y, 0.5f * sizes[dinosaur].y) << dinosaur;
    // Low bodies: the crocodile and the monitor lizard are many times longer than tall.
    EXPECT_GT(sizes["eyu"].z, 4.0f * sizes["eyu"].y);
    EXPECT_GT(sizes["juxi"].z, 3.5f * sizes["juxi"].y);
    // Long snouts: the crocodile's and the sail-back's heads are long for their bodies.
    auto headLength = [&](const std::string& name) {
        const PartModel& m = models.at(name);
        // Only the mesh of the head part itself is measured, along its own z axis. The jaw and
        // beak are parts of their own and add nothing here.
        const engine::Bounds h = m.parts[m.FindPart("head")].mesh.ComputeBounds();
        return (h.max.z - h.min.z) * m.modelScale;
    };
    EXPECT_GT(headLength("eyu"), 0.2f * sizes["eyu"].z);
    EXPECT_GT(headLength("jilong"), headLength("bawanglong"));
    // Tiny arms on the tyrannosaur: the arm is short beside the leg.
    const PartModel& rex = models.at("bawanglong");
    // A limb may point in any direction, so its length is taken as the diagonal of its box. No
    // modelScale is needed, as arm and leg belong to the same model and the scale would cancel
    // out.
    auto length = [](const PartModel& m, const char* part) {
        const engine::Bounds b = m.parts[m.FindPart(part)].mesh.ComputeBounds();
        return glm::length(b.max - b.min);
    };
    EXPECT_LT(length(rex, "arm_l") + length(rex, "forearm_l"),
              0.35f * (length(rex, "thigh_l") + length(rex, "shin_l")));
}

// Adds the generator itself to the generated bodies: which command to run, and the plan file and
// creature table the build ran it with. The tests can then repeat that run or change one of its
// inputs.
class BodyGeneratorRun : public GeneratedBodies {
  protected:
    void SetUp() override {
        GeneratedBodies::SetUp();
        // A skip or a failed ASSERT in a called function ends only that function, so it has to be
        // asked about here. The same goes for the Load below; without these checks the set-up
        // would go on with a generator that was never loaded.
        if (IsSkipped() || HasFatalFailure()) return;
        generator.Load("BodyGenerator");
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_FALSE(generator.MoreRecorded().empty()) << "the body generator's record names no plan file";
        // front() is valid only because the line above has made sure that the list is not empty.
        plans = generator.MoreRecorded().front();
        table = generator.Recorded();
    }
    /// Runs the generator on a plan file and a creature table, writing under out.
    testing_support::CommandResult Run(const std::string& planFile, const std::string& tableFile,
                                       const fs::path& out) const {
        // The paths are put in quotes so that one with spaces stays a single argument.
        return generator.Run("--plans \"" + planFile + "\" --table \"" + tableFile + "\" --out \"" +
                             out.string() + "\"");
    }
    /// The shipped plans on a creature table.
    testing_support::CommandResult Generate(const fs::path& tableFile, const fs::path& out) const {
        return Run(plans, tableFile.string(), out);
    }
    testing_support::GeneratorRun generator;
    std::string plans;
    std::string table;
};

TEST_F(BodyGeneratorRun, ASecondRunGivesTheSameBytes) {
    TempDir again;
    // The second run gets the same plans and table as the build but writes to an empty folder, so
    // the files compared below cannot be the build's own.
    const auto result = Generate(generator.Recorded(), again.Path());
    ASSERT_EQ(result.exitCode, 0) << result.output;
    for (const std::string& name : kModels) {
        const std::string built = ReadText(GeneratedDir() / "Models" / (name + ".json"));
        // Two empty texts would compare as equal, so the built file must be shown to have content
        // first.
        ASSERT_FALSE(built.empty()) << name;
        // The comparison is made inside EXPECT_TRUE so that a difference reports the name alone
        // and does not print two whole model files.
        EXPECT_TRUE(built == ReadText(again.Path() / "Models" / (name + ".json")))
            << name << " differs between runs";
    }
}

TEST_F(BodyGeneratorRun, AKindMissingFromTheTableIsReportedAndBuiltAtScaleOne) {
    TempDir dir;
    // The table knows a single kind, so every other one has to fall back to scale 1. That is
    // reported in the output, yet the run still has to succeed.
    const fs::path shortTable = dir.Write("Table.csv", "ID,PrefabName,ModelScale\n14,bawanglong,10\n");
    const auto result = Generate(shortTable, dir.Path());
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("no ModelScale for \"leilong\""), std::string::npos) << result.output;
    // The temporary folder is the only root, so the models loaded here come from this run and not
    // from the build.
    engine::Resources resources(dir.Path());
    const auto rex = PartModel::Load(resources, "bawanglong");
    const auto giant = PartModel::Load(resources, "leilong");
    ASSERT_TRUE(rex && giant);
    EXPECT_FLOAT_EQ(rex->modelScale, 10.0f);
    EXPECT_FLOAT_EQ(giant->modelScale, 1.0f);
    EXPECT_GT(giant->ComputeBounds().max.y, 8.0f);  // world size, as nothing scales it
}

/// The shipped plans with one plan replaced.
std::string PlansWith(const std::string& shipped, const std::string& model, const nlohmann::json& plan) {
    // This parse throws on bad text, which ends the test; the shipped plans are expected to be
    // readable.
    nlohmann::json doc = nlohmann::json::parse(shipped);
    for (nlohmann::json& entry : doc["plans"]) {
        // The plan is replaced in place and keeps its position. That matters because "like" can
        // only name a plan that comes earlier in the file. If no entry has the given model, the
        // plans come back unchanged.
        if (entry["model"] == model) entry = plan;
    }
    return doc.dump(2);
}

TEST_F(BodyGeneratorRun, APlanLikeAnotherStartsFromItAndSizeScalesEveryLength) {
    TempDir dir;
    const std::string shipped = ReadText(plans);
    // The tyrannosaur (the last plan) as a half-size copy of the stegosaur.
    const fs::path file = dir.Write(
        "Plans.json",
        PlansWith(shipped, "bawanglong", {{"model", "bawanglong"}, {"like", "jianlong"}, {"size", 0.5}}));
    // The table is the build's own, so the copy still gets the tyrannosaur's ModelScale and not
    // the stegosaur's.
    const auto run = Run(file.string(), table, dir.Path());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    engine::Resources resources(dir.Path());
    const auto copy = PartModel::Load(resources, "bawanglong");
    const auto original = PartModel::Load(resources, "jianlong");
    ASSERT_TRUE(copy && original);
    for (const char* part : {"plates", "spikes", "neck2"})
        EXPECT_GE(copy->FindPart(part), 0) << part << ": the copy has the stegosaur's features";
    // The two models may have different scales, so their raw bounds cannot be compared. Each is
    // multiplied by its own modelScale first.
    const glm::vec3 copySize = (copy->ComputeBounds().max - copy->ComputeBounds().min) * copy->modelScale;
    const glm::vec3 size =
        (original->ComputeBounds().max - original->ComputeBounds().min) * original->modelScale;
    // A stegosaur 4 long in the world must give a copy 2 long, with 0.02 * 4 = 0.08 allowed either
    // way.
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(copySize[axis], 0.5f * size[axis], 0.02f * size[axis]) << "axis " << axis;
}

// A plan file with a fault: the generator names the file and the line, writes no model and fails.
TEST_F(BodyGeneratorRun, AFaultyPlanIsReportedAtItsLineAndNothingIsWritten) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;  ///< after "<file>:"
    };
    const std::string head = "{\n  \"plans\": [\n    {\n      \"model\": \"bawanglong\",\n";
    const std::string tail = "\n    }\n  ]\n}\n";
    const Case cases[] = {
        {"unknown key", head + "      \"torsoSzie\": [1, 1, 1]" + tail, "5: unknown key \"torsoSzie\""},
        {"number as text", head + "      \"hipHeight\": \"tall\"" + tail, "5: hipHeight: expected a number"},
        {"negative length", head + "      \"biped\": true,\n      \"tailLength\": -1" + tail,
         "6: tailLength: a length cannot be negative"},
        {"no segments", head + "      \"neckSegments\": 0" + tail,
         "5: neckSegments: expected a whole number"},
        {"flat size", head + "      \"headSize\": [0.3, 0]" + tail, "5: headSize: expected three numbers"},
        {"colour out of range", head + "      \"palette\": {\n        \"skin\": [300, 0, 0]\n      }" + tail,
         "6: palette: skin: expected [red, green, blue]"},
        {"unknown pattern", head + "      \"pattern\": \"Dots\"" + tail, "5: pattern: expected one of"},
        {"like a later plan",
         head + "      \"like\": \"leilong\"\n    },\n    {\n      \"model\": \"leilong\"" + tail,
         "5: like: \"leilong\" names no plan before this one"},
        {"model twice", head + "      \"biped\": true\n    },\n    {\n      \"model\": \"bawanglong\"" + tail,
         "8: the model \"bawanglong\" has a plan already (line 3)"},
        {"not JSON", head + "      \"biped\": true\n      \"teeth\": true" + tail, "6: not read as JSON"},
        {"no creature kind", head + "      \"biped\": true\n    },\n    {\n      \"model\": \"dodo\"" + tail,
         "7: \"dodo\" is no creature kind"},
        {"kinds without a plan", head + "      \"biped\": true" + tail,
         "1: no plan for the creature kind \"leilong\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir.Write("Plans.json", c.text);
        const auto run = Run(file.string(), table, dir.Path());
        EXPECT_NE(run.exitCode, 0) << run.output;
        // The message must start with the path exactly as it was passed, then a colon and the line
        // number. It is searched for anywhere in the output, so other messages may stand around
        // it.
        EXPECT_NE(run.output.find(file.string() + ":" + c.expected), std::string::npos) << run.output;
        // The plan file lies in the same folder, so the folder is never empty; the missing Models
        // folder is what shows that nothing was written.
        EXPECT_FALSE(fs::exists(dir.Path() / "Models")) << "a faulty plan file writes no model";
    }
}

}  // namespace
