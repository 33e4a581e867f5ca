// Builds the camera rig: a shake object "CameraShake" at the world origin with CameraController,
// and under it the follow camera "MainCamera" with CameraFollow aimed at the player root.
#pragma once

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace game {

/// Returns the rig's root (the shake object); the follow target is the object named "Player" if
/// the scene has one, else it is set later with CameraFollow::SetTarget.
engine::GameObject* BuildCameraRig(engine::Scene& scene);

}  // namespace game
