#include "game/creatures/states/IdleState.h"

#include "engine/core/Random.h"
#include "engine/physics/RigidBody.h"
#include "engine/world/World.h"
#include "game/creatures/EnemyAnimal.h"
#include "game/creatures/FSM.h"
#include "game/player/AnimatorMgr.h"

namespace game {

void IdleState::EnterState() {
    if (enemyAnimal->rigidBody != nullptr) enemyAnimal->rigidBody->SetVelocityZero();
    // Whole seconds, 6 to 9: the upper bound of an integer draw is excluded.
    idleTime = static_cast<float>(engine::World::Get().GetRandom().Range(6, 10));
    if (enemyAnimal->animMgr != nullptr) enemyAnimal->animMgr->Idle();
}

void IdleState::StateLateUpdate(float deltaTime) {
    idleTime -= deltaTime;
    if (idleTime <= 0.0f) fsm->ChangeState(StateType::Patrol);
}

}  // namespace game
