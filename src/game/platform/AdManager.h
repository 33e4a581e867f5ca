// AdManager: the advert placements (revive, coins, health, skin trials, doubled awards). The game
// asks by placement whether an advert can be offered and requests one with an optional answer
// callback (true: watched), through the host bridge TamoSdkUtil under the placement's name. A
// request the host cannot take is answered "not watched" at once, so a caller that paused the game
// for it always resumes. It also holds the revive flag that the game manager and the end screens
// read.
#pragma once

#include "engine/core/TypeName.h"
#include "game/data/GameEnums.h"
#include "game/data/SingletonBase.h"

#include <functional>

namespace game {

class AdManager : public MonoSingletonBase<AdManager> {
  public:
    DINO_TYPE_NAME(AdManager)

    /// Coins of one gift-package advert.
    static constexpr int giftPackageCoin = 2500;

    /// The player already revived by advert or gift during this run.
    bool hasUseReborn = false;

    void Init() override;

    /// Whether the placement can be offered now.
    bool IsEanble(AdType adType);
    /// Requests an advert; the callback (if any) learns whether it counts as watched.
    void PlayerAD(AdType adType, std::function<void(bool)> callback = {});
};

}  // namespace game
