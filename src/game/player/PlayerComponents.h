// Registers the player-side component types for prefabs: "Animator" (field "model": the clip
// tables' ModelName, default the object's name), "AnimatorEventMgr", "SelfAnimatorEventMgr",
// "BodySkin", and the root and camera components (no fields).
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterPlayerComponents(engine::ComponentRegistry& registry);

}  // namespace game
