/*
 * Holds a camera at an offset from a target and aims it at a second offset point. Init loads both
 * offsets and their limits from the tuning and snaps into place; FixedUpdateFrame then closes part
 * of the gap at each step. The gesture handlers move nothing themselves: they change dragX and
 * curDistance, which the next fixed step applies. Set the target before Init, which otherwise
 * loads the tuning but does not place the camera.
 */
#include "game/player/CameraFollow.h"

#include "engine/input/GestureRecognizer.h"
#include "engine/scene/GameObject.h"
#include "engine/world/World.h"
#include "game/data/GameScriptableObj.h"
#include "game/data/SettingData.h"
#include "game/player/MoveMgr.h"

#include <glm/common.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace game {

CameraFollow::~CameraFollow() {
    SceneInstance<CameraFollow>::Release(this);
}

void CameraFollow::Awake() {
    SceneInstance<CameraFollow>::Set(this);
    m_transform = &GetTransform();
    if (engine::World* world = engine::World::Current()) {
        engine::GestureRecognizer& gestures = world->Gestures();
        // The callbacks capture this, so the handles are kept for OnDestroy to unsubscribe them.
        swipeHandle = gestures.Swipe.Subscribe([this](glm::vec2 delta) { OnSwipe(delta); });
        swipeEndHandle = gestures.SwipeEnd.Subscribe([this] { OnSwipeEnd(); });
        pinchHandle = gestures.Pinch.Subscribe([this](float delta) { OnPinch(delta); });
    }
}

void CameraFollow::OnDestroy() {
    if (engine::World* world = engine::World::Current()) {
        engine::GestureRecognizer& gestures = world->Gestures();
        gestures.Swipe.Unsubscribe(swipeHandle);
        gestures.SwipeEnd.Unsubscribe(swipeEndHandle);
        gestures.Pinch.Unsubscribe(pinchHandle);
    }
    swipeHandle = swipeEndHandle = pinchHandle = 0;
    SceneInstance<CameraFollow>::Release(this);
}

void CameraFollow::Init() {
    m_transform = &GetTransform();
    const GameScriptableObj& tuning = GameScriptableObj::Instance();
    followSpeed = tuning.cameraFollowSpeed;
    curDistance = tuning.cameraDistance;
    curLookAtDelta = tuning.cameraLookAtDelta;
    configMinDistance = tuning.cameraDragDistanceMin;
    configMaxDistance = tuning.cameraDragDistanceMax;
    if (target == nullptr) return;
    // The position comes first because the aim is worked out from where the camera stands.
    m_transform->SetPosition(DesiredPosition());
    AimAt(LookAtPoint());
}

glm::vec3 CameraFollow::DesiredPosition() const {
    if (target == nullptr) return m_transform != nullptr ? m_transform->Position() : glm::vec3(0.0f);
    // With curDistance (0, 3, 6) and a target at the origin facing +z, the camera goes to (0, 3,
    // -6). The x part is not used.
    return target->Position() - target->Forward() * curDistance.z + target->Up() * curDistance.y;
}

glm::vec3 CameraFollow::LookAtPoint() const {
    if (target == nullptr) return glm::vec3(0.0f);
    return target->Position() + target->Forward() * curLookAtDelta.z + target->Up() * curLookAtDelta.y;
}

void CameraFollow::AimAt(const glm::vec3& point) {
    // A point at the camera's own position gives no direction, so the rotation is then left as it
    // was.
    if (point != m_transform->Position()) m_transform->LookAt(point);
}

bool CameraFollow::IsLocked() const {
    return SettingData::Instance().settingData.cameraVisual == CameraVisual::Lock;
}

void CameraFollow::FixedUpdateFrame(float fixdt) {
    if (target == nullptr || m_transform == nullptr) return;
    const float t = std::clamp(followSpeed * fixdt, 0.0f, 1.0f);
    m_transform->SetPosition(glm::mix(m_transform->Position(), DesiredPosition(), t));
    AimAt(LookAtPoint());
    // dragX is in degrees per fixed step and applies again at each step until the swipe ends or a
    // new delta replaces it. The camera has already been placed, so it follows this turn from the
    // next step on.
    if (dragX != 0.0f && !IsLocked()) {
        target->SetLocalRotation(target->LocalRotation() *
                                 glm::angleAxis(glm::radians(dragX), glm::vec3(0.0f, 1.0f, 0.0f)));
    }
}

void CameraFollow::OnSwipe(glm::vec2 delta) {
    const float swipeSpeed = GameScriptableObj::Instance().cameraSwipeSpeed;
    if (!IsLocked()) dragX = delta.x * swipeSpeed;
    const float dy = delta.y * swipeSpeed;
    // Swiping up lowers the camera, swiping down raises it.
    if ((dy > 0.0f && curDistance.y > configMinDistance.y) ||
        (dy < 0.0f && curDistance.y < configMaxDistance.y)) {
        // The clamp trims the last step: height 2.1 with dy 0.5 and a minimum of 2 stops at 2, not
        // 1.6.
        curDistance.y = std::clamp(curDistance.y - dy, configMinDistance.y, configMaxDistance.y);
    }
}

void CameraFollow::OnSwipeEnd() {
    dragX = 0.0f;
}

void CameraFollow::OnPinch(float pinchDelta) {
    // The distance stays fixed while the character is moving.
    if (MoveMgr::Instance() != nullptr && MoveMgr::Instance()->IsMoving()) return;
    const float dp = pinchDelta;
    // A positive delta moves the camera away and a negative one brings it closer; at a limit, only
    // the opposite direction has an effect.
    if ((dp < 0.0f && curDistance.z > configMinDistance.z) ||
        (dp > 0.0f && curDistance.z < configMaxDistance.z)) {
        curDistance.z = std::clamp(curDistance.z + dp, configMinDistance.z, configMaxDistance.z);
    }
}

}  // namespace game
