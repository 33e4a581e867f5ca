// SceneryLayout: where the island's trees, rocks and bushes stand, read from the generated file
// "Terrain/Scenery" (docs/ISLAND.md, "Scenery"). Bad rows are logged and skipped.
#pragma once

#include <glm/vec3.hpp>

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {
class Resources;
}

namespace game {

enum class SceneryKind { Palm, Broadleaf, Conifer, Rock, Bush };
inline constexpr std::array<std::string_view, 5> kSceneryKindNames = {"palm", "broadleaf", "conifer", "rock",
                                                                      "bush"};

struct SceneryPiece {
    SceneryKind kind = SceneryKind::Rock;
    glm::vec3 pos{0.0f};  ///< on the ground
    float yaw = 0.0f;     ///< degrees
    float scale = 1.0f;
};

class SceneryLayout {
  public:
    static constexpr std::string_view kResourcePath = "Terrain/Scenery";

    /// The pieces of a scenery document; nothing when it is not one (logged with the file).
    /// Rows that are not [kind, x, y, z, yaw, scale] with a known kind are logged and skipped.
    static std::optional<SceneryLayout> Parse(std::string_view text, std::string_view file);
    /// Parse of the resource; a warning and nothing when it is missing.
    static std::optional<SceneryLayout> Load(const engine::Resources& resources,
                                             std::string_view path = kResourcePath);

    std::vector<SceneryPiece> pieces;
};

}  // namespace game
