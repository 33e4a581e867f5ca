// AtlasPacker: places drawn icons into the smallest power-of-two page that holds them all and
// writes the page (PNG) with its description (JSON, the format engine::SpriteAtlas reads).
// Each icon keeps a margin filled with copies of its edge pixels, so filtering at a sprite's edge
// never samples a neighbour. The same icons always give the same bytes.
#pragma once

#include "SvgIcon.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace atlas {

struct PlacedIcon {
    const SvgIcon* icon = nullptr;
    int x = 0;  ///< top-left of the icon itself (inside its margin)
    int y = 0;
};

struct AtlasPage {
    Bitmap image;
    std::vector<PlacedIcon> placed;  ///< ordered by icon name
};

constexpr int kMargin = 2;
constexpr int kMaxPageSize = 4096;

/// Packs the icons (icons[i] drawn as bitmaps[i]); nullopt when they do not fit the largest page.
std::optional<AtlasPage> PackAtlas(const std::vector<SvgIcon>& icons, const std::vector<Bitmap>& bitmaps);

/// Writes <folder>/<name>.png and <folder>/<name>.json; false and a reason on failure.
bool WriteAtlas(const AtlasPage& page, const std::filesystem::path& folder, const std::string& name,
                std::string* error);

/// The page over a checkerboard, to look at the icons' edges and transparency.
Bitmap PreviewImage(const AtlasPage& page);

}  // namespace atlas
