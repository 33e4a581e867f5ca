// GlRenderer: the OpenGL ES 3 renderer. Per frame: a shadow pass from the light when the
// Environment asks for hard shadows, then the terrain chunks (culled, by level of detail), the
// mesh renderers batched by mesh and drawn as instances, the sky behind them and the water on
// top, all under one directional light and distance fog. Static geometry is uploaded once and
// kept while it is used; nothing is allocated per frame once the scene has been seen.
#pragma once

#include "engine/render/Renderer.h"

#include <memory>
#include <string>

namespace engine {

struct GlRendererSettings {
    int shadowMapSize = 1024;
    /// Side of the square around the camera that casts and receives shadows, in units.
    float shadowArea = 80.0f;
};

class GlRenderer final : public Renderer {
  public:
    /// Needs a current OpenGL ES 3 context (Window gives one); null and a reason without one or
    /// when a shader does not build.
    static std::unique_ptr<GlRenderer> Create(const GlRendererSettings& settings, std::string* error);
    ~GlRenderer() override;

    void SetViewport(int width, int height) override;
    void Render(const SceneManager& scenes, double time) override;
    const RenderStats& Stats() const override;
    bool SupportsDepthTexture() const override { return true; }
    bool ReadPixels(Image& out) override;

    /// Waits until everything drawn so far is done (benchmarks time whole frames with it).
    void Finish();
    /// Starts drawing what was asked so far without waiting for it (the rasteriser works while
    /// the caller goes on).
    void Flush();
    /// The GL version and renderer strings, for the log.
    std::string Description() const;

  private:
    struct Impl;
    explicit GlRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};

}  // namespace engine
