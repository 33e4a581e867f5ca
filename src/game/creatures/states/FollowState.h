// FollowState: a companion running to its formation slot at run speed. It re-aims at the slot
// every 0.5 s and stands by (Wait) once within the companion's stand-by radius.
#pragma once

#include "game/creatures/EnemyAnimal.h"
#include "game/creatures/IState.h"

#include <glm/gtc/quaternion.hpp>

namespace game {

class FriendAnimal;

class FollowState : public IState<EnemyAnimal> {
  public:
    /// Seconds between two re-aims and arrival checks.
    static constexpr float kCheckPeriod = 0.5f;

    FollowState() : IState<EnemyAnimal>(StateType::Follow) {}

    void EnterState() override;
    void StateFixedUpdate(float deltaTime) override;
    void ExitState() override;

    /// The creature as a companion; taken on the first entry.
    FriendAnimal* friendAnimal = nullptr;
    float checkCount = 0.0f;
    /// Squared stand-by radius.
    float followDis = 0.0f;
    glm::quat targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float maxV = 0.0f;

  private:
    /// Heading toward the slot.
    void Aim();
};

}  // namespace game
