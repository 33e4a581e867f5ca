#include "game/platform/PlatformSetting.h"

#include "engine/core/Log.h"
#include "engine/platform/HostActivity.h"
#include "engine/world/World.h"

namespace game {

void PlatformSetting::Init() {}

void PlatformSetting::ExitGame() {
    engine::Log::Info("ExitGame");
    const engine::HostCallResult result = engine::World::Get().Host().Call("OnExitGame", {});
    // No host around the game (the desktop or a test): nothing decides to leave.
    if (!result.ok) engine::Log::Info("HOST: OnExitGame not answered: " + result.error);
}

}  // namespace game
