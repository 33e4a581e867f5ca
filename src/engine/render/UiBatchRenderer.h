// UiBatchRenderer: the GL side of the interface's 2D batch: a program per kind of quad (solid,
// sprite, glyph), growing vertex and index buffers, the glyph texture and one texture per sprite
// atlas, made on the first Draw.
#pragma once

#include <glm/mat4x4.hpp>

#include <functional>
#include <memory>

namespace engine {

class UiBatch;
struct GlyphAtlasImage;
struct RenderTexture;

class UiBatchRenderer {
  public:
    UiBatchRenderer();
    ~UiBatchRenderer();
    UiBatchRenderer(const UiBatchRenderer&) = delete;
    UiBatchRenderer& operator=(const UiBatchRenderer&) = delete;

    /// The GL texture of a camera's picture (0: none yet), from the renderer that draws them.
    using TargetTextures = std::function<unsigned(const RenderTexture&)>;

    /// Draws the batch (needs a current GL context): blended, depth-tested without depth writes
    /// when depthTest is set. The glyph texture follows the atlas's version. Returns the draw
    /// calls made (0 when the GL side could not be made; logged once).
    int Draw(const UiBatch& batch, const glm::mat4& viewProj, bool depthTest, const GlyphAtlasImage& glyphs,
             const TargetTextures& targets = {});

  private:
    struct Gpu;
    std::unique_ptr<Gpu> gpu;
};

}  // namespace engine
