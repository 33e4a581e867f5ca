// WaitState: a companion standing by its formation slot. Every 0.5 s it checks how far the slot
// is and starts following when it is farther than the companion's stand-by radius.
#pragma once

#include "game/creatures/EnemyAnimal.h"
#include "game/creatures/IState.h"
#include "game/creatures/states/Steering.h"

namespace game {

class FriendAnimal;

class WaitState : public IState<EnemyAnimal> {
  public:
    /// Seconds between two distance checks.
    static constexpr float kCheckPeriod = 0.5f;

    WaitState() : IState<EnemyAnimal>(StateType::Wait) {}

    void EnterState() override;
    void StateLateUpdate(float deltaTime) override;
    /// Holds the creature where it stood: herd-mates walking by do not shove it along.
    void StateFixedUpdate(float deltaTime) override;

    /// The creature as a companion; taken on the first entry.
    FriendAnimal* friendAnimal = nullptr;
    float checkCount = 0.0f;
    /// Squared stand-by radius.
    float followDis = 0.0f;

  private:
    steering::PlaceHold hold;
};

}  // namespace game
