// UiSlider: a bar showing a value between minValue and maxValue: a background over the whole
// rectangle and a fill from the start edge over the value's share of the inner length (the
// rectangle less `fillInset` on each side), with an optional handle at the fill's end. Either
// part is a sprite (nine-sliced when it has a border) or, without one, a rectangle of its colour.
// A bar only shows by default (the HP bars); `interactable` lets the player set it: a press or
// drag puts the value under the pointer, the arrows along it step it by `keyStep` of the range
// when it has the focus, and onValueChanged tells each change.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/TypeName.h"
#include "engine/ui/UiSelectable.h"
#include "engine/ui/UiSprites.h"

namespace engine {

class PrefabFields;
struct Sprite;

enum class UiSliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class UiSlider : public UiSelectable, public IDragHandler, public IMoveHandler {
  public:
    DINO_TYPE_NAME(UiSlider)

    UiSlider();

    void Build(UiBatch& batch) const override;
    /// The rectangle the fill covers at the current value (zero length at the minimum).
    UiRect FillRect() const;
    /// The value's share of the range, 0..1 (NaN reads as 0).
    float NormalizedValue() const;
    /// Clamps (and rounds with wholeNumbers); onValueChanged runs when it changed and notify is set.
    void SetValue(float v, bool notify = true);

    void OnPointerDown(PointerEventData& event) override;
    void OnDrag(PointerEventData& event) override;
    bool OnMove(MoveDirection direction) override;

    /// Keys: value, minValue, maxValue, wholeNumbers, direction ("LeftToRight", "RightToLeft",
    /// "BottomToTop", "TopToBottom"), background, fill, handle ("Atlas/name"), backgroundColor,
    /// fillColor, handleColor, handleSize [w, h], fillInset, keyStep, and a Button's keys
    /// (interactable is off unless given).
    void ReadPrefabFields(PrefabFields& fields, const UiSpriteResolver& sprites);

    float value = 1.0f;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    UiSliderDirection direction = UiSliderDirection::LeftToRight;
    const Sprite* background = nullptr;
    const Sprite* fill = nullptr;
    const Sprite* handle = nullptr;
    glm::vec4 backgroundColor{0.1f, 0.1f, 0.1f, 0.8f};
    glm::vec4 fillColor{0.85f, 0.15f, 0.1f, 1.0f};
    glm::vec4 handleColor{1.0f};
    /// Zero: no handle.
    glm::vec2 handleSize{0.0f};
    glm::vec2 fillInset{0.0f};
    /// Share of the range one arrow press moves (1 step with wholeNumbers when that is larger).
    float keyStep = 0.1f;
    Event<float> onValueChanged;

  private:
    void SetFromPointer(const PointerEventData& event);
};

}  // namespace engine
