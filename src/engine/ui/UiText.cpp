#include "engine/ui/UiText.h"

namespace engine {

void UiText::Build(UiBatch& batch) const {
    if (text.empty()) return;
    const UiRect rect = Rect();
    TextStyle s = style;
    if (wrap) s.wrapWidth = rect.Size().x;
    batch.AddText(TextRenderer::Shared().Layout(text, s, rect.Size()), rect.min, color.a);
}

}  // namespace engine
