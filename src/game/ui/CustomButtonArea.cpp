#include "game/ui/CustomButtonArea.h"

#include "engine/resources/PrefabFields.h"
#include "engine/scene/GameObject.h"

#include <glm/geometric.hpp>

namespace game {

void UiCollider2D::ReadPrefabFields(engine::PrefabFields& fields) {
    points.clear();
    if (const engine::PrefabJson* list = fields.Json("points"); list != nullptr && list->is_array()) {
        for (const auto& p : *list) {
            if (p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number()) {
                points.emplace_back(p[0].get<float>(), p[1].get<float>());
            } else {
                fields.Warn("points", "an entry is not [x, y]; left out");
            }
        }
    }
    center = fields.Vec2("center", center);
    radius = fields.Float("radius", radius);
}

bool UiCollider2D::OverlapPoint(glm::vec2 point) const {
    if (points.size() < 3) return glm::distance(point, center) <= radius;
    // Crossing test; a point on an edge counts as inside.
    bool inside = false;
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const glm::vec2 a = points[i];
        const glm::vec2 b = points[j];
        const glm::vec2 ab = b - a;
        const glm::vec2 ap = point - a;
        const float cross = ab.x * ap.y - ab.y * ap.x;
        const float along = glm::dot(ap, ab);
        if (cross == 0.0f && along >= 0.0f && along <= glm::dot(ab, ab)) return true;
        if ((a.y > point.y) != (b.y > point.y) && point.x < (b.x - a.x) * (point.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

void CustomButtonArea::OnEnable() {
    if (collider2d == nullptr) collider2d = Owner().GetComponent<UiCollider2D>();
}

bool CustomButtonArea::IsRaycastLocationValid(glm::vec2 screenPoint) const {
    return collider2d != nullptr && collider2d->OverlapPoint(screenPoint);
}

}  // namespace game
