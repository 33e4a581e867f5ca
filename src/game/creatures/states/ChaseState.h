// ChaseState: the creature walks toward its target, turning to face it, and checks every 0.5 s
// whether it can strike (then Attack) or has been led too far from home (then Patrol). A target
// that is too close makes it back away.
#pragma once

#include "game/creatures/IState.h"

#include <glm/gtc/quaternion.hpp>

namespace game {

class EnemyAnimal;

class ChaseState : public IState<EnemyAnimal> {
  public:
    /// Seconds between two reach checks.
    static constexpr float kCheckPeriod = 0.5f;

    ChaseState() : IState<EnemyAnimal>(StateType::Chase) {}

    void EnterState() override;
    void StateFixedUpdate(float deltaTime) override;
    void ExitState() override;

    float checkAttackRangeCountTime = 0.0f;
    glm::quat targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float maxV = 0.0f;
    // Results of the last reach check; kept across entries.
    bool disEnough = false;
    bool angleEnough = false;
    bool tooClose = false;
};

}  // namespace game
