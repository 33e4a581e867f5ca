// PopUpManager: the floating pop-up tips. Init takes the item pool (no tips yet).
#pragma once

#include "engine/core/TypeName.h"
#include "game/data/SingletonBase.h"

namespace game {

class PopUpManager : public MonoSingletonBase<PopUpManager> {
  public:
    DINO_TYPE_NAME(PopUpManager)

    void Init() override;
};

}  // namespace game
