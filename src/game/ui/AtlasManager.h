// AtlasManager: the sprite atlases of the UI. Init loads them (nothing to load yet).
#pragma once

#include "engine/core/TypeName.h"
#include "game/data/SingletonBase.h"

namespace game {

class AtlasManager : public MonoSingletonBase<AtlasManager> {
  public:
    DINO_TYPE_NAME(AtlasManager)

    void Init() override;
};

}  // namespace game
