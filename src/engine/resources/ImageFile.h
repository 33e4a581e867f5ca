// ImageFile: images in memory and PNG files in and out of them (screenshots, atlases, tests).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// An image: rows from the top, RGBA, 8 bits per channel.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

/// Writes the image as PNG (creating the folder); false and a reason on failure.
bool WritePng(const Image& image, const std::filesystem::path& file, std::string* error = nullptr);
/// Reads a PNG (any channel count) as RGBA.
std::optional<Image> ReadPng(const std::filesystem::path& file, std::string* error = nullptr);

/// Mean Rec. 601 luma of the image, 0..255.
double MeanLuminance(const Image& image);

}  // namespace engine
