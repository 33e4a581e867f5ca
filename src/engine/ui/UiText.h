// UiText: a text (UTF-8, with <color=...> tags) laid out in the element's rectangle by the shared
// TextRenderer, aligned as its style says; with `wrap` the lines break at the rectangle's width.
// With `bestFit` the font size is the largest from bestFitMax down to bestFitMin at which the text
// fits the rectangle. The style's colour is the text's; the element's colour and tint multiply
// it (fades, a disabled control's grey). The layout is kept until the text, style or rectangle
// change. Texts are not raycast targets unless asked.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/ui/TextRenderer.h"
#include "engine/ui/UiElement.h"

#include <cstdint>
#include <string>

namespace engine {

class PrefabFields;

class UiText : public UiElement {
  public:
    DINO_TYPE_NAME(UiText)

    UiText() { raycastTarget = false; }

    void Build(UiBatch& batch) const override;
    /// The layout Build draws (laid out again only when something changed).
    const TextLayout& CurrentLayout() const;
    /// The font size used: style.size, or with bestFit the size that fits.
    float ShownSize() const;

    /// Keys: text, size, color, align ("Left", "Center", "Right"), verticalAlign ("Top",
    /// "Middle", "Bottom"), wrap, richText, lineSpacing, bestFit, bestFitMin, bestFitMax,
    /// raycastTarget.
    void ReadPrefabFields(PrefabFields& fields);

    std::string text;
    TextStyle style;
    bool wrap = false;
    bool bestFit = false;
    float bestFitMin = 10.0f;
    float bestFitMax = 40.0f;

  private:
    struct Cache {
        std::string text;
        TextStyle style;
        glm::vec2 box{-1.0f};
        bool wrap = false, bestFit = false;
        float fitMin = 0.0f, fitMax = 0.0f;
        float shownSize = 0.0f;
        std::uint64_t generation = ~std::uint64_t{0};
        TextLayout layout;
    };
    mutable Cache cache;
};

}  // namespace engine
