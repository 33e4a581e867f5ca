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
#include "game/data/CreatureRoster.h"
#include "game/player/Animal.h"
#include "game/player/BodyModel.h"
#include "game/player/CameraFollow.h"
#include "game/player/CharacterMgr.h"
#include "game/player/SelfAnimal.h"
#include "game/view/SceneryView.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace game {
namespace {

/// Frames between two looks for newly spawned bodies.
constexpr std::int64_t kDressEvery = 10;
/// Bodies farther than this from the eye are not posed (beyond the longest far clip).
constexpr float kPoseDistance = 140.0f;

/// The object a placeholder capsule hangs under: the body's model (the object with the Animator);
/// null while the model has not been spawned.
engine::GameObject* ModelOf(engine::GameObject& body) {
    if (auto* animator = body.GetComponentInChildren<engine::Animator>(true)) return &animator->Owner();
    return nullptr;
}

}  // namespace

std::shared_ptr<const engine::Mesh> SceneView::PlaceholderBody() {
    // Built once, thread-safely, and shared by every body without its model.
    static const std::shared_ptr<const engine::Mesh> capsule = [] {
        constexpr float kHeight = 1.2f;
        engine::Mesh standing;
        standing.Append(engine::MeshBuilder::Capsule(0.4f, kHeight, 8, {0.7f, 0.6f, 0.5f, 1.0f}),
                        glm::translate(glm::mat4(1.0f), {0.0f, kHeight * 0.5f, 0.0f}));
        return std::make_shared<const engine::Mesh>(std::move(standing));
    }();
    return capsule;
}

int SceneView::KindOf(engine::GameObject& body) {
    if (body.GetComponentInChildren<SelfAnimal>(true) != nullptr) return kPlayerKind;
    if (auto* animal = body.GetComponentInChildren<Animal>(true); animal != nullptr && animal->id_int > 0)
        return animal->id_int;
    engine::GameObject* model = ModelOf(body);
    for (engine::GameObject* o : {model, &body}) {
        for (std::size_t i = 0; o != nullptr && i < kCreatureModels.size(); ++i) {
            if (o->Name().rfind(kCreatureModels[i], 0) == 0) return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

std::string_view SceneView::ModelNameOf(int kind) {
    return CreatureModelName(kind);
}

ViewMode ViewModeFromName(std::string_view name) {
    if (name == "above") return ViewMode::Above;
    if (name == "creatures") return ViewMode::Creatures;
    if (name == "fight") return ViewMode::Fight;
    if (CreatureKindOf(name) != 0) return ViewMode::Kind;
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
    const CameraFollow* follow = CameraFollow::Instance();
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
        shape->AddComponent<engine::MeshRenderer>(PlaceholderBody());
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
    CharacterMgr* player = CharacterMgr::Instance();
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
