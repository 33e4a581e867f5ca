#include "engine/ui/UiImage.h"

#include "engine/ui/SpriteAtlas.h"

namespace engine {

void UiImage::Build(UiBatch& batch) const {
    if (sprite != nullptr) {
        batch.AddSprite(*sprite, Rect(), color, sliced);
    } else {
        batch.AddRect(Rect(), color);
    }
}

void UiImage::SetNativeSize() {
    if (sprite != nullptr) size = sprite->Size();
}

}  // namespace engine
