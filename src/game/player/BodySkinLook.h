// BodySkinLook: the look of each skin of the skin table (DinosaurSkinData) — a palette for the
// skin slots and one parametric pattern (stripes, spots, camouflage, cracks, ribs, scales, bands
// of colour, stars). Skin 1 is the body's own generated look; an id without a designed look gets
// one derived from the id, so a new table row still changes the body.
#pragma once

#include "engine/geometry/Mesh.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace game {

enum class SkinPattern { Plain, Stripes, Spots, Camo, Cracks, Ribs, Scales, Rainbow, Stars };

struct BodySkinLook {
    glm::vec3 skin{0.5f};
    glm::vec3 belly{0.8f};
    glm::vec3 pattern{0.3f};
    glm::vec3 accent{0.6f};
    SkinPattern kind = SkinPattern::Plain;
    /// Pattern size as a fraction of the body's height.
    float scale = 0.15f;
};

/// The look of a skin id; none for skin 1 and ids below it (the body keeps its own colours).
std::optional<BodySkinLook> FindBodySkinLook(int skinId);

/// Recolours the skin-slot triangles of one part's mesh (flat shaded, one slot per triangle);
/// partToModel places the part in the model, height is the body's height (model units).
void ApplyBodySkinLook(const BodySkinLook& look, const std::vector<std::uint8_t>& slots,
                       const glm::mat4& partToModel, float height, engine::Mesh& mesh);

}  // namespace game
