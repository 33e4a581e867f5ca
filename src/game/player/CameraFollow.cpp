#include "game/player/CameraFollow.h"

#include "engine/input/GestureRecognizer.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/world/World.h"
#include "game/data/GameScriptableObj.h"
#include "game/data/SettingData.h"
#include "game/player/MoveMgr.h"

#include <glm/common.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace game {

namespace {

constexpr int kWaterLayer = 4;
constexpr int kGroundLayer = 10;
/// Fight framing eases in within about a third of a second and out within about a second.
constexpr float kFightEaseIn = 3.0f;
constexpr float kFightEaseOut = 1.0f;
/// The death view comes in over about a second and a half.
constexpr float kDeathEase = 0.7f;

float Approach(float value, float goal, float rate) {
    return value < goal ? std::min(goal, value + rate) : std::max(goal, value - rate);
}

/// Smooth 0..1 curve of a linear 0..1 blend: no jolt at either end.
float Smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

CameraFollow::~CameraFollow() {
    SceneInstance<CameraFollow>::Release(this);
}

void CameraFollow::Awake() {
    SceneInstance<CameraFollow>::Set(this);
    m_transform = &GetTransform();
    if (engine::World* world = engine::World::Current()) {
        engine::GestureRecognizer& gestures = world->Gestures();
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
    fightBlend = fightHold = deathBlend = 0.0f;
    dead = playerFramed = false;
    fightTarget.reset();
    if (target == nullptr) return;
    m_transform->SetPosition(FramedPosition());
    AimAt(FramedLookAt());
}

std::optional<float> CameraFollow::SurfaceHeightAt(float x, float z) {
    engine::World* world = engine::World::Current();
    if (world == nullptr) return std::nullopt;
    // The island's heights lie within -20..80. A far longer ray misses the heightfield at some
    // places (the ray test loses precision), so it starts just above the highest ground.
    constexpr float kTop = 100.0f;
    constexpr float kBottom = -30.0f;
    engine::RaycastHit hit;
    // The first hit from above is the higher of the ground and the water surface.
    if (!world->Physics().Raycast({x, kTop, z}, {0.0f, -1.0f, 0.0f}, kTop - kBottom,
                                  (1u << kGroundLayer) | (1u << kWaterLayer), &hit,
                                  engine::QueryTriggers::Collide))
        return std::nullopt;
    return hit.point.y;
}

void CameraFollow::SetFightTarget(std::optional<glm::vec3> position) {
    fightTarget = position;
    if (position) {
        lastFightTarget = *position;
        fightHold = kFightHold;
    }
}

void CameraFollow::SetDead(bool value) {
    if (value && !dead && target != nullptr) {
        // The side the camera already leans to, so it swings the short way round.
        const glm::vec3 right = glm::cross(target->Forward(), target->Up());
        const glm::vec3 toCamera =
            m_transform != nullptr ? m_transform->Position() - target->Position() : right;
        deathSide = glm::dot(toCamera, right) >= 0.0f ? right : -right;
    }
    dead = value;
}

void CameraFollow::UpdateBlends(float fixdt) {
    fightHold = std::max(0.0f, fightHold - fixdt);
    const bool fighting = !dead && fightHold > 0.0f;
    if (!fighting) playerFramed = false;
    const float fightGoal = fighting && !playerFramed ? 1.0f : 0.0f;
    fightBlend =
        Approach(fightBlend, fightGoal, fixdt * (fightGoal > fightBlend ? kFightEaseIn : kFightEaseOut));
    deathBlend = Approach(deathBlend, dead ? 1.0f : 0.0f, fixdt * kDeathEase);
}

glm::vec3 CameraFollow::FramedPosition() const {
    glm::vec3 p = DesiredPosition();
    if (target != nullptr) {
        const glm::vec3 right = glm::cross(target->Forward(), target->Up());
        p += (target->Up() * kFightRaise + right * kFightShoulder) * Smooth(fightBlend);
        const glm::vec3 side = target->Position() + deathSide * kDeathSide + target->Up() * kDeathHeight;
        p = glm::mix(p, side, Smooth(deathBlend));
    }
    if (const std::optional<float> surface = SurfaceHeightAt(p.x, p.z))
        p.y = std::max(p.y, *surface + kGroundClearance);
    return p;
}

glm::vec3 CameraFollow::FramedLookAt() const {
    glm::vec3 a = LookAtPoint();
    if (target == nullptr) return a;
    // Toward the middle of the prey; at a death, at the body itself.
    const glm::vec3 prey = lastFightTarget + target->Up() * curLookAtDelta.y;
    a = glm::mix(a, prey, kFightAimShare * Smooth(fightBlend));
    return glm::mix(a, target->Position(), Smooth(deathBlend));
}

glm::vec3 CameraFollow::DesiredPosition() const {
    if (target == nullptr) return m_transform != nullptr ? m_transform->Position() : glm::vec3(0.0f);
    return target->Position() - target->Forward() * curDistance.z + target->Up() * curDistance.y;
}

glm::vec3 CameraFollow::LookAtPoint() const {
    if (target == nullptr) return glm::vec3(0.0f);
    return target->Position() + target->Forward() * curLookAtDelta.z + target->Up() * curLookAtDelta.y;
}

void CameraFollow::AimAt(const glm::vec3& point) {
    if (point != m_transform->Position()) m_transform->LookAt(point);
}

bool CameraFollow::IsLocked() const {
    return SettingData::Instance().settingData.cameraVisual == CameraVisual::Lock;
}

void CameraFollow::FixedUpdateFrame(float fixdt) {
    if (target == nullptr || m_transform == nullptr) return;
    UpdateBlends(fixdt);
    const float t = std::clamp(followSpeed * fixdt, 0.0f, 1.0f);
    glm::vec3 position = glm::mix(m_transform->Position(), FramedPosition(), t);
    // The eased spot lies above the surface already; this catches ground that rises faster
    // under the camera than the easing follows.
    if (const std::optional<float> surface = SurfaceHeightAt(position.x, position.z))
        position.y = std::max(position.y, *surface + kMinClearance);
    m_transform->SetPosition(position);
    AimAt(FramedLookAt());
    if (dead) return;
    if (dragX != 0.0f && !IsLocked()) {
        target->SetLocalRotation(target->LocalRotation() *
                                 glm::angleAxis(glm::radians(dragX), glm::vec3(0.0f, 1.0f, 0.0f)));
    }
}

void CameraFollow::OnSwipe(glm::vec2 delta) {
    const float swipeSpeed = GameScriptableObj::Instance().cameraSwipeSpeed;
    if (!IsLocked()) dragX = delta.x * swipeSpeed;
    const float dy = delta.y * swipeSpeed;
    if (dy != 0.0f && fightHold > 0.0f) playerFramed = true;
    // Swiping up lowers the camera, swiping down raises it.
    if ((dy > 0.0f && curDistance.y > configMinDistance.y) ||
        (dy < 0.0f && curDistance.y < configMaxDistance.y)) {
        curDistance.y = std::clamp(curDistance.y - dy, configMinDistance.y, configMaxDistance.y);
    }
}

void CameraFollow::OnSwipeEnd() {
    dragX = 0.0f;
}

void CameraFollow::OnPinch(float pinchDelta) {
    if (MoveMgr::Instance() != nullptr && MoveMgr::Instance()->IsMoving()) return;
    const float dp = pinchDelta;
    if (dp != 0.0f && fightHold > 0.0f) playerFramed = true;
    if ((dp < 0.0f && curDistance.z > configMinDistance.z) ||
        (dp > 0.0f && curDistance.z < configMaxDistance.z)) {
        curDistance.z = std::clamp(curDistance.z + dp, configMinDistance.z, configMaxDistance.z);
    }
}

}  // namespace game
