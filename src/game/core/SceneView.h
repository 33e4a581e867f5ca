// SceneView: gives the game scene what the renderer draws, after the scene is built — the main
// camera, the sun, the island's ground and sea, and a placeholder body for the player and for
// every creature (a coloured low-poly shape per kind, until the generated bodies arrive). Runs
// only with a window: headless runs and tests keep their scenes free of render components.
#pragma once

#include "engine/scene/GameObject.h"

#include <cstdint>
#include <memory>

namespace engine {
class Heightmap;
class Mesh;
class Scene;
class World;
}  // namespace engine

namespace game {

/// How the main view looks at the island.
enum class ViewMode {
    Player,  ///< through the follow camera
    Above,   ///< high over the island's south shore, looking north across it
};

class SceneView {
  public:
    /// Name of the child object that carries a body's placeholder shape.
    static constexpr const char* kPlaceholderName = "PlaceholderBody";

    explicit SceneView(ViewMode mode = ViewMode::Player) : mode(mode) {}

    /// Once per frame before rendering: wires a newly loaded game scene, then gives bodies spawned
    /// since the last look their shapes (every few frames; cheap when nothing is new).
    void Update(engine::World& world);

    /// The low-poly placeholder body of a creature kind (1..14, as in the creature table; any
    /// other id gets a plain capsule), standing on y = 0 and facing +Z. Built once per kind.
    static std::shared_ptr<const engine::Mesh> PlaceholderBody(int kind);
    /// The kind of a body object: from its Animal component, else from its model name.
    static int KindOf(engine::GameObject& body);

    /// Whether the last Update found and wired the game scene.
    bool IsAttached() const { return terrain.Get() != nullptr; }

  private:
    void Attach(engine::Scene& scene, engine::World& world);
    void DressBodies(engine::Scene& scene);

    ViewMode mode;
    /// The wired scene's ground: gone when that scene is unloaded.
    engine::WeakRef<engine::GameObject> terrain;
    std::shared_ptr<const engine::Heightmap> island;
    std::int64_t frames = 0;
    std::int64_t attachedAt = 0;
};

}  // namespace game
