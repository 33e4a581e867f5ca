// Builds the player character's root object: named "Player", on layer 9, with the character
// controller, SelfAnimal, AnimatorMgr, MoveMgr and CharacterMgr. The body is spawned later by
// CharacterMgr::Init.
#pragma once

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace game {

inline constexpr const char* kPlayerObjectName = "Player";
inline constexpr int kPlayerLayer = 9;

engine::GameObject* BuildPlayerCharacter(engine::Scene& scene);

}  // namespace game
