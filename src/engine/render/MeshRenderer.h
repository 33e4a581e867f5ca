// MeshRenderer: draws a shared mesh at its object's transform, its vertex colours multiplied by
// a tint. Renderers that share one mesh are drawn together as instances in one draw call. A
// coarser mesh may stand in beyond a distance from the eye (level of detail).
#pragma once

#include "engine/core/TypeName.h"
#include "engine/geometry/Mesh.h"
#include "engine/scene/RenderComponent.h"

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

    /// far is drawn instead of the mesh when the eye is more than distance away from the mesh's
    /// centre; a null far (or distance 0) draws the mesh at every distance.
    void SetLod(std::shared_ptr<const Mesh> far, float distance);
    const std::shared_ptr<const Mesh>& GetLodMesh() const { return lodMesh; }
    float LodDistance() const { return lodDistance; }

    glm::vec4 tint{1.0f};
    bool castShadows = true;

  private:
    std::shared_ptr<const Mesh> mesh;
    Bounds localBounds;
    std::shared_ptr<const Mesh> lodMesh;
    float lodDistance = 0.0f;
};

}  // namespace engine
