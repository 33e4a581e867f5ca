// SceneryRenderer: many static copies of a few meshes (trees, rocks, bushes) laid out once and
// grouped into square chunks. The renderer asks for the chunks inside a frustum and draws each
// mesh's copies together with its other instances: one instanced draw per mesh whatever the
// number of chunks in view.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/geometry/Frustum.h"
#include "engine/geometry/Mesh.h"
#include "engine/scene/RenderComponent.h"

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <vector>

namespace engine {

/// One placed copy: world matrix and tint (the layout the renderer uploads).
struct SceneryInstance {
    glm::mat4 model;
    glm::vec4 tint;
};

class SceneryRenderer : public RenderComponent {
  public:
    DINO_TYPE_NAME(SceneryRenderer)

    struct Chunk {
        Bounds bounds;
        std::vector<std::vector<SceneryInstance>> byMesh;  ///< one list per mesh
        std::vector<std::vector<glm::vec4>> spheres;       ///< per copy: centre and radius
    };

    /// How far copies of one mesh are drawn and whether they cast shadows. Small pieces (bushes,
    /// stones) need not be drawn as far as the eye reaches: a few pixels each in the fog.
    struct MeshOptions {
        float drawDistance = 0.0f;  ///< 0: as far as the camera sees
        bool castShadows = true;
        /// A coarser copy drawn beyond farDistance (none: the mesh at every distance); shadows are
        /// cast by it at any distance (a shadow shows only the outline).
        std::shared_ptr<const Mesh> farMesh{};
        float farDistance = 0.0f;
    };

    /// meshes: one per kind of scenery; chunkSize: edge of a chunk in world units.
    explicit SceneryRenderer(std::vector<std::shared_ptr<const Mesh>> meshes, float chunkSize = 50.0f);

    RenderKind Kind() const override { return RenderKind::Scenery; }

    /// Places a copy of mesh number meshIndex (world matrix; tint times its vertex colours).
    void Add(std::size_t meshIndex, const glm::mat4& model, const glm::vec4& tint = glm::vec4(1.0f));

    /// Calls visit(mesh, copy, sphere) for each copy whose bounding sphere (centre and radius) is inside the
    /// frustum and within its mesh's draw distance (times distanceScale) of eye, with the mesh to draw it
    /// with (the far one beyond the far distance times distanceScale); shadowCasters: only the meshes that
    /// cast shadows, each with its far mesh when it has one.
    template <typename Visit>
    void ForEachVisible(const Frustum& frustum, const glm::vec3& eye, bool shadowCasters, Visit&& visit,
                        float distanceScale = 1.0f) const {
        for (const Chunk& chunk : chunks) {
            if (!frustum.Intersects(chunk.bounds)) continue;
            for (std::size_t m = 0; m < meshes.size(); ++m) {
                const MeshOptions& o = options[m];
                if (shadowCasters && !o.castShadows) continue;
                const std::vector<SceneryInstance>& list = chunk.byMesh[m];
                const std::vector<glm::vec4>& around = chunk.spheres[m];
                const Mesh& near = *meshes[m];
                const Mesh* far = o.farMesh.get();
                const float farSq =
                    far != nullptr ? o.farDistance * o.farDistance * distanceScale * distanceScale : 1e30f;
                for (std::size_t i = 0; i < list.size(); ++i) {
                    const glm::vec3 centre(around[i]);
                    const glm::vec3 d = centre - eye;
                    const float distanceSq = d.x * d.x + d.y * d.y + d.z * d.z;
                    if (o.drawDistance > 0.0f) {
                        const float reach = o.drawDistance * distanceScale + around[i].w;
                        if (distanceSq > reach * reach) continue;
                    }
                    if (!frustum.IntersectsSphere(centre, around[i].w)) continue;
                    const Mesh& drawn = far != nullptr && (shadowCasters || distanceSq > farSq) ? *far : near;
                    visit(drawn, list[i], around[i]);
                }
            }
        }
    }

    void SetMeshOptions(std::size_t meshIndex, const MeshOptions& meshOptions);
    const MeshOptions& GetMeshOptions(std::size_t meshIndex) const { return options[meshIndex]; }

    const std::vector<Chunk>& Chunks() const { return chunks; }
    const std::vector<std::shared_ptr<const Mesh>>& Meshes() const { return meshes; }
    std::size_t InstanceCount() const { return count; }

    bool castShadows = true;

  private:
    std::vector<std::shared_ptr<const Mesh>> meshes;
    std::vector<Bounds> meshBounds;
    std::vector<MeshOptions> options;
    float chunkSize;
    std::vector<Chunk> chunks;
    std::vector<std::pair<long long, std::size_t>> chunkKeys;  ///< packed chunk cell -> index
    std::size_t count = 0;
};

}  // namespace engine
