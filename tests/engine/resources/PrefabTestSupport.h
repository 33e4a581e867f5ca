// Test components and a fixture shared by the prefab and pool tests: a temporary resource root,
// a registry with the test components, a library and a scene manager, no World.
#pragma once

#include "WorldFixture.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/PrefabFields.h"
#include "engine/resources/PrefabLibrary.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <string>
#include <vector>

namespace prefab_test {

class Marker : public engine::Component {
  public:
    DINO_TYPE_NAME(Marker)
    int id = 0;
};

// Mover::ReadPrefabFields spells out each value with its text, so a new gait has to be added to
// that table too before a prefab can name it.
enum class Gait { Walk, Run, Swim };

/// Reads one field of every kind and remembers what OnEnable saw.
class Mover : public engine::Component {
  public:
    DINO_TYPE_NAME(Mover)

    float speed = 1.0f;
    int lives = 3;
    bool loops = false;
    std::string label = "none";
    glm::vec3 offset{0.0f};
    glm::vec4 tint{1.0f};
    Gait gait = Gait::Walk;
    std::vector<float> weights;
    std::vector<std::string> clips;
    engine::GameObject* target = nullptr;
    Marker* marker = nullptr;
    engine::WeakRef<engine::GameObject> weakTarget;
    std::vector<engine::GameObject*> waypoints;

    int enables = 0;
    // Starts at -1 while speed starts at 1, so a test can tell apart an OnEnable that never ran
    // (-1), one that ran with the default still in place (1) and one that ran after another value
    // was read.
    float speedSeenAtEnable = -1.0f;
    engine::GameObject* targetSeenAtEnable = nullptr;

    /// Keys: speed, lives, loops, label, offset, tint, gait, weights, clips, target, marker,
    /// weakTarget, waypoints.
    void ReadPrefabFields(engine::PrefabFields& f) {
        // The single values hand in what the member already holds. The two lists below do not, so
        // whatever FloatList and StringList return replaces the old content.
        speed = f.Float("speed", speed);
        lives = f.Int("lives", lives);
        loops = f.Bool("loops", loops);
        label = f.String("label", label);
        offset = f.Vec3("offset", offset);
        tint = f.Color("tint", tint);
        gait = f.Enum("gait", gait, {{"Walk", Gait::Walk}, {"Run", Gait::Run}, {"Swim", Gait::Swim}});
        weights = f.FloatList("weights");
        clips = f.StringList("clips");
        // Ref and RefList get the member itself and no result is assigned, so it is up to them to
        // write it.
        f.Ref("target", target);
        f.Ref("marker", marker);
        f.Ref("weakTarget", weakTarget);
        f.RefList("waypoints", waypoints);
    }

  protected:
    void OnEnable() override {
        ++enables;
        speedSeenAtEnable = speed;
        targetSeenAtEnable = target;
    }
};

inline void RegisterTestComponents(engine::ComponentRegistry& registry) {
    // Mover is registered by its type alone. Marker has no ReadPrefabFields, so it brings its name
    // and a lambda as reader.
    registry.Register<Mover>();
    // Keys: id.
    registry.Register<Marker>("Marker", [](Marker& m, engine::PrefabFields& f) { m.id = f.Int("id", m.id); });
}

class PrefabFixture : public ::testing::Test {
  protected:
    PrefabFixture() : resources(dir.Path() / "res"), library(resources, registry) {
        RegisterTestComponents(registry);
    }

    /// Writes res/Prefab/<path>.json.
    void WritePrefab(const std::string& path, const std::string& json) {
        dir.Write("res/Prefab/" + path + ".json", json);
    }
    engine::Scene& ActiveScene() { return scenes.ActiveScene(); }
    engine::GameObject* Instantiate(const std::string& path, engine::GameObject* parent = nullptr) {
        return library.Instantiate(path, ActiveScene(), parent);
    }

    // Declaration order is construction order: dir must come before resources, which is built from
    // its path, and resources and registry before library, which is built from both. Destruction
    // runs the other way round, so the temporary directory goes last.
    testing_support::TempDir dir;
    engine::Resources resources;
    engine::ComponentRegistry registry;
    engine::PrefabLibrary library;
    engine::SceneManager scenes;
    engine::LogCapture log;
};

}  // namespace prefab_test
