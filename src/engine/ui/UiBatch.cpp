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

void UiBatch::Clear() {
    vertices.clear();
    indices.clear();
    ranges.clear();
}

void UiBatch::AddQuad(const UiRect& rect, const glm::vec4& uv, const glm::vec4& color, UiFill fill,
                      const SpriteAtlas* atlas) {
    if (rect.max.x <= rect.min.x || rect.max.y <= rect.min.y || color.a <= 0.0f) return;
    // Solids and glyphs draw with whatever atlas is bound; a sprite of another atlas starts a range.
    if (ranges.empty() || (fill == UiFill::Sprite && ranges.back().atlas != atlas && ranges.back().atlas)) {
        ranges.push_back(
            {fill == UiFill::Sprite ? atlas : nullptr, static_cast<std::uint32_t>(indices.size()), 0});
    } else if (fill == UiFill::Sprite && ranges.back().atlas == nullptr) {
        ranges.back().atlas = atlas;
    }
    const Color32 c = ToColor32(color);
    const auto base = static_cast<std::uint32_t>(vertices.size());
    const float f = static_cast<float>(fill);
    const auto put = [&](float x, float y, float u, float v) {
        vertices.push_back({glm::vec3(transform * glm::vec4(x, y, 0.0f, 1.0f)), {u, v}, c, f});
    };
    // uv: (u0, v0) at the top-left corner, (u1, v1) at the bottom-right.
    put(rect.min.x, rect.min.y, uv.x, uv.w);
    put(rect.max.x, rect.min.y, uv.z, uv.w);
    put(rect.max.x, rect.max.y, uv.z, uv.y);
    put(rect.min.x, rect.max.y, uv.x, uv.y);
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        indices.push_back(base + i);
    ranges.back().indexCount += 6;
}

void UiBatch::AddRect(const UiRect& rect, const glm::vec4& color) {
    AddQuad(rect, glm::vec4(0.0f), color, UiFill::Solid, nullptr);
}

void UiBatch::AddSprite(const Sprite& sprite, const UiRect& rect, const glm::vec4& color, bool sliced) {
    if (!sliced || !sprite.IsSliced() || sprite.rect.width <= 0 || sprite.rect.height <= 0) {
        AddQuad(rect, sprite.uv, color, UiFill::Sprite, sprite.atlas);
        return;
    }
    const glm::vec2 size = rect.Size();
    // left, bottom, right, top; shrunk together where the rect is smaller than both edges.
    glm::vec4 b = sprite.border;
    const float sx = b.x + b.z > size.x ? size.x / (b.x + b.z) : 1.0f;
    const float sy = b.y + b.w > size.y ? size.y / (b.y + b.w) : 1.0f;
    const float xs[4] = {rect.min.x, rect.min.x + b.x * sx, rect.max.x - b.z * sx, rect.max.x};
    const float ys[4] = {rect.min.y, rect.min.y + b.y * sy, rect.max.y - b.w * sy, rect.max.y};
    const glm::vec4& uv = sprite.uv;
    const float du = (uv.z - uv.x) / static_cast<float>(sprite.rect.width);
    const float dv = (uv.w - uv.y) / static_cast<float>(sprite.rect.height);
    const float us[4] = {uv.x, uv.x + b.x * du, uv.z - b.z * du, uv.z};
    // v counts down the image: the bottom edge has v1.
    const float vs[4] = {uv.w, uv.w - b.y * dv, uv.y + b.w * dv, uv.y};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            AddQuad({{xs[col], ys[row]}, {xs[col + 1], ys[row + 1]}},
                    {us[col], vs[row + 1], us[col + 1], vs[row]}, color, UiFill::Sprite, sprite.atlas);
        }
    }
}

void UiBatch::AddText(const TextLayout& layout, glm::vec2 origin, float alpha) {
    for (const GlyphQuad& g : layout.glyphs) {
        glm::vec4 color = g.color;
        color.a *= alpha;
        AddQuad({origin + g.min, origin + g.max}, g.uv, color, UiFill::Glyph, nullptr);
    }
}

}  // namespace engine
