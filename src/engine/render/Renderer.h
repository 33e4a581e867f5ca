// Renderer: draws the loaded scenes through their main camera. GlRenderer draws with OpenGL ES 3
// into the current context; NullRenderer (headless runs, tests of game logic) draws nothing.
// Both read the same scene components: Camera, DirectionalLight, Environment, MeshRenderer,
// TerrainRenderer and WaterSurface (see docs/RENDERER.md).
#pragma once

#include "engine/resources/ImageFile.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine {

class SceneManager;

/// What the last frame drew.
struct RenderStats {
    int drawCalls = 0;
    std::int64_t triangles = 0;
    int terrainChunks = 0;        ///< chunks drawn in the main view
    int meshInstances = 0;        ///< mesh renderers drawn in the main view
    int seeThroughInstances = 0;  ///< of those and the scenery copies: drawn see-through
    bool shadowPass = false;
    bool drewCamera = false;  ///< false when the scenes had no enabled camera
    int sceneWidth = 0;       ///< the size the 3D scene was drawn at (the window's, or reduced)
    int sceneHeight = 0;
};

class Renderer {
  public:
    virtual ~Renderer() = default;

    /// The size of what the renderer draws into, in pixels.
    virtual void SetViewport(int width, int height) = 0;
    /// Draws one frame; time (seconds) moves the water.
    virtual void Render(const SceneManager& scenes, double time) = 0;
    virtual const RenderStats& Stats() const = 0;
    /// Whether the water's depth look can be drawn (the Environment's depthTextureSupported).
    virtual bool SupportsDepthTexture() const = 0;

    /// The last frame drawn (before it is presented); false when there is nothing to read.
    virtual bool ReadPixels(Image& out) = 0;
    /// ReadPixels written as a PNG file; false (and a log line) when it fails.
    bool Screenshot(const std::filesystem::path& file);
};

/// Draws nothing; counts frames so tests can see that rendering was asked for.
class NullRenderer final : public Renderer {
  public:
    void SetViewport(int, int) override {}
    void Render(const SceneManager&, double) override { ++frames; }
    const RenderStats& Stats() const override { return stats; }
    bool SupportsDepthTexture() const override { return true; }
    bool ReadPixels(Image&) override { return false; }

    int Frames() const { return frames; }

  private:
    RenderStats stats;
    int frames = 0;
};

}  // namespace engine
