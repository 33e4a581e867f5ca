// GameScriptableObj: the hand-tuned gameplay values (distances, speeds, timers, camera framing,
// day and night durations) from the asset "Config/GameScriptableObj", loaded once per World on
// first use and read directly by the systems that need them.
//
// Asset keys are the field names below; vectors are written as {"x": .., "y": .., "z": ..}.
#pragma once

#include "engine/core/TypeName.h"

#include <glm/vec3.hpp>

#include <string_view>

namespace game {

class GameScriptableObj {
  public:
    static constexpr std::string_view kAssetPath = "Config/GameScriptableObj";

    /// The tuning of the current World, loaded from kAssetPath on first use.
    static GameScriptableObj& Instance();
    /// Reads an asset: a missing asset or key keeps the construction default (with a warning) and
    /// unknown keys are warned about.
    static GameScriptableObj Load(std::string_view assetPath = kAssetPath);

    float animalActiveDistance = 100.0f;  ///< creatures farther from the player than this sleep
    float modelScale = 10.0f;             ///< uniform scale of the player's model
    float deathTime = 20.0f;              ///< seconds a dead creature lies before it is taken away
    float dizzyTime = 1.0f;               ///< seconds a creature stays dizzy
    float walkSpeed = 5.0f;
    float runSpeed = 12.0f;
    float rotateSpeed = 1.5f;
    float cameraFollowSpeed = 10.0f;
    glm::vec3 cameraLookAtDelta{0.0f, 0.4f, 0.0f};  ///< offset of the camera's look-at point
    glm::vec3 cameraDistance{0.0f, 0.7f, -4.5f};    ///< camera offset from the player
    glm::vec3 cameraDragDistanceMin{0.0f, -0.5f, -10.0f};
    glm::vec3 cameraDragDistanceMax{0.0f, 4.0f, -5.0f};
    float cameraSwipeSpeed = 1.0f;  ///< factor on the swipe distance when dragging the camera
    float dayTime = 480.0f;         ///< seconds of day
    float dayToNightTime = 60.0f;   ///< seconds of dusk
    float nightTime = 240.0f;       ///< seconds of night
    float nightToDayTime = 60.0f;   ///< seconds of dawn

  private:
    struct Holder;
};

}  // namespace game
