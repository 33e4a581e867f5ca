/*
 * Creates two nested scene objects, so whatever moves the outer one also carries the camera
 * beneath it.
 */
#include "game/player/CameraRig.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/player/CameraController.h"
#include "game/player/CameraFollow.h"

namespace game {

engine::GameObject* BuildCameraRig(engine::Scene& scene) {
    engine::GameObject* shake = scene.CreateGameObject("CameraShake");
    shake->AddComponent<CameraController>();
    engine::GameObject* camera = scene.CreateGameObject("MainCamera", shake);
    camera->SetTag("MainCamera");
    auto* follow = camera->AddComponent<CameraFollow>();
    // The lookup happens once, during this call, so a "Player" object created afterwards is not
    // picked up here.
    if (engine::GameObject* player = scene.Find("Player")) follow->SetTarget(&player->GetTransform());
    return shake;
}

}  // namespace game
