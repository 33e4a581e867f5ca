// RenderComponent: the base of everything the renderer reads from the scene (cameras, the light,
// mesh, terrain and water renderers). One cast per component tells the renderer what it is.
#pragma once

#include "engine/scene/Component.h"

namespace engine {

enum class RenderKind {
    Camera,
    DirectionalLight,
    Mesh,
    Terrain,
    Water,
    Particles,
    UiCanvas,
    UiElement,
    Scenery
};

class RenderComponent : public Component {
  public:
    virtual RenderKind Kind() const = 0;
};

}  // namespace engine
