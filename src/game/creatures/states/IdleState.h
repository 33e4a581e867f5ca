// IdleState: the creature stands still for a whole number of seconds (6 to 9), then patrols.
#pragma once

#include "game/creatures/IState.h"
#include "game/creatures/states/Steering.h"

namespace game {

class EnemyAnimal;

class IdleState : public IState<EnemyAnimal> {
  public:
    IdleState() : IState<EnemyAnimal>(StateType::Idle) {}

    void EnterState() override;
    void StateLateUpdate(float deltaTime) override;
    /// Holds the creature where it stood: herd-mates walking by do not shove it along.
    void StateFixedUpdate(float deltaTime) override;

    /// Seconds left before the creature starts patrolling.
    float idleTime = 0.0f;

  private:
    steering::PlaceHold hold;
};

}  // namespace game
