/*
 * Moves RGBA images between memory and PNG files through stb, and measures their brightness. Both
 * file functions report failure by their result and, when the caller passed a string, by a reason
 * in it.
 */
#include "engine/resources/ImageFile.h"

#include "engine/core/Log.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <system_error>

namespace engine {

bool WritePng(const Image& image, const std::filesystem::path& file, std::string* error) {
    const std::size_t expected = static_cast<std::size_t>(image.width) * image.height * 4;
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != expected) {
        if (error) *error = "the image is empty or its size does not match its pixels";
        return false;
    }
    // ec only keeps create_directories from throwing; a missing folder shows up as the failed
    // write below.
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.rgba.data(),
                       image.width * 4) == 0) {
        if (error) *error = "cannot write " + file.string();
        return false;
    }
    return true;
}

std::optional<Image> ReadPng(const std::filesystem::path& file, std::string* error) {
    int w = 0, h = 0, channels = 0;
    // The 4 asks stb for RGBA whatever the file holds; channels receives the file's own count.
    unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    if (data == nullptr) {
        if (error)
            *error = file.string() + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unreadable");
        return std::nullopt;
    }
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.assign(data, data + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(data);
    return image;
}

// Alpha is left out and the weights add up to 1: one black and one white pixel give 127.5.
double MeanLuminance(const Image& image) {
    const std::size_t pixels = image.rgba.size() / 4;
    if (pixels == 0) return 0.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* p = &image.rgba[i * 4];
        sum += 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
    }
    return sum / static_cast<double>(pixels);
}

}  // namespace engine
