// IslandMapPainter: the top-down picture of the island for the mini map and the big map.
// Pixel column c shows world x = (c + 0.5) / size * 500, row r (from the top) world
// z = 500 - (r + 0.5) / size * 500: north (+z) is up, east (+x) is right.
#pragma once

#include "IslandGenerator.h"

#include <cstdint>
#include <string>
#include <vector>

namespace island {

struct MapPicture {
    int size = 0;                   ///< width and height in pixels
    std::vector<std::uint8_t> rgb;  ///< rows from the top, 3 bytes per pixel
};

MapPicture PaintMap(const Island& island, const engine::Heightmap& heightmap, int size);

/// The picture as PNG file bytes.
std::string EncodePng(const MapPicture& picture);

}  // namespace island
