// BasePanel: the base of every full-screen panel the panel manager shows. The manager's loading
// routine stamps the panel's type and layer; Show, Hide and OnResume toggle the panel's object,
// and a panel class overrides what it needs. BasePage is the same for a tab page inside a panel.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/resources/PrefabFields.h"
#include "engine/scene/Component.h"
#include "game/data/GameEnums.h"

#include <glm/vec3.hpp>

namespace game {

class BasePanel : public engine::Component {
  public:
    DINO_TYPE_NAME(BasePanel)

    /// Stamped by the panel manager when it loads the panel; None for one made outside it.
    PanelType selfPanelType = PanelType::None;
    PanelLayerType selfPanelLayerType = PanelLayerType::None;
    /// Layout extents kept with the panel; nothing reads them.
    glm::vec3 minRectUILayout{0.0f};
    glm::vec3 maxRectUILayout{0.0f};

    /// Once, right after the panel is created.
    virtual void Init() {}
    /// Activates the panel's object.
    virtual void Show();
    /// Deactivates it.
    virtual void Hide();
    /// The panel is the top of the stack again: activates it.
    virtual void OnResume();
    /// A tab button of the panel was pressed.
    virtual void ChangeTab(int tabIndex) { (void)tabIndex; }

    /// Prefab keys: none (the manager stamps the type and layer).
    void ReadPrefabFields(engine::PrefabFields& fields) { (void)fields; }
};

class BasePage : public engine::Component {
  public:
    DINO_TYPE_NAME(BasePage)

    virtual void Init() {}
    /// Activates the page's object.
    virtual void Show();
    /// Deactivates it.
    virtual void Hide();
    /// Called by the hosting panel on every page, shown or hidden.
    virtual void PageUpdate(float dt) { (void)dt; }

    void ReadPrefabFields(engine::PrefabFields& fields) { (void)fields; }
};

}  // namespace game
