// PatrolState: the creature walks in legs of 3 or 4 seconds along one of the four world headings
// while it is near its spawn point; outside patrolRange it turns home and walks back in 1 s legs.
#pragma once

#include "game/creatures/IState.h"

#include <glm/gtc/quaternion.hpp>

namespace game {

class EnemyAnimal;

class PatrolState : public IState<EnemyAnimal> {
  public:
    PatrolState() : IState<EnemyAnimal>(StateType::Patrol) {}

    void EnterState() override;
    void StateFixedUpdate(float deltaTime) override;
    void ExitState() override;

    /// Picks the next heading: a random quarter turn inside patrolRange of the spawn point (true),
    /// else toward the spawn point (false).
    bool CheckPatrolDistance();

    float patrolTime = 0.0f;
    glm::quat targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float maxV = 0.0f;
};

}  // namespace game
