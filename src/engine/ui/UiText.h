// UiText: a text (UTF-8, with <color=...> tags) laid out in the element's rectangle by the shared
// TextRenderer, aligned as its style says; with `wrap` the lines break at the rectangle's width.
// The style's colour is the text's; the element's colour multiplies nothing (kept for fades: its
// alpha fades the glyphs).
#pragma once

#include "engine/core/TypeName.h"
#include "engine/ui/TextRenderer.h"
#include "engine/ui/UiElement.h"

#include <string>

namespace engine {

class UiText : public UiElement {
  public:
    DINO_TYPE_NAME(UiText)

    void Build(UiBatch& batch) const override;

    std::string text;
    TextStyle style;
    bool wrap = false;
};

}  // namespace engine
