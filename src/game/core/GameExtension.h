// GameExtension: queries of the host platform made on behalf of the advert bridge.
#pragma once

#include <cstdint>

namespace game {

class GameExtension {
  public:
    GameExtension() = delete;

    /// Fallback when the host cannot tell the number of daily gifts.
    static constexpr std::int32_t kDefaultDailyGiftTimes = 20;

    /// The number of daily gifts the host platform allows; kDefaultDailyGiftTimes (with an error
    /// line) when the host call fails or answers something other than a whole number.
    static std::int32_t GetDailyGiftTimes();
};

}  // namespace game
