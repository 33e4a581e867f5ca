/*
 * Turns rectangles, sprites, laid-out text and convex polygons into one shared vertex and index
 * list, split into ranges that are each one draw call. Every adder ends in AddQuad or AddPolygon,
 * which drop invisible input, let BeginRange pick the run and then append vertices, indices and a
 * Piece holding the shape's output box. Transform, clip and alpha are read at the moment a shape
 * is added, so changing them later leaves earlier geometry alone. MergeRuns belongs after the last
 * shape: it uses the piece boxes to reorder the indices into fewer ranges.
 */
#include "engine/ui/UiBatch.h"

#include "engine/core/Log.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/TextRenderer.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <unordered_map>

namespace engine {

UiBatch::UiBatch() = default;
UiBatch::~UiBatch() = default;

// Only geometry goes: the transform, clip and alpha stay as they were last set.
void UiBatch::Clear() {
    vertices.clear();
    indices.clear();
    ranges.clear();
    pieces.clear();
}

// Has to run before any geometry is appended, because the appending code adds its index count to
// ranges.back() and stores ranges.size() - 1 in the piece.
void UiBatch::BeginRange(UiFill fill, const SpriteAtlas* atlas, const RenderTexture* target) {
    // Only sprite runs are told apart by texture. Clearing both pointers lets neighbouring solid
    // or glyph quads compare equal and share a run.
    if (fill != UiFill::Sprite) atlas = nullptr, target = nullptr;
    if (!ranges.empty()) {
        Range& last = ranges.back();
        if (last.fill == fill && last.atlas == atlas && last.target == target) return;
        // A run whose quads were all clipped away takes the new kind.
        if (last.indexCount == 0) {
            last.fill = fill;
            last.atlas = atlas;
            last.target = target;
            return;
        }
    }
    ranges.push_back({atlas, target, static_cast<std::uint32_t>(indices.size()), 0, fill});
}

namespace {

// Position and texture coordinate travel together, so a cut edge gets the uv that belongs at the
// cut and the picture does not shift.
struct ClipCorner {
    glm::vec3 p;
    glm::vec2 uv;
};

/// Keeps the part of the polygon where side * (p[axis] - edge) >= 0.
int ClipAgainst(const ClipCorner* in, int count, ClipCorner* out, int axis, float edge, float side) {
    // Walks the edges a to b in order: an inside corner is copied, and an edge that changes sides
    // adds its crossing point. The corner order survives, and a polygon wholly outside gives 0.
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const ClipCorner& a = in[i];
        const ClipCorner& b = in[(i + 1) % count];
        const float da = side * (a.p[axis] - edge), db = side * (b.p[axis] - edge);
        if (da >= 0.0f) out[n++] = a;
        if ((da >= 0.0f) != (db >= 0.0f)) {
            // The signs differ here, so the divisor cannot be zero. With da = 2 and db = -6, t = 2
            // / 8 = 0.25: the crossing lies a quarter of the way from a to b.
            const float t = da / (da - db);
            out[n++] = {a.p + (b.p - a.p) * t, a.uv + (b.uv - a.uv) * t};
        }
    }
    return n;
}

}  // namespace

void UiBatch::AddOutputPolygon(const glm::vec3* corners, const glm::vec2* uvs, int count, Color32 color,
                               float fill) {
    // A convex polygon of n corners gains at most one corner per clip edge.
    constexpr int kMax = 16;
    // Eight input corners plus one for each of the four clip edges make 12, which fits.
    ClipCorner a[kMax], b[kMax];
    int n = std::min(count, 8);
    for (int i = 0; i < n; ++i)
        a[i] = {corners[i], uvs[i]};
    if (clipping) {
        // A polygon wholly within the clip skips the four passes and keeps its corners exactly as
        // given.
        bool inside = true;
        for (int i = 0; i < n && inside; ++i) {
            inside = a[i].p.x >= clip.min.x && a[i].p.x <= clip.max.x && a[i].p.y >= clip.min.y &&
                     a[i].p.y <= clip.max.y;
        }
        if (!inside) {
            // The passes alternate between the two buffers. Their number is even, so the result
            // ends up in a, which the code below reads.
            n = ClipAgainst(a, n, b, 0, clip.min.x, 1.0f);
            n = ClipAgainst(b, n, a, 0, clip.max.x, -1.0f);
            n = ClipAgainst(a, n, b, 1, clip.min.y, 1.0f);
            n = ClipAgainst(b, n, a, 1, clip.max.y, -1.0f);
            // Nothing has been appended yet, so a polygon that was cut away leaves at most an
            // empty run for BeginRange to reuse.
            if (n < 3) return;
        }
    }
    const auto base = static_cast<std::uint32_t>(vertices.size());
    // The box starts at the first corner and grows in the loop below. It is taken after clipping,
    // so MergeRuns compares only what is really drawn.
    Piece piece{static_cast<std::uint32_t>(indices.size()), static_cast<std::uint32_t>((n - 2) * 3),
                glm::vec2(a[0].p), glm::vec2(a[0].p), static_cast<std::uint32_t>(ranges.size() - 1)};
    for (int i = 0; i < n; ++i) {
        vertices.push_back({a[i].p, a[i].uv, color, fill});
        piece.min = glm::min(piece.min, glm::vec2(a[i].p));
        piece.max = glm::max(piece.max, glm::vec2(a[i].p));
    }
    pieces.push_back(piece);
    // A fan around corner 0, which is valid because the polygon is convex. Five corners give
    // (0,1,2), (0,2,3), (0,3,4): (5 - 2) * 3 = 9 indices.
    for (int i = 1; i + 1 < n; ++i) {
        indices.push_back(base);
        indices.push_back(base + static_cast<std::uint32_t>(i));
        indices.push_back(base + static_cast<std::uint32_t>(i + 1));
    }
    ranges.back().indexCount += static_cast<std::uint32_t>((n - 2) * 3);
}

void UiBatch::AddQuad(const UiRect& rect, const glm::vec4& uv, const glm::vec4& color, UiFill fill,
                      const SpriteAtlas* atlas, const RenderTexture* target) {
    // Returning before BeginRange keeps an empty or fully faded quad from splitting a run.
    // Nine-slice cells of zero width or height end here too.
    if (rect.max.x <= rect.min.x || rect.max.y <= rect.min.y || color.a * alpha <= 0.0f) return;
    BeginRange(fill, atlas, target);
    const Color32 c = ToColor32(glm::vec4(glm::vec3(color), color.a * alpha));
    const float f = static_cast<float>(fill);
    // The w of the result is dropped without a divide, so the transform has to be affine.
    const auto at = [&](float x, float y) { return glm::vec3(transform * glm::vec4(x, y, 0.0f, 1.0f)); };
    // uv: (u0, v0) at the top-left corner, (u1, v1) at the bottom-right.
    const glm::vec3 corners[4] = {at(rect.min.x, rect.min.y), at(rect.max.x, rect.min.y),
                                  at(rect.max.x, rect.max.y), at(rect.min.x, rect.max.y)};
    // Corners run from the bottom-left along the bottom edge and back along the top. The bottom
    // two therefore take uv.w and the top two uv.y.
    const glm::vec2 uvs[4] = {{uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}, {uv.x, uv.y}};
    if (clipping) {
        AddOutputPolygon(corners, uvs, 4, c, f);
        return;
    }
    const auto base = static_cast<std::uint32_t>(vertices.size());
    Piece piece{static_cast<std::uint32_t>(indices.size()), 6, glm::vec2(corners[0]), glm::vec2(corners[0]),
                static_cast<std::uint32_t>(ranges.size() - 1)};
    for (int i = 0; i < 4; ++i) {
        vertices.push_back({corners[i], uvs[i], c, f});
        piece.min = glm::min(piece.min, glm::vec2(corners[i]));
        piece.max = glm::max(piece.max, glm::vec2(corners[i]));
    }
    pieces.push_back(piece);
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        indices.push_back(base + i);
    ranges.back().indexCount += 6;
}

// The uvs are copied for solid polygons as well, so the array needs an entry per corner even
// without an atlas.
void UiBatch::AddPolygon(const glm::vec2* corners, const glm::vec2* uvs, int count, const glm::vec4& color,
                         const SpriteAtlas* atlas) {
    if (count < 3 || color.a * alpha <= 0.0f) return;
    const UiFill fill = atlas != nullptr ? UiFill::Sprite : UiFill::Solid;
    BeginRange(fill, atlas);
    glm::vec3 out[8];
    // Matches the size of out; corners past the eighth are left out.
    count = std::min(count, 8);
    for (int i = 0; i < count; ++i)
        out[i] = glm::vec3(transform * glm::vec4(corners[i], 0.0f, 1.0f));
    AddOutputPolygon(out, uvs, count, ToColor32(glm::vec4(glm::vec3(color), color.a * alpha)),
                     static_cast<float>(fill));
}

// Works in three steps: number the kinds, give each piece a layer above what it must cover, then
// sort by layer and kind and rebuild the ranges. Vertices stay where they are.
void UiBatch::MergeRuns() {
    if (ranges.size() < 2) return;
    // The pairwise test is quadratic: a batch far larger than a screen's stays as it is.
    constexpr std::size_t kMaxPieces = 4096;
    if (pieces.size() > kMaxPieces) return;
    const auto sameKind = [&](std::uint32_t a, std::uint32_t b) {
        return ranges[a].fill == ranges[b].fill && ranges[a].atlas == ranges[b].atlas &&
               ranges[a].target == ranges[b].target;
    };
    // The kinds in the order they first appear: kind[range] indexes into kinds.
    std::vector<std::uint32_t> kinds, kindOf(ranges.size());
    // Runs of solid, glyph, solid give kindOf = 0, 1, 0 and two entries in kinds.
    for (std::uint32_t r = 0; r < ranges.size(); ++r) {
        std::uint32_t k = 0;
        while (k < kinds.size() && !sameKind(kinds[k], r))
            ++k;
        if (k == kinds.size()) kinds.push_back(r);
        kindOf[r] = k;
    }
    if (kinds.size() == ranges.size()) return;  // every run of another kind: nothing to gather
    // Each piece's layer: past every earlier piece it overlaps (the same layer when of the same
    // kind, whose order within the layer is kept; the next one up when of another).
    std::vector<std::uint32_t> layer(pieces.size(), 0);
    // Two separate panels, each with a label on top, arrive as solid, glyph, solid, glyph. The
    // panels get layer 0 and the labels layer 1, so four runs become two.
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        const std::uint32_t kind = kindOf[p.range];
        std::uint32_t at = 0;
        for (std::size_t j = 0; j < i; ++j) {
            const Piece& q = pieces[j];
            // Strict comparisons make boxes that merely touch count as overlapping, which keeps
            // their order.
            if (p.min.x > q.max.x || q.min.x > p.max.x || p.min.y > q.max.y || q.min.y > p.max.y) continue;
            at = std::max(at, layer[j] + (kindOf[q.range] == kind ? 0u : 1u));
        }
        layer[i] = at;
    }
    std::vector<std::uint32_t> order(pieces.size());
    for (std::uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // The sort must be stable: overlapping pieces of one kind can share a layer, and only their
    // insertion order says which is drawn on top.
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        if (layer[a] != layer[b]) return layer[a] < layer[b];
        return kindOf[pieces[a].range] < kindOf[pieces[b].range];
    });
    std::vector<std::uint32_t> sorted;
    sorted.reserve(indices.size());
    std::vector<Range> merged;
    std::vector<Piece> moved;
    moved.reserve(pieces.size());
    for (std::uint32_t i : order) {
        Piece p = pieces[i];
        const Range& from = ranges[p.range];
        // Layers do not force a new range: when one layer ends with the kind the next begins with,
        // the run continues.
        if (merged.empty() || merged.back().fill != from.fill || merged.back().atlas != from.atlas ||
            merged.back().target != from.target) {
            merged.push_back(
                {from.atlas, from.target, static_cast<std::uint32_t>(sorted.size()), 0, from.fill});
        }
        const auto first = static_cast<std::uint32_t>(sorted.size());
        // Index values are absolute vertex numbers, so they can be copied unchanged to their new
        // place.
        sorted.insert(sorted.end(), indices.begin() + p.firstIndex,
                      indices.begin() + p.firstIndex + p.indexCount);
        merged.back().indexCount += p.indexCount;
        p.firstIndex = first;
        p.range = static_cast<std::uint32_t>(merged.size() - 1);
        moved.push_back(p);
    }
    indices.swap(sorted);
    ranges.swap(merged);
    pieces.swap(moved);
}

void UiBatch::AddRenderTexture(const RenderTexture& texture, const UiRect& rect, const glm::vec4& color) {
    // A render target's first row is its bottom one.
    AddQuad(rect, {0.0f, 1.0f, 1.0f, 0.0f}, color, UiFill::Sprite, nullptr, &texture);
}

void UiBatch::AddRect(const UiRect& rect, const glm::vec4& color) {
    AddQuad(rect, glm::vec4(0.0f), color, UiFill::Solid, nullptr);
}

void UiBatch::AddSprite(const Sprite& sprite, const UiRect& rect, const glm::vec4& color, bool sliced) {
    // The size check also protects du and dv below, which divide by the sprite's pixel width and
    // height.
    if (!sliced || !sprite.IsSliced() || sprite.rect.width <= 0 || sprite.rect.height <= 0) {
        AddQuad(rect, sprite.uv, color, UiFill::Sprite, sprite.atlas);
        return;
    }
    const glm::vec2 size = rect.Size();
    // left, bottom, right, top; shrunk together where the rect is smaller than both edges.
    glm::vec4 b = sprite.border;
    // Borders of 10 and 30 on a rect 20 wide give sx = 0.5, so they take 5 and 15 and the middle
    // column has no width left.
    const float sx = b.x + b.z > size.x ? size.x / (b.x + b.z) : 1.0f;
    const float sy = b.y + b.w > size.y ? size.y / (b.y + b.w) : 1.0f;
    const float xs[4] = {rect.min.x, rect.min.x + b.x * sx, rect.max.x - b.z * sx, rect.max.x};
    const float ys[4] = {rect.min.y, rect.min.y + b.y * sy, rect.max.y - b.w * sy, rect.max.y};
    const glm::vec4& uv = sprite.uv;
    // Texture coordinate per sprite pixel. The uv cuts use the unshrunk border, so a squeezed
    // border still shows its whole image.
    const float du = (uv.z - uv.x) / static_cast<float>(sprite.rect.width);
    const float dv = (uv.w - uv.y) / static_cast<float>(sprite.rect.height);
    const float us[4] = {uv.x, uv.x + b.x * du, uv.z - b.z * du, uv.z};
    // v counts down the image: the bottom edge has v1.
    const float vs[4] = {uv.w, uv.w - b.y * dv, uv.y + b.w * dv, uv.y};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Row 0 is the bottom one, so the cell's top edge v is vs[row + 1] and its bottom edge
            // v is vs[row].
            AddQuad({{xs[col], ys[row]}, {xs[col + 1], ys[row + 1]}},
                    {us[col], vs[row + 1], us[col + 1], vs[row]}, color, UiFill::Sprite, sprite.atlas);
        }
    }
}

void UiBatch::AddText(const TextLayout& layout, glm::vec2 origin, float alpha) {
    for (const GlyphQuad& g : layout.glyphs) {
        glm::vec4 color = g.color;
        // This alpha is the parameter, which hides the member; AddQuad multiplies by the batch's
        // own alpha afterwards, so both fades apply.
        color.a *= alpha;
        AddQuad({origin + g.min, origin + g.max}, g.uv, color, UiFill::Glyph, nullptr);
    }
}

}  // namespace engine
