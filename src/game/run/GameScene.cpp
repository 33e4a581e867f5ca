/*
 * Registers the component types and scene builders, and builds the two scenes object by object in
 * code. The builders are handed over by name and run when a scene is loaded, so the registrations
 * must come first. In the game scene the order of creation carries data forward: the heightmap
 * gives the water level, the rig gives the camera for the water, and the loading screen is passed
 * to the UI root. The light's environment component is handed to the environment manager at the
 * end.
 */
#include "game/run/GameScene.h"

#include "engine/core/Log.h"
#include "engine/geometry/Heightmap.h"
#include "engine/physics/HeightfieldCollider.h"
#include "engine/physics/PlaneCollider.h"
#include "engine/render/Environment.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/World.h"
#include "game/core/EnvironmentMgr.h"
#include "game/core/GamePSPool.h"
#include "game/core/ParticleEffect.h"
#include "game/core/WaterDepth.h"
#include "game/creatures/CreatureComponents.h"
#include "game/creatures/HeadHpSlider.h"
#include "game/map/MapIcon.h"
#include "game/platform/PlatformSetting.h"
#include "game/player/CameraRig.h"
#include "game/player/PlayerCharacter.h"
#include "game/player/PlayerComponents.h"
#include "game/run/GameMgr.h"
#include "game/run/StartSceneManager.h"
#include "game/screens/LoadingPanel.h"
#include "game/screens/ScreenComponents.h"
#include "game/ui/UIComponents.h"
#include "game/ui/UIRoot.h"

#include <optional>
#include <string>
#include <vector>

namespace game {

void RegisterGameComponents(engine::ComponentRegistry& registry) {
    registry.Register<ParticleEffect>();
    registry.Register<engine::ParticleSystem>();
    registry.Register<WaterDepth>();
    RegisterPlayerComponents(registry);
    RegisterCreatureComponents(registry);
    // The pooled UI items (no keys: they are bound when handed out).
    registry.Register<HeadHpSlider>(std::string(HeadHpSlider::kTypeName));
    registry.Register<MapIconItem>(std::string(MapIconItem::kTypeName));
    RegisterUIComponents(registry);
    RegisterScreenComponents(registry);
}

void RegisterGameScenes(engine::SceneManager& scenes) {
    // Only the function is stored here; LoadScene must be given this same name to reach it.
    scenes.RegisterScene(std::string(kStartSceneName), BuildStartScene);
    scenes.RegisterScene(std::string(kGameSceneName), BuildGameScene);
}

void BuildStartScene(engine::Scene& scene) {
    // Named as the host addresses it.
    scene.CreateGameObject("PlatformSetting")->AddComponent<PlatformSetting>();
    // Its Start asks for the PlatformSetting instance and keeps that object across the load, so
    // both belong in this scene.
    scene.CreateGameObject("StartSceneManager")->AddComponent<StartSceneManager>();
}

namespace {

/// The island's ground and, at its water level, the water surface; the water level when loaded.
std::optional<float> BuildIsland(engine::Scene& scene, engine::World& world) {
    // The ground object is made before the heightmap is tried, so it exists with its layer and tag
    // even when loading fails.
    engine::GameObject* terrain = scene.CreateGameObject(std::string(kTerrainName));
    terrain->SetLayer(kGroundLayer);
    terrain->SetTag("Terrain");
    std::optional<engine::Heightmap> map = engine::Heightmap::Load(world.GetResources(), kIslandHeightmap);
    if (!map) {
        engine::Log::Warning("SCENE: [" + std::string(kIslandHeightmap) +
                             "] no island heightfield; the terrain is flat");
        // No level is known without a map; this return also comes before a collider is added.
        return std::nullopt;
    }
    // A view into the map, which dies with this function, so the collider gets its own copy of the
    // heights.
    const std::span<const float> heights = map->Heights();
    terrain->AddComponent<engine::HeightfieldCollider>(
        world.Physics(), map->SampleCountX(), map->SampleCountZ(),
        std::vector<float>(heights.begin(), heights.end()), map->CellSize(), map->Origin());
    return map->WaterLevel();
}

}  // namespace

void BuildGameScene(engine::Scene& scene) {
    engine::World& world = engine::World::Get();

    // First: its creation steps (frame rate, build settings, daily gifts) come before any other's.
    scene.CreateGameObject("GameMgr")->AddComponent<GameMgr>();

    // Kept for the water object further down, which is placed at this height.
    const std::optional<float> waterLevel = BuildIsland(scene, world);

    engine::GameObject* light = scene.CreateGameObject("Directional Light");
    // Pitched 50 degrees about x and turned -30 about y.
    light->GetTransform().SetEulerAngles({50.0f, -30.0f, 0.0f});
    engine::Environment* environment = light->AddComponent<engine::Environment>();

    // The player before the rig: the rig aims at the object named "Player".
    BuildPlayerCharacter(scene);
    engine::GameObject* rig = BuildCameraRig(scene);
    // Looked up by name once the rig is built; without a rig it stays null and the water's depth
    // component gets a null camera.
    engine::GameObject* camera = rig != nullptr ? scene.Find("MainCamera") : nullptr;

    engine::GameObject* water = scene.CreateGameObject("Water");
    water->SetLayer(kWaterLayer);
    // A loaded level of 2.5 puts the surface at y = 2.5; with no heightmap it lies at 0.
    water->GetTransform().SetPosition({0.0f, waterLevel.value_or(0.0f), 0.0f});
    // The surface is found by rays but never stops a body: animals wade.
    water->AddComponent<engine::PlaneCollider>(world.Physics())->SetTrigger(true);
    water->AddComponent<WaterDepth>()->cam = camera;

    scene.CreateGameObject("GamePSPool")->AddComponent<GamePSPool>();
    // Created ahead of the UI root because BuildUIRoot takes it as an argument.
    engine::GameObject* loading = scene.CreateGameObject("LoadingPanel");
    loading->SetLayer(5);
    loading->AddComponent<engine::RectTransform>()->Stretch();
    loading->AddComponent<LoadingPanel>();
    BuildUIRoot(scene, loading);
    EnvironmentMgr* environmentMgr = scene.CreateGameObject("EnvironmentMgr")->AddComponent<EnvironmentMgr>();
    // Points the manager at the component made on the light above, so the light must already
    // exist.
    environmentMgr->environment.Reset(environment);
}

}  // namespace game
