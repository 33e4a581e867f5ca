// PlatformSetting: the receiver of the host's configuration messages (channel, language, gift switches). Init
// reads nothing yet.
#pragma once

#include "engine/core/TypeName.h"
#include "game/data/SingletonBase.h"

namespace game {

class PlatformSetting : public MonoSingletonBase<PlatformSetting> {
  public:
    DINO_TYPE_NAME(PlatformSetting)

    void Init() override;

    /// The back key: hands the decision to leave to the host ("OnExitGame").
    void ExitGame();
};

}  // namespace game
