/*
 * Fills a component registry with one reader per interface type, keyed by the name prefabs use.
 * When a prefab object is built, its reader gets the new component and the prefab's fields. Most
 * readers hand over to the component's own read method; a few small types have their keys read
 * right here, and types showing sprites are also given the resolver.
 */
#include "engine/ui/UiComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiCanvasGroup.h"
#include "engine/ui/UiDropdown.h"
#include "engine/ui/UiHitArea.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiInputBlocker.h"
#include "engine/ui/UiJoystick.h"
#include "engine/ui/UiKitButton.h"
#include "engine/ui/UiRectMask.h"
#include "engine/ui/UiScrollView.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"
#include "engine/ui/UiToggle.h"

#include <string>

namespace engine {
namespace {

// Covers the types whose ReadPrefabFields needs nothing but the fields; a reader that also needs
// the resolver has to capture it and is registered by hand.
template <typename T>
void RegisterOwn(ComponentRegistry& registry, const char* name) {
    registry.Register<T>(name, [](T& c, PrefabFields& f) { c.ReadPrefabFields(f); });
}

}  // namespace

// The readers capture sprites by reference, not by value, so the resolver object must outlive each
// prefab build that uses this registry.
void RegisterUiComponents(ComponentRegistry& registry, const UiSpriteResolver& sprites) {
    RegisterOwn<RectTransform>(registry, "RectTransform");
    RegisterOwn<UiCanvas>(registry, "Canvas");
    RegisterOwn<UiText>(registry, "Text");
    RegisterOwn<UiCanvasGroup>(registry, "CanvasGroup");
    RegisterOwn<UiHitArea>(registry, "HitArea");
    registry.Register<UiRectMask>("RectMask");
    RegisterOwn<UiJoystick>(registry, "Joystick");
    RegisterOwn<UiKitButton>(registry, "KitButton");
    registry.Register<UiImage>("Image",
                               [&sprites](UiImage& c, PrefabFields& f) { c.ReadPrefabFields(f, sprites); });
    registry.Register<UiSlider>("Slider",
                                [&sprites](UiSlider& c, PrefabFields& f) { c.ReadPrefabFields(f, sprites); });
    registry.Register<UiButton>(
        "Button", [&sprites](UiButton& c, PrefabFields& f) { c.ReadSelectableFields(f, sprites); });
    registry.Register<UiToggle>("Toggle",
                                [&sprites](UiToggle& c, PrefabFields& f) { c.ReadPrefabFields(f, sprites); });
    registry.Register<UiToggleGroup>("ToggleGroup", [](UiToggleGroup& c, PrefabFields& f) {
        // The current value is passed as the fallback, so a prefab without the key keeps the
        // component's default.
        c.allowSwitchOff = f.Bool("allowSwitchOff", c.allowSwitchOff);
    });
    registry.Register<UiDropdown>(
        "Dropdown", [&sprites](UiDropdown& c, PrefabFields& f) { c.ReadPrefabFields(f, sprites); });
    registry.Register<UiScrollView>("ScrollView", [](UiScrollView& c, PrefabFields& f) {
        c.ReadPrefabFields(f);
        // Scrolled content is clipped unless the prefab sets mask to false; the lookup avoids a
        // second mask on an object that already has one.
        if (f.Bool("mask", true) && c.Owner().GetComponent<UiRectMask>() == nullptr)
            c.Owner().AddComponent<UiRectMask>();
    });
    registry.Register<UiInputBlocker>("InputBlocker", [](UiInputBlocker& c, PrefabFields& f) {
        c.color = f.Color("color", c.color);
        c.raycastTarget = f.Bool("raycastTarget", c.raycastTarget);
    });
}

}  // namespace engine
