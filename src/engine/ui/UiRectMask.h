// UiRectMask: cuts everything below its object to its rectangle (a scroll view's viewport).
// On a screen canvas the cut is exact for upright rectangles; a turned mask cuts to the upright
// box around it. World canvases are not cut.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/scene/Component.h"

namespace engine {

class UiRectMask : public Component {
  public:
    DINO_TYPE_NAME(UiRectMask)
};

}  // namespace engine
