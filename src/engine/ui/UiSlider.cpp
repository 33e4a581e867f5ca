#include "engine/ui/UiSlider.h"

#include "engine/resources/PrefabFields.h"
#include "engine/ui/SpriteAtlas.h"

#include <algorithm>

namespace engine {

UiRect UiSlider::FillRect() const {
    UiRect inner = Rect();
    inner.min += fillInset;
    inner.max -= fillInset;
    // NaN reads as empty.
    const float v = value > 0.0f ? std::min(value, 1.0f) : 0.0f;
    inner.max.x = inner.min.x + (inner.max.x - inner.min.x) * v;
    return inner;
}

void UiSlider::Build(UiBatch& batch) const {
    const glm::vec4 bg = backgroundColor * glm::vec4(1.0f, 1.0f, 1.0f, color.a);
    if (background != nullptr) {
        batch.AddSprite(*background, Rect(), bg);
    } else {
        batch.AddRect(Rect(), bg);
    }
    const UiRect part = FillRect();
    const glm::vec4 fg = fillColor * glm::vec4(1.0f, 1.0f, 1.0f, color.a);
    if (fill != nullptr) {
        batch.AddSprite(*fill, part, fg);
    } else {
        batch.AddRect(part, fg);
    }
}

}  // namespace engine

namespace engine {

void UiSlider::ReadPrefabFields(PrefabFields& fields, const UiSpriteResolver& sprites) {
    value = fields.Float("value", value);
    if (fields.Has("background")) background = ReadSpriteField(fields, "background", sprites);
    if (fields.Has("fill")) fill = ReadSpriteField(fields, "fill", sprites);
    backgroundColor = fields.Color("backgroundColor", backgroundColor);
    fillColor = fields.Color("fillColor", fillColor);
    fillInset = fields.Vec2("fillInset", fillInset);
}

}  // namespace engine
