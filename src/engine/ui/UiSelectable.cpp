/*
 * Counts the presses on a control and turns that count, the focus and interactability into one
 * state, which OnLayout writes onto the target image. The pointer handlers only move presses
 * between pressedInside and pressedOutside and never touch the image, so a new look appears at the
 * next OnLayout. A button's click and submit both end in Press, which checks interactability
 * itself.
 */
#include "engine/ui/UiSelectable.h"

#include "engine/resources/PrefabFields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"

namespace engine {

// The order of the tests is the priority: a control that is not interactable shows Disabled even
// while held, and a held one shows Pressed even when focused.
UiSelectionState UiSelectable::State() const {
    if (!IsInteractable()) return UiSelectionState::Disabled;
    if (pressedInside > 0) return UiSelectionState::Pressed;
    if (focused) return UiSelectionState::Highlighted;
    return UiSelectionState::Normal;
}

UiImage* UiSelectable::Target() const {
    UiImage* target = targetGraphic.Get();
    return target != nullptr ? target : Owner().GetComponent<UiImage>();
}

void UiSelectable::OnLayout() {
    UiImage* target = Target();
    if (target == nullptr) return;
    const UiSelectionState state = State();
    switch (transition) {
        case UiTransition::None:
            target->tint = glm::vec4(1.0f);
            target->overrideSprite = nullptr;
            break;
        case UiTransition::ColorTint: {
            static constexpr std::size_t kCount = 4;
            // Indexed by the state's numeric value, so the entries must keep the order of
            // UiSelectionState; Pressed is 2 and picks pressedColor.
            const glm::vec4 colors[kCount] = {normalColor, highlightedColor, pressedColor, disabledColor};
            target->tint = colors[static_cast<std::size_t>(state)];
            target->overrideSprite = nullptr;
            break;
        }
        case UiTransition::SpriteSwap: {
            // The Normal entry is null, so returning to that state removes the override.
            const Sprite* sprites[4] = {nullptr, highlightedSprite, pressedSprite, disabledSprite};
            target->tint = glm::vec4(1.0f);
            target->overrideSprite = sprites[static_cast<std::size_t>(state)];
            break;
        }
    }
}

void UiSelectable::OnPointerDown(PointerEventData&) {
    ++pressedInside;
}

void UiSelectable::OnPointerUp(PointerEventData&) {
    // The event system sends exit before up while the pointer is inside, so a press ends outside.
    if (pressedOutside > 0) --pressedOutside;
}

// A held pointer that slides back counts as pressed again: down gives inside 1, exit moves it to
// outside 1, enter moves it back. With no press outside, entering changes nothing.
void UiSelectable::OnPointerEnter(PointerEventData&) {
    if (pressedOutside > 0) {
        --pressedOutside;
        ++pressedInside;
    }
}

void UiSelectable::OnPointerExit(PointerEventData&) {
    if (pressedInside > 0) {
        --pressedInside;
        ++pressedOutside;
    }
}

void UiSelectable::ReadSelectableFields(PrefabFields& fields, const UiSpriteResolver& sprites) {
    interactable = fields.Bool("interactable", interactable);
    transition = fields.Enum("transition", transition,
                             {{"None", UiTransition::None},
                              {"ColorTint", UiTransition::ColorTint},
                              {"SpriteSwap", UiTransition::SpriteSwap}});
    fields.Ref("targetGraphic", targetGraphic);
    normalColor = fields.Color("normalColor", normalColor);
    highlightedColor = fields.Color("highlightedColor", highlightedColor);
    pressedColor = fields.Color("pressedColor", pressedColor);
    disabledColor = fields.Color("disabledColor", disabledColor);
    // The sprite keys are read only when present, since ReadSpriteField returns null for an absent
    // key and would wipe a sprite already set.
    if (fields.Has("highlightedSprite"))
        highlightedSprite = ReadSpriteField(fields, "highlightedSprite", sprites);
    if (fields.Has("pressedSprite")) pressedSprite = ReadSpriteField(fields, "pressedSprite", sprites);
    if (fields.Has("disabledSprite")) disabledSprite = ReadSpriteField(fields, "disabledSprite", sprites);
    navigable = fields.Bool("navigable", navigable);
    raycastTarget = fields.Bool("raycastTarget", raycastTarget);
}

void UiButton::OnPointerClick(PointerEventData&) {
    Press();
}

void UiButton::OnSubmit(EventSystem&) {
    Press();
}

bool UiButton::Press() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

}  // namespace engine
