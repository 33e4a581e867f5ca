// GameScene: the two scenes of the game. The start scene holds the host receiver PlatformSetting
// and StartSceneManager, which loads "Game"; the game scene holds the game manager, the island
// terrain and water, the light, the camera rig, the effect pool, the loading screen and the
// player character.
#pragma once

#include "game/core/SceneNames.h"

#include <string_view>

namespace engine {
class ComponentRegistry;
class Scene;
class SceneManager;
}  // namespace engine

namespace game {

/// The component types of the game's prefabs (effects, water, the player's body parts).
void RegisterGameComponents(engine::ComponentRegistry& registry);
/// Registers the builders of the start scene and of "Game".
void RegisterGameScenes(engine::SceneManager& scenes);

void BuildStartScene(engine::Scene& scene);
void BuildGameScene(engine::Scene& scene);

}  // namespace game
