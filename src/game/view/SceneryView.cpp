/*
 * Builds low-poly trees, rocks and bushes in code and places a layout's copies of them in the
 * scene through one renderer. MeshOf and FarMeshOf each build a kind's mesh on first request and
 * keep it for the rest of the run, the far one simplified from the near one. Attach registers the
 * meshes in enum order, sets their options by the same index, then adds each piece with a
 * transform and a tint hashed from its position, so the same layout gives the same tints every
 * time.
 */
#include "game/view/SceneryView.h"

#include "engine/core/BitMix.h"
#include "engine/core/GridCellHash.h"
#include "engine/geometry/MeshBuilder.h"
#include "engine/geometry/MeshSimplify.h"
#include "engine/render/SceneryRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <mutex>

namespace game {
namespace {

glm::vec4 Rgb(float r, float g, float b) {
    return {r, g, b, 1.0f};
}

// Rotates about the part's own origin first, then moves it to at; the angles are in degrees.
glm::mat4 Place(const glm::vec3& at, const glm::vec3& euler = glm::vec3(0.0f)) {
    return glm::translate(glm::mat4(1.0f), at) * glm::mat4_cast(engine::Transform::EulerToQuaternion(euler));
}

/// 0..1 from a position, the same on every machine (for rock bumps and per-copy tints).
float Hash01(float x, float y, float z, std::uint32_t salt) {
    // Unsigned products: they wrap by definition.
    auto cell = [](float v, float scale) {
        // Goes through a signed integer because converting a negative float straight to unsigned
        // is undefined, while signed to unsigned wraps.
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(std::floor(v * scale)));
    };
    // The salt gives independent values for one position: Attach uses 1 for brightness and 2 for
    // warmth.
    const std::uint32_t bits = engine::MixBits32(
        engine::GridCellHash(cell(x, 97.0f), cell(y, 89.0f), cell(z, 83.0f)) ^ (salt * 2654435761u));
    // Keeps the top 24 bits, which a float holds exactly, so the largest result is
    // 16777215/16777216 and 1 is never reached.
    return static_cast<float>(bits >> 8) / 16777216.0f;
}

engine::Mesh Palm() {
    engine::Mesh m;
    const glm::vec4 bark = Rgb(0.56f, 0.43f, 0.29f), leaf = Rgb(0.30f, 0.58f, 0.20f),
                    nut = Rgb(0.40f, 0.30f, 0.16f);
    // A trunk of five segments leaning further out as it rises.
    glm::vec3 base(0.0f, -0.2f, 0.0f);
    float r = 0.24f;
    for (int s = 0; s < 5; ++s) {
        // Leans 4, 7, 10, 13 and 16 degrees from the bottom segment to the top one.
        const float lean = 4.0f + 3.0f * static_cast<float>(s);
        m.Append(engine::MeshBuilder::Cylinder(r, r * 0.88f, 1.25f, 6, bark),
                 Place(base, {0.0f, 0.0f, -lean}));
        // Steps along the leaning axis by 1.2, less than the 1.25 segment length, so neighbours
        // overlap by 0.05 and the bends show no gap. After the loop base is the crown, where
        // fronds and nuts are placed.
        base += glm::vec3(std::sin(glm::radians(lean)), std::cos(glm::radians(lean)), 0.0f) * 1.2f;
        r *= 0.9f;
    }
    // Seven drooping fronds round the crown, and a few nuts under them.
    for (int f = 0; f < 7; ++f) {
        const float yaw = static_cast<float>(f) * 360.0f / 7.0f;
        // Both boxes of a frond are placed in this turned frame; their opposite pitches, -18 and
        // 38 degrees, make the droop.
        const glm::mat4 turn = Place(base, {0.0f, yaw, 0.0f});
        m.Append(engine::MeshBuilder::Box({0.55f, 0.06f, 1.6f}, leaf),
                 turn * Place({0.0f, 0.05f, 0.75f}, {-18.0f, 0.0f, 0.0f}));
        m.Append(engine::MeshBuilder::Box({0.42f, 0.05f, 1.3f}, leaf * 0.88f),
                 turn * Place({0.0f, -0.42f, 1.95f}, {38.0f, 0.0f, 0.0f}));
    }
    for (int k = 0; k < 3; ++k) {
        const float a = glm::radians(static_cast<float>(k) * 120.0f);
        m.Append(engine::MeshBuilder::Ellipsoid(glm::vec3(0.16f), 5, 3, nut),
                 Place(base + glm::vec3(std::cos(a) * 0.22f, -0.22f, std::sin(a) * 0.22f)));
    }
    return m;
}

engine::Mesh Broadleaf() {
    engine::Mesh m;
    const glm::vec4 bark = Rgb(0.42f, 0.31f, 0.21f);
    // Starts 0.2 below the origin, so the foot stays buried where the ground falls away slightly.
    // The top, at 2.4, ends inside the main crown, whose underside is at 1.9.
    m.Append(engine::MeshBuilder::Cylinder(0.30f, 0.2f, 2.6f, 6, bark), Place({0.0f, -0.2f, 0.0f}));
    m.Append(engine::MeshBuilder::Cylinder(0.12f, 0.06f, 1.2f, 5, bark),
             Place({0.1f, 1.6f, 0.0f}, {0, 0, -40}));
    m.Append(engine::MeshBuilder::Ellipsoid({1.9f, 1.5f, 1.8f}, 7, 4, Rgb(0.27f, 0.52f, 0.19f)),
             Place({0, 3.4f, 0}));
    m.Append(engine::MeshBuilder::Ellipsoid({1.3f, 1.1f, 1.3f}, 6, 4, Rgb(0.33f, 0.59f, 0.22f)),
             Place({0.9f, 3.0f, 0.5f}));
    m.Append(engine::MeshBuilder::Ellipsoid({1.2f, 1.0f, 1.2f}, 6, 4, Rgb(0.24f, 0.48f, 0.18f)),
             Place({-0.8f, 2.9f, -0.6f}));
    m.Append(engine::MeshBuilder::Ellipsoid({1.1f, 0.9f, 1.1f}, 6, 4, Rgb(0.30f, 0.56f, 0.21f)),
             Place({-0.2f, 4.5f, 0.2f}));
    return m;
}

engine::Mesh Conifer() {
    engine::Mesh m;
    m.Append(engine::MeshBuilder::Cylinder(0.22f, 0.16f, 1.4f, 5, Rgb(0.38f, 0.27f, 0.19f)),
             Place({0.0f, -0.2f, 0.0f}));
    const glm::vec4 needles = Rgb(0.15f, 0.37f, 0.22f);
    const float radii[] = {1.7f, 1.35f, 0.95f, 0.55f};
    // Each tier sits 1.15 above the last, less than even the shortest cone's height of 1.4, so the
    // tiers overlap. The 20 degree turn per tier keeps the seven-sided edges from lining up.
    for (int t = 0; t < 4; ++t) {
        m.Append(engine::MeshBuilder::Cone(radii[t], 2.0f - 0.2f * static_cast<float>(t), 7,
                                           needles * (1.0f + 0.06f * static_cast<float>(t))),
                 Place({0.0f, 0.9f + 1.15f * static_cast<float>(t), 0.0f},
                       {0.0f, 20.0f * static_cast<float>(t), 0.0f}));
    }
    return m;
}

engine::Mesh Rock() {
    engine::Mesh m = engine::MeshBuilder::Ellipsoid({1.0f, 0.65f, 0.85f}, 7, 4, Rgb(0.53f, 0.51f, 0.48f));
    // Knock the smooth egg into a boulder: every corner moves by a hash of where it is, so the
    // copies of one corner move together and the faces stay closed.
    for (glm::vec3& p : m.positions) {
        // Ranges from 0.75 up to just under 1.2. It is taken before p changes, so all axes of a
        // corner share one factor.
        const float bump = 0.75f + 0.45f * Hash01(p.x, p.y, p.z, 7u);
        p = glm::vec3(p.x * bump, p.y * (p.y > 0.0f ? bump : 1.0f), p.z * bump);
        // Flattens the underside at -0.45, cutting off the lowest part of an egg that reaches down
        // to -0.65.
        p.y = std::max(p.y, -0.45f);
    }
    // Must follow the displacement, since the face normals depend on the moved corners. The small
    // stone is appended afterwards and so is neither bumped nor flattened.
    m.MakeFlatShaded();
    engine::Mesh small = engine::MeshBuilder::Ellipsoid({0.45f, 0.32f, 0.4f}, 5, 3, Rgb(0.47f, 0.46f, 0.44f));
    m.Append(small, Place({0.95f, -0.05f, 0.35f}, {0.0f, 35.0f, 10.0f}));
    return m;
}

engine::Mesh Bush() {
    engine::Mesh m;
    m.Append(engine::MeshBuilder::Ellipsoid({0.85f, 0.6f, 0.8f}, 6, 3, Rgb(0.23f, 0.46f, 0.18f)),
             Place({0, 0.35f, 0}));
    m.Append(engine::MeshBuilder::Ellipsoid({0.6f, 0.5f, 0.6f}, 6, 3, Rgb(0.28f, 0.52f, 0.20f)),
             Place({0.55f, 0.3f, 0.3f}));
    m.Append(engine::MeshBuilder::Ellipsoid({0.55f, 0.45f, 0.55f}, 6, 3, Rgb(0.20f, 0.42f, 0.16f)),
             Place({-0.45f, 0.28f, -0.35f}));
    return m;
}

}  // namespace

// The kind indexes the cache directly, so it must be one of the enum's values. The lock is held
// while building, so two threads asking for the same kind cannot both build it; callers share one
// immutable mesh.
std::shared_ptr<const engine::Mesh> SceneryView::MeshOf(SceneryKind kind) {
    static std::mutex lock;
    static std::array<std::shared_ptr<const engine::Mesh>, kSceneryKindNames.size()> cache;
    const auto slot = static_cast<std::size_t>(kind);
    std::lock_guard<std::mutex> guard(lock);
    if (!cache[slot]) {
        engine::Mesh mesh;
        switch (kind) {
            case SceneryKind::Palm:
                mesh = Palm();
                break;
            case SceneryKind::Broadleaf:
                mesh = Broadleaf();
                break;
            case SceneryKind::Conifer:
                mesh = Conifer();
                break;
            case SceneryKind::Rock:
                mesh = Rock();
                break;
            case SceneryKind::Bush:
                mesh = Bush();
                break;
        }
        cache[slot] = std::make_shared<const engine::Mesh>(std::move(mesh));
    }
    return cache[slot];
}

std::shared_ptr<const engine::Mesh> SceneryView::FarMeshOf(SceneryKind kind) {
    static std::mutex lock;
    static std::array<std::shared_ptr<const engine::Mesh>, kSceneryKindNames.size()> cache;
    const auto slot = static_cast<std::size_t>(kind);
    // Fetched before this function takes its own lock, so the two cache locks are never held
    // together.
    const std::shared_ptr<const engine::Mesh> near = MeshOf(kind);
    std::lock_guard<std::mutex> guard(lock);
    if (!cache[slot]) cache[slot] = std::make_shared<const engine::Mesh>(engine::SimplifyForDistance(*near));
    return cache[slot];
}

engine::SceneryRenderer* SceneryView::Attach(engine::Scene& scene, const SceneryLayout& layout) {
    // A second call returns the renderer already there and adds nothing from the layout passed in,
    // which keeps pieces from being doubled.
    if (engine::GameObject* existing = scene.Find(kObjectName)) {
        if (auto* r = existing->GetComponent<engine::SceneryRenderer>()) return r;
    }
    // A mesh's position in this list is its kind's enum value; SetMeshOptions and Add below rely
    // on that index.
    std::vector<std::shared_ptr<const engine::Mesh>> meshes;
    for (std::size_t k = 0; k < kSceneryKindNames.size(); ++k)
        meshes.push_back(MeshOf(static_cast<SceneryKind>(k)));
    auto* renderer =
        scene.CreateGameObject(kObjectName)->AddComponent<engine::SceneryRenderer>(std::move(meshes));
    // Bushes and stones are a few pixels each beyond these distances, deep in the fog; trees are
    // drawn as far as the eye reaches, coarse beyond kFarDistance. Bushes and stones are too low
    // to throw a shadow worth its cost.
    for (std::size_t k = 0; k < kSceneryKindNames.size(); ++k) {
        const auto kind = static_cast<SceneryKind>(k);
        engine::SceneryRenderer::MeshOptions options;
        // Trees get 0, meaning no draw limit of their own.
        options.drawDistance = kind == SceneryKind::Bush ? 45.0f : kind == SceneryKind::Rock ? 60.0f : 0.0f;
        options.castShadows = kind != SceneryKind::Bush && kind != SceneryKind::Rock;
        options.farMesh = FarMeshOf(kind);
        options.farDistance = kFarDistance;
        renderer->SetMeshOptions(k, options);
    }
    for (const SceneryPiece& piece : layout.pieces) {
        const glm::vec3& p = piece.pos;
        // A little lighter or darker, warmer or cooler, per copy.
        const float shade = 0.86f + 0.26f * Hash01(p.x, 0.0f, p.z, 1u);
        // Warmth runs from -0.06 to 0.06 and pushes red and blue opposite ways: at 0.05 with a
        // shade of 1 the tint is 1.05, 1, 0.95. Height is left out of both hashes, so raising or
        // lowering a piece keeps its colour.
        const float warm = (Hash01(p.x, 0.0f, p.z, 2u) - 0.5f) * 0.12f;
        const glm::vec4 tint(shade * (1.0f + warm), shade, shade * (1.0f - warm), 1.0f);
        // Applied right to left: scale, then yaw about the vertical axis, then the move to the
        // piece's position, so neither scale nor yaw shifts where it stands.
        const glm::mat4 model = glm::translate(glm::mat4(1.0f), p) *
                                glm::rotate(glm::mat4(1.0f), glm::radians(piece.yaw), glm::vec3(0, 1, 0)) *
                                glm::scale(glm::mat4(1.0f), glm::vec3(piece.scale));
        renderer->Add(static_cast<std::size_t>(piece.kind), model, tint);
    }
    return renderer;
}

}  // namespace game
