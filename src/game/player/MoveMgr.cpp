#include "game/player/MoveMgr.h"

#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/world/World.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameData.h"
#include "game/core/IslandEdge.h"
#include "game/player/AnimatorMgr.h"
#include "game/player/CharacterMgr.h"
#include "game/player/SelfAnimal.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <optional>

namespace game {

namespace {

constexpr int kDistanceSampleSteps = 10;

/// Height of the first surface of the layers under (x, z), or none.
std::optional<float> SurfaceOf(float x, float z, int layer) {
    engine::World* world = engine::World::Current();
    if (world == nullptr) return std::nullopt;
    // Short enough for the heightfield's ray test (the island lies within -20..80).
    constexpr float kTop = 100.0f, kBottom = -30.0f;
    engine::RaycastHit hit;
    if (!world->Physics().Raycast({x, kTop, z}, {0.0f, -1.0f, 0.0f}, kTop - kBottom, 1u << layer, &hit,
                                  engine::QueryTriggers::Collide))
        return std::nullopt;
    return hit.point.y;
}

}  // namespace

MoveMgr::~MoveMgr() {
    SceneInstance<MoveMgr>::Release(this);
}

void MoveMgr::OnDestroy() {
    SceneInstance<MoveMgr>::Release(this);
}

void MoveMgr::Init(CharacterMgr* c, AnimatorMgr* anim, SelfAnimal* a) {
    if (Instance() == nullptr) SceneInstance<MoveMgr>::Set(this);
    characterMgr = c;
    animMrg = anim;
    selfAnimal = a;
    mCharacter = c != nullptr ? c->Character() : nullptr;
    mTransform = &GetTransform();
    prePosition = mTransform->Position();
}

void MoveMgr::OnMoveStart() {
    isMoving = true;
    const bool running = characterMgr != nullptr && characterMgr->IsRunning();
    if (animMrg != nullptr) {
        if (running) {
            animMrg->Run();
        } else {
            animMrg->Walk();
        }
    }
    if (running) characterMgr->PlayRunSmoke();
    AudioManager::Instance().PlaySound(SoundName::move);
    if (characterMgr != nullptr)
        characterMgr->ChangeWaterPS(selfAnimal != nullptr && selfAnimal->isInWater());
}

void MoveMgr::OnMove(glm::vec2 vec) {
    isMoving = true;
    inputVec = vec;
    const bool running = characterMgr != nullptr && characterMgr->IsRunning();
    if (vec.y > 0.0f && running) {
        if (animMrg != nullptr) animMrg->Run();
    } else {
        if (animMrg != nullptr) animMrg->Walk();
        if (characterMgr != nullptr) characterMgr->StopRunSmoke();
    }
    if (vec.y < 0.0f) {
        if (animMrg != nullptr) animMrg->WalkBack();
        if (characterMgr != nullptr) characterMgr->StopRunSmoke();
    }
    if (animMrg != nullptr) animMrg->Turn(vec.x);
}

void MoveMgr::OnMoveEnd() {
    isMoving = false;
    inputVec = glm::vec2(0.0f);
    if (animMrg != nullptr) animMrg->Idle();
    AudioManager::Instance().StopSound(SoundName::move);
    if (characterMgr != nullptr) {
        if (characterMgr->IsRunning()) characterMgr->StopRunSmoke();
        characterMgr->ChangeWaterPS(false);
    }
}

float MoveMgr::WaterDepthAt(float x, float z) {
    const std::optional<float> water = SurfaceOf(x, z, SelfAnimal::kWaterLayer);
    const std::optional<float> ground = SurfaceOf(x, z, SelfAnimal::kGroundLayer);
    if (!water || !ground) return 0.0f;
    return std::max(0.0f, *water - *ground);
}

void MoveMgr::FixedUpdateFrame(float fixdt) {
    if (selfAnimal == nullptr || mTransform == nullptr) return;
    // During an action clip: no movement, no fall, no turning, no counting.
    if (selfAnimal->isForceStopMove) return;
    const bool running = characterMgr != nullptr && characterMgr->IsRunning();
    const float speed = running && inputVec.y >= 0.0f ? selfAnimal->runSpeed : selfAnimal->walkSpeed;
    glm::vec3 d = mTransform->Forward() * fixdt * speed * inputVec.y;
    // The island's edge holds the player: no step goes where no ground lies below.
    if (!GroundAhead(mTransform->Position(), d, SelfAnimal::kGroundLayer)) d.x = d.z = 0.0f;
    if (d.x != 0.0f || d.z != 0.0f) {
        const glm::vec3 at = mTransform->Position();
        const glm::vec3 ahead = at + glm::normalize(glm::vec3(d.x, 0.0f, d.z)) * kWadeLookAhead + d;
        const float depthAhead = WaterDepthAt(ahead.x, ahead.z);
        // Only a wading player is held: one put out in deeper water by the game walks freely.
        if (depthAhead > kChestDepth && WaterDepthAt(at.x, at.z) <= kChestDepth) d.x = d.z = 0.0f;
    }
    d.y -= gravity * fixdt;  // a constant fall, not an accumulating velocity
    moveDire = d;
    if (mCharacter != nullptr) {
        mCharacter->Move(d);
    } else {
        mTransform->SetPosition(mTransform->Position() + d);
    }
    // Degrees per physics step, not scaled by the step length.
    const float degrees = selfAnimal->rotateSpeed * inputVec.x;
    if (degrees != 0.0f) {
        mTransform->SetLocalRotation(mTransform->LocalRotation() *
                                     glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f)));
    }
    ++calFrameCount;
    if (calFrameCount % kDistanceSampleSteps == 0) {
        const glm::vec3 now = mTransform->Position();
        GameData::Instance().moveLength += glm::distance(now, prePosition);
        prePosition = now;
    }
}

}  // namespace game
