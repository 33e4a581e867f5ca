// UiSelectable: the base of the controls a player presses or focuses (button, toggle, slider,
// dropdown). It keeps the control's state from the pointers and the focus and shows it on its
// target image: a colour tint or a sprite per state (normal, highlighted = focused, pressed,
// disabled). It draws nothing itself; its rectangle is its object's and it is a raycast target.
// `interactable` off (or a canvas group above it switched off) shows the disabled look and makes
// the control ignore presses, though it still takes the touch.
#pragma once

#include "engine/scene/GameObject.h"
#include "engine/ui/UiElement.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSprites.h"

#include <glm/vec4.hpp>

namespace engine {

class PrefabFields;
class UiImage;
struct Sprite;

enum class UiSelectionState { Normal, Highlighted, Pressed, Disabled };
enum class UiTransition { None, ColorTint, SpriteSwap };

class UiSelectable : public UiElement,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerEnterHandler,
                     public IPointerExitHandler {
  public:
    void Build(UiBatch&) const override {}
    void OnLayout() override;

    /// interactable and no canvas group above it switched off.
    bool IsInteractable() const { return interactable && groupInteractable; }
    UiSelectionState State() const;
    /// The image the looks go to: targetGraphic, else the image on the same object.
    UiImage* Target() const;

    void OnPointerDown(PointerEventData& event) override;
    void OnPointerUp(PointerEventData& event) override;
    void OnPointerEnter(PointerEventData& event) override;
    void OnPointerExit(PointerEventData& event) override;

    /// The event system's focus (highlighted look).
    /// Set by the event system: focused with a visible focus (highlighted look).
    void SetFocused(bool value) { focused = value; }
    bool IsFocused() const { return focused; }
    /// Pointers holding it down now, over it.
    bool IsPressed() const { return pressedInside > 0; }

    /// Keys: interactable, transition ("None", "ColorTint", "SpriteSwap"), targetGraphic
    /// (object path of an image), normalColor, highlightedColor, pressedColor, disabledColor,
    /// highlightedSprite, pressedSprite, disabledSprite ("Atlas/name"), navigable.
    void ReadSelectableFields(PrefabFields& fields, const UiSpriteResolver& sprites);

    bool interactable = true;
    UiTransition transition = UiTransition::ColorTint;
    WeakRef<UiImage> targetGraphic;
    glm::vec4 normalColor{1.0f};
    /// Warm: a tint can only darken, so the focus shows by its hue.
    glm::vec4 highlightedColor{1.0f, 0.9f, 0.55f, 1.0f};
    glm::vec4 pressedColor{0.70f, 0.70f, 0.70f, 1.0f};
    glm::vec4 disabledColor{0.62f, 0.62f, 0.62f, 0.55f};
    const Sprite* highlightedSprite = nullptr;
    const Sprite* pressedSprite = nullptr;
    const Sprite* disabledSprite = nullptr;
    /// The focus may move to it.
    bool navigable = true;
    /// Written by the layout: no canvas group above it turns interaction off.
    bool groupInteractable = true;

  protected:
    UiSelectable() = default;

  private:
    int pressedInside = 0;
    int pressedOutside = 0;
    bool focused = false;
};

}  // namespace engine
