/*
 * Draws a value as a partly filled bar and turns pointer positions and arrow moves back into a
 * value. Drawing runs from NormalizedValue through FillRect to Build, which also places the handle
 * at the fill's moving end. Input runs through SetFromPointer or OnMove into SetValue, the one
 * place that raises onValueChanged. FillRect and SetFromPointer must measure the same inset
 * rectangle, or the fill would not end under the pointer.
 */
#include "engine/ui/UiSlider.h"

#include "engine/resources/PrefabFields.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/SpriteAtlas.h"

#include <algorithm>
#include <cmath>

namespace engine {

UiSlider::UiSlider() {
    // A new slider is a plain display that takes no touches; ReadPrefabFields can turn both flags
    // back on.
    interactable = false;
    raycastTarget = false;
    transition = UiTransition::None;
}

float UiSlider::NormalizedValue() const {
    const float range = maxValue - minValue;
    // An empty or reversed range has no share to work out, so the bar is full or empty: with both
    // limits at 5, a value of 5 gives 1 and 4 gives 0.
    if (!(range > 0.0f)) return value >= maxValue ? 1.0f : 0.0f;
    const float v = (value - minValue) / range;
    // NaN reads as empty.
    return v > 0.0f ? std::min(v, 1.0f) : 0.0f;
}

// Only the end away from the start edge moves. With an inner width of 200 and a share of 0.25,
// LeftToRight puts max.x 50 past min.x, and RightToLeft puts min.x 50 before max.x.
UiRect UiSlider::FillRect() const {
    UiRect inner = Rect();
    inner.min += fillInset;
    inner.max -= fillInset;
    const float v = NormalizedValue();
    const glm::vec2 size = inner.max - inner.min;
    switch (direction) {
        case UiSliderDirection::LeftToRight:
            inner.max.x = inner.min.x + size.x * v;
            break;
        case UiSliderDirection::RightToLeft:
            inner.min.x = inner.max.x - size.x * v;
            break;
        case UiSliderDirection::BottomToTop:
            inner.max.y = inner.min.y + size.y * v;
            break;
        case UiSliderDirection::TopToBottom:
            inner.min.y = inner.max.y - size.y * v;
            break;
    }
    return inner;
}

void UiSlider::Build(UiBatch& batch) const {
    const glm::vec4 look = DrawColor();
    const glm::vec4 bg = backgroundColor * look;
    if (background != nullptr) {
        batch.AddSprite(*background, Rect(), bg);
    } else {
        batch.AddRect(Rect(), bg);
    }
    const UiRect part = FillRect();
    const glm::vec4 fg = fillColor * look;
    if (fill != nullptr) {
        batch.AddSprite(*fill, part, fg);
    } else {
        batch.AddRect(part, fg);
    }
    if (handleSize.x > 0.0f && handleSize.y > 0.0f) {
        // Starts at the fill's centre and replaces only the coordinate along the bar, so the
        // handle stays centred across it.
        glm::vec2 at = (part.min + part.max) * 0.5f;
        switch (direction) {
            case UiSliderDirection::LeftToRight:
                at.x = part.max.x;
                break;
            case UiSliderDirection::RightToLeft:
                at.x = part.min.x;
                break;
            case UiSliderDirection::BottomToTop:
                at.y = part.max.y;
                break;
            case UiSliderDirection::TopToBottom:
                at.y = part.min.y;
                break;
        }
        const UiRect knob{at - handleSize * 0.5f, at + handleSize * 0.5f};
        if (handle != nullptr) {
            batch.AddSprite(*handle, knob, handleColor * look);
        } else {
            batch.AddRect(knob, handleColor * look);
        }
    }
}

void UiSlider::SetValue(float v, bool notify) {
    if (std::isnan(v)) return;
    // Sorting the limits first keeps std::clamp defined when minValue is above maxValue.
    v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (wholeNumbers) v = std::round(v);
    // An unchanged value ends here, so a drag that stays on the same step raises no event.
    if (v == value) return;
    value = v;
    if (notify) onValueChanged.Invoke(value);
}

void UiSlider::SetFromPointer(const PointerEventData& event) {
    if (!IsInteractable() || event.system == nullptr) return;
    const std::optional<glm::vec2> local = event.system->ScreenToLocal(Owner(), event.position);
    if (!local) return;
    UiRect inner = Rect();
    inner.min += fillInset;
    inner.max -= fillInset;
    // The lower bound keeps the division finite when the insets use up the whole rectangle.
    const glm::vec2 size = glm::max(inner.max - inner.min, glm::vec2(1e-6f));
    const glm::vec2 t = (*local - inner.min) / size;
    float share = 0.0f;
    switch (direction) {
        case UiSliderDirection::LeftToRight:
            share = t.x;
            break;
        case UiSliderDirection::RightToLeft:
            share = 1.0f - t.x;
            break;
        case UiSliderDirection::BottomToTop:
            share = t.y;
            break;
        case UiSliderDirection::TopToBottom:
            share = 1.0f - t.y;
            break;
    }
    // A pointer past either end gives that end's limit. With RightToLeft and t.x at 0.25 the share
    // is 0.75, so a range of 0 to 10 gives 7.5, or 8 with wholeNumbers.
    SetValue(minValue + std::clamp(share, 0.0f, 1.0f) * (maxValue - minValue));
}

void UiSlider::OnPointerDown(PointerEventData& event) {
    // The base call counts the press, which the Pressed state depends on.
    UiSelectable::OnPointerDown(event);
    SetFromPointer(event);
}

void UiSlider::OnDrag(PointerEventData& event) {
    SetFromPointer(event);
}

// Returns true for an arrow along the bar even when the value is already at its limit, and false
// for an arrow across it.
bool UiSlider::OnMove(MoveDirection move) {
    if (!IsInteractable()) return false;
    const bool horizontal =
        direction == UiSliderDirection::LeftToRight || direction == UiSliderDirection::RightToLeft;
    float sign = 0.0f;
    if (horizontal && (move == MoveDirection::Left || move == MoveDirection::Right))
        sign = move == MoveDirection::Right ? 1.0f : -1.0f;
    if (!horizontal && (move == MoveDirection::Up || move == MoveDirection::Down))
        sign = move == MoveDirection::Up ? 1.0f : -1.0f;
    if (sign == 0.0f) return false;
    // The reversed directions flip the sign so that the fill's end moves the way the arrow points.
    if (direction == UiSliderDirection::RightToLeft || direction == UiSliderDirection::TopToBottom)
        sign = -sign;
    float step = keyStep * (maxValue - minValue);
    // With keyStep 0.1 and a range of 0 to 3 the step is 0.3, which rounds to 0; the minimum of 1
    // keeps the arrow working.
    if (wholeNumbers) step = std::max(1.0f, std::round(step));
    SetValue(value + sign * step);
    return true;
}

void UiSlider::ReadPrefabFields(PrefabFields& fields, const UiSpriteResolver& sprites) {
    ReadSelectableFields(fields, sprites);
    // Must follow ReadSelectableFields, which sets interactable: without a key of its own, the
    // raycast flag follows it.
    if (!fields.Has("raycastTarget")) raycastTarget = interactable;
    minValue = fields.Float("minValue", minValue);
    maxValue = fields.Float("maxValue", maxValue);
    wholeNumbers = fields.Bool("wholeNumbers", wholeNumbers);
    // Written directly instead of through SetValue, so loading raises no event; NormalizedValue
    // still limits what is drawn.
    value = fields.Float("value", value);
    direction = fields.Enum("direction", direction,
                            {{"LeftToRight", UiSliderDirection::LeftToRight},
                             {"RightToLeft", UiSliderDirection::RightToLeft},
                             {"BottomToTop", UiSliderDirection::BottomToTop},
                             {"TopToBottom", UiSliderDirection::TopToBottom}});
    if (fields.Has("background")) background = ReadSpriteField(fields, "background", sprites);
    if (fields.Has("fill")) fill = ReadSpriteField(fields, "fill", sprites);
    if (fields.Has("handle")) handle = ReadSpriteField(fields, "handle", sprites);
    backgroundColor = fields.Color("backgroundColor", backgroundColor);
    fillColor = fields.Color("fillColor", fillColor);
    handleColor = fields.Color("handleColor", handleColor);
    handleSize = fields.Vec2("handleSize", handleSize);
    fillInset = fields.Vec2("fillInset", fillInset);
    keyStep = fields.Float("keyStep", keyStep);
}

}  // namespace engine
