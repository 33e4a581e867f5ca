/*
 * Turns the panel name from the layout into a PanelType once, then on each press passes it to
 * UIManager, with None meaning close.
 */
#include "game/ui/PanelButton.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/UiButton.h"
#include "game/ui/UIManager.h"

#include <string>

namespace game {

void PanelButton::ReadPrefabFields(engine::PrefabFields& fields) {
    const std::string name = fields.String("show", "");
    // An empty name returns without a warning and an unknown one warns; both leave show unchanged.
    if (name.empty()) return;
    if (std::optional<PanelType> type = EnumFromName<PanelType>(name)) {
        show = *type;
    } else {
        fields.Warn("show", "is not a panel type; the button closes the front panel");
    }
}

void PanelButton::Start() {
    if (auto* button = Owner().GetComponent<engine::UiButton>())
        button->onClick.Subscribe([this] { Press(); });
}

void PanelButton::Press() {
    UIManager& ui = UIManager::Instance();
    if (show == PanelType::None) {
        ui.HidePanel();
    } else {
        ui.ShowPanel(show);
    }
}

}  // namespace game
