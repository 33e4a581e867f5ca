/*
 * Picks one heading on entry, then runs along it until the time is up.
 */
#include "game/creatures/states/EscapeState.h"

#include "engine/scene/Transform.h"
#include "game/creatures/EnemyAnimal.h"
#include "game/creatures/states/Steering.h"
#include "game/player/AnimatorMgr.h"

namespace game {

void EscapeState::EnterState() {
    if (enemyAnimal->animMgr != nullptr) enemyAnimal->animMgr->Run();
    escapeTime = enemyAnimal->escapeTime;
    maxV = enemyAnimal->runSpeed;
    engine::Transform& transform = *enemyAnimal->GetTransform();
    // The arguments run from pursuer to creature, so the heading points away; without a target the
    // creature keeps its present facing.
    if (enemyAnimal->attackTarget != nullptr)
        targetRotation = steering::YawToward(enemyAnimal->attackTarget->Position(), transform.Position());
    else
        targetRotation = steering::YawAlong(transform.Forward());
}

void EscapeState::StateFixedUpdate(float deltaTime) {
    // TurnToward caps the factor at 1: a rotateSpeed of 0.4 becomes 1.2 and turns the creature
    // fully in one step.
    steering::Step(enemyAnimal->rigidBody, *enemyAnimal->GetTransform(), maxV, maxV, targetRotation,
                   enemyAnimal->rotateSpeed * kTurnBoost);
    escapeTime -= deltaTime;
    if (escapeTime <= 0.0f) enemyAnimal->WaitForRebornImmediate();
}

}  // namespace game
