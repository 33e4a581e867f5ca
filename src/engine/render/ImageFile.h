// ImageFile: PNG files in and out of the renderer's Image (screenshots, tests).
#pragma once

#include "engine/render/Renderer.h"

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

/// Writes the image as PNG (creating the folder); false and a reason on failure.
bool WritePng(const Image& image, const std::filesystem::path& file, std::string* error = nullptr);
/// Reads a PNG (any channel count) as RGBA.
std::optional<Image> ReadPng(const std::filesystem::path& file, std::string* error = nullptr);

/// Mean Rec. 601 luma of the image, 0..255.
double MeanLuminance(const Image& image);

}  // namespace engine
