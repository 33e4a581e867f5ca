/*
 * Ties a tab's button to its panel: a press only passes the index on, and the look changes through
 * SetTabState alone. Without a panel a press does nothing.
 */
#include "game/ui/TabItem.h"

#include "engine/ui/UiButton.h"
#include "game/ui/BasePanel.h"

namespace game {

void TabItem::ReadPrefabFields(engine::PrefabFields& fields) {
    tabIndex = fields.Int("tabIndex", tabIndex);
}

void TabItem::Start() {
    if (auto* button = Owner().GetComponent<engine::UiButton>())
        button->onClick.Subscribe([this] { TabOnClick(); });
}

void TabItem::SetTabIndex(int index, BasePanel* panel) {
    tabIndex = index;
    currentPanel = panel;
    engine::GameObject* select = Owner().FindChild("SelectIcon");
    engine::GameObject* unSelect = Owner().FindChild("UnSelectIcon");
    // The icons are taken as a pair, since SetTabState needs both; if either child is missing, the
    // earlier pointers stay.
    if (select != nullptr && unSelect != nullptr) {
        selectIcon = select;
        unSelectIcon = unSelect;
    }
}

void TabItem::SetTabState(bool tabState) {
    if (selectIcon == nullptr || unSelectIcon == nullptr) return;
    selectIcon->SetActive(tabState);
    unSelectIcon->SetActive(!tabState);
}

void TabItem::TabOnClick() {
    if (currentPanel != nullptr) currentPanel->ChangeTab(tabIndex);
}

}  // namespace game
