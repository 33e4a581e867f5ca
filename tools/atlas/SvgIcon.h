// SvgIcon: one icon source of an atlas. The sprite's name is the file's stem; the root <svg>
// element declares the pixel size it is drawn at (width, height) and, optionally, the sprite's
// pivot (data-pivot="x y", normalised from the bottom-left corner) and nine-slice border
// (data-border="left bottom right top" in pixels).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace atlas {

struct SvgIcon {
    std::string name;
    std::filesystem::path file;
    int width = 0;
    int height = 0;
    float pivot[2] = {0.5f, 0.5f};
    int border[4] = {0, 0, 0, 0};
};

/// Reads the declarations of the root element; nullopt and a reason when they are missing or bad.
std::optional<SvgIcon> ReadSvgIcon(const std::filesystem::path& file, std::string* error);

/// RGBA pixels, rows from the top.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
};

/// Draws the icon at its declared size with rsvg-convert (the program at rsvgConvert); scratch is
/// a folder for the intermediate file.
std::optional<Bitmap> Rasterise(const SvgIcon& icon, const std::string& rsvgConvert,
                                const std::filesystem::path& scratch, std::string* error);

}  // namespace atlas
