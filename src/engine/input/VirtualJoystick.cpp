/*
 * Merges three sources into one axis, with a script hold first, then a touch, then the keys, and
 * turns changes of that axis into MoveStart, Move and MoveEnd. ProcessInput makes the choice once
 * per dispatch; Hold and Release only store what it will read next, whereas Cancel and OnDisable
 * end a movement immediately. All endings go through EndMove, which keeps each MoveStart paired
 * with one MoveEnd.
 */
#include "engine/input/VirtualJoystick.h"

#include "engine/resources/PrefabFields.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace engine {
namespace {

glm::vec2 ClampToUnitCircle(glm::vec2 v) {
    // Short vectors pass unchanged, which also keeps zero from being divided; (3, 4) has length 5
    // and becomes (0.6, 0.8).
    const float length = glm::length(v);
    return length > 1.0f ? v / length : v;
}

}  // namespace

VirtualJoystick::VirtualJoystick(Input& input) : InputControl(input, kOrderWidgets) {}

void VirtualJoystick::SetArea(glm::vec2 screenCentre, float screenRadius) {
    centre = screenCentre;
    radius = screenRadius;
}

bool VirtualJoystick::Contains(glm::vec2 screenPoint) const {
    const glm::vec2 d = screenPoint - centre;
    return radius > 0.0f && glm::dot(d, d) <= radius * radius;
}

void VirtualJoystick::Hold(glm::vec2 value) {
    held = true;
    heldAxis = ClampToUnitCircle(value);
}

void VirtualJoystick::Release() {
    held = false;
    heldAxis = glm::vec2(0.0f);
}

void VirtualJoystick::Cancel() {
    held = false;
    // The id is saved before it is cleared, so ProcessInput can tell this finger from a new one.
    if (touchId >= 0) ignoredTouchId = touchId;
    touchId = -1;
    EndMove();
}

bool VirtualJoystick::Listening() const {
    if (!isActive) return false;
    return attached ? IsActiveAndEnabled() : IsEnabled();
}

void VirtualJoystick::OnDisable() {
    // A hidden stick must not leave its user walking.
    touchId = -1;
    EndMove();
}

void VirtualJoystick::EndMove() {
    if (!moving) return;
    // State is reset before the event, so a handler reads a zero Axis, and a Cancel from inside it
    // raises no second MoveEnd.
    moving = false;
    axis = glm::vec2(0.0f);
    MoveEnd();
}

glm::vec2 VirtualJoystick::ShapeTouchAxis(glm::vec2 offset) const {
    if (radius <= 0.0f) return glm::vec2(0.0f);
    const glm::vec2 raw = ClampToUnitCircle(offset / radius);
    const float length = glm::length(raw);
    // deadZone is a public field, so it is clamped here; the 0.99 cap keeps the divisor 1 - zone
    // above zero.
    const float zone = std::clamp(deadZone, 0.0f, 0.99f);
    // This also catches zero length before the division by it. With radius 120 and zone 0.1, an
    // offset of 66 pixels gives 0.55, and (0.55 - 0.1) / 0.9 = 0.5.
    if (length <= zone) return glm::vec2(0.0f);
    // Rescaled so the stick still runs smoothly from 0 at the edge of the dead zone to 1.
    return raw / length * ((length - zone) / (1.0f - zone));
}

void VirtualJoystick::ProcessInput(Input& input) {
    // Checked before the Listening test, so the ignored id is dropped on lifting even while the
    // stick is inactive.
    if (ignoredTouchId >= 0) {
        const Touch* ignored = input.FindTouch(ignoredTouchId);
        if (ignored == nullptr || ignored->IsOver()) ignoredTouchId = -1;
    }
    if (!Listening()) {
        touchId = -1;
        EndMove();
        return;
    }
    // Only a touch that begins inside the circle is taken; one that slides in later is not. Once
    // taken, it steers even outside the circle.
    if (touchId < 0) {
        for (std::size_t i = 0; i < input.TouchCount(); ++i) {
            const Touch& touch = input.GetTouch(i);
            if (touch.phase != TouchPhase::Began || touch.claimed || touch.id == ignoredTouchId) continue;
            if (!Contains(touch.position)) continue;
            input.ClaimTouch(touch.id);
            touchId = touch.id;
            break;
        }
    }

    bool steered = false;
    glm::vec2 next{0.0f};
    if (held) {
        steered = true;
        next = heldAxis;
    }
    // Runs during a script hold too, so a finger lifted meanwhile is let go and cannot steer after
    // Release.
    if (touchId >= 0) {
        const Touch* touch = input.FindTouch(touchId);
        if (touch == nullptr || touch->IsOver()) {
            touchId = -1;
        } else if (!steered) {
            steered = true;
            next = ShapeTouchAxis(touch->position - centre);
        }
    }
    if (!steered && useKeys) {
        // Each side counts once however many of its keys are down, and opposite sides cancel: D
        // with Right gives 1, D with A gives 0.
        const float x = static_cast<float>((input.GetKey(Key::D) || input.GetKey(Key::Right)) -
                                           (input.GetKey(Key::A) || input.GetKey(Key::Left)));
        const float y = static_cast<float>((input.GetKey(Key::W) || input.GetKey(Key::Up)) -
                                           (input.GetKey(Key::S) || input.GetKey(Key::Down)));
        const glm::vec2 keys{x, y};
        if (keys != glm::vec2(0.0f)) {
            steered = true;
            next = glm::normalize(keys);  // a diagonal is as fast as a straight push
        }
    }

    if (!steered || next == glm::vec2(0.0f)) {
        EndMove();
        return;
    }
    if (!moving) {
        moving = true;
        // Set before MoveStart so its handlers can already read the first direction from Axis.
        axis = next;
        MoveStart();
        if (!moving) return;  // a handler cancelled it
    }
    axis = next;
    Move(axis);
}

void VirtualJoystick::ReadPrefabFields(PrefabFields& fields) {
    centre = fields.Vec2("centre", centre);
    radius = fields.Float("radius", radius);
    deadZone = fields.Float("deadZone", deadZone);
    useKeys = fields.Bool("useKeys", useKeys);
    isActive = fields.Bool("isActive", isActive);
    // Checked after reading, so a bad value already in the field is replaced as well as one from
    // the prefab.
    if (radius <= 0.0f) {
        fields.Warn("radius", "must be above 0; using 120");
        radius = 120.0f;
    }
    if (deadZone < 0.0f || deadZone >= 1.0f) {
        fields.Warn("deadZone", "must lie in 0..1; using 0.1");
        deadZone = 0.1f;
    }
}

}  // namespace engine
