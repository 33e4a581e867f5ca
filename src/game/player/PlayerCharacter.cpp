#include "game/player/PlayerCharacter.h"

#include "engine/physics/CharacterController.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/world/World.h"
#include "game/player/AnimatorMgr.h"
#include "game/player/CharacterMgr.h"
#include "game/player/MoveMgr.h"
#include "game/player/SelfAnimal.h"

namespace game {

namespace {

// The capsule's bottom sits at the body's feet (the body hangs 0.73 below the pivot).
constexpr float kCapsuleRadius = 0.5f;
constexpr float kCapsuleHeight = 2.0f;
const glm::vec3 kCapsuleCenter{0.0f, 0.27f, 0.0f};

}  // namespace

engine::GameObject* BuildPlayerCharacter(engine::Scene& scene) {
    engine::GameObject* root = scene.CreateGameObject(kPlayerObjectName);
    root->SetLayer(kPlayerLayer);
    root->GetTransform().SetPosition(CharacterMgr::kRebornPos);
    root->AddComponent<engine::CharacterController>(engine::World::Get().Physics(), kCapsuleRadius,
                                                    kCapsuleHeight, kCapsuleCenter);
    root->AddComponent<SelfAnimal>();
    root->AddComponent<AnimatorMgr>();
    root->AddComponent<MoveMgr>();
    // Last: it finds the others on the same object when it wakes.
    root->AddComponent<CharacterMgr>();
    return root;
}

}  // namespace game
