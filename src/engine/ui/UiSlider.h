// UiSlider: a horizontal bar showing a value from 0 to 1: a background over the whole rectangle
// and a fill from the left edge over `value` of the inner width (the rectangle less `fillInset`
// on each side). Either part is a sprite (nine-sliced when it has a border) or, without one, a
// rectangle of its colour.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/ui/UiElement.h"
#include "engine/ui/UiSprites.h"

namespace engine {

class PrefabFields;
struct Sprite;

class UiSlider : public UiElement {
  public:
    DINO_TYPE_NAME(UiSlider)

    void Build(UiBatch& batch) const override;
    /// The rectangle the fill covers at the current value (zero width at 0).
    UiRect FillRect() const;

    /// Keys: value, background and fill ("Atlas/name"), backgroundColor, fillColor, fillInset.
    void ReadPrefabFields(PrefabFields& fields, const UiSpriteResolver& sprites);

    float value = 1.0f;
    const Sprite* background = nullptr;
    const Sprite* fill = nullptr;
    glm::vec4 backgroundColor{0.1f, 0.1f, 0.1f, 0.8f};
    glm::vec4 fillColor{0.85f, 0.15f, 0.1f, 1.0f};
    glm::vec2 fillInset{0.0f};
};

}  // namespace engine
