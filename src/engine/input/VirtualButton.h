// VirtualButton: an on-screen button pressed by a touch that starts in its rectangle, by an
// optional key, or by scripts. PressDown fires once per press; a button whose isActive flag is off
// (a skill cooling down) raises nothing, though a touch on it is still taken from the gestures.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/TypeName.h"
#include "engine/input/Input.h"
#include "engine/platform/Key.h"
#include "engine/scene/Component.h"

#include <glm/vec2.hpp>

namespace engine {

class PrefabFields;

class VirtualButton : public Component, public InputControl {
  public:
    DINO_TYPE_NAME(VirtualButton)

    explicit VirtualButton(Input& input);

    Event<> PressDown;

    glm::vec2 areaMin{0.0f};   ///< bottom-left corner, screen pixels
    glm::vec2 areaSize{0.0f};  ///< width and height in pixels
    Key key = Key::None;       ///< a key that presses it too (desktop)
    bool isActive = true;      ///< off: presses raise nothing

    void SetArea(glm::vec2 bottomLeft, glm::vec2 size);
    bool Contains(glm::vec2 screenPoint) const;

    /// Presses it as a tap would (scripts); false when it is inactive or hidden.
    bool Press();
    /// A finger or the key holds it down now.
    bool IsPressed() const { return touchId >= 0 || keyHeld; }

    /// Prefab keys: "area" [x, y, width, height] pixels from the bottom-left ([0, 0, 0, 0]),
    /// "key" a key name such as "J" (none), "isActive" (true).
    void ReadPrefabFields(PrefabFields& fields);

  protected:
    void Awake() override { attached = true; }
    void OnDisable() override;
    void ProcessInput(Input& input) override;

  private:
    bool Listening() const;

    bool attached = false;
    int touchId = -1;  ///< the touch holding it, -1 for none
    bool keyHeld = false;
};

}  // namespace engine
