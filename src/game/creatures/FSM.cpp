/*
 * Logs one info line per refused FSM request; the template then returns false with its registered
 * and running states unchanged.
 */
#include "game/creatures/FSM.h"

#include "engine/core/Log.h"

namespace game::fsm_log {

void DuplicateRegistration(StateType type) {
    engine::Log::Info("已经有" + StateTypeName(type) + "了，不可以重复注册");
}

// RemoveState tests for this before its lookup, so erasing cannot leave curState dangling.
void RemoveCurrent(StateType type) {
    engine::Log::Info(StateTypeName(type) + "是当前状态,移除失败。");
}

void RemoveUnregistered(StateType type) {
    engine::Log::Info(StateTypeName(type) + "还没有注册，移除失败。");
}

void ChangeToUnregistered(StateType type) {
    engine::Log::Info(StateTypeName(type) + "还没有被注册进状态机");
}

}  // namespace game::fsm_log
