/*
 * Saves the last drawn frame as a PNG through the virtual ReadPixels, so one implementation serves
 * every renderer, and logs the outcome.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Log.h"

namespace engine {

bool Renderer::Screenshot(const std::filesystem::path& file) {
    Image image;
    // NullRenderer returns false here, so a headless run writes no file.
    if (!ReadPixels(image)) {
        Log::Error("RENDER: [" + file.string() + "] no frame to save");
        return false;
    }
    std::string error;
    if (!WritePng(image, file, &error)) {
        Log::Error("RENDER: [" + file.string() + "] screenshot failed: " + error);
        return false;
    }
    Log::Info("RENDER: screenshot " + file.string());
    return true;
}

}  // namespace engine
