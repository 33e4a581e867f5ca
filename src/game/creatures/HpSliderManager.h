// HpSliderManager: the head HP bars over the creatures. Init takes the item pool (no bars yet).
#pragma once

#include "engine/core/TypeName.h"
#include "game/data/SingletonBase.h"

namespace game {

class HpSliderManager : public MonoSingletonBase<HpSliderManager> {
  public:
    DINO_TYPE_NAME(HpSliderManager)

    void Init() override;
};

}  // namespace game
