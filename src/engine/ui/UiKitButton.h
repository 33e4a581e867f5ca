// UiKitButton: an on-screen action button of the interface (attack, a skill), placed by its
// object's rectangle. PressDown fires when a touch goes down on it (each touch is its own pointer,
// so it can be pressed while another thumb steers) or when Press is called (keys, a controller, a
// script). Its isActive flag off (a skill cooling down) makes it raise nothing, though a touch on
// it is still taken. While pressed it tints its image with pressedColor; a Press shows that look
// for pressedLookSeconds, so a key press looks like a tap.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/TypeName.h"
#include "engine/ui/UiElement.h"
#include "engine/ui/UiEvents.h"

#include <glm/vec4.hpp>

namespace engine {

class PrefabFields;
class UiImage;

class UiKitButton : public UiElement, public IPointerDownHandler, public IPointerUpHandler {
  public:
    DINO_TYPE_NAME(UiKitButton)

    Event<> PressDown;

    /// Off: presses raise nothing.
    bool isActive = true;
    glm::vec4 pressedColor{0.70f, 0.70f, 0.70f, 1.0f};
    float pressedLookSeconds = 0.15f;

    void Build(UiBatch&) const override {}
    void OnLayout() override;
    void OnTick(float dt) override;

    void OnPointerDown(PointerEventData& event) override;
    void OnPointerUp(PointerEventData& event) override;

    /// Presses it as a tap would (keys, scripts): false, and no pressed look, when it is inactive
    /// or hidden.
    bool Press();
    /// A touch holds it down now, or a Press's look still shows.
    bool IsPressed() const { return pointers > 0 || lookLeft > 0.0f; }

    /// Keys: "isActive" (true), "pressedColor", "pressedLookSeconds" (0.15).
    void ReadPrefabFields(PrefabFields& fields);

  protected:
    void OnDisable() override;

  private:
    UiImage* Target() const;

    int pointers = 0;
    float lookLeft = 0.0f;
};

}  // namespace engine
