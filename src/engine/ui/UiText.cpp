/*
 * Lays out a text once and reuses the result until one of its inputs differs. CurrentLayout
 * compares the cached inputs with the present ones, searches for a font size when bestFit is on,
 * and stores the new layout. Build and ShownSize both go through it, so the size reported is the
 * size drawn. The cache is mutable because these methods are const.
 */
#include "engine/ui/UiText.h"

#include "engine/resources/PrefabFields.h"

#include <cmath>

namespace engine {
namespace {

// A field left out of this comparison could change without a new layout. The colour counts because
// the glyphs carry their own colours.
bool SameStyle(const TextStyle& a, const TextStyle& b) {
    return a.size == b.size && a.color == b.color && a.align == b.align &&
           a.verticalAlign == b.verticalAlign && a.wrapWidth == b.wrapWidth &&
           a.lineSpacing == b.lineSpacing && a.richText == b.richText;
}

}  // namespace

const TextLayout& UiText::CurrentLayout() const {
    const glm::vec2 box = Rect().Size();
    TextRenderer& fonts = TextRenderer::Shared();
    // Glyphs keep their texels while the atlas grows; only a start-over moves them.
    const bool same = cache.text == text && SameStyle(cache.style, style) && cache.box == box &&
                      cache.wrap == wrap && cache.bestFit == bestFit && cache.fitMin == bestFitMin &&
                      cache.fitMax == bestFitMax && cache.generation == fonts.LayoutGeneration();
    if (same) return cache.layout;
    // Changes go to a copy, because the cache keeps the unmodified style for SameStyle to compare;
    // storing the fitted size there would make the next comparison fail.
    TextStyle s = style;
    if (wrap) s.wrapWidth = box.x;
    if (bestFit) {
        // The largest whole size that fits, by halving the range.
        int lo = static_cast<int>(std::ceil(std::max(bestFitMin, 1.0f)));
        int hi = std::max(lo, static_cast<int>(std::floor(bestFitMax)));
        while (lo < hi) {
            // Rounding up makes the loop end: with lo 10 and hi 11, mid is 11, while rounding down
            // would give 10 and a fit would leave lo unchanged for ever.
            const int mid = (lo + hi + 1) / 2;
            s.size = static_cast<float>(mid);
            const glm::vec2 m = fonts.Measure(text, s);
            if (m.x <= box.x + 0.5f && m.y <= box.y + 0.5f)
                lo = mid;
            else
                hi = mid - 1;
        }
        // The lower bound is never measured, so a text that fits at no size in the range is still
        // laid out at the smallest one.
        s.size = static_cast<float>(lo);
    }
    cache.layout = fonts.Layout(text, s, box);
    cache.text = text;
    cache.style = style;
    cache.box = box;
    cache.wrap = wrap;
    cache.bestFit = bestFit;
    cache.fitMin = bestFitMin;
    cache.fitMax = bestFitMax;
    cache.shownSize = s.size;
    // Laying out may have started the atlas over: take the generation after it.
    cache.generation = fonts.LayoutGeneration();
    return cache.layout;
}

float UiText::ShownSize() const {
    // Refreshes the cache first, so shownSize matches the present text and rectangle.
    CurrentLayout();
    return cache.shownSize;
}

void UiText::Build(UiBatch& batch) const {
    if (text.empty()) return;
    const glm::vec4 c = DrawColor();
    const TextLayout& layout = CurrentLayout();
    if (c.r == 1.0f && c.g == 1.0f && c.b == 1.0f) {
        batch.AddText(layout, Rect().min, c.a);
        return;
    }
    // A tint other than white: the glyph colours times it.
    TextLayout tinted = layout;
    // Tints a copy, so the cached glyph colours are not multiplied again on the next draw. Alpha
    // is left at 1 here because c.a goes to AddText separately.
    for (GlyphQuad& g : tinted.glyphs)
        g.color *= glm::vec4(glm::vec3(c), 1.0f);
    batch.AddText(tinted, Rect().min, c.a);
}

void UiText::ReadPrefabFields(PrefabFields& fields) {
    text = fields.String("text", text);
    style.size = fields.Float("size", style.size);
    style.color = fields.Color("color", style.color);
    style.align =
        fields.Enum("align", style.align,
                    {{"Left", TextAlign::Left}, {"Center", TextAlign::Center}, {"Right", TextAlign::Right}});
    style.verticalAlign = fields.Enum("verticalAlign", style.verticalAlign,
                                      {{"Top", TextVerticalAlign::Top},
                                       {"Middle", TextVerticalAlign::Middle},
                                       {"Bottom", TextVerticalAlign::Bottom}});
    wrap = fields.Bool("wrap", wrap);
    style.richText = fields.Bool("richText", style.richText);
    style.lineSpacing = fields.Float("lineSpacing", style.lineSpacing);
    bestFit = fields.Bool("bestFit", bestFit);
    bestFitMin = fields.Float("bestFitMin", bestFitMin);
    bestFitMax = fields.Float("bestFitMax", bestFitMax);
    raycastTarget = fields.Bool("raycastTarget", raycastTarget);
}

}  // namespace engine
