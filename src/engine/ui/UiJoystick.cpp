/*
 * Turns one touch, or a held value, into a stick axis and raises events as it leaves rest, changes
 * and returns. Pointer events are converted to the joystick's frame, mapped by AxisAt and passed
 * to SetAxis, which alone changes the axis, moves the knob and raises the events. pointerId marks
 * the touch in charge; a held value is remembered under it and takes over when that touch lifts.
 */
#include "engine/ui/UiJoystick.h"

#include "engine/resources/PrefabFields.h"
#include "engine/scene/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {
namespace {

glm::vec2 ClampToUnitCircle(glm::vec2 v) {
    const float length = glm::length(v);
    if (!(length == length)) return glm::vec2(0.0f);  // NaN
    return length > 1.0f ? v / length : v;
}

}  // namespace

float UiJoystick::Radius() const {
    // A negative scale gives a radius of zero, which AxisAt reads as rest.
    return 0.5f * std::min(size.x, size.y) * std::max(radiusScale, 0.0f);
}

glm::vec2 UiJoystick::CentreOffset() const {
    // The frame's origin is the pivot; the stick's centre is the rectangle's.
    return (glm::vec2(0.5f) - pivot) * size;
}

glm::vec2 UiJoystick::AxisAt(glm::vec2 local) const {
    const float radius = Radius();
    // Written as a negation so that a NaN radius also ends here.
    if (!(radius > 0.0f)) return glm::vec2(0.0f);
    const glm::vec2 raw = ClampToUnitCircle((local - CentreOffset()) / radius);
    const float length = glm::length(raw);
    // The cap keeps 1 - zone above zero for the division below.
    const float zone = std::clamp(deadZone, 0.0f, 0.99f);
    // Also catches a length of zero, which could not be normalised.
    if (length <= zone) return glm::vec2(0.0f);
    // The push is rescaled to start from zero at the edge of the dead zone, so there is no jump.
    // With a zone of 0.1, a thumb at 0.55 of the radius gives (0.55 - 0.1) / 0.9 = 0.5.
    return raw / length * ((length - zone) / (1.0f - zone));
}

void UiJoystick::SetAxis(glm::vec2 next) {
    next = ClampToUnitCircle(next);
    if (next == glm::vec2(0.0f)) {
        axis = next;
        PlaceHandle();
        if (moving) {
            // The state is settled before the event, so a handler that asks IsMoving or sets a new
            // hold finds the stick at rest.
            moving = false;
            MoveEnd();
        }
        return;
    }
    // Leaving rest counts as a change, so MoveStart is followed by a first Move.
    const bool changed = next != axis || !moving;
    axis = next;
    PlaceHandle();
    if (!moving) {
        moving = true;
        MoveStart();
        if (!moving) return;  // a handler released it
    }
    // Sends the member and not next, since a MoveStart handler may have set another axis.
    if (changed) Move(axis);
}

void UiJoystick::PlaceHandle() {
    // Looked up late: the prefab builds the children after this component.
    if (handle.Get() == nullptr && !handlePath.empty()) handle.Reset(Owner().Find(handlePath));
    GameObject* knob = handle.Get();
    if (knob == nullptr) return;
    if (auto* rect = knob->GetComponent<RectTransform>()) {
        // Anchored at the stick's centre.
        rect->anchoredPosition = axis * Radius();
    } else {
        // A plain object has no anchor, so the centre is added by hand; its depth is kept.
        const glm::vec2 at = CentreOffset() + axis * Radius();
        Transform& t = knob->GetTransform();
        const glm::vec3 p = t.LocalPosition();
        t.SetLocalPosition({at.x, at.y, p.z});
    }
}

void UiJoystick::OnLayout() {
    PlaceHandle();
}

void UiJoystick::OnPointerDown(PointerEventData& event) {
    if (pointerId >= 0) return;  // another thumb has it
    // The touch is claimed even if its position cannot be converted, so its later drags can still
    // steer.
    pointerId = event.pointerId;
    if (event.system == nullptr) return;
    if (auto local = event.system->ScreenToLocal(Owner(), event.position)) SetAxis(AxisAt(*local));
}

void UiJoystick::OnDrag(PointerEventData& event) {
    if (event.pointerId != pointerId || event.system == nullptr) return;
    if (auto local = event.system->ScreenToLocal(Owner(), event.position)) SetAxis(AxisAt(*local));
}

void UiJoystick::OnPointerUp(PointerEventData& event) {
    if (event.pointerId != pointerId) return;
    pointerId = -1;
    // A hold made or kept during the touch takes effect now; otherwise the stick returns to rest.
    SetAxis(held ? heldAxis : glm::vec2(0.0f));
}

void UiJoystick::Hold(glm::vec2 value) {
    held = true;
    heldAxis = ClampToUnitCircle(value);
    // Under a touch the value is only stored.
    if (pointerId < 0) SetAxis(heldAxis);
}

void UiJoystick::Release() {
    if (!held) return;
    held = false;
    heldAxis = glm::vec2(0.0f);
    if (pointerId < 0) SetAxis(glm::vec2(0.0f));
}

void UiJoystick::OnDisable() {
    // A hidden stick must not leave its user walking.
    pointerId = -1;
    // The hold is dropped as well, so the stick does not start moving by itself when shown again.
    held = false;
    heldAxis = glm::vec2(0.0f);
    SetAxis(glm::vec2(0.0f));
}

void UiJoystick::ReadPrefabFields(PrefabFields& fields) {
    handlePath = fields.String("handle", handlePath);
    radiusScale = fields.Float("radiusScale", radiusScale);
    deadZone = fields.Float("deadZone", deadZone);
    // The negated tests here and below also replace NaN.
    if (!(radiusScale > 0.0f)) {
        fields.Warn("radiusScale", "must be above 0; using 1");
        radiusScale = 1.0f;
    }
    if (!(deadZone >= 0.0f && deadZone < 1.0f)) {
        fields.Warn("deadZone", "must lie in 0..1; using 0.1");
        deadZone = 0.1f;
    }
}

}  // namespace engine
