/*
 * Raises PressDown for touches and for calls to Press, and darkens the image on the same object
 * while either look lasts. Touches are counted, so the look stays until the last one lifts; Press
 * starts a timer that OnTick runs down. OnLayout turns that state into the tint.
 */
#include "engine/ui/UiKitButton.h"

#include "engine/resources/PrefabFields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiImage.h"

namespace engine {

UiImage* UiKitButton::Target() const {
    return Owner().GetComponent<UiImage>();
}

void UiKitButton::OnLayout() {
    // Written on each layout, so a tint set elsewhere on this image does not last.
    if (UiImage* image = Target()) image->tint = IsPressed() ? pressedColor : glm::vec4(1.0f);
}

void UiKitButton::OnTick(float dt) {
    if (lookLeft > 0.0f) lookLeft -= dt;
}

void UiKitButton::OnPointerDown(PointerEventData&) {
    ++pointers;
    // Taken even when inactive: a finger on a cooling button is not a camera swipe.
    if (isActive) PressDown();
}

void UiKitButton::OnPointerUp(PointerEventData&) {
    // The count may already have been reset by OnDisable when a late release arrives.
    if (pointers > 0) --pointers;
}

bool UiKitButton::Press() {
    if (!isActive || !Owner().ActiveInHierarchy() || !IsEnabled()) return false;
    // Set before the event, so handlers already see the button as pressed.
    lookLeft = pressedLookSeconds;
    PressDown();
    return true;
}

void UiKitButton::OnDisable() {
    pointers = 0;
    lookLeft = 0.0f;
    if (UiImage* image = Target()) image->tint = glm::vec4(1.0f);
}

void UiKitButton::ReadPrefabFields(PrefabFields& fields) {
    isActive = fields.Bool("isActive", isActive);
    pressedColor = fields.Color("pressedColor", pressedColor);
    pressedLookSeconds = fields.Float("pressedLookSeconds", pressedLookSeconds);
}

}  // namespace engine
