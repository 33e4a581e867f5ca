// UiInputBlocker: an invisible raycast target over its rectangle that takes every touch there
// and does nothing with it: what lies behind (the world, the panel below) gets none. A colour
// with alpha above zero also dims what is behind.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/ui/UiElement.h"

namespace engine {

class UiInputBlocker : public UiElement {
  public:
    DINO_TYPE_NAME(UiInputBlocker)

    UiInputBlocker() { color = glm::vec4(0.0f); }
    void Build(UiBatch& batch) const override {
        if (color.a > 0.0f) batch.AddRect(Rect(), DrawColor());
    }
};

}  // namespace engine
