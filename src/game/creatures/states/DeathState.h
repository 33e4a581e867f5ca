// DeathState: the corpse lies for the tuned deathTime, then starts sinking (unless it is sinking
// already because it was eaten).
#pragma once

#include "game/creatures/IState.h"

namespace game {

class EnemyAnimal;

class DeathState : public IState<EnemyAnimal> {
  public:
    DeathState() : IState<EnemyAnimal>(StateType::Death) {}

    void EnterState() override;
    void StateLateUpdate(float deltaTime) override;

    float deathTime = 0.0f;
};

}  // namespace game
