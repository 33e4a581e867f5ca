// Base of every creature state. A state belongs to one machine, which sets its links on registration.
#pragma once

#include "game/creatures/StateType.h"

namespace game {

template <typename Owner>
class FSM;

/// One behaviour of a creature; the base versions of the hooks do nothing.
template <typename Owner>
class IState {
  public:
    explicit IState(StateType type) : stateType(type) {}
    virtual ~IState() = default;
    IState(const IState&) = delete;
    IState& operator=(const IState&) = delete;

    /// Runs when the state becomes current (the machine still names the state being left).
    virtual void EnterState() {}
    /// Each frame.
    virtual void StateUpdate(float /*deltaTime*/) {}
    /// After each frame.
    virtual void StateLateUpdate(float /*deltaTime*/) {}
    /// Each physics step; the time is the fixed step.
    virtual void StateFixedUpdate(float /*deltaTime*/) {}
    /// Runs when the state stops being current.
    virtual void ExitState() {}
    /// Hook for a state with a timed control.
    virtual void SetControlTime(float /*controlTime*/) {}

    /// The creature whose body the state moves; set on registration.
    Owner* enemyAnimal = nullptr;
    /// The machine the state is registered in; set on registration.
    FSM<Owner>* fsm = nullptr;
    /// The key the state registers under; fixed by the concrete state.
    StateType stateType;
};

}  // namespace game
