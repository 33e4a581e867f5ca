/*
 * Keeps a toggle's state, its check mark and its group in step. Clicks and submits go through
 * Flip, which applies the player's limits, and then SetIsOn, which code can also call directly to
 * bypass them. Toggles and groups hold plain pointers to each other, so each side's OnDestroy
 * breaks the link through SetGroup.
 */
#include "engine/ui/UiToggle.h"

#include "engine/resources/PrefabFields.h"
#include "engine/scene/GameObject.h"

#include <algorithm>

namespace engine {

void UiToggle::SetIsOn(bool value, bool notify) {
    if (value == isOn) return;
    // Stored before the others are turned off. Those calls pass false, so they do not loop over
    // the group again, and their events run before this toggle's own.
    isOn = value;
    if (GameObject* mark = graphic.Get()) mark->SetActive(isOn);
    if (isOn && group != nullptr) {
        for (UiToggle* other : group->toggles) {
            if (other != this) other->SetIsOn(false, notify);
        }
    }
    if (notify) onValueChanged.Invoke(isOn);
}

void UiToggle::SetGroup(UiToggleGroup* value) {
    if (group == value) return;
    if (group != nullptr) std::erase(group->toggles, this);
    group = value;
    if (group == nullptr) return;
    // Tested before this toggle joins the list, so ActiveToggle cannot find it; it goes off
    // without an event.
    if (isOn && group->ActiveToggle() != nullptr) SetIsOn(false, false);
    group->toggles.push_back(this);
}

void UiToggle::Flip() {
    if (!IsInteractable()) return;
    if (isOn && group != nullptr && !group->allowSwitchOff) return;
    SetIsOn(!isOn);
}

void UiToggle::OnPointerClick(PointerEventData&) {
    Flip();
}

void UiToggle::OnSubmit(EventSystem&) {
    Flip();
}

void UiToggle::OnLayout() {
    UiSelectable::OnLayout();
    // A graphic switched by someone else follows the state again.
    if (GameObject* mark = graphic.Get(); mark != nullptr && mark->ActiveSelf() != isOn)
        mark->SetActive(isOn);
}

void UiToggle::OnDestroy() {
    SetGroup(nullptr);
}

void UiToggle::ReadPrefabFields(PrefabFields& fields, const UiSpriteResolver& sprites) {
    ReadSelectableFields(fields, sprites);
    // Read before the references, whose callbacks use it to show the graphic and to settle the
    // group.
    isOn = fields.Bool("isOn", isOn);
    fields.Reference("graphic", [this](GameObject* o) {
        graphic.Reset(o);
        if (o != nullptr) o->SetActive(isOn);
    });
    fields.Reference("group", "ToggleGroup", [this](GameObject* o) {
        auto* g = o != nullptr ? o->GetComponent<UiToggleGroup>() : nullptr;
        if (g == nullptr) return false;
        SetGroup(g);
        return true;
    });
}

UiToggle* UiToggleGroup::ActiveToggle() const {
    for (UiToggle* t : toggles) {
        if (t->IsOn()) return t;
    }
    return nullptr;
}

void UiToggleGroup::SetAllTogglesOff() {
    if (!allowSwitchOff) return;
    for (UiToggle* t : toggles)
        t->SetIsOn(false);
}

void UiToggleGroup::OnDestroy() {
    // Loops over a copy, because SetGroup(nullptr) erases the toggle from the list.
    for (UiToggle* t : std::vector<UiToggle*>(toggles))
        t->SetGroup(nullptr);
}

}  // namespace engine
