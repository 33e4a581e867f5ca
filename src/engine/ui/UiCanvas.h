// UiCanvas: the root of a piece of interface. Every active UiElement below its object (down to
// a nested canvas, which draws on its own) is drawn through it, in hierarchy order.
// - Screen canvases draw last, over everything, ordered by sortOrder; their units are pixels, or
//   with a referenceHeight the screen is that many units high (the width follows the aspect).
// - World canvases stand in the scene: canvas units go through the object's transform (a bar with
//   scale 0.005 is 200 units to the metre). They draw after the water, blended and depth-tested,
//   farthest first; one seen from behind is drawn mirrored back so that text always reads.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/scene/RenderComponent.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include <vector>

namespace engine {

class UiBatch;

enum class UiSpace { Screen, World };

class UiCanvas : public RenderComponent {
  public:
    DINO_TYPE_NAME(UiCanvas)

    RenderKind Kind() const override { return RenderKind::UiCanvas; }

    /// The canvas's size in its units on a screen of that many pixels (zero for a world canvas).
    glm::vec2 CanvasSize(int screenWidth, int screenHeight) const;
    /// Adds its elements to the batch; canvasToOutput maps canvas units to what Draw expects.
    void Build(UiBatch& batch, const glm::mat4& canvasToOutput, glm::vec2 canvasSize) const;

    /// Fills the batch with the world canvases in front of the camera, farthest first, to be drawn
    /// with viewProj; false when there is none. eye is the drawing camera's object-to-world matrix
    /// (for faceCamera).
    static bool BuildWorld(UiBatch& batch, std::vector<const UiCanvas*>& canvases, const glm::mat4& viewProj,
                           const glm::mat4& eye);
    /// Fills the batch with the screen canvases by sortOrder over a width x height pixel screen;
    /// the projection to draw it with.
    static glm::mat4 BuildScreen(UiBatch& batch, std::vector<const UiCanvas*>& canvases, int width,
                                 int height);

    UiSpace space = UiSpace::Screen;
    /// World canvases: drawn turned to face the camera that draws them (whatever the object's
    /// own rotation), so a bar reads from any view.
    bool faceCamera = false;
    int sortOrder = 0;
    /// Screen canvases: the height in canvas units (0: one unit per pixel).
    float referenceHeight = 0.0f;
};

}  // namespace engine
