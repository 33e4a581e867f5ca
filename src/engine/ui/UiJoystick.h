// UiJoystick: an on-screen stick on the interface, placed by its object's rectangle. A touch that
// goes down in the rectangle takes the stick; the knob (an object below it, kept in the circle)
// follows the thumb and the axis is the knob's offset over the radius (each axis -1..1, length at
// most 1, the dead zone cut out and the rest rescaled). Each touch is its own pointer, so one thumb
// steers while another presses buttons. MoveStart when the axis leaves rest, Move with the axis on
// each change while it is out, MoveEnd when it comes back, the touch lifts or the stick hides.
// Keys, a controller or a script drive it through Hold / Release; a touch wins over a hold.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/TypeName.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiElement.h"
#include "engine/ui/UiEvents.h"

#include <glm/vec2.hpp>

#include <string>

namespace engine {

class PrefabFields;

class UiJoystick : public UiElement,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IDragHandler {
  public:
    DINO_TYPE_NAME(UiJoystick)

    Event<> MoveStart;
    Event<glm::vec2> Move;
    Event<> MoveEnd;

    /// The knob moved with the thumb: a rect transform anchored at the stick's centre (its anchored
    /// position moves) or a plain object (its local x, y); none: nothing moves on screen.
    WeakRef<GameObject> handle;
    /// Path below the joystick of the knob, looked up when handle is not set ("Handle").
    std::string handlePath = "Handle";
    /// Fraction of the rectangle's half-size (the smaller side) that is a full push.
    float radiusScale = 1.0f;
    /// Fraction of the radius that counts as rest.
    float deadZone = 0.1f;

    void Build(UiBatch&) const override {}
    void OnLayout() override;

    void OnPointerDown(PointerEventData& event) override;
    void OnPointerUp(PointerEventData& event) override;
    void OnDrag(PointerEventData& event) override;

    /// Holds the stick at an axis (clamped to the unit circle) until Release, unless a touch has it.
    void Hold(glm::vec2 axis);
    void Release();

    bool IsMoving() const { return moving; }
    /// The axis now; zero at rest.
    glm::vec2 Axis() const { return axis; }
    /// The touch steering it, -1 for none.
    int PointerId() const { return pointerId; }
    /// Full-push radius in its own frame (canvas units).
    float Radius() const;
    /// The axis of a point of its own frame (origin at the centre of its rectangle).
    glm::vec2 AxisAt(glm::vec2 local) const;

    /// Keys: "handle" (path of the knob below it, "Handle"), "radiusScale" (1), "deadZone" 0..1 (0.1).
    void ReadPrefabFields(PrefabFields& fields);

  protected:
    void OnDisable() override;

  private:
    void SetAxis(glm::vec2 next);
    void PlaceHandle();
    glm::vec2 CentreOffset() const;

    bool moving = false;
    glm::vec2 axis{0.0f};
    int pointerId = -1;
    bool held = false;
    glm::vec2 heldAxis{0.0f};
};

}  // namespace engine
