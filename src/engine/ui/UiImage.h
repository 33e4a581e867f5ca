// UiImage: a sprite of a sprite atlas over the element's rectangle, tinted by its colour;
// nine-sliced when the sprite has a border. Without a sprite it is a plain coloured rectangle.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/ui/UiElement.h"

namespace engine {

struct Sprite;

class UiImage : public UiElement {
  public:
    DINO_TYPE_NAME(UiImage)

    void Build(UiBatch& batch) const override;
    /// Sizes the element to the sprite's pixels.
    void SetNativeSize();

    /// Owned by its atlas, which outlives the scene.
    const Sprite* sprite = nullptr;
    bool sliced = true;
};

}  // namespace engine
