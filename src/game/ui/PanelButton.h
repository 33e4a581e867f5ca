// PanelButton: a layout's way to move between panels without code — the button on its object
// shows a panel through the panel manager, or closes the front one.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/resources/PrefabFields.h"
#include "engine/scene/Component.h"
#include "game/data/GameEnums.h"

namespace game {

class PanelButton : public engine::Component {
  public:
    DINO_TYPE_NAME(PanelButton)

    /// The panel to show; None closes the front panel.
    PanelType show = PanelType::None;

    void Press();

    /// Prefab keys: "show" (a PanelType name; absent: the button closes the front panel).
    void ReadPrefabFields(engine::PrefabFields& fields);

  protected:
    void Start() override;
};

}  // namespace game
