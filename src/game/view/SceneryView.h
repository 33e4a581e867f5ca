// SceneryView: the island's scenery on screen — one low-poly, flat-shaded mesh per kind (palm,
// broadleaf tree, conifer, rock, bush) and a SceneryRenderer on the object "Scenery" that places a
// copy at each piece of the layout, turned, scaled and lightly tinted so no two look alike.
// The scenery has no colliders: creatures and the player walk through it.
#pragma once

#include "game/view/SceneryLayout.h"

#include <memory>

namespace engine {
class Mesh;
class Scene;
class SceneryRenderer;
}  // namespace engine

namespace game {

class SceneryView {
  public:
    static constexpr const char* kObjectName = "Scenery";

    /// The mesh of a kind, standing on y = 0 (roots a little below), built once.
    static std::shared_ptr<const engine::Mesh> MeshOf(SceneryKind kind);
    /// A coarse copy of MeshOf(kind), drawn from afar and for shadows.
    static std::shared_ptr<const engine::Mesh> FarMeshOf(SceneryKind kind);
    /// Distance from the eye (at High detail) beyond which scenery is drawn with its coarse mesh.
    static constexpr float kFarDistance = 35.0f;
    /// Adds "Scenery" with its renderer to the scene (once: a second call returns the first one).
    static engine::SceneryRenderer* Attach(engine::Scene& scene, const SceneryLayout& layout);
};

}  // namespace game
