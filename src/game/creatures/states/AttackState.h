// AttackState: the creature stands and strikes at once, then every attackSpeed seconds, for as
// long as its target stays in reach and in front of it.
#pragma once

#include "game/creatures/IState.h"

namespace game {

class EnemyAnimal;

class AttackState : public IState<EnemyAnimal> {
  public:
    AttackState() : IState<EnemyAnimal>(StateType::Attack) {}

    void EnterState() override;
    void StateLateUpdate(float deltaTime) override;

    float attackCountTime = 0.0f;
};

}  // namespace game
