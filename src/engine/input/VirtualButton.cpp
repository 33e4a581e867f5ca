/*
 * Turns touches that begin inside a rectangle, a key going down, or a script call into PressDown.
 * ProcessInput first drops a lifted finger, then looks for new touches and the key, and raises at
 * most one event per dispatch. The holding touch and key state are kept apart from the press
 * itself, so IsPressed can stay true long after PressDown.
 */
#include "engine/input/VirtualButton.h"

#include "engine/resources/PrefabFields.h"

#include <string>

namespace engine {

VirtualButton::VirtualButton(Input& input) : InputControl(input, kOrderWidgets) {}

void VirtualButton::SetArea(glm::vec2 bottomLeft, glm::vec2 size) {
    areaMin = bottomLeft;
    areaSize = size;
}

bool VirtualButton::Contains(glm::vec2 p) const {
    // Edges count as inside, but an area without width or height contains nothing, so the default
    // one takes no touch.
    return p.x >= areaMin.x && p.y >= areaMin.y && p.x <= areaMin.x + areaSize.x &&
           p.y <= areaMin.y + areaSize.y && areaSize.x > 0.0f && areaSize.y > 0.0f;
}

// Until Awake sets attached, only the component's own enabled flag counts.
bool VirtualButton::Listening() const {
    return attached ? IsActiveAndEnabled() : IsEnabled();
}

// Raises the event at once and leaves touchId and keyHeld alone, so IsPressed does not change.
bool VirtualButton::Press() {
    if (!isActive || !Listening()) return false;
    PressDown();
    return true;
}

void VirtualButton::OnDisable() {
    touchId = -1;
    keyHeld = false;
}

void VirtualButton::ProcessInput(Input& input) {
    if (!Listening()) {
        touchId = -1;
        keyHeld = false;
        return;
    }
    if (touchId >= 0) {
        const Touch* touch = input.FindTouch(touchId);
        if (touch == nullptr || touch->IsOver()) touchId = -1;
    }
    bool pressed = false;
    for (std::size_t i = 0; i < input.TouchCount(); ++i) {
        const Touch& touch = input.GetTouch(i);
        if (touch.phase != TouchPhase::Began || touch.claimed || !Contains(touch.position)) continue;
        // Taken even when inactive: a finger on a cooling button is not a camera swipe.
        input.ClaimTouch(touch.id);
        // A second finger presses again but does not replace the first as holder.
        if (touchId < 0) touchId = touch.id;
        pressed = true;
    }
    if (key != Key::None) {
        keyHeld = input.GetKey(key);
        if (input.GetKeyDown(key)) pressed = true;
    }
    if (pressed && isActive) PressDown();
}

void VirtualButton::ReadPrefabFields(PrefabFields& fields) {
    const glm::vec4 area = fields.Vec4("area", glm::vec4(areaMin, areaSize));
    areaMin = {area.x, area.y};
    areaSize = {area.z, area.w};
    if (fields.Has("key")) {
        const std::string name = fields.String("key");
        if (auto parsed = KeyFromName(name))
            key = *parsed;
        else
            fields.Warn("key", "unknown key name \"" + name + "\"; no key");
    }
    isActive = fields.Bool("isActive", isActive);
}

}  // namespace engine
