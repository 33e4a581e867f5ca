// UiButton: a selectable that raises onClick when a press is released over it, or when it is
// focused and submitted (Enter / A), while it is interactable.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/TypeName.h"
#include "engine/ui/UiSelectable.h"

namespace engine {

class UiButton : public UiSelectable, public IPointerClickHandler, public ISubmitHandler {
  public:
    DINO_TYPE_NAME(UiButton)

    void OnPointerClick(PointerEventData& event) override;
    void OnSubmit(EventSystem& system) override;
    /// What a click does, for scripts: raises onClick when interactable; false when not.
    bool Press();

    Event<> onClick;
};

}  // namespace engine
