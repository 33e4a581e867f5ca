/*
 * Panels and pages are shown or hidden purely by their object's active flag, so showing and
 * resuming are identical here.
 */
#include "game/ui/BasePanel.h"

#include "engine/scene/GameObject.h"

namespace game {

void BasePanel::Show() {
    Owner().SetActive(true);
}

void BasePanel::Hide() {
    Owner().SetActive(false);
}

void BasePanel::OnResume() {
    Owner().SetActive(true);
}

void BasePage::Show() {
    Owner().SetActive(true);
}

void BasePage::Hide() {
    Owner().SetActive(false);
}

}  // namespace game
