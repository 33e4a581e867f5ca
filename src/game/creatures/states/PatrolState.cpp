/*
 * Walks one timed leg along a heading chosen on entry, then looks at the distance from home.
 * Inside the range the creature goes to Idle; outside, it keeps walking home in short legs until a
 * check finds it back.
 */
#include "game/creatures/states/PatrolState.h"

#include "engine/core/Random.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Transform.h"
#include "engine/world/World.h"
#include "game/creatures/EnemyAnimal.h"
#include "game/creatures/FSM.h"
#include "game/creatures/states/Steering.h"
#include "game/player/AnimatorMgr.h"

#include <glm/geometric.hpp>

namespace game {

void PatrolState::EnterState() {
    if (enemyAnimal->animMgr != nullptr) enemyAnimal->animMgr->Walk();
    patrolTime = static_cast<float>(engine::World::Get().GetRandom().Range(3, 5));
    maxV = enemyAnimal->walkSpeed;
    // Called for the heading it sets; the result does not matter on entry.
    CheckPatrolDistance();
}

bool PatrolState::CheckPatrolDistance() {
    const glm::vec3 pos = enemyAnimal->GetTransform()->Position();
    const glm::vec3 home = enemyAnimal->HomePos();
    const glm::vec3 d = home - pos;
    const float range = enemyAnimal->patrolRange;
    // Squares are compared to avoid a root; a creature exactly on the range counts as outside.
    if (glm::dot(d, d) < range * range) {
        // The upper bound is excluded, so the draw is 1 to 4 and the yaw 90, 180, 270 or 360
        // degrees, the last being the same as 0.
        const int quarter = engine::World::Get().GetRandom().Range(1, 5);
        targetRotation = steering::YawRotation(static_cast<float>(quarter) * 90.0f);
        return true;
    }
    targetRotation = steering::YawToward(pos, home);
    return false;
}

void PatrolState::StateFixedUpdate(float deltaTime) {
    steering::Step(enemyAnimal->rigidBody, *enemyAnimal->GetTransform(), maxV, maxV, targetRotation,
                   enemyAnimal->rotateSpeed);
    patrolTime -= deltaTime;
    if (patrolTime <= 0.0f) {
        // The check also sets a new heading, which is what points the extra second toward home.
        if (CheckPatrolDistance())
            fsm->ChangeState(StateType::Idle);
        else
            patrolTime = 1.0f;  // still outside the range: one more second toward home, then look again
    }
}

void PatrolState::ExitState() {
    if (enemyAnimal->rigidBody != nullptr) enemyAnimal->rigidBody->SetVelocityZero();
}

}  // namespace game
