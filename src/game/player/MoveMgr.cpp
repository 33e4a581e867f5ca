/*
 * Keeps the latest joystick value between input events and turns it into one displacement and one
 * turn per physics step. Init must run first, since FixedUpdateFrame does nothing without the
 * animal and the transform it stores. The OnMove handlers choose clips, sound and effects, while
 * the position changes in FixedUpdateFrame alone. Whether a run is active is asked of CharacterMgr
 * each time and not stored here.
 */
#include "game/player/MoveMgr.h"

#include "engine/physics/CharacterController.h"
#include "engine/scene/GameObject.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameData.h"
#include "game/core/IslandEdge.h"
#include "game/player/AnimatorMgr.h"
#include "game/player/CharacterMgr.h"
#include "game/player/SelfAnimal.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace game {

namespace {

// At a 0.02 s step, for example, this means one distance sample every 0.2 s.
constexpr int kDistanceSampleSteps = 10;

}  // namespace

MoveMgr::~MoveMgr() {
    SceneInstance<MoveMgr>::Release(this);
}

void MoveMgr::OnDestroy() {
    SceneInstance<MoveMgr>::Release(this);
}

void MoveMgr::Init(CharacterMgr* c, AnimatorMgr* anim, SelfAnimal* a) {
    // A later MoveMgr does not replace the one already registered.
    if (Instance() == nullptr) SceneInstance<MoveMgr>::Set(this);
    characterMgr = c;
    animMrg = anim;
    selfAnimal = a;
    mCharacter = c != nullptr ? c->Character() : nullptr;
    mTransform = &GetTransform();
    // Starting point for the walked distance; without it the first sample would measure from the
    // world origin.
    prePosition = mTransform->Position();
}

void MoveMgr::OnMoveStart() {
    // Set before ChangeWaterPS below, which asks IsMoving before it starts the splash.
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
    // The run clip needs forward input: pushing straight sideways (y = 0) during a run shows the
    // walk and stops the smoke.
    if (vec.y > 0.0f && running) {
        if (animMrg != nullptr) animMrg->Run();
    } else {
        if (animMrg != nullptr) animMrg->Walk();
        if (characterMgr != nullptr) characterMgr->StopRunSmoke();
    }
    // Comes after the walk branch and overrides it. Input (0.3, -0.5) calls Walk, then WalkBack,
    // then Turn(0.3).
    if (vec.y < 0.0f) {
        if (animMrg != nullptr) animMrg->WalkBack();
        if (characterMgr != nullptr) characterMgr->StopRunSmoke();
    }
    if (animMrg != nullptr) animMrg->Turn(vec.x);
}

void MoveMgr::OnMoveEnd() {
    isMoving = false;
    // The physics step keeps running after release, so the stored input must be zeroed or the body
    // would go on walking.
    inputVec = glm::vec2(0.0f);
    if (animMrg != nullptr) animMrg->Idle();
    AudioManager::Instance().StopSound(SoundName::move);
    if (characterMgr != nullptr) {
        if (characterMgr->IsRunning()) characterMgr->StopRunSmoke();
        characterMgr->ChangeWaterPS(false);
    }
}

void MoveMgr::FixedUpdateFrame(float fixdt) {
    if (selfAnimal == nullptr || mTransform == nullptr) return;
    // During an action clip: no movement, no fall, no turning, no counting.
    if (selfAnimal->isForceStopMove) return;
    const bool running = characterMgr != nullptr && characterMgr->IsRunning();
    // Backing up uses the walking speed even during a run.
    const float speed = running && inputVec.y >= 0.0f ? selfAnimal->runSpeed : selfAnimal->walkSpeed;
    // The stick scales the step: at speed 6, a 0.02 s step and y = 0.5, the body advances 0.06
    // units. A negative y moves it backwards.
    glm::vec3 d = mTransform->Forward() * fixdt * speed * inputVec.y;
    // The island's edge holds the player: no step goes where no ground lies below.
    if (!GroundAhead(mTransform->Position(), d, SelfAnimal::kGroundLayer)) d.x = d.z = 0.0f;
    // At a 0.02 s step the drop is 20 * 0.02 = 0.4 units, the same every time.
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
        // Multiplying on the right turns the root about its own Y axis. With rotateSpeed 2 and x =
        // 0.5 that is 1 degree per step.
        mTransform->SetLocalRotation(mTransform->LocalRotation() *
                                     glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f)));
    }
    ++calFrameCount;
    // Adds the straight line between two samples, height included, so a curve within ten steps
    // counts slightly short. Steps that returned early above are not counted.
    if (calFrameCount % kDistanceSampleSteps == 0) {
        const glm::vec3 now = mTransform->Position();
        GameData::Instance().moveLength += glm::distance(now, prePosition);
        prePosition = now;
    }
}

}  // namespace game
