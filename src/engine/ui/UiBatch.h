// UiBatch: the 2D geometry of the interface, collected quad by quad and drawn in as few calls as
// possible: solid rectangles, sprites from the sprite atlases (stretched or nine-sliced) and
// text glyphs share one vertex format. A run of quads of one kind is one draw call: a new one
// starts where the kind changes (solid, sprite, glyph) or the sprite atlas does, so that each
// draw's program reads only the texture its pixels need (a software rasteriser runs every
// branch of a shader for every pixel, so one program for all three kinds made every interface
// pixel pay for two texture lookups). Quads are given in a local frame (units, y up) and moved through the
// current transform on the CPU, so world-space bars and screen-space panels batch the same way.
// A clip rectangle (in the output frame, for screen canvases: pixels) cuts what is added next on
// the CPU, so a scroll view's mask costs no draw call and no GL state. The renderer's
// UiBatchRenderer draws it.
#pragma once

#include "engine/geometry/Mesh.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

namespace engine {

struct RenderTexture;
struct Sprite;
struct TextLayout;
class SpriteAtlas;

/// A rectangle in a UI frame, y up.
struct UiRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    static UiRect FromSize(glm::vec2 origin, glm::vec2 size) { return {origin, origin + size}; }
    glm::vec2 Size() const { return max - min; }
};

/// What a vertex's colour is multiplied by.
enum class UiFill : std::uint8_t { Sprite = 0, Glyph = 1, Solid = 2 };

struct UiVertex {
    glm::vec3 position{0.0f};
    /// Sprite: normalised texture coordinates; glyph: atlas texels (the shader normalises).
    glm::vec2 uv{0.0f};
    /// The same on every corner of a quad or polygon: the renderer reads it flat.
    Color32 color{255};
    float fill = 0.0f;  ///< a UiFill
};

class UiBatch {
  public:
    /// A run of indices of one kind of quad, drawn with one sprite atlas (or picture) bound.
    struct Range {
        const SpriteAtlas* atlas = nullptr;
        /// A camera's picture instead of an atlas (UiRawImage).
        const RenderTexture* target = nullptr;
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
        /// What the run's pixels read: the atlas (or picture), the glyph atlas, or nothing.
        UiFill fill = UiFill::Solid;
    };

    UiBatch();
    ~UiBatch();
    UiBatch(const UiBatch&) = delete;
    UiBatch& operator=(const UiBatch&) = delete;

    /// Forgets the geometry (keeps the capacity).
    void Clear();
    /// Local frame of the quads added next to the frame Draw's viewProj expects.
    void SetTransform(const glm::mat4& toOutput) { transform = toOutput; }
    const glm::mat4& Transform() const { return transform; }
    /// What is added next is cut to rect, given in the output frame (x and y; z is kept).
    void SetClip(const UiRect& rect) {
        clip = rect;
        clipping = true;
    }
    void ClearClip() { clipping = false; }
    bool IsClipping() const { return clipping; }
    /// Multiplies the alpha of what is added next (a canvas group's fade).
    void SetAlpha(float value) { alpha = value; }
    float Alpha() const { return alpha; }

    void AddRect(const UiRect& rect, const glm::vec4& color);
    /// The sprite over rect; nine-sliced when it has a border and sliced is set (the border keeps
    /// its pixel size, shrunk only where the rect is smaller than both borders together).
    void AddSprite(const Sprite& sprite, const UiRect& rect, const glm::vec4& color, bool sliced = true);
    /// The glyphs of a layout, its box's bottom-left corner at origin; alpha fades them all.
    void AddText(const TextLayout& layout, glm::vec2 origin, float alpha = 1.0f);
    /// A camera's picture over rect (its bottom row at the rect's bottom edge).
    void AddRenderTexture(const RenderTexture& texture, const UiRect& rect, const glm::vec4& color);
    /// A convex polygon (at most 8 corners, in order) with a texture coordinate per corner; a
    /// sprite's atlas when atlas is set, else solid.
    void AddPolygon(const glm::vec2* corners, const glm::vec2* uvs, int count, const glm::vec4& color,
                    const SpriteAtlas* atlas);

    /// Gathers the quads of each kind into as few runs as the picture allows: a quad moves past
    /// those it does not overlap (their pixels blend alike in either order), never past one it
    /// overlaps. Output boxes are compared in x and y, so it is for flat (screen) batches only.
    /// What is drawn stays the same pixel for pixel; the draw calls fall to a handful.
    void MergeRuns();

    const std::vector<UiVertex>& Vertices() const { return vertices; }
    const std::vector<std::uint32_t>& Indices() const { return indices; }
    const std::vector<Range>& Ranges() const { return ranges; }
    bool Empty() const { return indices.empty(); }

  private:
    void BeginRange(UiFill fill, const SpriteAtlas* atlas, const RenderTexture* target = nullptr);
    /// Corners already in the output frame; cut by the clip when one is set.
    void AddOutputPolygon(const glm::vec3* corners, const glm::vec2* uvs, int count, Color32 color,
                          float fill);
    void AddQuad(const UiRect& rect, const glm::vec4& uv, const glm::vec4& color, UiFill fill,
                 const SpriteAtlas* atlas, const RenderTexture* target = nullptr);

    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<Range> ranges;
    /// Each polygon added: its indices, its box in the output frame, its range.
    struct Piece {
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
        glm::vec2 min{0.0f}, max{0.0f};
        std::uint32_t range = 0;
    };
    std::vector<Piece> pieces;
    glm::mat4 transform{1.0f};
    UiRect clip;
    bool clipping = false;
    float alpha = 1.0f;
};

}  // namespace engine
