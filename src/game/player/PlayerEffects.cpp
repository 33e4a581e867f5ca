#include "game/player/PlayerEffects.h"

#include "game/core/GamePSParam.h"
#include "game/core/GamePSPool.h"

#include <string>

namespace game {

void PlayerEffects::Play(std::string_view name, float recycleTime, engine::GameObject* parent) {
    Instance().Played.Invoke(name, recycleTime);
    if (GamePSPool::Instance != nullptr)
        GamePSPool::Instance->PlayPS(GamePSParam(std::string(name), recycleTime, parent));
}

bool PlayerEffects::TryRecycle(std::string_view name) {
    return GamePSPool::Instance != nullptr && GamePSPool::Instance->TryRecycle(name);
}

}  // namespace game
