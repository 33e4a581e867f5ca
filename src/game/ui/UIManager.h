// UIManager: every full-screen panel, shown and hidden through a stack. For now it records the
// panels shown, and it holds the save points: the app going to the background or quitting, and
// the game's own (every two minutes of play, each level-up). A save that cannot be written is
// logged as an error, shown on screen while it lasts and tried again at the next save point.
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

    /// A save point: player position, day-night state, player record, then settings. False
    /// (logged) when any of them could not be written; the next save point writes them again.
    bool SaveState();
    /// Whether the last save point failed: progress that only memory holds.
    bool ProgressUnsaved() const { return unsaved; }

  private:
    bool unsaved = false;

    std::vector<PanelType> shownPanels;
};

}  // namespace game
