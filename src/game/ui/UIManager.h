// UIManager: every full-screen panel of the game. At start-up it builds the panels listed in the
// panel configuration ("Config/UIPanelData"), one per frame, each under its canvas layer, and
// hides them; during play it shows and hides them through a stack, so that closing a panel
// returns to the one below. It keeps the info bar over the start screen, the HUD and the
// property panel only, shows the tutorial panel outside the stack, shows the blocking wait
// overlay while a purchase is pending, saves the player's state when the app pauses or quits,
// and turns the back key into a request to leave the game.
// Besides the pause and quit, the game has its own save points (every two minutes of play, each
// level-up); a save that cannot be written is logged as an error, shown on screen while it lasts
// and tried again at the next save point.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/TypeName.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Routine.h"
#include "game/data/GameEnums.h"
#include "game/data/SingletonBase.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class BasePanel;
class UIModelController;

class UIManager : public MonoSingletonBase<UIManager> {
  public:
    DINO_TYPE_NAME(UIManager)

    /// Panels are the prefabs "UI/Panel/<PanelType name>".
    static constexpr std::string_view kPanelFolder = "UI/Panel/";
    /// The tool-tip box, a UI item made at Init.
    static constexpr std::string_view kToolTipsItem = "ToolTipsUI";
    static constexpr const char* kNoInfoPanelError = "infoPanel还未生成";

    // Scene content, set where the scene is built.
    engine::WeakRef<engine::GameObject> LoadingPanel;
    /// The layer containers, each named after a PanelLayerType, all under the UI root.
    std::vector<engine::WeakRef<engine::GameObject>> layerList;
    engine::WeakRef<UIModelController> uIModelController;
    engine::WeakRef<engine::GameObject> waitPanel;

    /// The panel last brought to the top (read by the info bar).
    PanelType curUIPanelType = PanelType::None;
    std::map<PanelType, BasePanel*> panelDict;
    std::map<PanelType, PanelLayerType> panelLayerDict;
    /// The top is the back.
    std::vector<BasePanel*> panelStack;
    int loadingPanelIndex = 0;
    int loadingPanelCount = 0;
    BasePanel* infoPanel = nullptr;

    /// Makes the tool-tip box, applies the tutorial build flag, prepares the model preview and
    /// starts the panel-loading routine.
    void Init() override;

    /// Brings a panel to the front (the guide panel is shown outside the stack).
    void ShowPanel(PanelType panelType);
    /// Closes the front panel and returns to the one below.
    void HidePanel();
    /// The instance of a type; one that was never loaded is made on the spot (without layer,
    /// stamp or Init). Null when it has no prefab (reported once).
    BasePanel* GetPanel(PanelType panelType);

    /// The info-bar rule: shown for the start screen, the HUD and the property panel only.
    void SetInfoPanelState(PanelType panelType);
    static bool GetInfoPanelState(PanelType panelType);

    void ShowGuidePanel();
    void HideGuidePanel();
    bool GetGuidePanelState();

    void ShowWaitPanel();
    void HideWaitPanel();

    /// Without the tutorial the first-entry and first-upgrade steps count as done.
    void SetGuideActive(bool guideState);

    /// Each frame: the back key.
    void UpdateFrame(float dt);

    /// The app went to the background (pause true) or came back (false: nothing happens).
    void OnApplicationPause(bool pause);
    /// The app quits.
    void OnApplicationQuit();

    /// Every ShowPanel request, in order (a missing panel's too); None before any.
    const std::vector<PanelType>& ShownPanels() const { return shownPanels; }
    PanelType LastShownPanel() const { return shownPanels.empty() ? PanelType::None : shownPanels.back(); }

    /// The loading finish has run.
    bool IsLoaded() const { return loaded; }
    /// Panel types that were wanted but have no prefab, or were listed twice.
    const std::set<PanelType>& MissingPanels() const { return missingPanels; }

    /// After the last panel loaded, once the creature distances were checked.
    engine::Event<> loadingFinishEvent;
    /// The back key went down: the platform bridge hands the exit to the host.
    engine::Event<> exitGameEvent;

    /// A save point: player position, day-night state, player record, then settings. False
    /// (logged) when any of them could not be written; the next save point writes them again.
    bool SaveState();
    /// Whether the last save point failed: progress that only memory holds.
    bool ProgressUnsaved() const { return unsaved; }

  protected:
    void OnDestroy() override;

  private:
    engine::Routine IELoadPanel();
    void LoadAndInitPanel(PanelType panelType, PanelLayerType layerType, int entry);
    void LoadingFinish();
    BasePanel* InstantiatePanel(PanelType panelType);
    bool unsaved = false;

    std::set<PanelType> missingPanels;
    std::vector<PanelType> shownPanels;
    bool loaded = false;
};

}  // namespace game
