// VirtualJoystick: an on-screen stick driven by a touch that starts in its circle, by the keys
// (W A S D and the arrows) or directly by scripts. It raises MoveStart when the stick leaves the
// dead zone, Move with the axis every frame while it is out, and MoveEnd when it comes back or is
// let go. The axis lies in the unit circle; the dead zone is cut out and the rest rescaled.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/TypeName.h"
#include "engine/input/Input.h"
#include "engine/scene/Component.h"

#include <glm/vec2.hpp>

namespace engine {

class PrefabFields;

class VirtualJoystick : public Component, public InputControl {
  public:
    DINO_TYPE_NAME(VirtualJoystick)

    explicit VirtualJoystick(Input& input);

    Event<> MoveStart;
    Event<glm::vec2> Move;
    Event<> MoveEnd;

    glm::vec2 centre{200.0f, 200.0f};  ///< screen pixels, origin bottom-left
    float radius = 120.0f;             ///< pixels from the centre to a full push
    float deadZone = 0.1f;             ///< fraction of the radius that counts as rest
    bool useKeys = true;               ///< W A S D and the arrows steer when no touch does
    bool isActive = true;              ///< an inactive joystick ignores all input

    void SetArea(glm::vec2 screenCentre, float screenRadius);
    bool Contains(glm::vec2 screenPoint) const;

    /// Holds the stick at axis (clamped to the unit circle) until Release; wins over touch and keys.
    void Hold(glm::vec2 axis);
    void Release();
    /// Ends a movement at once (MoveEnd); the touch holding the stick is ignored until it lifts.
    void Cancel();

    bool IsMoving() const { return moving; }
    /// The last axis sent with Move; zero at rest.
    glm::vec2 Axis() const { return axis; }

    /// Prefab keys: "centre" [x, y] pixels (200, 200), "radius" pixels (120), "deadZone" 0..1 (0.1),
    /// "useKeys" (true), "isActive" (true).
    void ReadPrefabFields(PrefabFields& fields);

  protected:
    void Awake() override { attached = true; }
    void OnDisable() override;
    void ProcessInput(Input& input) override;

  private:
    bool Listening() const;
    glm::vec2 ShapeTouchAxis(glm::vec2 offset) const;
    void EndMove();

    bool attached = false;
    bool moving = false;
    glm::vec2 axis{0.0f};
    int touchId = -1;         ///< the touch steering the stick, -1 for none
    int ignoredTouchId = -1;  ///< cancelled: left alone until it lifts
    bool held = false;
    glm::vec2 heldAxis{0.0f};
};

}  // namespace engine
