// UiImage: a sprite of a sprite atlas over the element's rectangle, tinted by its colour.
// - Simple: the sprite stretched over the rectangle.
// - Sliced: nine-sliced when the sprite has a border (else as Simple).
// - Filled: only `fillAmount` (0..1) of it, cut horizontally, vertically or as a clock hand
//   sweeping round the centre (cool-down masks), from `fillOrigin`.
// Without a sprite it is a plain coloured rectangle (filled the same way).
#pragma once

#include "engine/core/TypeName.h"
#include "engine/ui/UiElement.h"
#include "engine/ui/UiSprites.h"

#include <string>

namespace engine {

class PrefabFields;
struct Sprite;

enum class UiImageType { Simple, Sliced, Filled };
enum class UiFillMethod { Horizontal, Vertical, Radial360 };

class UiImage : public UiElement {
  public:
    DINO_TYPE_NAME(UiImage)

    void Build(UiBatch& batch) const override;
    /// Sizes the element to the sprite's pixels (with a rect transform: its sizeDelta).
    void SetNativeSize();
    /// The sprite drawn now: a control's override, else sprite.
    const Sprite* ShownSprite() const { return overrideSprite != nullptr ? overrideSprite : sprite; }

    /// The corners of what a fill of fillAmount covers, in the element's frame (at most 7): a
    /// rectangle's four, or for a radial fill short of whole the centre followed by the border
    /// points round the sweep (a fan); 0 when nothing is covered.
    int FillPolygon(glm::vec2* out) const;

    /// Keys: sprite ("Atlas/name"), color, type ("Simple", "Sliced", "Filled"), fillMethod
    /// ("Horizontal", "Vertical", "Radial360"), fillOrigin (0..3), fillClockwise, fillAmount,
    /// nativeSize (bool: size to the sprite), raycastTarget. The resolver finds the sprite.
    void ReadPrefabFields(PrefabFields& fields, const UiSpriteResolver& resolver);

    /// Owned by its atlas, which outlives the scene.
    const Sprite* sprite = nullptr;
    /// Set by a control (a button's pressed sprite); drawn instead of sprite.
    const Sprite* overrideSprite = nullptr;
    /// "Atlas/name" the sprite was given by (prefabs), for checks and language changes.
    std::string spriteName;
    UiImageType type = UiImageType::Sliced;
    UiFillMethod fillMethod = UiFillMethod::Horizontal;
    /// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right,
    /// 2 top, 3 left (where the sweep starts).
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1.0f;

  protected:
    void OnEnable() override;

  private:
    /// A layout's nativeSize, applied once more when the built object is first enabled: its
    /// rect transform may be listed after the image.
    bool nativeSizeOnEnable = false;
};

}  // namespace engine
