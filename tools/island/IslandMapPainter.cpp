/*
 * Turns the island's grids into a top-down RGB picture and packs that picture as PNG bytes. For
 * each pixel the painter gathers the ground values at one world point, picks a water or land
 * colour from them, then lays tree crowns, contour lines, the shore line and relief shading over
 * it in that order. Height and normal come from the heightmap, while hills, woods, cliffs and
 * coast distance come from the Island's fields, so both arguments must describe the same terrain.
 * Random detail depends only on a fixed seed and world position or tree cell, so equal input gives
 * an equal picture.
 */
#include "IslandMapPainter.h"

#include "IslandNoise.h"

#include <stb_image_write.h>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include <algorithm>
#include <cmath>

namespace island {
namespace {

using Colour = glm::vec3;  // 0..255 per channel

// The palette: warm sands and greens, water from turquoise shallows to deep blue.
const Colour kDeepSea{34, 86, 142};
const Colour kSea{46, 124, 180};
const Colour kShallow{86, 182, 206};
const Colour kShoal{146, 216, 214};
const Colour kFoam{232, 246, 240};
const Colour kShoreLine{44, 92, 104};
const Colour kSand{236, 216, 160};
const Colour kWetSand{214, 194, 142};
const Colour kGrassLight{150, 200, 96};
const Colour kGrassDark{116, 176, 78};
const Colour kGrassDry{176, 202, 104};
const Colour kForest{74, 134, 64};
const Colour kForestHigh{54, 106, 54};
const Colour kTreeShadow{40, 84, 44};
const Colour kRock{156, 146, 132};
const Colour kRockDark{118, 110, 100};

// Small offsets added to this seed give each use its own pattern, so crown size, for instance,
// doesn't follow crown position.
constexpr std::uint32_t kPaintSeed = 0x5eed0001u;  // picture detail only, not the terrain
constexpr float kContourStep = 5.0f;
// Side of a tree cell in world units; a cell holds at most one crown.
constexpr float kTreeSpacing = 5.5f;

Colour Mix(Colour a, Colour b, float t) {
    return a + (b - a) * Clamp01(t);
}

// Bilinear blend of the four samples around (x, z); points outside the grid take the edge value.
// The cell index stops at n - 2 so that i + 1 stays in range: with n = 501 and cell 1, x = 500
// gives i = 499 and tx = 1, which is the last sample. Needs n of at least 2.
float SampleField(const std::vector<float>& field, int n, float cell, float x, float z) {
    float fx = std::clamp(x / cell, 0.0f, static_cast<float>(n - 1));
    float fz = std::clamp(z / cell, 0.0f, static_cast<float>(n - 1));
    const int i = std::min(static_cast<int>(fx), n - 2), j = std::min(static_cast<int>(fz), n - 2);
    const float tx = fx - static_cast<float>(i), tz = fz - static_cast<float>(j);
    const auto at = [&](int a, int b) { return field[static_cast<std::size_t>(b) * n + a]; };
    return Lerp(Lerp(at(i, j), at(i + 1, j), tx), Lerp(at(i, j + 1), at(i + 1, j + 1), tx), tz);
}

// Coverage of a line of the given half width (pixels) at a distance (pixels): soft edges.
float LineCoverage(float distancePx, float halfWidthPx) {
    // For half width 0.55 the coverage is 1 at the centre, 0.55 at half a pixel and 0 from 1.05
    // pixels on.
    return Clamp01(halfWidthPx + 0.5f - distancePx);
}

struct Ground {
    float height;
    float hills;
    float inland;
    float cliff;
    float woods;
    float gradient;  // |dh/dxz|: 1 is 45 degrees
    glm::vec3 normal;
};

// The three depth bands share their end colours at 0.6 and 3.0, so no seam shows between them. A
// depth of 1.8 lies halfway from kShallow to kSea, and kDeepSea is reached at 8.
Colour WaterColour(float depth, float inland) {
    Colour c = depth < 0.6f ? Mix(kShoal, kShallow, depth / 0.6f)
                            : (depth < 3.0f ? Mix(kShallow, kSea, (depth - 0.6f) / 2.4f)
                                            : Mix(kSea, kDeepSea, (depth - 3.0f) / 5.0f));
    // Open sea darkens further out even where the shelf is flat.
    if (inland < 0.0f) c = Mix(c, kDeepSea, Clamp01(-inland / 70.0f) * 0.5f);
    return c;
}

// Layers go on from grass to rock, and each Mix covers what came before, so the order decides what
// wins: rock comes last and shows through sand and forest alike.
Colour LandColour(const Ground& g, float x, float z, float waterLevel) {
    const float above = g.height - waterLevel;
    const float tint = 0.5f + 0.5f * Fbm(x / 23.0f, z / 23.0f, kPaintSeed, 3);
    Colour c = Mix(kGrassLight, kGrassDark, tint);
    // Drier, yellower grass on the rises, lusher in the hollows.
    c = Mix(c, kGrassDry, SmoothStep(2.6f, 4.0f, above) * (1.0f - SmoothStep(3.0f, 6.0f, g.hills)) * 0.5f);
    c = Mix(c, kForest, g.woods * 0.45f);

    const float forest = SmoothStep(2.5f, 7.0f, g.hills);
    c = Mix(c, Mix(kForest, kForestHigh, SmoothStep(10.0f, 34.0f, above)), forest);

    // Beaches along the sea; bare wet banks along the lake and the river.
    const float beachWidth = 17.0f + 6.0f * Fbm(x / 31.0f, z / 31.0f, kPaintSeed + 1, 2);
    // Both factors must hold: near the sea and low. With beachWidth 17 the sand is full up to 14
    // units inland and gone at 18, and ground 2.8 above the water gets none.
    const float beach = (1.0f - SmoothStep(beachWidth - 3.0f, beachWidth + 1.0f, g.inland)) *
                        (1.0f - SmoothStep(2.2f, 2.8f, above));
    c = Mix(c, kSand, beach);
    // Depends on height alone, so it also edges the lake and the river, where the beach factor
    // fades out with distance from the sea.
    c = Mix(c, kWetSand, 1.0f - SmoothStep(0.15f, 0.6f, above));

    // Rock on steep ground, on the cliffs and on the high tops.
    const float steep = SmoothStep(0.55f, 0.85f, g.gradient);
    const float high = SmoothStep(28.0f, 36.0f, above);
    // The strongest reason wins instead of adding up, which keeps the weight within 1. A full
    // cliff mask gives at least 0.75 rock even where the slope is gentle.
    const float rock =
        std::max(std::max(steep, high), g.cliff * (0.75f + 0.25f * SmoothStep(0.3f, 0.6f, g.gradient)));
    c = Mix(c, Mix(kRock, kRockDark, SmoothStep(0.9f, 1.8f, g.gradient)), rock);
    return c;
}

// Stylised tree crowns on a jittered grid, densest on the forested hills.
// Returns the coverage of a crown at (x, z) and how lit that spot of the crown is.
float TreeCover(const Island& island, const engine::Heightmap& heightmap, float x, float z, float pxWorld,
                float& lit) {
    const float cx = std::floor(x / kTreeSpacing), cz = std::floor(z / kTreeSpacing);
    float best = 0.0f;
    lit = 0.0f;
    // A crown may reach over its cell's edge: its centre keeps at least 0.825 from the edge, but
    // its radius goes up to 2.42. The neighbouring cells are therefore searched too, or crowns
    // would be cut off.
    for (int dz = -1; dz <= 1; ++dz) {
        for (int dx = -1; dx <= 1; ++dx) {
            const auto ix = static_cast<std::int32_t>(cx) + dx, iz = static_cast<std::int32_t>(cz) + dz;
            const float tx =
                (static_cast<float>(ix) + 0.15f + 0.7f * HashUnit(ix, iz, kPaintSeed + 7)) * kTreeSpacing;
            const float tz =
                (static_cast<float>(iz) + 0.15f + 0.7f * HashUnit(ix, iz, kPaintSeed + 8)) * kTreeSpacing;
            // Fields are read at the crown's centre, not at the pixel, so all pixels of a crown
            // agree on whether the tree exists.
            const float hills =
                SampleField(island.hillField, island.samples, island.settings.cellSize, tx, tz);
            const float cliff =
                SampleField(island.cliffMask, island.samples, island.settings.cellSize, tx, tz);
            const float woods =
                SampleField(island.woodsMask, island.samples, island.settings.cellSize, tx, tz);
            // No trees with their feet in the water.
            const float dry = SmoothStep(0.8f, 1.4f, heightmap.HeightAt(tx, tz) - heightmap.WaterLevel());
            // Share of cells that carry a tree, at most 0.85. Dry, cliff-free hills of 6.5 outside
            // the woods give 0.5 * 0.85, or about 42 in 100.
            const float density =
                std::max(SmoothStep(4.0f, 9.0f, hills) * (1.0f - cliff), woods) * dry * 0.85f;
            if (HashUnit(ix, iz, kPaintSeed + 9) >= density) continue;
            const float radius = kTreeSpacing * (0.3f + 0.14f * HashUnit(ix, iz, kPaintSeed + 10));
            const float ox = x - tx, oz = z - tz;
            const float d = std::sqrt(ox * ox + oz * oz);
            const float cover = Clamp01((radius - d) / pxWorld + 0.5f);
            // Where crowns overlap, cover and light are both taken from the one that covers the
            // pixel most.
            if (cover > best) {
                best = cover;
                // Light from the north-west: the crown's north-west side is brighter.
                lit = Clamp01(0.5f + 0.5f * (-ox + oz) / (radius * 1.41f));
            }
        }
    }
    return best;
}

}  // namespace

MapPicture PaintMap(const Island& island, const engine::Heightmap& heightmap, int size) {
    MapPicture picture;
    picture.size = size;
    picture.rgb.assign(static_cast<std::size_t>(size) * size * 3, 0);
    const float world = island.settings.size;
    const float pxWorld = world / static_cast<float>(size);
    const float water = heightmap.WaterLevel();
    const glm::vec3 light = glm::normalize(glm::vec3(-1.0f, 1.6f, 1.0f));  // from the north-west, high
    // Dividing by this makes level ground come out at shade 1, so its colour stays unchanged.
    const float flatLight = light.y;
    const float cell = island.settings.cellSize;

    for (int row = 0; row < size; ++row) {
        for (int col = 0; col < size; ++col) {
            const float x = (static_cast<float>(col) + 0.5f) * pxWorld;
            const float z = world - (static_cast<float>(row) + 0.5f) * pxWorld;
            Ground g{};
            g.height = heightmap.HeightAt(x, z);
            g.hills = SampleField(island.hillField, island.samples, cell, x, z);
            g.inland = SampleField(island.coastDistance, island.samples, cell, x, z);
            g.cliff = SampleField(island.cliffMask, island.samples, cell, x, z);
            g.woods = SampleField(island.woodsMask, island.samples, cell, x, z);
            g.normal = heightmap.NormalAt(x, z);
            // Horizontal over vertical part of the normal is the slope: (0.6, 0.8, 0) gives 0.75.
            g.gradient = std::sqrt(g.normal.x * g.normal.x + g.normal.z * g.normal.z) / g.normal.y;
            // Height change across one pixel; dividing a height difference by it gives an
            // approximate distance in pixels, so lines keep their width on any slope. At 0.25 per
            // pixel, ground 0.5 above the water is 2 pixels from the shore. The lower bound avoids
            // dividing by zero on level ground.
            const float heightPerPx = std::max(g.gradient * pxWorld, 1e-3f);
            const float depth = water - g.height;

            Colour c;
            float shadeStrength;
            if (depth > 0.0f) {
                // The foam laid over this colour is full up to 3.2 pixels from the shore and gone
                // at 4.2; the inland limits keep it off water far from the sea coast.
                c = WaterColour(depth, g.inland);
                // A band of surf along the sea shore.
                if (g.inland > -30.0f && g.inland < 12.0f)
                    c = Mix(c, kFoam, LineCoverage(depth / heightPerPx - 2.5f, 1.2f) * 0.55f);
                shadeStrength = 0.15f;
            } else {
                c = LandColour(g, x, z, water);
                float lit = 0.0f;
                const float tree = TreeCover(island, heightmap, x, z, pxWorld, lit);
                if (tree > 0.0f) {
                    const Colour crown = Mix(kTreeShadow, Mix(kForest, kGrassDark, 0.35f), lit);
                    c = Mix(c, crown, tree * 0.9f);
                }
                // Contour lines every few units on the hills, a map-maker's touch.
                const float above = g.height - water;
                if (above > 4.0f) {
                    const float f = above / kContourStep;
                    // Distance to the nearest multiple of the step: 12 above the water gives f =
                    // 2.4, nearest 2, so 0.4 * 5 = 2 units, then turned into pixels.
                    const float toLine = std::fabs(f - std::floor(f + 0.5f)) * kContourStep / heightPerPx;
                    c = Mix(c, c * 0.8f, LineCoverage(toLine, 0.35f) * SmoothStep(4.0f, 8.0f, above));
                }
                shadeStrength = 0.9f;
            }
            // The shore line, drawn where the ground crosses the water level.
            c = Mix(c, kShoreLine, LineCoverage(std::fabs(depth) / heightPerPx, 0.55f) * 0.7f);

            // Relief shading from the north-west.
            const float shade = glm::dot(g.normal, light) / flatLight;
            // The clamp keeps slopes turned from the light readable: shade 0 on land would give
            // 0.1 and is held at 0.55.
            c *= std::clamp(1.0f + shadeStrength * (shade - 1.0f), 0.55f, 1.3f);

            std::uint8_t* out = &picture.rgb[(static_cast<std::size_t>(row) * size + col) * 3];
            // Adding 0.5 rounds to nearest, and the clamp is needed because shading can lift a
            // channel past 255.
            for (int k = 0; k < 3; ++k)
                out[k] = static_cast<std::uint8_t>(std::clamp(c[k] + 0.5f, 0.0f, 255.0f));
        }
    }
    return picture;
}

// The callback has no captures, so it converts to the plain function pointer stb expects; the
// target string travels through the context pointer.
std::string EncodePng(const MapPicture& picture) {
    std::string bytes;
    auto append = [](void* context, void* data, int length) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(length));
    };
    // The last argument is the row stride: rows lie back to back, 3 bytes per pixel, without
    // padding.
    stbi_write_png_to_func(append, &bytes, picture.size, picture.size, 3, picture.rgb.data(),
                           picture.size * 3);
    return bytes;
}

}  // namespace island
