// UiComponents: the interface's component types for prefabs. Type names and the keys each reads:
//   "RectTransform" RectTransform::ReadPrefabFields     "Canvas"       UiCanvas::ReadPrefabFields
//   "Image"         UiImage::ReadPrefabFields           "Text"         UiText::ReadPrefabFields
//   "Button"        UiSelectable::ReadSelectableFields  "CanvasGroup"  UiCanvasGroup::ReadPrefabFields
//   "RectMask"      (none)                              "InputBlocker" color, raycastTarget
//   "HitArea"       UiHitArea::ReadPrefabFields         "Slider"       UiSlider::ReadPrefabFields
//   "Toggle"        UiToggle::ReadPrefabFields          "ToggleGroup"  allowSwitchOff
//   "Dropdown"      UiDropdown::ReadPrefabFields        "ScrollView"   UiScrollView::ReadPrefabFields
//   "Joystick"      UiJoystick::ReadPrefabFields        "KitButton"    UiKitButton::ReadPrefabFields
// Sprites are written "Atlas/name" and found through the resolver, which the game sets once its
// atlases are loaded (it is read when a prefab is built).
#pragma once

#include "engine/ui/UiSprites.h"

namespace engine {

class ComponentRegistry;

void RegisterUiComponents(ComponentRegistry& registry, const UiSpriteResolver& sprites);

}  // namespace engine
