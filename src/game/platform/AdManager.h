// AdManager: the advert placements (revive, coins, health, skin trials, doubled awards). For now
// it holds the revive flag that the game manager and the end screens read.
#pragma once

#include "engine/core/TypeName.h"
#include "game/data/SingletonBase.h"

namespace game {

class AdManager : public MonoSingletonBase<AdManager> {
  public:
    DINO_TYPE_NAME(AdManager)

    /// The player already revived by advert or gift during this run.
    bool hasUseReborn = false;

    void Init() override;
};

}  // namespace game
