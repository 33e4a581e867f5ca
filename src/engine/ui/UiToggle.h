// UiToggle and UiToggleGroup: an on/off control. A click or Submit flips isOn (while
// interactable) and shows `graphic` (the check mark) exactly when on. In a group at most one
// toggle is on; turning one on turns the others off, and unless the group allows switching off,
// clicking the one that is on leaves it on.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiSelectable.h"

#include <vector>

namespace engine {

class UiToggleGroup;

class UiToggle : public UiSelectable, public IPointerClickHandler, public ISubmitHandler {
  public:
    DINO_TYPE_NAME(UiToggle)

    bool IsOn() const { return isOn; }
    /// Sets the state; onValueChanged runs when it changed and notify is set. In a group, on
    /// turns the others off (each raising its own event).
    void SetIsOn(bool value, bool notify = true);
    /// Joins a group (null leaves it); joining turns this off when the group already has one on.
    void SetGroup(UiToggleGroup* group);
    UiToggleGroup* Group() const { return group; }

    void OnPointerClick(PointerEventData& event) override;
    void OnSubmit(EventSystem& system) override;
    void OnLayout() override;

    /// Keys: everything a Button reads, isOn, graphic (object path), group (object path of a
    /// ToggleGroup).
    void ReadPrefabFields(PrefabFields& fields, const UiSpriteResolver& sprites);

    /// Shown exactly when on.
    WeakRef<GameObject> graphic;
    Event<bool> onValueChanged;

  protected:
    void OnDestroy() override;

  private:
    void Flip();
    bool isOn = false;
    UiToggleGroup* group = nullptr;
};

class UiToggleGroup : public Component {
  public:
    DINO_TYPE_NAME(UiToggleGroup)

    /// The toggles of the group that are on (at most one).
    UiToggle* ActiveToggle() const;
    const std::vector<UiToggle*>& Toggles() const { return toggles; }
    /// Turns every toggle off, when allowSwitchOff (else nothing).
    void SetAllTogglesOff();

    bool allowSwitchOff = false;

  protected:
    void OnDestroy() override;

  private:
    friend class UiToggle;
    std::vector<UiToggle*> toggles;
};

}  // namespace engine
