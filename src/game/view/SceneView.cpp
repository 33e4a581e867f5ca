#include "game/view/SceneView.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/geometry/Heightmap.h"
#include "engine/geometry/MeshBuilder.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TerrainRenderer.h"
#include "engine/render/WaterSurface.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/FrameLoop.h"
#include "engine/world/World.h"
#include "game/core/SceneNames.h"
#include "game/creatures/EnemyAnimal.h"
#include "game/player/Animal.h"
#include "game/player/BodyModel.h"
#include "game/player/CameraFollow.h"
#include "game/player/CharacterMgr.h"
#include "game/player/SelfAnimal.h"
#include "game/view/SceneryView.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <string_view>

namespace game {
namespace {

constexpr int kKindCount = 14;
constexpr int kTyrannosaur = 14;
/// Frames between two looks for newly spawned bodies.
constexpr std::int64_t kDressEvery = 10;
/// Bodies farther than this from the eye are not posed (beyond the longest far clip).
constexpr float kPoseDistance = 140.0f;

enum class Shape { Ellipsoid, Box, Cone, Cylinder };

/// One solid of a body: where it sits (units, feet on y = 0, facing +Z), its size (ellipsoid
/// radii; box edges; cone and cylinder: bottom radius, height, top radius), its turn in degrees,
/// which of the plan's three colours it takes, and whether a mirror twin stands at -x.
struct Part {
    Shape shape;
    glm::vec3 pos;
    glm::vec3 size;
    glm::vec3 euler{0.0f};
    int color = 0;
    bool mirrored = false;
};

struct BodyPlan {
    std::array<glm::vec4, 3> colors;  ///< hide, belly or shell, accent (horns, plates, sails)
    std::vector<Part> parts;
};

glm::vec4 Rgb(float r, float g, float b) {
    return {r, g, b, 1.0f};
}

engine::Mesh BuildPart(const Part& p, const glm::vec4& color) {
    switch (p.shape) {
        case Shape::Ellipsoid:
            return engine::MeshBuilder::Ellipsoid(p.size, 8, 5, color);
        case Shape::Box:
            return engine::MeshBuilder::Box(p.size, color);
        case Shape::Cone:
            return engine::MeshBuilder::Cone(p.size.x, p.size.y, 6, color);
        case Shape::Cylinder:
            return engine::MeshBuilder::Cylinder(p.size.x, p.size.z, p.size.y, 6, color);
    }
    return engine::Mesh{};
}

engine::Mesh BuildPlan(const BodyPlan& plan) {
    engine::Mesh body;
    for (const Part& p : plan.parts) {
        const engine::Mesh part = BuildPart(p, plan.colors[p.color]);
        for (int side = 0; side < (p.mirrored ? 2 : 1); ++side) {
            glm::vec3 pos = p.pos;
            glm::vec3 euler = p.euler;
            if (side == 1) {
                pos.x = -pos.x;
                euler.y = -euler.y;
                euler.z = -euler.z;
            }
            const glm::mat4 m = glm::translate(glm::mat4(1.0f), pos) *
                                glm::mat4_cast(engine::Transform::EulerToQuaternion(euler));
            body.Append(part, m);
        }
    }
    return body;
}

// Legs of a four-footed body: upper leg and foot at the four corners.
void AddFourLegs(BodyPlan& plan, float halfWidth, float front, float back, float hip, float thickness) {
    for (float z : {front, back}) {
        plan.parts.push_back(
            {Shape::Cylinder, {halfWidth, 0.0f, z}, {thickness, hip, thickness * 1.2f}, {}, 0, true});
        plan.parts.push_back({Shape::Box,
                              {halfWidth, thickness * 0.4f, z + thickness * 0.3f},
                              {thickness * 2.2f, thickness * 0.8f, thickness * 2.6f},
                              {},
                              0,
                              true});
    }
}

// Two strong hind legs of a walking hunter or grazer.
void AddTwoLegs(BodyPlan& plan, float halfWidth, float hip, float thickness, float z = 0.0f) {
    plan.parts.push_back({Shape::Ellipsoid,
                          {halfWidth, hip * 0.78f, z - thickness * 0.3f},
                          {thickness * 1.6f, hip * 0.36f, thickness * 2.4f},
                          {},
                          0,
                          true});
    plan.parts.push_back(
        {Shape::Cylinder, {halfWidth, 0.0f, z}, {thickness * 0.8f, hip * 0.62f, thickness}, {}, 0, true});
    plan.parts.push_back({Shape::Box,
                          {halfWidth, thickness * 0.45f, z + thickness * 1.2f},
                          {thickness * 1.8f, thickness * 0.9f, thickness * 3.4f},
                          {},
                          0,
                          true});
}

BodyPlan PlanFor(int kind) {
    BodyPlan p;
    switch (kind) {
        case 1:
        case 2: {  // turtle: domed shell, small head and stubby legs
            p.colors = {Rgb(0.54f, 0.58f, 0.36f),
                        kind == 1 ? Rgb(0.86f, 0.70f, 0.22f) : Rgb(0.22f, 0.46f, 0.20f),
                        Rgb(0.70f, 0.62f, 0.40f)};
            p.parts = {{Shape::Ellipsoid, {0, 0.30f, 0}, {0.50f, 0.34f, 0.62f}, {}, 1},
                       {Shape::Ellipsoid, {0, 0.20f, 0}, {0.52f, 0.10f, 0.62f}, {}, 2},
                       {Shape::Ellipsoid, {0, 0.26f, 0.72f}, {0.15f, 0.13f, 0.20f}, {}, 0},
                       {Shape::Ellipsoid, {0.36f, 0.10f, 0.38f}, {0.13f, 0.10f, 0.16f}, {}, 0, true},
                       {Shape::Ellipsoid, {0.36f, 0.10f, -0.38f}, {0.13f, 0.10f, 0.16f}, {}, 0, true},
                       {Shape::Cone, {0, 0.2f, -0.6f}, {0.06f, 0.2f, 0}, {-100, 0, 0}, 0}};
            break;
        }
        case 3: {  // small plant-eater: bipedal, beaked, stiff tail
            p.colors = {Rgb(0.55f, 0.62f, 0.30f), Rgb(0.86f, 0.80f, 0.56f), Rgb(0.90f, 0.72f, 0.30f)};
            p.parts = {{Shape::Ellipsoid, {0, 1.05f, 0}, {0.35f, 0.40f, 0.70f}, {-8, 0, 0}, 0},
                       {Shape::Ellipsoid, {0, 0.95f, 0.05f}, {0.28f, 0.30f, 0.55f}, {}, 1},
                       {Shape::Cylinder, {0, 1.2f, 0.5f}, {0.16f, 0.5f, 0.12f}, {40, 0, 0}, 0},
                       {Shape::Ellipsoid, {0, 1.62f, 0.92f}, {0.16f, 0.17f, 0.26f}, {}, 0},
                       {Shape::Cone, {0, 1.56f, 1.12f}, {0.09f, 0.22f, 0}, {90, 0, 0}, 2},
                       {Shape::Cone, {0, 1.1f, -0.5f}, {0.24f, 1.5f, 0}, {-92, 0, 0}, 0},
                       {Shape::Cone, {0.2f, 1.0f, 0.45f}, {0.05f, 0.3f, 0}, {140, 0, 0}, 0, true}};
            AddTwoLegs(p, 0.2f, 1.0f, 0.1f);
            break;
        }
        case 4: {  // giant monitor lizard: low, sprawling, long tail
            p.colors = {Rgb(0.42f, 0.40f, 0.32f), Rgb(0.62f, 0.58f, 0.44f), Rgb(0.80f, 0.25f, 0.25f)};
            p.parts = {{Shape::Ellipsoid, {0, 0.45f, 0}, {0.42f, 0.28f, 0.95f}, {}, 0},
                       {Shape::Ellipsoid, {0, 0.38f, 0.05f}, {0.36f, 0.16f, 0.85f}, {}, 1},
                       {Shape::Ellipsoid, {0, 0.50f, 1.12f}, {0.20f, 0.16f, 0.40f}, {}, 0},
                       {Shape::Cone, {0, 0.45f, 1.50f}, {0.02f, 0.35f, 0}, {90, 0, 0}, 2},
                       {Shape::Cone, {0, 0.42f, -0.8f}, {0.22f, 2.2f, 0}, {-90, 0, 0}, 0}};
            for (float z : {0.55f, -0.5f}) {
                p.parts.push_back(
                    {Shape::Cylinder, {0.45f, 0.3f, z}, {0.08f, 0.35f, 0.08f}, {0, 0, -70}, 0, true});
                p.parts.push_back({Shape::Cylinder, {0.72f, 0.0f, z}, {0.07f, 0.35f, 0.08f}, {}, 0, true});
            }
            break;
        }
        case 5: {  // tiny hunter: knee-high, quick, long tail
            p.colors = {Rgb(0.55f, 0.70f, 0.25f), Rgb(0.90f, 0.88f, 0.60f), Rgb(0.30f, 0.30f, 0.20f)};
            p.parts = {{Shape::Ellipsoid, {0, 0.42f, 0}, {0.13f, 0.15f, 0.28f}, {-10, 0, 0}, 0},
                       {Shape::Cylinder, {0, 0.48f, 0.18f}, {0.06f, 0.25f, 0.05f}, {35, 0, 0}, 0},
                       {Shape::Ellipsoid, {0, 0.68f, 0.36f}, {0.07f, 0.07f, 0.13f}, {}, 0},
                       {Shape::Cone, {0, 0.44f, -0.2f}, {0.09f, 0.75f, 0}, {-94, 0, 0}, 0}};
            AddTwoLegs(p, 0.08f, 0.4f, 0.04f);
            break;
        }
        case 6: {  // crocodile: low, long snout, armoured back
            p.colors = {Rgb(0.28f, 0.36f, 0.20f), Rgb(0.66f, 0.64f, 0.44f), Rgb(0.22f, 0.28f, 0.16f)};
            p.parts = {{Shape::Ellipsoid, {0, 0.38f, 0}, {0.50f, 0.26f, 1.20f}, {}, 0},
                       {Shape::Ellipsoid, {0, 0.30f, 0}, {0.44f, 0.14f, 1.10f}, {}, 1},
                       {Shape::Box, {0, 0.36f, 1.55f}, {0.42f, 0.22f, 1.10f}, {}, 0},
                       {Shape::Box, {0, 0.27f, 1.55f}, {0.38f, 0.08f, 1.05f}, {}, 1},
                       {Shape::Cone, {0, 0.36f, -1.0f}, {0.30f, 2.2f, 0}, {-90, 0, 0}, 0}};
            for (int i = 0; i < 5; ++i)
                p.parts.push_back(
                    {Shape::Box, {0.16f, 0.62f, 0.8f - 0.4f * i}, {0.12f, 0.1f, 0.22f}, {}, 2, true});
            for (float z : {0.7f, -0.6f}) {
                p.parts.push_back({Shape::Cylinder, {0.52f, 0.0f, z}, {0.09f, 0.32f, 0.1f}, {}, 0, true});
            }
            break;
        }
        case 7: {  // plated dinosaur: back plates and tail spikes
            p.colors = {Rgb(0.46f, 0.52f, 0.34f), Rgb(0.78f, 0.74f, 0.54f), Rgb(0.86f, 0.42f, 0.20f)};
            p.parts = {{Shape::Ellipsoid, {0, 1.45f, 0}, {0.70f, 0.75f, 1.40f}, {}, 0},
                       {Shape::Ellipsoid, {0, 1.2f, 0.1f}, {0.6f, 0.5f, 1.2f}, {}, 1},
                       {Shape::Ellipsoid, {0, 0.95f, 1.55f}, {0.18f, 0.18f, 0.35f}, {20, 0, 0}, 0},
                       {Shape::Cone, {0, 1.35f, -1.1f}, {0.40f, 2.2f, 0}, {-100, 0, 0}, 0}};
            for (int i = 0; i < 5; ++i) {
                const float z = 0.9f - 0.45f * i;
                const float h = 0.45f + 0.15f * (i == 1 || i == 2 ? 1.0f : 0.0f);
                p.parts.push_back({Shape::Box, {0, 2.05f + h * 0.3f, z}, {0.08f, h, 0.40f}, {0, 0, 0}, 2});
            }
            p.parts.push_back({Shape::Cone, {0.1f, 1.05f, -2.9f}, {0.06f, 0.55f, 0}, {-30, 0, -60}, 2, true});
            AddFourLegs(p, 0.45f, 0.8f, -0.7f, 1.0f, 0.18f);
            break;
        }
        case 8: {  // raptor: slim, crest, sickle claws
            p.colors = {Rgb(0.36f, 0.44f, 0.58f), Rgb(0.82f, 0.80f, 0.70f), Rgb(0.86f, 0.26f, 0.18f)};
            p.parts = {{Shape::Ellipsoid, {0, 1.0f, 0}, {0.26f, 0.30f, 0.62f}, {-12, 0, 0}, 0},
                       {Shape::Cylinder, {0, 1.1f, 0.45f}, {0.12f, 0.5f, 0.09f}, {30, 0, 0}, 0},
                       {Shape::Box, {0, 1.58f, 0.85f}, {0.20f, 0.22f, 0.48f}, {}, 0},
                       {Shape::Box, {0, 1.74f, 0.72f}, {0.05f, 0.22f, 0.34f}, {-20, 0, 0}, 2},
                       {Shape::Cone, {0, 1.02f, -0.45f}, {0.16f, 1.6f, 0}, {-90, 0, 0}, 0},
                       {Shape::Cone, {0.16f, 0.12f, 0.22f}, {0.03f, 0.2f, 0}, {60, 0, 0}, 2, true}};
            AddTwoLegs(p, 0.18f, 0.95f, 0.08f);
            break;
        }
        case 9: {  // armoured dinosaur: wide armoured back, tail club
            p.colors = {Rgb(0.52f, 0.42f, 0.30f), Rgb(0.70f, 0.62f, 0.46f), Rgb(0.38f, 0.30f, 0.22f)};
            p.parts = {{Shape::Ellipsoid, {0, 1.0f, 0}, {1.0f, 0.55f, 1.35f}, {}, 0},
                       {Shape::Ellipsoid, {0, 0.85f, 0}, {0.85f, 0.35f, 1.2f}, {}, 1},
                       {Shape::Box, {0, 0.85f, 1.5f}, {0.5f, 0.35f, 0.5f}, {}, 0},
                       {Shape::Cone, {0, 0.9f, -1.1f}, {0.3f, 1.8f, 0}, {-90, 0, 0}, 0},
                       {Shape::Ellipsoid, {0, 0.9f, -2.9f}, {0.32f, 0.22f, 0.28f}, {}, 2}};
            for (int i = 0; i < 3; ++i)
                p.parts.push_back(
                    {Shape::Cone, {0.9f, 0.95f, 0.8f - 0.8f * i}, {0.1f, 0.35f, 0}, {0, 0, -80}, 2, true});
            AddFourLegs(p, 0.65f, 0.8f, -0.8f, 0.75f, 0.2f);
            break;
        }
        case 10: {  // horned hunter: two horns over the eyes, short arms
            p.colors = {Rgb(0.62f, 0.30f, 0.22f), Rgb(0.86f, 0.72f, 0.56f), Rgb(0.92f, 0.86f, 0.70f)};
            p.parts = {{Shape::Ellipsoid, {0, 1.75f, 0}, {0.55f, 0.62f, 1.1f}, {-6, 0, 0}, 0},
                       {Shape::Ellipsoid, {0, 1.6f, 0.1f}, {0.45f, 0.45f, 0.85f}, {}, 1},
                       {Shape::Ellipsoid, {0, 2.2f, 0.95f}, {0.34f, 0.38f, 0.45f}, {}, 0},
                       {Shape::Box, {0, 2.45f, 1.5f}, {0.56f, 0.52f, 0.9f}, {}, 0},
                       {Shape::Box, {0, 2.15f, 1.5f}, {0.5f, 0.2f, 0.8f}, {}, 1},
                       {Shape::Cone, {0.2f, 2.72f, 1.3f}, {0.1f, 0.4f, 0}, {0, 0, -35}, 2, true},
                       {Shape::Cone, {0, 1.8f, -0.8f}, {0.42f, 2.4f, 0}, {-95, 0, 0}, 0},
                       {Shape::Cone, {0.32f, 1.75f, 0.85f}, {0.06f, 0.25f, 0}, {120, 0, 0}, 0, true}};
            AddTwoLegs(p, 0.42f, 1.6f, 0.15f);
            break;
        }
        case 11: {  // horned grazer: frill and three horns
            p.colors = {Rgb(0.40f, 0.50f, 0.52f), Rgb(0.74f, 0.72f, 0.60f), Rgb(0.94f, 0.90f, 0.76f)};
            p.parts = {{Shape::Ellipsoid, {0, 1.3f, -0.1f}, {0.85f, 0.80f, 1.45f}, {}, 0},
                       {Shape::Ellipsoid, {0, 1.1f, 0}, {0.72f, 0.55f, 1.25f}, {}, 1},
                       {Shape::Box, {0, 1.25f, 1.6f}, {0.7f, 0.65f, 0.9f}, {}, 0},
                       {Shape::Cylinder, {0, 1.2f, 1.22f}, {0.9f, 0.08f, 0.95f}, {-60, 0, 0}, 2},
                       {Shape::Cone, {0.22f, 1.55f, 1.7f}, {0.08f, 0.7f, 0}, {60, 0, 0}, 2, true},
                       {Shape::Cone, {0, 1.1f, 2.05f}, {0.08f, 0.35f, 0}, {45, 0, 0}, 2},
                       {Shape::Cone, {0, 1.2f, -1.3f}, {0.35f, 1.4f, 0}, {-100, 0, 0}, 0}};
            AddFourLegs(p, 0.55f, 0.9f, -0.9f, 0.95f, 0.22f);
            break;
        }
        case 12: {  // long-necked giant: huge, very long neck and tail
            p.colors = {Rgb(0.50f, 0.52f, 0.50f), Rgb(0.70f, 0.70f, 0.64f), Rgb(0.40f, 0.42f, 0.40f)};
            p.parts = {{Shape::Ellipsoid, {0, 4.2f, 0}, {1.7f, 1.6f, 3.0f}, {}, 0},
                       {Shape::Ellipsoid, {0, 3.6f, 0.2f}, {1.4f, 1.1f, 2.5f}, {}, 1},
                       {Shape::Cylinder, {0, 4.6f, 2.2f}, {0.75f, 6.0f, 0.35f}, {38, 0, 0}, 0},
                       {Shape::Ellipsoid, {0, 9.4f, 6.1f}, {0.40f, 0.38f, 0.70f}, {}, 0},
                       {Shape::Cone, {0, 4.3f, -2.4f}, {0.9f, 7.0f, 0}, {-100, 0, 0}, 0}};
            AddFourLegs(p, 1.15f, 1.8f, -1.7f, 3.0f, 0.45f);
            break;
        }
        case 13: {  // sail-backed hunter: sail on the back, long snout
            p.colors = {Rgb(0.28f, 0.45f, 0.46f), Rgb(0.80f, 0.76f, 0.62f), Rgb(0.74f, 0.26f, 0.20f)};
            p.parts = {{Shape::Ellipsoid, {0, 2.0f, 0}, {0.6f, 0.65f, 1.4f}, {-5, 0, 0}, 0},
                       {Shape::Ellipsoid, {0, 1.85f, 0.1f}, {0.48f, 0.45f, 1.1f}, {}, 1},
                       {Shape::Ellipsoid, {0, 2.35f, 1.35f}, {0.32f, 0.34f, 0.55f}, {-20, 0, 0}, 0},
                       {Shape::Box, {0, 2.6f, 2.2f}, {0.34f, 0.32f, 1.3f}, {}, 0},
                       {Shape::Ellipsoid, {0, 2.75f, 0.0f}, {0.08f, 1.25f, 1.25f}, {}, 2},
                       {Shape::Cone, {0, 2.0f, -1.1f}, {0.45f, 3.0f, 0}, {-95, 0, 0}, 0},
                       {Shape::Cone, {0.35f, 1.9f, 1.1f}, {0.08f, 0.5f, 0}, {120, 0, 0}, 0, true}};
            AddTwoLegs(p, 0.45f, 1.75f, 0.16f);
            break;
        }
        case kTyrannosaur: {  // the player's kind: huge head, small arms
            p.colors = {Rgb(0.38f, 0.50f, 0.24f), Rgb(0.84f, 0.76f, 0.54f), Rgb(0.95f, 0.92f, 0.80f)};
            p.parts = {{Shape::Ellipsoid, {0, 1.75f, 0}, {0.60f, 0.70f, 1.20f}, {-8, 0, 0}, 0},
                       {Shape::Ellipsoid, {0, 1.55f, 0.1f}, {0.50f, 0.52f, 0.90f}, {}, 1},
                       {Shape::Ellipsoid, {0, 2.25f, 1.0f}, {0.40f, 0.45f, 0.50f}, {}, 0},
                       {Shape::Box, {0, 2.55f, 1.6f}, {0.70f, 0.66f, 1.15f}, {}, 0},
                       {Shape::Box, {0, 2.17f, 1.62f}, {0.60f, 0.24f, 1.0f}, {}, 1},
                       {Shape::Box, {0, 2.34f, 2.1f}, {0.52f, 0.08f, 0.1f}, {}, 2},
                       {Shape::Cone, {0, 1.8f, -0.8f}, {0.46f, 2.6f, 0}, {-95, 0, 0}, 0},
                       {Shape::Cone, {0.36f, 1.8f, 0.9f}, {0.08f, 0.42f, 0}, {120, 0, 0}, 0, true}};
            AddTwoLegs(p, 0.45f, 1.6f, 0.16f);
            break;
        }
        default:
            p.colors = {Rgb(0.7f, 0.6f, 0.5f), Rgb(0.7f, 0.6f, 0.5f), Rgb(0.7f, 0.6f, 0.5f)};
            p.parts = {{Shape::Ellipsoid, {0, 0.6f, 0}, {0.4f, 0.6f, 0.4f}, {}, 0}};
            break;
    }
    return p;
}

constexpr std::array<std::string_view, kKindCount> kModelNames = {
    "wugui_yellow", "wugui_green", "shicaolong", "juxi",        "meihelong", "eyu",    "jianlong",
    "xunmenglong",  "jialong",     "niulong",    "sanjiaolong", "leilong",   "jilong", "bawanglong"};

/// The object a placeholder shape hangs under: the body's model (the object with the Animator);
/// null while the model has not been spawned.
engine::GameObject* ModelOf(engine::GameObject& body) {
    if (auto* animator = body.GetComponentInChildren<engine::Animator>(true)) return &animator->Owner();
    return nullptr;
}

}  // namespace

std::shared_ptr<const engine::Mesh> SceneView::PlaceholderBody(int kind) {
    static std::mutex lock;
    static std::array<std::shared_ptr<const engine::Mesh>, kKindCount + 1> cache;
    const std::size_t slot = kind >= 1 && kind <= kKindCount ? static_cast<std::size_t>(kind) : 0;
    std::lock_guard<std::mutex> guard(lock);
    if (!cache[slot])
        cache[slot] = std::make_shared<const engine::Mesh>(BuildPlan(PlanFor(static_cast<int>(slot))));
    return cache[slot];
}

int SceneView::KindOf(engine::GameObject& body) {
    if (body.GetComponentInChildren<SelfAnimal>(true) != nullptr) return kTyrannosaur;
    if (auto* animal = body.GetComponentInChildren<Animal>(true); animal != nullptr && animal->id_int > 0)
        return animal->id_int;
    engine::GameObject* model = ModelOf(body);
    for (engine::GameObject* o : {model, &body}) {
        for (std::size_t i = 0; o != nullptr && i < kModelNames.size(); ++i) {
            if (o->Name().rfind(kModelNames[i], 0) == 0) return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

std::string_view SceneView::ModelNameOf(int kind) {
    if (kind < 1 || kind > kKindCount) return {};
    return kModelNames[static_cast<std::size_t>(kind - 1)];
}

ViewMode ViewModeFromName(std::string_view name) {
    if (name == "above") return ViewMode::Above;
    if (name == "creatures") return ViewMode::Creatures;
    if (name == "fight") return ViewMode::Fight;
    if (std::find(kModelNames.begin(), kModelNames.end(), name) != kModelNames.end()) return ViewMode::Kind;
    return ViewMode::Player;
}

void SceneView::Update(engine::World& world) {
    ++frames;
    engine::SceneManager& scenes = world.Scenes();
    if (terrain.Get() == nullptr) {
        for (std::size_t i = 0; i < scenes.SceneCount(); ++i) {
            engine::Scene& scene = scenes.SceneAt(i);
            if (scene.Name() == kGameSceneName && scene.Find(kTerrainName) != nullptr) {
                Attach(scene, world);
                break;
            }
        }
        if (terrain.Get() == nullptr) return;
    }
    // The bodies spawn as the scene starts, in the frames right after it is wired.
    engine::Scene& scene = *terrain.Get()->GetScene();
    if (frames - attachedAt < 4 || frames % kDressEvery == 0) DressBodies(scene);
    if (mode == ViewMode::Creatures || mode == ViewMode::Kind || mode == ViewMode::Fight) AimShowcase(scene);
    PoseNearBodies(scene);
    FocusOnFollowed();
    BodyModel::UpdateAll(world.Loop().DeltaTime());
}

void SceneView::FocusOnFollowed() {
    engine::Camera* lens = followLens.Get();
    if (lens == nullptr) return;
    const CameraFollow* follow = CameraFollow::Instance;
    engine::Transform* target = follow != nullptr ? follow->Target() : nullptr;
    lens->focus.Reset(target != nullptr ? &target->Owner() : nullptr);
}

void SceneView::Attach(engine::Scene& scene, engine::World& world) {
    engine::GameObject* ground = scene.Find(kTerrainName);
    terrain.Reset(ground);
    attachedAt = frames;
    if (!island) {
        if (auto map = engine::Heightmap::Load(world.GetResources(), kIslandHeightmap))
            island = std::make_shared<const engine::Heightmap>(std::move(*map));
    }
    if (island && ground->GetComponent<engine::TerrainRenderer>() == nullptr)
        ground->AddComponent<engine::TerrainRenderer>(island);

    if (engine::GameObject* water = scene.Find("Water");
        water && !water->GetComponent<engine::WaterSurface>())
        water->AddComponent<engine::WaterSurface>(island);

    // Trees, rocks and bushes from the generated layout.
    if (auto layout = SceneryLayout::Load(world.GetResources())) SceneryView::Attach(scene, *layout);

    if (engine::GameObject* light = scene.Find("Directional Light");
        light && !light->GetComponent<engine::DirectionalLight>())
        light->AddComponent<engine::DirectionalLight>();

    engine::GameObject* main = scene.Find("MainCamera");
    if (main != nullptr && main->GetComponent<engine::Camera>() == nullptr)
        main->AddComponent<engine::Camera>();
    followLens.Reset(main != nullptr ? main->GetComponent<engine::Camera>() : nullptr);
    if (mode == ViewMode::Above) {
        // A second camera that wins by depth; it sees the whole island, so it keeps its own far clip.
        engine::GameObject* overview = scene.CreateGameObject("OverviewCamera");
        auto* camera = overview->AddComponent<engine::Camera>();
        camera->depth = -1;
        camera->useEnvironmentFarClip = false;
        camera->farClip = 900.0f;
        camera->fieldOfView = 50.0f;
        overview->GetTransform().SetPosition({250.0f, 230.0f, -170.0f});
        overview->GetTransform().LookAt({250.0f, 0.0f, 230.0f});
    }
    DressBodies(scene);
    engine::Log::Info("RENDER: the game scene is on screen");
}

void SceneView::DressBodies(engine::Scene& scene) {
    for (Animal* animal : scene.FindComponents<Animal>(true)) {
        engine::GameObject& body = animal->Owner();
        engine::GameObject* model = ModelOf(body);
        if (model == nullptr || model->GetComponent<BodyModel>() != nullptr ||
            model->FindChild(kPlaceholderName) != nullptr)
            continue;
        const std::string_view name = ModelNameOf(KindOf(body));
        // The generated body when its model file is there (the library warns once when not).
        if (!name.empty() && BodyModelLibrary::Instance().Model(name) != nullptr) {
            model->AddComponent<BodyModel>(std::string(name));
            continue;
        }
        engine::GameObject* shape = scene.CreateGameObject(kPlaceholderName, model);
        // The shape is built in world units: undo the model's own scale.
        const glm::vec3 scale = model->GetTransform().LossyScale();
        shape->GetTransform().SetLocalScale(glm::vec3(1.0f) / glm::max(scale, glm::vec3(1e-4f)));
        shape->AddComponent<engine::MeshRenderer>(PlaceholderBody(KindOf(body)));
    }
}

namespace {

/// The body's height in world units: its model's bounds times the model object's scale.
float BodyHeight(engine::GameObject& body) {
    engine::GameObject* model = ModelOf(body);
    if (model == nullptr) return 2.0f;
    const BodyModel* shape = model->GetComponent<BodyModel>();
    const float authored = shape && shape->Model() ? shape->Model()->ComputeBounds().max.y : 2.0f;
    return std::max(authored * model->GetTransform().LossyScale().y, 0.3f);
}

}  // namespace

void SceneView::PoseNearBodies(engine::Scene& scene) {
    // Bodies past the farthest far clip are never seen: they keep their last pose.
    const engine::GameObject* eye = showcase.Get() ? showcase.Get() : scene.Find("MainCamera");
    if (eye == nullptr || mode == ViewMode::Above || !BodyModelLibrary::HasInstance()) return;
    const glm::vec3 from = eye->GetTransform().Position();
    for (BodyModel* body : BodyModelLibrary::Instance().live) {
        const glm::vec3 d = body->Owner().GetTransform().Position() - from;
        body->SetEnabled(glm::dot(d, d) < kPoseDistance * kPoseDistance);
    }
}

void SceneView::AimShowcase(engine::Scene& scene) {
    engine::GameObject* camera = showcase.Get();
    if (camera == nullptr) {
        camera = scene.CreateGameObject("ShowcaseCamera");
        auto* lens = camera->AddComponent<engine::Camera>();
        lens->depth = -1;  // wins over the follow camera
        lens->fieldOfView = 45.0f;
        showcase.Reset(camera);
    }
    CharacterMgr* player = CharacterMgr::Instance;
    const glm::vec3 playerPos = player ? player->Owner().GetTransform().Position() : glm::vec3(0.0f);
    // The nearest living creature (of the focus model in the Kind view).
    engine::GameObject* target = nullptr;
    float best = 1e30f;
    for (EnemyAnimal* ea : scene.FindComponents<EnemyAnimal>(false)) {
        if (ea->isDead) continue;
        if (mode == ViewMode::Kind && ModelNameOf(KindOf(ea->Owner())) != focusModel) continue;
        const glm::vec3 d = ea->Owner().GetTransform().Position() - playerPos;
        const float dist = d.x * d.x + d.z * d.z;
        if (dist < best) {
            best = dist;
            target = &ea->Owner();
        }
    }
    // The player's own kind is no creature of the island: look at the player.
    if (target == nullptr && player != nullptr && mode == ViewMode::Kind &&
        ModelNameOf(KindOf(player->Owner())) == focusModel)
        target = &player->Owner();
    if (target == nullptr) return;
    const engine::Transform& t = target->GetTransform();
    const glm::vec3 at = t.Position();
    const float height = BodyHeight(*target);
    glm::vec3 eye, look;
    if (mode == ViewMode::Kind) {
        // Three-quarters from the front, far enough back for the whole body.
        glm::vec3 f = t.Forward();
        f.y = 0.0f;
        f = glm::length(f) > 1e-3f ? glm::normalize(f) : glm::vec3(0.0f, 0.0f, 1.0f);
        const glm::vec3 right{f.z, 0.0f, -f.x};
        const float reach = std::max(3.2f * height, 2.5f);
        eye = at + glm::normalize(f + right * 0.8f) * reach + glm::vec3(0.0f, height * 0.9f, 0.0f);
        look = at + glm::vec3(0.0f, height * 0.45f, 0.0f);
    } else if (mode == ViewMode::Fight) {
        // Behind the player and over its shoulder, as the follow camera sees a fight: from the
        // side the player's big head stands between the eye and the bitten creature's bar.
        glm::vec3 span = at - playerPos;
        span.y = 0.0f;
        const float length = glm::length(span);
        const glm::vec3 dir = length > 1e-3f ? span / length : glm::vec3(0.0f, 0.0f, 1.0f);
        const glm::vec3 side{dir.z, 0.0f, -dir.x};
        const float size = player ? std::max(BodyHeight(player->Owner()), 2.0f) : 2.0f;
        eye = playerPos - dir * (2.2f * size + 1.0f) + side * (1.7f * size) +
              glm::vec3(0.0f, 1.9f * size, 0.0f);
        look = (at + playerPos) * 0.5f + dir * (0.25f * length) + glm::vec3(0.0f, 0.6f * size, 0.0f);
    } else {
        // From the side of the line between the player and the creature.
        glm::vec3 span = at - playerPos;
        span.y = 0.0f;
        const float length = std::max(glm::length(span), 0.1f);
        const glm::vec3 dir = span / length;
        const glm::vec3 side{dir.z, 0.0f, -dir.x};
        const glm::vec3 mid = (at + playerPos) * 0.5f;
        eye = mid + side * (length * 0.8f + 3.0f * std::max(height, 2.0f)) +
              glm::vec3(0.0f, 1.5f * std::max(height, 2.0f), 0.0f);
        look = mid + glm::vec3(0.0f, std::max(height, 2.0f) * 0.4f, 0.0f);
    }
    // Never under the ground or the sea.
    if (island) {
        const float floor = std::max(island->HeightAt(eye.x, eye.z), island->WaterLevel()) + 1.0f;
        eye.y = std::max(eye.y, floor);
    }
    camera->GetTransform().SetPosition(eye);
    camera->GetTransform().LookAt(look);
}

}  // namespace game
