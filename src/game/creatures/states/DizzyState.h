// DizzyState: the stunned creature stands still under the dizzy effect for the tuned dizzyTime,
// then goes back to what it was doing before the stun. A stun during a stun restarts the time
// but keeps the state to return to, so the creature always leaves by time-out.
#pragma once

#include "game/creatures/IState.h"

#include <memory>

namespace game {

class EnemyAnimal;
class GamePSParam;

class DizzyState : public IState<EnemyAnimal> {
  public:
    static constexpr const char* kEffectName = "FX_Dizzy";

    DizzyState() : IState<EnemyAnimal>(StateType::Dizzy) {}

    void EnterState() override;
    void StateLateUpdate(float deltaTime) override;
    void ExitState() override;

    StateType preState = StateType::Idle;
    float dizzyCount = 0.0f;
    float dizzyTime = 0.0f;
    /// The running effect, kept until it is given back; none when not dizzy.
    std::shared_ptr<GamePSParam> dizzyPS;

  private:
    void ReleaseEffect();
};

}  // namespace game
