/*
 * Looks up the object's hit area on enable unless one is already set; without one, no point counts
 * as a hit.
 */
#include "game/ui/CustomButtonArea.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/UiHitArea.h"

namespace game {

void CustomButtonArea::OnEnable() {
    if (collider2d == nullptr) collider2d = Owner().GetComponent<engine::UiHitArea>();
}

bool CustomButtonArea::IsRaycastLocationValid(glm::vec2 point) const {
    return collider2d != nullptr && collider2d->Contains(point);
}

}  // namespace game
