// StartSceneManager: the start scene's one job — bring up the host message receiver, then load
// the game scene "Game".
#pragma once

#include "engine/core/TypeName.h"
#include "engine/scene/Component.h"

#include <string_view>

namespace game {

class StartSceneManager : public engine::Component {
  public:
    DINO_TYPE_NAME(StartSceneManager)

    static constexpr std::string_view kGameSceneName = "Game";

  protected:
    void Start() override;
};

}  // namespace game
