// UiElement: the base of everything a UI canvas lays out, draws and hits (images, texts, bars,
// buttons, ...). An element fills a rectangle of `size` canvas units placed by `pivot` around its
// object's position; with a RectTransform on the object, the rect transform sets both at each
// layout. Without one, the object's transform (relative to the canvas) places it and `anchor`
// adds a point of the canvas (0..1 of its size; (0, 1) is the top-left corner) to the position,
// which the object's children follow. Elements draw in hierarchy order, parents first, and the
// last drawn raycast target under a point is the one the event system hits.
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
    /// Whether a point of its object's frame hits it (the rectangle; elements with a shape of
    /// their own narrow it).
    virtual bool Contains(glm::vec2 local) const {
        const UiRect r = Rect();
        return local.x >= r.min.x && local.x <= r.max.x && local.y >= r.min.y && local.y <= r.max.y;
    }

    /// Called by the canvas's layout pass each frame before anything is drawn or hit, after the
    /// rectangle is known: controls bring their looks up to date here.
    virtual void OnLayout() {}
    /// Called by EventSystem::Tick once per frame for the elements of the last layout
    /// (a scroll view's glide).
    virtual void OnTick(float) {}
    /// Adds its quads to the batch, whose transform already maps its object's frame.
    virtual void Build(UiBatch& batch) const = 0;

    /// The colour it draws with: colour times the tint a control's state sets.
    glm::vec4 DrawColor() const { return color * tint; }

    glm::vec2 size{100.0f, 100.0f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchor{0.0f, 0.0f};
    glm::vec4 color{1.0f};
    /// Set by a control (a button's pressed look); multiplies colour.
    glm::vec4 tint{1.0f};
    /// Whether pointers hit it (and stop there): images and controls by default, texts not.
    bool raycastTarget = true;
};

}  // namespace engine
