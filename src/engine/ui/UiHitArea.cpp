/*
 * Decides whether a point of the object's frame lies in a circle, a box or a polygon, and loads
 * the choice from prefab fields. The point is first made relative to center, so one offset moves
 * whichever shape is in use. The measurements of the other shapes may hold values too, but they
 * have no effect.
 */
#include "engine/ui/UiHitArea.h"

#include "engine/resources/PrefabFields.h"

#include <cmath>

namespace engine {

bool UiHitArea::Contains(glm::vec2 local) const {
    const glm::vec2 p = local - center;
    switch (shape) {
        case UiHitShape::Circle:
            return p.x * p.x + p.y * p.y <= radius * radius;
        case UiHitShape::Box:
            return std::abs(p.x) <= size.x * 0.5f && std::abs(p.y) <= size.y * 0.5f;
        case UiHitShape::Polygon: {
            // Crossings of a ray to the right; a point on an edge counts as inside.
            bool inside = false;
            // With no points n - 1 wraps round, but the loop is then never entered and nothing is
            // inside.
            const std::size_t n = points.size();
            for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
                const glm::vec2 a = points[i], b = points[j];
                const glm::vec2 ab = b - a, ap = p - a;
                const float cross = ab.x * ap.y - ab.y * ap.x;
                // The cross product grows with the edge's length, so the tolerance is scaled by it
                // to stay a roughly constant distance.
                if (std::abs(cross) <= 1e-4f * (std::abs(ab.x) + std::abs(ab.y)) &&
                    glm::min(a.x, b.x) - 1e-4f <= p.x && p.x <= glm::max(a.x, b.x) + 1e-4f &&
                    glm::min(a.y, b.y) - 1e-4f <= p.y && p.y <= glm::max(a.y, b.y) + 1e-4f)
                    return true;
                // One end counts as above only when strictly so, which makes a ray through a
                // shared corner cross once; it also rules out level edges, so the division is
                // never by zero.
                if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
                    inside = !inside;
            }
            return inside;
        }
    }
    return false;
}

void UiHitArea::ReadPrefabFields(PrefabFields& fields) {
    shape = fields.Enum(
        "shape", shape,
        {{"Circle", UiHitShape::Circle}, {"Box", UiHitShape::Box}, {"Polygon", UiHitShape::Polygon}});
    center = fields.Vec2("center", center);
    radius = fields.Float("radius", radius);
    size = fields.Vec2("size", size);
    if (fields.Has("points")) {
        const std::vector<float> flat = fields.FloatList("points");
        // Only a warning: what pairs there are still replace the old points. Seven numbers give
        // three corners.
        if (flat.size() % 2 != 0 || flat.size() < 6)
            fields.Warn("points", "expected at least three x, y pairs; the last odd number is dropped");
        points.clear();
        for (std::size_t i = 0; i + 1 < flat.size(); i += 2)
            points.push_back({flat[i], flat[i + 1]});
    }
}

}  // namespace engine
