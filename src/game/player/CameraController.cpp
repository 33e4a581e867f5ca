/*
 * Shakes its object up and down by easing its position toward an offset that a routine changes
 * each frame. ActiveShake stores the values and starts ShakeRoutine, which writes
 * shakeRandomValue; LateUpdateFrame reads it on each call, shaking or not. Once the offset is back
 * at zero, the same easing brings the object home.
 */
#include "game/player/CameraController.h"

#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/time/FrameLoop.h"
#include "engine/world/World.h"
#include "game/player/CameraFollow.h"

#include <glm/common.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace game {

CameraController::~CameraController() {
    SceneInstance<CameraController>::Release(this);
}

void CameraController::Awake() {
    SceneInstance<CameraController>::Set(this);
}

void CameraController::OnDestroy() {
    StopShake();
    SceneInstance<CameraController>::Release(this);
}

void CameraController::LateUpdateFrame(float dt) {
    engine::World& world = engine::World::Get();
    // Development aid: desktop builds shake on P.
    if (world.GetInput().GetKeyDown(engine::Key::P)) ActiveShake(testTime, testMinValue, testMaxValue);
    engine::Transform& own = GetTransform();
    // The clamp prevents overshoot on long frames: speed 10 with dt 0.02 covers 0.2 of the gap,
    // but dt 0.2 would give 2.
    const float t = std::clamp(followSpeed * dt, 0.0f, 1.0f);
    own.SetPosition(glm::mix(own.Position(), shakeRandomValue, t));
}

void CameraController::ActiveShake(float time, float minvalue, float maxvalue) {
    shakeMinValue = minvalue;
    shakeMaxValue = maxvalue;
    shakeTime = time;
    engine::RoutineRunner& routines = engine::World::Get().Loop().Routines();
    // Two running routines would both write the offset, so the old one is stopped first.
    if (shakeRoutine) routines.Stop(shakeRoutine);
    shakeRoutine = routines.Start(this, ShakeRoutine());
}

void CameraController::StopShake() {
    if (shakeRoutine) {
        // The world may already be gone during teardown, hence Current with a null check.
        if (engine::World* world = engine::World::Current()) world->Loop().Routines().Stop(shakeRoutine);
    }
    shakeRoutine = {};
    shakeRandomValue = glm::vec3(0.0f);
}

bool CameraController::IsShaking() const {
    engine::World* world = engine::World::Current();
    return shakeRoutine && world != nullptr && world->Loop().Routines().IsRunning(shakeRoutine);
}

engine::Routine CameraController::ShakeRoutine() {
    engine::World& world = engine::World::Get();
    float count = 0.0f;
    bool up = true;
    while (count < shakeTime) {
        count += world.Loop().DeltaTime();
        // Alternating between the low and the high range makes the offset change direction from
        // frame to frame.
        const float v =
            up ? world.GetRandom().Range(shakeMinValue, 0.0f) : world.GetRandom().Range(0.0f, shakeMaxValue);
        up = !up;
        const glm::quat follow = CameraFollow::Instance() != nullptr
                                     ? CameraFollow::Instance()->GetTransform().LocalRotation()
                                     : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        // Turning the offset by the follow camera's rotation makes the shake run along that
        // camera's own up axis.
        shakeRandomValue = follow * glm::vec3(0.0f, v, 0.0f);
        co_await engine::WaitFrames(1);
    }
    shakeRandomValue = glm::vec3(0.0f);
}

}  // namespace game
