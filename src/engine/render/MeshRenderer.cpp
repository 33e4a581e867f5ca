/*
 * Replaces the shared meshes and keeps what depends on them in step: without a mesh the bounds
 * return to their default, without a far mesh the distance is zero.
 */
#include "engine/render/MeshRenderer.h"

namespace engine {

MeshRenderer::MeshRenderer(std::shared_ptr<const Mesh> meshIn, const glm::vec4& tintIn) : tint(tintIn) {
    SetMesh(std::move(meshIn));
}

void MeshRenderer::SetMesh(std::shared_ptr<const Mesh> value) {
    mesh = std::move(value);
    localBounds = mesh ? mesh->ComputeBounds() : Bounds{};
}

void MeshRenderer::SetLod(std::shared_ptr<const Mesh> far, float distance) {
    lodMesh = std::move(far);
    lodDistance = lodMesh ? distance : 0.0f;
}

}  // namespace engine
