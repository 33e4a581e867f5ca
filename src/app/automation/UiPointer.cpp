#include "app/automation/UiPointer.h"

#include "engine/scene/GameObject.h"
#include "game/ui/TabItem.h"
#include "game/ui/ToolTipsUI.h"

#include <cmath>

namespace app {
namespace {

/// The nearest object at or above the object that takes presses.
template <typename T>
T* Taker(engine::GameObject& object) {
    return object.GetComponentInParent<T>();
}

}  // namespace

bool DeliverPointer(engine::GameObject& object, std::string_view op, glm::vec2 delta, float seconds,
                    const FrameRunner& runFrames, std::string* error) {
    game::TipsEventTrigger* trigger = Taker<game::TipsEventTrigger>(object);
    game::TabItem* tab = Taker<game::TabItem>(object);
    if (trigger == nullptr && tab == nullptr) {
        *error = object.Name() + " is not pressable: nothing on it takes a press";
        return false;
    }
    if (op == "drag") {
        (void)delta;
        *error = object.Name() + " is not pressable: nothing on it takes a drag";
        return false;
    }
    const bool down = op == "tap" || op == "press" || op == "hold";
    const bool up = op == "tap" || op == "release" || op == "hold";
    if (down && trigger != nullptr) trigger->OnPointerDown();
    runFrames(1);
    if (op == "hold") runFrames(static_cast<int>(std::ceil(seconds * 30.0f - 1e-4f)));
    if (up) {
        if (trigger != nullptr) {
            trigger->OnPointerUp();
            trigger->OnPointerClick();
        }
        if (tab != nullptr) tab->TabOnClick();
        runFrames(1);
    }
    return true;
}

}  // namespace app
