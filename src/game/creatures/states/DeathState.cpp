/*
 * Stops the body, plays the death animation and counts the tuned time down to the respawn wait.
 */
#include "game/creatures/states/DeathState.h"

#include "engine/physics/RigidBody.h"
#include "game/creatures/EnemyAnimal.h"
#include "game/data/GameScriptableObj.h"
#include "game/player/AnimatorMgr.h"

namespace game {

void DeathState::EnterState() {
    if (enemyAnimal->rigidBody != nullptr) enemyAnimal->rigidBody->SetVelocityZero();
    if (enemyAnimal->animMgr != nullptr) enemyAnimal->animMgr->Die();
    deathTime = GameScriptableObj::Instance().deathTime;
}

void DeathState::StateLateUpdate(float deltaTime) {
    // While the respawn wait is on, the countdown stands still and WaitForReborn is not called
    // again from here.
    if (enemyAnimal->isWaitForReborn) return;
    deathTime -= deltaTime;
    if (deathTime <= 0.0f) enemyAnimal->WaitForReborn();
}

}  // namespace game
