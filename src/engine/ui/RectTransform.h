// RectTransform: where a piece of interface sits in its parent's rectangle. Two anchors (0..1 of
// the parent's rectangle) mark a box in the parent; equal anchors are a point, different ones
// stretch with the parent. sizeDelta is what the rectangle adds to the anchor box, pivot the
// point of the rectangle (0..1, y up) that anchoredPosition places relative to the pivot's spot
// in the anchor box. The offsets are the same placement seen as the distances of the rectangle's
// corners from the anchor box's corners. The canvas's layout pass writes the result into the
// object's local position (x, y); the object's rotation and scale still turn and scale it.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiBatch.h"

#include <glm/vec2.hpp>

namespace engine {

class PrefabFields;

class RectTransform : public Component {
  public:
    DINO_TYPE_NAME(RectTransform)

    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    /// The lower-left corner's distance from the anchor box's lower-left corner.
    glm::vec2 OffsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    /// The upper-right corner's distance from the anchor box's upper-right corner.
    glm::vec2 OffsetMax() const { return anchoredPosition + sizeDelta * (glm::vec2(1.0f) - pivot); }
    void SetOffsetMin(glm::vec2 value);
    void SetOffsetMax(glm::vec2 value);
    /// Anchors at the parent's corners and zero offsets: the rectangle is the parent's.
    void Stretch();
    /// Anchors at one point, keeping the given size there.
    void SetAnchor(glm::vec2 anchor, glm::vec2 size);

    /// Where the rectangle falls in a parent rectangle: the pivot's spot (into `pivotAt`) and the
    /// rectangle in the object's own frame, whose origin is the pivot.
    UiRect Place(const UiRect& parent, glm::vec2* pivotAt) const;
    /// The rectangle in the object's own frame from the last layout (origin at the pivot).
    const UiRect& Rect() const { return rect; }
    glm::vec2 Size() const { return rect.Size(); }

    /// Places the object in the parent rectangle: writes its local position (x, y) and Rect().
    void Apply(const UiRect& parent);

    /// Keys: anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta ([x, y] each), offsetMin,
    /// offsetMax (override what anchoredPosition and sizeDelta say), stretch (bool: anchors 0..1,
    /// zero offsets, before the offsets are read).
    void ReadPrefabFields(PrefabFields& fields);

  private:
    UiRect rect{{-50.0f, -50.0f}, {50.0f, 50.0f}};
};

}  // namespace engine
