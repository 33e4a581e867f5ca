// EscapeState: the creature runs straight away from its pursuer for escapeTime seconds, then
// vanishes until it respawns.
#pragma once

#include "game/creatures/IState.h"

#include <glm/gtc/quaternion.hpp>

namespace game {

class EnemyAnimal;

class EscapeState : public IState<EnemyAnimal> {
  public:
    /// Fleeing turns this many times faster than the creature's usual turn.
    static constexpr float kTurnBoost = 3.0f;

    EscapeState() : IState<EnemyAnimal>(StateType::Escape) {}

    void EnterState() override;
    void StateFixedUpdate(float deltaTime) override;

    float escapeTime = 0.0f;
    float maxV = 0.0f;
    /// Fixed for the whole flight.
    glm::quat targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace game
