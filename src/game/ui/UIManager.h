// UIManager: every full-screen panel, shown and hidden through a stack. For now it records the
// panels shown, and it holds the save point of the app going to the background or quitting.
#pragma once

#include "engine/core/TypeName.h"
#include "game/data/GameEnums.h"
#include "game/data/SingletonBase.h"

#include <vector>

namespace game {

class UIManager : public MonoSingletonBase<UIManager> {
  public:
    DINO_TYPE_NAME(UIManager)

    void Init() override;
    void ShowPanel(PanelType panelType);

    /// The app went to the background (pause true) or came back (false: nothing happens).
    void OnApplicationPause(bool pause);
    /// The app quits.
    void OnApplicationQuit();

    /// The last panel shown; None before any.
    PanelType LastShownPanel() const { return shownPanels.empty() ? PanelType::None : shownPanels.back(); }
    /// Every panel shown, in order.
    const std::vector<PanelType>& ShownPanels() const { return shownPanels; }

  private:
    /// Player position, day-night state, player record, then settings.
    void SaveState();

    std::vector<PanelType> shownPanels;
};

}  // namespace game
