// TabItem: a tab button with a selected and an unselected look; its press asks its panel to
// change tab.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/resources/PrefabFields.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

class BasePanel;

class TabItem : public engine::Component {
  public:
    DINO_TYPE_NAME(TabItem)

    engine::GameObject* selectIcon = nullptr;
    engine::GameObject* unSelectIcon = nullptr;
    int tabIndex = 0;
    BasePanel* currentPanel = nullptr;

    /// Remembers both; takes the children "SelectIcon" and "UnSelectIcon" when it has both.
    void SetTabIndex(int index, BasePanel* panel);
    /// Shows the selected look exactly when tabState, the unselected one otherwise.
    void SetTabState(bool tabState);
    /// Bound to the tab's button.
    void TabOnClick();

    /// Prefab keys: "tabIndex".
    void ReadPrefabFields(engine::PrefabFields& fields);

  protected:
    /// Binds TabOnClick to the button on its object, when it has one.
    void Start() override;
};

}  // namespace game
