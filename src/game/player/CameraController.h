// CameraController: a short vertical shake on strong actions. It sits at the world origin as the
// parent of the follow camera and eases its own position toward the current shake offset.
#pragma once

#include "engine/scene/Component.h"
#include "engine/time/RoutineRunner.h"
#include "game/data/SingletonBase.h"

#include <glm/vec3.hpp>

namespace engine {
class Transform;
}

namespace game {

class CameraController : public engine::Component {
  public:
    DINO_TYPE_NAME(CameraController)

    static CameraController* Instance() { return SceneInstance<CameraController>::Get(); }

    CameraController() = default;
    ~CameraController() override;

    void LateUpdateFrame(float dt);

    /// Starts, or restarts from the beginning, a shake with these values.
    void ActiveShake(float time = 0.1f, float minvalue = -0.07f, float maxvalue = 0.1f);
    /// Stops the shake routine and zeroes the offset.
    void StopShake();

    bool IsShaking() const;
    glm::vec3 ShakeRandomValue() const { return shakeRandomValue; }
    float ShakeTime() const { return shakeTime; }
    float ShakeMinValue() const { return shakeMinValue; }
    float ShakeMaxValue() const { return shakeMaxValue; }

    float followSpeed = 10.0f;
    float testTime = 0.5f;
    float testMinValue = -0.07f;
    float testMaxValue = 0.1f;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    engine::Routine ShakeRoutine();

    float shakeMinValue = -0.07f;
    float shakeMaxValue = 0.1f;
    float shakeTime = 0.0f;
    glm::vec3 shakeRandomValue{0.0f};
    engine::RoutineId shakeRoutine{};
};

}  // namespace game
