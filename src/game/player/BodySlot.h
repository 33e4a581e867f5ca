// BodySlot: the colour slot of each triangle of a generated body (docs/BODIES.md). Skins recolour
// the skin slots and leave the others (horns, teeth, claws, eyes, mouth) as they are. Shared by
// the body generator (tools/bodies) and BodyModel.
#pragma once

#include <cstdint>

namespace game {

enum class BodySlot : std::uint8_t {
    Skin = 0,     ///< the main hide
    Belly = 1,    ///< undersides
    Pattern = 2,  ///< stripes, spots and bands on the hide
    Accent = 3,   ///< plates, sail, frill, crest, armour, shell
    Horn = 4,     ///< horns, teeth, claws, spikes, beak
    Eye = 5,
    Mouth = 6,  ///< inside of the mouth, tongue
};

/// Whether a skin recolours triangles of this slot.
constexpr bool IsSkinSlot(BodySlot slot) {
    return slot == BodySlot::Skin || slot == BodySlot::Belly || slot == BodySlot::Pattern ||
           slot == BodySlot::Accent;
}

}  // namespace game
