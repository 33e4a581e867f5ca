// The creature state machine: holds a creature's states by kind, runs exactly one of them and
// forwards the frame, physics-step and after-frame ticks to it. Generic over the owning creature,
// which only needs a writable `curStateType`.
#pragma once

#include "game/creatures/IState.h"
#include "game/creatures/StateType.h"

#include <concepts>
#include <map>
#include <memory>
#include <utility>

namespace game {

/// A creature that can own a state machine: the machine writes the running state's kind into it.
template <typename Owner>
concept StateMachineOwner = requires(Owner& owner, StateType type) {
    owner.curStateType = type;
};

namespace fsm_log {
// The refusal lines; kept out of the template so every machine writes the same text.
void DuplicateRegistration(StateType type);
void RemoveCurrent(StateType type);
void RemoveUnregistered(StateType type);
void ChangeToUnregistered(StateType type);
}  // namespace fsm_log

template <typename Owner>
class FSM {
  public:
    using State = IState<Owner>;

    explicit FSM(Owner* owner) : enemyAnimal(owner) {
        static_assert(StateMachineOwner<Owner>, "the owner needs a writable curStateType");
    }
    FSM(const FSM&) = delete;
    FSM& operator=(const FSM&) = delete;

    /// Takes the state under its kind; a second state of a kind is refused (logged) and dropped.
    bool RegisterState(std::unique_ptr<State> state) {
        if (!state) return false;
        StateType type = state->stateType;
        if (stateDict.contains(type)) {
            fsm_log::DuplicateRegistration(type);
            return false;
        }
        state->fsm = this;
        state->enemyAnimal = enemyAnimal;
        stateDict.emplace(type, std::move(state));
        return true;
    }

    /// Drops the state of a kind; refused (logged) for the running state and for an absent kind.
    bool RemoveState(StateType stateType) {
        if (curState != nullptr && curState->stateType == stateType) {
            fsm_log::RemoveCurrent(stateType);
            return false;
        }
        auto it = stateDict.find(stateType);
        if (it == stateDict.end()) {
            fsm_log::RemoveUnregistered(stateType);
            return false;
        }
        stateDict.erase(it);
        return true;
    }

    /// Exits the running state and enters the one of the given kind, even when it is the running
    /// one (which restarts it). An absent kind is logged and the running state carries on.
    bool ChangeState(StateType stateType) {
        auto it = stateDict.find(stateType);
        if (it == stateDict.end()) {
            fsm_log::ChangeToUnregistered(stateType);
            return false;
        }
        State* next = it->second.get();
        if (curState != nullptr) curState->ExitState();
        // The new state enters while the machine and the owner still name the state being left.
        next->EnterState();
        curState = next;
        if (enemyAnimal != nullptr) enemyAnimal->curStateType = next->stateType;
        return true;
    }

    void Update(float deltaTime) {
        if (curState != nullptr) curState->StateUpdate(deltaTime);
    }
    void LateUpdate(float deltaTime) {
        if (curState != nullptr) curState->StateLateUpdate(deltaTime);
    }
    void FixedUpdate(float deltaTime) {
        if (curState != nullptr) curState->StateFixedUpdate(deltaTime);
    }

    /// The running state; none only before the first successful change.
    State* CurState() const { return curState; }
    /// The registered state of a kind, or none.
    State* GetState(StateType stateType) const {
        auto it = stateDict.find(stateType);
        return it == stateDict.end() ? nullptr : it->second.get();
    }
    bool HasState(StateType stateType) const { return stateDict.contains(stateType); }
    Owner* GetOwner() const { return enemyAnimal; }

  private:
    std::map<StateType, std::unique_ptr<State>> stateDict;
    State* curState = nullptr;
    Owner* enemyAnimal;
};

}  // namespace game
