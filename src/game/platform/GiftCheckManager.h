// GiftCheckManager: the checks that pop up gift offers during play. Init starts none yet.
#pragma once

#include "engine/core/TypeName.h"
#include "game/data/SingletonBase.h"

namespace game {

class GiftCheckManager : public MonoSingletonBase<GiftCheckManager> {
  public:
    DINO_TYPE_NAME(GiftCheckManager)

    void Init() override;
};

}  // namespace game
