#include "game/creatures/states/AttackState.h"

#include "game/creatures/EnemyAnimal.h"
#include "game/player/AnimatorMgr.h"

namespace game {

void AttackState::EnterState() {
    if (enemyAnimal->animMgr != nullptr) enemyAnimal->animMgr->Idle();
    // Full at entry: the first strike comes on the first tick.
    attackCountTime = enemyAnimal->attackSpeed;
}

void AttackState::StateLateUpdate(float deltaTime) {
    attackCountTime += deltaTime;
    if (attackCountTime >= enemyAnimal->attackSpeed) {
        attackCountTime = 0.0f;
        enemyAnimal->DoAttackAction();
    }
}

}  // namespace game
