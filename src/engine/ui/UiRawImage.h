// UiRawImage: a camera's picture (a RenderTexture) over the element's rectangle, tinted by its
// colour: the 3D model preview of a menu. Nothing is drawn until the picture is set.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/scene/RenderTexture.h"
#include "engine/ui/UiElement.h"

#include <memory>

namespace engine {

class UiRawImage : public UiElement {
  public:
    DINO_TYPE_NAME(UiRawImage)

    void Build(UiBatch& batch) const override {
        if (texture) batch.AddRenderTexture(*texture, Rect(), DrawColor());
    }

    std::shared_ptr<RenderTexture> texture;
};

}  // namespace engine
