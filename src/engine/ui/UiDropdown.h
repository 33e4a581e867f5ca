// UiDropdown: a control showing one of its options; a click or Submit opens the list of all
// options over everything (its own canvas at listSortOrder, on the root canvas, below the
// control or above it when there is no room below). Picking an item sets the value and closes
// the list; a touch anywhere else closes it unchanged. The list's items are buttons, so the
// focus moves through them with the arrows while it is open.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/TypeName.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/TextRenderer.h"
#include "engine/ui/UiSelectable.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class UiText;

class UiDropdown : public UiSelectable, public IPointerClickHandler, public ISubmitHandler {
  public:
    DINO_TYPE_NAME(UiDropdown)

    UiDropdown();

    void OnPointerClick(PointerEventData& event) override;
    void OnSubmit(EventSystem& system) override;
    void OnLayout() override;

    /// Sets the chosen option (clamped to the options); onValueChanged when it changed and
    /// notify is set.
    void SetValue(int index, bool notify = true);
    int Value() const { return value; }
    /// Opens the list (needs a laid-out screen canvas above it); nothing when it is open. With
    /// an event system the focus goes to the chosen item, and back when the list closes.
    void Show(EventSystem* focus = nullptr);
    /// Closes the list.
    void Hide();
    bool IsShown() const { return list.Get() != nullptr; }
    /// The open list's root object, or null.
    GameObject* List() const { return list.Get(); }

    /// Keys: a Button's keys, options (texts), value, caption (object path of a Text),
    /// itemHeight, listColor, itemColor, chosenItemColor, itemTextSize, itemTextColor,
    /// listSortOrder.
    void ReadPrefabFields(PrefabFields& fields, const UiSpriteResolver& sprites);

    std::vector<std::string> options;
    /// Shows the chosen option's text.
    WeakRef<UiText> caption;
    float itemHeight = 56.0f;
    glm::vec4 listColor{0.12f, 0.15f, 0.22f, 0.96f};
    glm::vec4 itemColor{0.20f, 0.24f, 0.33f, 1.0f};
    glm::vec4 chosenItemColor{0.30f, 0.52f, 0.80f, 1.0f};
    float itemTextSize = 28.0f;
    glm::vec4 itemTextColor{1.0f};
    int listSortOrder = 30000;
    Event<int> onValueChanged;

  protected:
    void OnDisable() override;

  private:
    int value = 0;
    WeakRef<GameObject> list;
    EventSystem* focusSystem = nullptr;
    std::weak_ptr<void> focusSystemAlive;
};

}  // namespace engine
