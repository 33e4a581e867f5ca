// UiScrollView: drags its `content` (a child rect transform, usually taller or wider than the
// view) inside its own rectangle, the viewport. The content never leaves the view's edges (when
// smaller it sits at the top-left); let go, it glides on and slows down by decelerationRate per
// second; a press stops it. The scroll view is a raycast target over the whole view, so a drag
// that starts on empty space or on a button in the list scrolls (the button's press is dropped).
// Put a UiRectMask on the same object to clip the content to the view (the prefab type does).
// EventSystem::Tick advances the glide.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiElement.h"
#include "engine/ui/UiEvents.h"

namespace engine {

class PrefabFields;
class RectTransform;

class UiScrollView : public UiElement, public IPointerDownHandler, public IDragHandler {
  public:
    DINO_TYPE_NAME(UiScrollView)

    void Build(UiBatch&) const override {}
    void OnTick(float dt) override;

    void OnPointerDown(PointerEventData& event) override;
    void OnBeginDrag(PointerEventData& event) override;
    void OnDrag(PointerEventData& event) override;
    void OnEndDrag(PointerEventData& event) override;

    /// Moves the content by an offset in the view's units, kept inside the edges; the part
    /// that was applied.
    glm::vec2 ScrollBy(glm::vec2 offset);
    /// 0..1 of the way through the content on each axis (x from the left, y from the top).
    glm::vec2 NormalizedPosition() const;
    void SetNormalizedPosition(glm::vec2 position);
    glm::vec2 Velocity() const { return velocity; }
    bool IsDragging() const { return dragging; }

    /// Keys: content (object path of a rect transform), horizontal, vertical, inertia,
    /// decelerationRate, mask (bool, true: adds a RectMask).
    void ReadPrefabFields(PrefabFields& fields);

    WeakRef<RectTransform> content;
    bool horizontal = false;
    bool vertical = true;
    bool inertia = true;
    /// Share of the glide's speed kept after one second.
    float decelerationRate = 0.135f;

  private:
    /// The range the content's position may move by on each axis: [lo, hi] of an offset.
    void Limits(glm::vec2& lo, glm::vec2& hi) const;
    glm::vec2 velocity{0.0f};
    glm::vec2 dragMoved{0.0f};
    bool dragging = false;
};

}  // namespace engine
