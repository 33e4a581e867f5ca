/*
 * Turns a skin id into a palette with one pattern and paints it onto the triangle colours of a
 * part's mesh. FindBodySkinLook reads a fixed table and, past its end, derives a look by hashing
 * the id. ApplyBodySkinLook moves each triangle's centre into model space, measured in body
 * heights, and asks SkinColor for the colour there. Because the pattern depends on the place in
 * the model and not on the part, it runs on across the joints between parts. The noise comes from
 * hashing cell coordinates with fixed salts, so no random state is kept here.
 */
#include "game/player/BodySkinLook.h"

#include "engine/core/BitMix.h"
#include "engine/core/GridCellHash.h"
#include "game/player/BodySlot.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <array>
#include <cmath>

namespace game {
namespace {

glm::vec3 Rgb(int r, int g, int b) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f};
}

// The salt is mixed into the cell's hash so that two patterns read different values from the same
// cell.
float CellHash(int x, int y, int z, std::uint32_t salt) {
    return engine::MixBitsUnit(engine::GridCellHash(x, y, z) ^ salt);
}

/// Smooth value noise in 0..1.
float Noise(const glm::vec3& p, std::uint32_t salt) {
    // Floor, unlike a plain cast, also works below zero: -0.3 falls in cell -1 with fraction 0.7.
    const glm::vec3 i = glm::floor(p);
    const glm::vec3 f = p - i;
    // This curve is flat at 0 and 1, which hides creases at cell borders; 0.25 becomes about 0.16.
    const glm::vec3 u = f * f * (3.0f - 2.0f * f);
    const int x = static_cast<int>(i.x), y = static_cast<int>(i.y), z = static_cast<int>(i.z);
    auto c = [&](int dx, int dy, int dz) { return CellHash(x + dx, y + dy, z + dz, salt); };
    const float x00 = glm::mix(c(0, 0, 0), c(1, 0, 0), u.x), x10 = glm::mix(c(0, 1, 0), c(1, 1, 0), u.x);
    const float x01 = glm::mix(c(0, 0, 1), c(1, 0, 1), u.x), x11 = glm::mix(c(0, 1, 1), c(1, 1, 1), u.x);
    return glm::mix(glm::mix(x00, x10, u.y), glm::mix(x01, x11, u.y), u.z);
}

/// Distance to the nearest random point of the cells around p (cell units).
float NearestPoint(const glm::vec3& p, std::uint32_t salt) {
    const glm::vec3 i = glm::floor(p);
    float best = 10.0f;
    // The nearest point may lie across a cell border, so the neighbours are searched too, 27 cells
    // in all.
    for (int dz = -1; dz <= 1; ++dz)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int x = static_cast<int>(i.x) + dx, y = static_cast<int>(i.y) + dy,
                          z = static_cast<int>(i.z) + dz;
                const glm::vec3 q(static_cast<float>(x) + CellHash(x, y, z, salt),
                                  static_cast<float>(y) + CellHash(x, y, z, salt + 1),
                                  static_cast<float>(z) + CellHash(x, y, z, salt + 2));
                best = std::min(best, glm::length(p - q));
            }
    return best;
}

// A fully saturated colour for a hue in turns: 0 is red, 1/3 green, 0.5 cyan. Whole turns wrap, so
// callers may pass values below 0 or above 1.
glm::vec3 Hue(float h) {
    const glm::vec3 k(0.0f, 2.0f / 3.0f, 1.0f / 3.0f);
    glm::vec3 c = glm::abs(glm::fract(glm::vec3(h) + k) * 6.0f - 3.0f) - 1.0f;
    return glm::clamp(c, 0.0f, 1.0f);
}

/// The designed looks of skins 2..10, in table order.
const std::array<BodySkinLook, 9>& DesignedLooks() {
    // The row index is the skin id minus 2, so the order of the rows must not change.
    static const std::array<BodySkinLook, 9> looks{{
        // 2 jungle camouflage
        {Rgb(72, 110, 52), Rgb(170, 180, 120), Rgb(34, 58, 30), Rgb(110, 92, 48), SkinPattern::Camo, 0.22f},
        // 3 desert shadow
        {Rgb(214, 182, 122), Rgb(240, 224, 184), Rgb(136, 98, 58), Rgb(170, 120, 70), SkinPattern::Stripes,
         0.14f},
        // 4 lava flame
        {Rgb(40, 30, 30), Rgb(240, 110, 30), Rgb(255, 120, 20), Rgb(220, 60, 20), SkinPattern::Cracks, 0.16f},
        // 5 glacier frost
        {Rgb(200, 226, 240), Rgb(246, 250, 255), Rgb(110, 170, 220), Rgb(150, 200, 236), SkinPattern::Spots,
         0.1f},
        // 6 night hunter
        {Rgb(38, 42, 62), Rgb(110, 112, 130), Rgb(110, 60, 160), Rgb(80, 40, 120), SkinPattern::Stripes,
         0.11f},
        // 7 ancient bones
        {Rgb(226, 216, 190), Rgb(190, 180, 156), Rgb(70, 64, 60), Rgb(150, 140, 120), SkinPattern::Ribs,
         0.07f},
        // 8 golden armour
        {Rgb(222, 176, 52), Rgb(250, 226, 140), Rgb(150, 100, 24), Rgb(250, 210, 90), SkinPattern::Scales,
         0.06f},
        // 9 neon
        {Rgb(40, 20, 60), Rgb(255, 255, 255), Rgb(255, 60, 200), Rgb(40, 240, 220), SkinPattern::Rainbow,
         0.2f},
        // 10 starry galaxy
        {Rgb(34, 24, 84), Rgb(70, 60, 140), Rgb(250, 248, 220), Rgb(120, 80, 200), SkinPattern::Stars,
         0.045f},
    }};
    return looks;
}

/// The colour of a skin-slot triangle at model-space point p (in body heights) facing n.
glm::vec3 SkinColor(const BodySkinLook& look, BodySlot slot, const glm::vec3& p, const glm::vec3& n) {
    // Belly and accent triangles take flat colours before any pattern is tried. Pattern-slot
    // triangles go on like plain hide, so the look's pattern replaces the body's own markings.
    // Rainbow lets the accents through as well, to join its bands.
    if (slot == BodySlot::Belly) return look.belly;
    if (slot == BodySlot::Accent && look.kind != SkinPattern::Rainbow) return look.accent;
    const float s = std::max(look.scale, 1e-3f);
    // Sides and slightly downturned faces still count as upper; only clear undersides miss the
    // pattern.
    const bool upper = n.y > -0.2f;
    switch (look.kind) {
        case SkinPattern::Plain:
            return look.skin;
        case SkinPattern::Stripes: {
            // Stripes repeat along z, lean with height and are shifted by noise. With s 0.14, z
            // 0.35, y 0 and noise 0.5, band is 2.5 + 0.3 = 2.8; its fraction 0.8 is over 0.35, so
            // this is plain skin.
            const float band = p.z / s + 0.4f * p.y / s + 0.6f * Noise(p * (2.0f / s), 11U);
            return upper && glm::fract(band) < 0.35f ? look.pattern : look.skin;
        }
        case SkinPattern::Spots:
            return upper && NearestPoint(p / s, 23U) < 0.32f ? look.pattern : look.skin;
        case SkinPattern::Camo: {
            // The sum spans 0 to 1.5: noises 0.7 and 0.6 give 1.0, the pattern colour, while 0.3
            // and 0.3 give 0.45, the accent.
            const float v = Noise(p / s, 37U) + 0.5f * Noise(p * (2.0f / s), 41U);
            if (v > 0.95f) return look.pattern;
            if (v < 0.55f) return look.accent;
            return look.skin;
        }
        case SkinPattern::Cracks: {
            // Glowing seams between dark plates.
            const float a = NearestPoint(p / s, 53U);
            // The shift and the second salt make the two distances vary independently; a seam
            // appears where they nearly agree.
            const glm::vec3 q = p / s + glm::vec3(0.37f, 0.11f, 0.73f);
            const float b = NearestPoint(q, 59U);
            return std::fabs(a - b) < 0.12f ? look.pattern : look.skin;
        }
        case SkinPattern::Ribs:
            // The limit on x leaves a bare strip 0.04 body heights wide along the middle.
            return upper && std::fabs(p.x) > 0.02f && glm::fract(p.z / s) < 0.4f ? look.pattern : look.skin;
        case SkinPattern::Scales: {
            const glm::vec3 q = p / s;
            // A checkerboard in three dimensions: a step into the next cell along one axis flips
            // the parity, below zero too.
            const int parity = static_cast<int>(std::floor(q.x) + std::floor(q.y) + std::floor(q.z));
            return (parity & 1) != 0 ? look.pattern : look.skin;
        }
        case SkinPattern::Rainbow:
            // A full turn of hue spans 5 * s along z, which is one body height at scale 0.2.
            return upper ? glm::mix(Hue(p.z / (s * 5.0f) + 0.1f * p.y / s), look.pattern, 0.15f) : look.skin;
        case SkinPattern::Stars: {
            const float d = NearestPoint(p / s, 71U);
            if (d < 0.3f) return look.pattern;
            return glm::mix(look.skin, look.accent, Noise(p * (0.3f / s), 73U));
        }
    }
    return look.skin;
}

}  // namespace

std::optional<BodySkinLook> FindBodySkinLook(int skinId) {
    if (skinId <= 1) return std::nullopt;
    const auto& looks = DesignedLooks();
    // Id 10 gives index 8, the last row; id 11 gives 9 and falls through to the derived look.
    if (static_cast<std::size_t>(skinId - 2) < looks.size())
        return looks[static_cast<std::size_t>(skinId - 2)];
    // A look for a row added later: a hue and a pattern chosen by the id.
    const float hue = engine::MixBitsUnit(static_cast<std::uint32_t>(skinId) * 2654435761U);
    BodySkinLook look;
    look.skin = glm::mix(Hue(hue), glm::vec3(0.35f), 0.45f);
    look.belly = glm::mix(look.skin, glm::vec3(0.95f), 0.6f);
    // Half a turn from the hide's hue gives the opposite colour, so the markings stand out.
    look.pattern = glm::mix(Hue(hue + 0.5f), glm::vec3(0.1f), 0.3f);
    look.accent = glm::mix(Hue(hue + 0.25f), glm::vec3(0.5f), 0.3f);
    static constexpr SkinPattern kKinds[] = {SkinPattern::Stripes, SkinPattern::Spots, SkinPattern::Camo,
                                             SkinPattern::Scales};
    look.kind = kKinds[engine::MixBits32(static_cast<std::uint32_t>(skinId)) % 4U];
    look.scale = 0.12f;
    return look;
}

void ApplyBodySkinLook(const BodySkinLook& look, const std::vector<std::uint8_t>& slots,
                       const glm::mat4& partToModel, float height, engine::Mesh& mesh) {
    const float h = std::max(height, 1e-4f);
    // Stops at the shorter of the two lists: 5 slots with 12 indices paint 4 triangles.
    for (std::size_t t = 0; t < slots.size() && t * 3 + 2 < mesh.indices.size(); ++t) {
        const auto slot = static_cast<BodySlot>(slots[t]);
        if (!IsSkinSlot(slot)) continue;
        const std::uint32_t i0 = mesh.indices[t * 3], i1 = mesh.indices[t * 3 + 1],
                            i2 = mesh.indices[t * 3 + 2];
        const glm::vec3 local = (mesh.positions[i0] + mesh.positions[i1] + mesh.positions[i2]) / 3.0f;
        const glm::vec3 p = glm::vec3(partToModel * glm::vec4(local, 1.0f)) / h;
        // The zero w drops the matrix's translation, and normalising removes its scale, which the
        // fixed threshold on n.y needs.
        const glm::vec3 n = glm::normalize(glm::vec3(partToModel * glm::vec4(mesh.normals[i0], 0.0f)));
        // Varies brightness from 0.94 to 1.06 by triangle index, so flat areas show facets; the
        // clamp below catches results over 1.
        const float jitter =
            0.94f + 0.12f * engine::MixBitsUnit(static_cast<std::uint32_t>(t) * 2246822519U + 7U);
        const engine::Color32 c =
            engine::ToColor32(glm::vec4(glm::clamp(SkinColor(look, slot, p, n) * jitter, 0.0f, 1.0f), 1.0f));
        // Triangles must not share vertices, or a later one would overwrite this colour.
        mesh.colors[i0] = mesh.colors[i1] = mesh.colors[i2] = c;
    }
    mesh.MarkChanged();
}

}  // namespace game
