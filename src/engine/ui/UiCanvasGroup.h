// UiCanvasGroup: one switch for a whole subtree: its alpha multiplies everything below, and with
// interactable or blocksRaycasts off the controls below stop answering or pointers pass through
// (a panel fading out).
#pragma once

#include "engine/core/TypeName.h"
#include "engine/scene/Component.h"

namespace engine {

class PrefabFields;

class UiCanvasGroup : public Component {
  public:
    DINO_TYPE_NAME(UiCanvasGroup)

    /// Keys: alpha (1), interactable (true), blocksRaycasts (true).
    void ReadPrefabFields(PrefabFields& fields);

    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

}  // namespace engine
