/*
 * Drives the pursuit from three flags that are refreshed only at the periodic reach check. Between
 * checks each physics step moves and turns the body by the last answers, so a reaction can lag by
 * up to one period.
 */
#include "game/creatures/states/ChaseState.h"

#include "engine/physics/RigidBody.h"
#include "engine/scene/Transform.h"
#include "game/creatures/EnemyAnimal.h"
#include "game/creatures/states/Steering.h"
#include "game/player/AnimatorMgr.h"

namespace game {

void ChaseState::EnterState() {
    if (enemyAnimal->animMgr != nullptr) enemyAnimal->animMgr->Walk();
    checkAttackRangeCountTime = 0.0f;
    // A chase runs at walking speed.
    maxV = enemyAnimal->walkSpeed;
}

void ChaseState::StateFixedUpdate(float deltaTime) {
    EnemyAnimal& animal = *enemyAnimal;
    engine::Transform& transform = *animal.GetTransform();
    // In reach the creature stops walking, unless it is too close.
    if (animal.rigidBody != nullptr && (!disEnough || tooClose)) {
        // A negative speed backs away without turning round, and the ground test in MoveToward
        // then looks behind the creature.
        const float speed = tooClose ? -animal.walkSpeed : animal.walkSpeed;
        steering::MoveToward(*animal.rigidBody, transform, transform.Forward() * speed, maxV);
    }
    if (!angleEnough && animal.attackTarget != nullptr) {
        targetRotation = steering::YawToward(transform.Position(), animal.attackTarget->Position());
        steering::TurnToward(transform, targetRotation, animal.rotateSpeed);
    }
    if (animal.rigidBody != nullptr) steering::ApplyExtraGravity(*animal.rigidBody);

    checkAttackRangeCountTime += deltaTime;
    if (checkAttackRangeCountTime >= kCheckPeriod) {
        checkAttackRangeCountTime = 0.0f;
        animal.CheckAttackTargetDistanceDetail(disEnough, angleEnough, tooClose);
        animal.CheckChaseDistance();
    }
}

void ChaseState::ExitState() {
    // Drops the chase velocity so that the body does not slide on into the next state.
    if (enemyAnimal->rigidBody != nullptr) enemyAnimal->rigidBody->SetVelocityZero();
}

}  // namespace game
