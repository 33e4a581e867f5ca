#include "engine/ui/UiComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiCanvasGroup.h"
#include "engine/ui/UiHitArea.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiInputBlocker.h"
#include "engine/ui/UiRectMask.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"

#include <string>

namespace engine {
namespace {

template <typename T>
void RegisterOwn(ComponentRegistry& registry, const char* name) {
    registry.Register<T>(name, [](T& c, PrefabFields& f) { c.ReadPrefabFields(f); });
}

}  // namespace

void RegisterUiComponents(ComponentRegistry& registry, const UiSpriteResolver& sprites) {
    RegisterOwn<RectTransform>(registry, "RectTransform");
    RegisterOwn<UiCanvas>(registry, "Canvas");
    RegisterOwn<UiText>(registry, "Text");
    RegisterOwn<UiCanvasGroup>(registry, "CanvasGroup");
    RegisterOwn<UiHitArea>(registry, "HitArea");
    registry.Register<UiRectMask>("RectMask");
    registry.Register<UiImage>("Image",
                               [&sprites](UiImage& c, PrefabFields& f) { c.ReadPrefabFields(f, sprites); });
    registry.Register<UiSlider>("Slider",
                                [&sprites](UiSlider& c, PrefabFields& f) { c.ReadPrefabFields(f, sprites); });
    registry.Register<UiButton>(
        "Button", [&sprites](UiButton& c, PrefabFields& f) { c.ReadSelectableFields(f, sprites); });
    registry.Register<UiInputBlocker>("InputBlocker", [](UiInputBlocker& c, PrefabFields& f) {
        c.color = f.Color("color", c.color);
        c.raycastTarget = f.Bool("raycastTarget", c.raycastTarget);
    });
}

}  // namespace engine
