// UiElement: the base of what a UI canvas draws (images, texts, sliders). An element fills a
// rectangle of `size` canvas units placed by `pivot` around its object's position; the object's
// transform (relative to the canvas) moves, turns and scales it. On a screen canvas `anchor` adds
// a point of the canvas (0..1 of its size; (0, 1) is the top-left corner) to the position, and
// the element's children follow it. Elements draw in hierarchy order, parents first.
#pragma once

#include "engine/scene/RenderComponent.h"
#include "engine/ui/UiBatch.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

class UiElement : public RenderComponent {
  public:
    RenderKind Kind() const override { return RenderKind::UiElement; }

    /// The rectangle it fills, in its object's frame.
    UiRect Rect() const { return {-pivot * size, (glm::vec2(1.0f) - pivot) * size}; }

    /// Adds its quads to the batch, whose transform already maps its object's frame.
    virtual void Build(UiBatch& batch) const = 0;

    glm::vec2 size{100.0f, 100.0f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchor{0.0f, 0.0f};
    glm::vec4 color{1.0f};
};

}  // namespace engine
