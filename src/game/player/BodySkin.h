// BodySkin: the skin of a dinosaur body. Until bodies have meshes it records the material
// resource path that the renderer will load.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/scene/Component.h"

#include <string>

namespace game {

class BodySkin : public engine::Component {
  public:
    DINO_TYPE_NAME(BodySkin)

    BodySkin() = default;

    const std::string& MaterialPath() const { return materialPath; }
    void SetMaterialPath(std::string path) { materialPath = std::move(path); }

  private:
    std::string materialPath;
};

}  // namespace game
