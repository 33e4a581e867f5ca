#include "game/creatures/states/DizzyState.h"

#include "engine/physics/RigidBody.h"
#include "engine/scene/Transform.h"
#include "game/core/GamePSParam.h"
#include "game/core/GamePSPool.h"
#include "game/creatures/EnemyAnimal.h"
#include "game/data/GameScriptableObj.h"
#include "game/player/AnimatorMgr.h"

namespace game {

void DizzyState::EnterState() {
    // The machine still names the state being left.
    const StateType leaving = enemyAnimal->curStateType;
    // The exit gave the effect back, so a re-stun takes a fresh one and the effect stays on show.
    if (dizzyPS == nullptr && GamePSPool::Instance() != nullptr) {
        dizzyPS = std::make_shared<GamePSParam>(kEffectName, -1.0f, enemyAnimal->PlaceEffectAnchor());
        GamePSPool::Instance()->PlayPS(dizzyPS);
    }
    if (enemyAnimal->rigidBody != nullptr) enemyAnimal->rigidBody->SetVelocityZero();
    if (enemyAnimal->animMgr != nullptr) enemyAnimal->animMgr->IdleImmediate();
    // Returning to Dizzy would never end the stun: a re-stun keeps the state from before the first.
    if (leaving != StateType::Dizzy) preState = leaving;
    dizzyCount = 0.0f;
    dizzyTime = GameScriptableObj::Instance().dizzyTime;
}

void DizzyState::StateLateUpdate(float deltaTime) {
    dizzyCount += deltaTime;
    if (dizzyCount >= dizzyTime) enemyAnimal->ChangeState(preState);
}

void DizzyState::ExitState() {
    ReleaseEffect();
}

void DizzyState::ReleaseEffect() {
    if (dizzyPS == nullptr) return;
    if (GamePSPool::Instance() != nullptr) GamePSPool::Instance()->Recycle(dizzyPS);
    dizzyPS.reset();
}

}  // namespace game
