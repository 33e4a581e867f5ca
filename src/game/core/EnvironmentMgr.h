// EnvironmentMgr: day, dusk, night and dawn on a fixed timer. It counts the time spent in the
// current phase, moves to the next phase when the phase's duration is over, and during the two
// transitions fades one brightness value (1 by day, 0.3 by night) into the light, reflections,
// fog and sky. The phase and its time are saved with the player record. It also applies the
// chosen graphics quality to the camera's far clip and the shadows.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/TypeName.h"
#include "engine/scene/GameObject.h"
#include "game/data/GameEnums.h"
#include "game/data/SingletonBase.h"

#include <glm/vec4.hpp>

namespace engine {
class Environment;
}

namespace game {

class SettingData;

class EnvironmentMgr : public MonoSingletonBase<EnvironmentMgr> {
  public:
    DINO_TYPE_NAME(EnvironmentMgr)

    static constexpr float DAY_PARAM = 1.0f;
    static constexpr float NIGHT_PARAM = 0.3f;
    /// Seconds a saved transition runs (and applies its brightness) at Init.
    static constexpr float kResumeStep = 0.02f;

    glm::vec4 DAY_FOG_COLOR{0.28f, 0.64f, 0.74f, 1.0f};
    /// What the light, reflections, fog, sky, far clip and shadows are written to; Init finds the
    /// scene's one (or adds one to this object) when none is set.
    engine::WeakRef<engine::Environment> environment;

    float countTime = 0.0f;
    EnvironmentState curEnvironmentState = EnvironmentState::Day;
    float changeParam = DAY_PARAM;
    float dayTime = 480.0f;
    float dayToNightTime = 60.0f;
    float nightTime = 240.0f;
    float nightToDayTime = 60.0f;

    EnvironmentMgr() = default;
    ~EnvironmentMgr() override;

    /// Takes the saved phase and the durations, applies the phase's brightness at once and
    /// follows the settings' quality changes.
    void Init() override;
    /// Advances the phase timer; called after each frame while the game is live.
    void LateUpdateFrame(float dt);
    /// Writes the phase and its time into the player record (not saved here).
    void SaveData();

    /// Applies a brightness (clamped to 0..1) to the light, reflections, fog and sky.
    void ChangeEnvironment(float param);
    /// Puts the cycle at seconds from the start of a day (wrapping over whole cycles) and applies
    /// that moment's brightness at once.
    void SetDayClock(float seconds);

  private:
    void QualityOnChange(DevicesQualityLevel lv);
    engine::Environment* Target();

    engine::EventHandle qualityHandle = 0;
    /// The record subscribed to (its World may be gone or replaced when this object dies).
    SettingData* qualitySource = nullptr;
};

}  // namespace game
