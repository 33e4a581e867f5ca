/*
 * Gives the prefab loader a text key for each player-side component, so a prefab can name the
 * component it wants. Registration has to come before any prefab using these keys is loaded.
 * BuildPlayerCharacter and BuildCameraRig add their components directly and do not go through
 * these keys.
 */
#include "game/player/PlayerComponents.h"

#include "engine/anim/Animator.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/PrefabFields.h"
#include "engine/scene/GameObject.h"
#include "game/player/AnimatorBuilder.h"
#include "game/player/AnimatorEventMgr.h"
#include "game/player/AnimatorMgr.h"
#include "game/player/BodySkin.h"
#include "game/player/CameraController.h"
#include "game/player/CameraFollow.h"
#include "game/player/CharacterMgr.h"
#include "game/player/MoveMgr.h"
#include "game/player/SelfAnimal.h"
#include "game/player/SelfAnimatorEventMgr.h"

namespace game {

void RegisterPlayerComponents(engine::ComponentRegistry& registry) {
    // Keys: model (text, the object's name).
    registry.Register("Animator",
                      [](engine::GameObject& object, engine::PrefabFields& fields) -> engine::Component* {
                          // Without a "model" field the object's own name selects the model, so
                          // renaming such an object changes which one is looked up.
                          const std::string model = fields.String("model", object.Name());
                          return AnimatorLibrary::Instance().AddAnimator(object, model);
                      });
    // These types need no fields, so the registry gets the type and its key without a custom
    // factory.
    registry.Register<AnimatorEventMgr>("AnimatorEventMgr");
    registry.Register<SelfAnimatorEventMgr>("SelfAnimatorEventMgr");
    registry.Register<BodySkin>("BodySkin");
    registry.Register<SelfAnimal>("SelfAnimal");
    registry.Register<AnimatorMgr>("AnimatorMgr");
    registry.Register<MoveMgr>("MoveMgr");
    registry.Register<CharacterMgr>("CharacterMgr");
    registry.Register<CameraFollow>("CameraFollow");
    registry.Register<CameraController>("CameraController");
}

}  // namespace game
