/*
 * Asks the host for a number and falls back to a fixed default, logging the reason, when no whole
 * number comes back.
 */
#include "game/core/GameExtension.h"

#include "engine/core/Log.h"
#include "engine/platform/HostActivity.h"
#include "engine/world/World.h"

#include <string>

namespace game {

std::int32_t GameExtension::GetDailyGiftTimes() {
    const engine::HostCallResult result = engine::World::Get().Host().Call("queltGetDailyGiftTimes", {});
    std::int32_t times = 0;
    if (result.AsInt(&times)) return times;
    // A call that succeeded without giving an integer has no error text, so the answer itself is
    // logged.
    const std::string error =
        result.ok ? "the host answered \"" + engine::HostValueText(result.value) + "\", not a whole number"
                  : result.error;
    engine::Log::Error("Quelt-queltGetDailyGiftTimes:" + error);
    return kDefaultDailyGiftTimes;
}

}  // namespace game
