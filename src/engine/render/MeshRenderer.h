// MeshRenderer: draws a shared mesh at its object's transform, its vertex colours multiplied by
// a tint. Renderers that share one mesh are drawn together as instances in one draw call.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderComponent.h"

#include <glm/vec4.hpp>

#include <memory>

namespace engine {

class MeshRenderer : public RenderComponent {
  public:
    DINO_TYPE_NAME(MeshRenderer)

    MeshRenderer() = default;
    explicit MeshRenderer(std::shared_ptr<const Mesh> mesh, const glm::vec4& tint = glm::vec4(1.0f));

    RenderKind Kind() const override { return RenderKind::Mesh; }

    /// Also caches the mesh's bounds for culling.
    void SetMesh(std::shared_ptr<const Mesh> value);
    const std::shared_ptr<const Mesh>& GetMesh() const { return mesh; }
    const Bounds& LocalBounds() const { return localBounds; }

    glm::vec4 tint{1.0f};
    bool castShadows = true;

  private:
    std::shared_ptr<const Mesh> mesh;
    Bounds localBounds;
};

}  // namespace engine
