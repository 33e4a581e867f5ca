// SceneView: gives the game scene what the renderer draws, after the scene is built — the main
// camera, the sun, the island's ground and sea, and the generated body (BodyModel) of the player
// and of every creature, posed each frame; a kind whose model file is missing (a broken build: the
// build makes every kind's model) stands as a plain capsule. Runs only with a window: headless
// runs and tests keep their scenes free of render components.
#pragma once

#include "engine/scene/GameObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Heightmap;
class Camera;
class Mesh;
class Scene;
class World;
}  // namespace engine

namespace game {

/// How the main view looks at the island.
enum class ViewMode {
    Player,  ///< through the follow camera
    Above,   ///< high over the island's south shore, looking north across it
    /// From the side of the player and the nearest living creature, both in the picture.
    Creatures,
    /// Three-quarters in front of the nearest creature of one model (see SceneView's focus model).
    Kind,
    /// Over the player's shoulder at the nearest living creature: the fight as the player sees it.
    Fight,
};

/// The view named on the command line: "player", "above", "creatures", "fight", or a creature
/// model name; Player for anything else ("companions" too: the caller picks its camera).
ViewMode ViewModeFromName(std::string_view name);

class SceneView {
  public:
    /// Name of the child object that carries the capsule of a body without its model.
    static constexpr const char* kPlaceholderName = "PlaceholderBody";

    /// focusModel names the creature model the Kind view looks at.
    explicit SceneView(ViewMode mode = ViewMode::Player, std::string focusModel = {})
        : mode(mode), focusModel(std::move(focusModel)) {}

    /// Once per frame before rendering: wires a newly loaded game scene, gives bodies spawned
    /// since the last look their bodies (every few frames; cheap when nothing is new), then poses
    /// every generated body for this frame (BodyModel::UpdateAll).
    void Update(engine::World& world);

    /// The plain capsule a body without its model stands as, the same for every kind: on y = 0,
    /// 1.2 units tall. Built once.
    static std::shared_ptr<const engine::Mesh> PlaceholderBody();
    /// The kind of a body object: from its Animal component, else from its model name.
    static int KindOf(engine::GameObject& body);
    /// The model name of a kind (1..14), empty for any other id.
    static std::string_view ModelNameOf(int kind);

    /// Whether the last Update found and wired the game scene.
    bool IsAttached() const { return terrain.Get() != nullptr; }

  private:
    void Attach(engine::Scene& scene, engine::World& world);
    void DressBodies(engine::Scene& scene);
    void AimShowcase(engine::Scene& scene);
    void PoseNearBodies(engine::Scene& scene);
    /// Points the follow camera's focus at what it follows: what stands in between goes see-through.
    void FocusOnFollowed();

    ViewMode mode;
    std::string focusModel;
    /// The camera of the Creatures and Kind views.
    engine::WeakRef<engine::GameObject> showcase;
    /// The follow camera's lens.
    engine::WeakRef<engine::Camera> followLens;
    /// The wired scene's ground: gone when that scene is unloaded.
    engine::WeakRef<engine::GameObject> terrain;
    std::shared_ptr<const engine::Heightmap> island;
    std::int64_t frames = 0;
    std::int64_t attachedAt = 0;
};

}  // namespace game
