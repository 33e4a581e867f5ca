/*
 * Turns anchors, pivot, offset and size delta into a rectangle and a local position. The setters,
 * Stretch and SetAnchor edit only those placement fields; Place computes from them without
 * changing the object, and Apply stores the result in rect and the Transform. An edit therefore
 * reaches Rect() only at the next Apply.
 */
#include "engine/ui/RectTransform.h"

#include "engine/resources/PrefabFields.h"
#include "engine/scene/Transform.h"

namespace engine {

void RectTransform::SetOffsetMin(glm::vec2 value) {
    // Read before sizeDelta changes, because OffsetMax() derives from it; the opposite corner thus
    // stays put. With offsetMax 50, pivot 0.5 and value -30, sizeDelta becomes 80 and
    // anchoredPosition 10.
    const glm::vec2 offsetMax = OffsetMax();
    sizeDelta = offsetMax - value;
    anchoredPosition = value + sizeDelta * pivot;
}

void RectTransform::SetOffsetMax(glm::vec2 value) {
    const glm::vec2 offsetMin = OffsetMin();
    sizeDelta = value - offsetMin;
    anchoredPosition = offsetMin + sizeDelta * pivot;
}

void RectTransform::Stretch() {
    anchorMin = glm::vec2(0.0f);
    anchorMax = glm::vec2(1.0f);
    anchoredPosition = glm::vec2(0.0f);
    sizeDelta = glm::vec2(0.0f);
}

void RectTransform::SetAnchor(glm::vec2 anchor, glm::vec2 size) {
    anchorMin = anchorMax = anchor;
    sizeDelta = size;
}

UiRect RectTransform::Place(const UiRect& parent, glm::vec2* pivotAt) const {
    const glm::vec2 parentSize = parent.Size();
    const glm::vec2 boxMin = parent.min + anchorMin * parentSize;
    const glm::vec2 boxMax = parent.min + anchorMax * parentSize;
    const glm::vec2 size = (boxMax - boxMin) + sizeDelta;
    if (pivotAt != nullptr) *pivotAt = boxMin + (boxMax - boxMin) * pivot + anchoredPosition;
    return {-pivot * size, (glm::vec2(1.0f) - pivot) * size};
}

void RectTransform::Apply(const UiRect& parent) {
    glm::vec2 at{0.0f};
    rect = Place(parent, &at);
    Transform& t = GetTransform();
    const glm::vec3 p = t.LocalPosition();
    // Skips the write when x and y are unchanged; z is never touched by layout.
    if (p.x != at.x || p.y != at.y) t.SetLocalPosition({at, p.z});
}

void RectTransform::ReadPrefabFields(PrefabFields& fields) {
    // Comes first so that explicit keys below override the stretched values.
    if (fields.Bool("stretch", false)) Stretch();
    anchorMin = fields.Vec2("anchorMin", anchorMin);
    anchorMax = fields.Vec2("anchorMax", anchorMax);
    pivot = fields.Vec2("pivot", pivot);
    anchoredPosition = fields.Vec2("anchoredPosition", anchoredPosition);
    sizeDelta = fields.Vec2("sizeDelta", sizeDelta);
    if (fields.Has("offsetMin")) SetOffsetMin(fields.Vec2("offsetMin", OffsetMin()));
    if (fields.Has("offsetMax")) SetOffsetMax(fields.Vec2("offsetMax", OffsetMax()));
}

}  // namespace engine
