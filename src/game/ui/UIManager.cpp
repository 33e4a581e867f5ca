/*
 * Loads the game's panels, moves between them and saves the player's progress. Init starts a
 * routine that passes each configured entry to LoadAndInitPanel and ends in LoadingFinish, which
 * raises loadingFinishEvent. ShowPanel and HidePanel then work on panelStack, taking instances
 * from panelDict through GetPanel, and adjust the info bar on the way. Types that failed to load
 * stay in missingPanels, which the loading routine and GetPanel both consult. UpdateFrame also
 * drives the widget ticks, and the pause and quit handlers go through SaveState.
 */
#include "game/ui/UIManager.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/RoutineRunner.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/World.h"
#include "game/core/EnvironmentMgr.h"
#include "game/core/ResourcesManager.h"
#include "game/creatures/AnimalMgr.h"
#include "game/data/BuildSetting.h"
#include "game/data/PlayerData.h"
#include "game/data/SettingData.h"
#include "game/data/UIPanelData.h"
#include "game/player/CharacterMgr.h"
#include "game/ui/BasePanel.h"
#include "game/ui/ToolTipsUI.h"
#include "game/ui/UIModelController.h"
#include "game/ui/UIWidgetTicks.h"

#include <glm/gtc/quaternion.hpp>

namespace game {

void UIManager::OnDestroy() {
    // The loading routine was started with this object as its owner. Stopping it here keeps it
    // from resuming on a destroyed manager when the scene goes down halfway through the list.
    engine::World::Get().Routines().Stop(this);
}

void UIManager::Init() {
    // The tool-tip box sits under the UI root, after the layers.
    if (engine::GameObject* tips = ResourcesManager::Instance().LoadUIItem(std::string(kToolTipsItem))) {
        // The root is not stored anywhere, so it is taken as the parent of the first layer.
        // layerList must therefore be filled before Init runs; with no layer the box stays where
        // the loader put it.
        engine::GameObject* root = nullptr;
        if (!layerList.empty() && layerList.front().Get() != nullptr) root = layerList.front()->Parent();
        if (root != nullptr) tips->SetParent(root, false);
        engine::Transform& t = tips->GetTransform();
        t.SetLocalPosition(glm::vec3(0.0f));
        t.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        t.SetLocalScale(glm::vec3(1.0f));
        if (ToolTipsUI* box = tips->GetComponent<ToolTipsUI>()) {
            box->Init();
        } else {
            engine::Log::Warning("UI: [UI/Item/ToolTipsUI] has no ToolTipsUI; no tool-tips");
        }
    }
    SetGuideActive(BuildSetting::Instance().IsHaveGuide);
    if (UIModelController* preview = uIModelController.Get()) preview->Init();
    // Cleared before the routine starts, so IsLoaded stays false until LoadingFinish has run.
    loaded = false;
    engine::World::Get().Routines().Start(this, IELoadPanel());
}

void UIManager::SetGuideActive(bool guideState) {
    // With the guide in the build the saved flags are left as they are. Without it both steps are
    // marked done in the player data, so code that checks them finds nothing left to teach.
    if (guideState) return;
    GuideDataParam& guide = PlayerData::Instance().playerData.guideInfo;
    guide.firstEnterGame = true;
    guide.firstUpgrade = true;
}

engine::Routine UIManager::IELoadPanel() {
    // A copy: a refresh of the asset while loading must not pull the list from under the loop.
    const std::vector<UIPanelStruct> list = UIPanelData::Instance().MainSceneUIList;
    // Progress counts finished entries: with three panels the index goes 0, 1, 2, 3 against a
    // count of 3. It is raised after the frame wait, and also for an entry that was skipped or
    // failed. An empty list goes straight to LoadingFinish.
    loadingPanelIndex = 0;
    loadingPanelCount = static_cast<int>(list.size());
    int entry = 0;
    for (const UIPanelStruct& item : list) {
        // The entry number is raised before the call, so the log counts list positions from 1.
        LoadAndInitPanel(item.panelType, item.layerType, ++entry);
        co_await engine::WaitFrames(1);
        ++loadingPanelIndex;
    }
    LoadingFinish();
}

BasePanel* UIManager::InstantiatePanel(PanelType panelType) {
    const std::string name(EnumName(panelType));
    engine::GameObject* object = ResourcesManager::Instance().LoadUIPanel(name);
    if (object == nullptr) return nullptr;  // the loader said "UI/Panel/<name> load fail"
    BasePanel* panel = object->GetComponent<BasePanel>();
    // A prefab without a BasePanel cannot be driven by the stack, so its object is destroyed
    // again. Callers get the same null as for a failed load and need only one check.
    if (panel == nullptr) {
        engine::Log::ErrorF("UI: [UI/Panel/{}] has no panel component; the panel is left out", name);
        object->GetScene()->Destroy(object);
    }
    return panel;
}

void UIManager::LoadAndInitPanel(PanelType panelType, PanelLayerType layerType, int entry) {
    // A type in missingPanels is refused as well, so a failed prefab is not loaded a second time
    // for a repeated entry.
    if (panelDict.contains(panelType) || missingPanels.contains(panelType)) {
        engine::Log::ErrorF("UI: [{}] MainSceneUIList entry {}: {} is listed twice; the entry is skipped",
                            UIPanelData::kResourcePath, entry, EnumName(panelType));
        return;
    }
    BasePanel* panel = InstantiatePanel(panelType);
    if (panel == nullptr) {
        missingPanels.insert(panelType);
        return;
    }
    engine::GameObject& object = panel->Owner();
    // Guide markers are collected here once the tutorial has them.
    const std::string_view layerName = EnumName(layerType);
    engine::GameObject* layer = nullptr;
    // Layers are matched by object name, which has to equal the enum name of the PanelLayerType.
    // Without a match the panel is not moved under a layer, but it is still set up and registered.
    for (const auto& container : layerList) {
        if (container.Get() != nullptr && container->Name() == layerName) layer = container.Get();
    }
    if (layer != nullptr) object.SetParent(layer, false);
    engine::Transform& t = object.GetTransform();
    if (auto* rect = object.GetComponent<engine::RectTransform>()) {
        rect->SetOffsetMin(glm::vec2(0.0f));
        rect->SetOffsetMax(glm::vec2(0.0f));
    }
    t.SetLocalPosition(glm::vec3(0.0f));
    t.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    t.SetLocalScale(glm::vec3(1.0f));
    // Both stamps are set before Init so that the panel can read them there. ShowPanel and
    // HidePanel later depend on them for the pop-up rule and for curUIPanelType.
    panel->selfPanelType = panelType;
    panel->selfPanelLayerType = layerType;
    panel->Init();
    // The panel enters the dictionary only after its Init. A panel must not ask GetPanel for its
    // own type during Init, because the lookup would miss and make another instance.
    panelDict[panelType] = panel;
    panelLayerDict[panelType] = layerType;
    // SetInfoPanelState works through this pointer, so until this entry has loaded it can only log
    // its error.
    if (panelType == PanelType::InfoPanel) infoPanel = panel;
    object.SetActive(false);
}

void UIManager::LoadingFinish() {
    AnimalMgr::Instance().CheckAnimalDistance();
    // Set before the event, so listeners already see IsLoaded as true.
    loaded = true;
    loadingFinishEvent.Invoke();
}

BasePanel* UIManager::GetPanel(PanelType panelType) {
    if (auto it = panelDict.find(panelType); it != panelDict.end()) return it->second;
    // A type that failed once is answered from the set, which avoids another load attempt and
    // another error on each request.
    if (missingPanels.contains(panelType)) return nullptr;
    BasePanel* panel = InstantiatePanel(panelType);
    if (panel == nullptr) {
        missingPanels.insert(panelType);
        return nullptr;
    }
    panelDict[panelType] = panel;
    return panel;
}

void UIManager::ShowPanel(PanelType panelType) {
    // The request is recorded before anything can fail, so the history also holds guide panels and
    // panels without a prefab.
    shownPanels.push_back(panelType);
    if (panelType == PanelType::GuidePanel) {
        ShowGuidePanel();
        return;
    }
    BasePanel* panel = GetPanel(panelType);
    if (panel == nullptr) return;  // reported when its prefab was found missing
    // A PopPanel leaves the panel below visible. With the HUD open, a pop-up gives two visible
    // panels, while a panel of another layer hides the HUD first. This has to happen before the
    // push, while back() is still the old top.
    if (!panelStack.empty() && panel->selfPanelLayerType != PanelLayerType::PopPanel)
        panelStack.back()->Hide();
    panelStack.push_back(panel);
    curUIPanelType = panel->selfPanelType;
    SetInfoPanelState(panelType);
    panel->Show();
}

void UIManager::HidePanel() {
    if (panelStack.empty()) return;
    BasePanel* top = panelStack.back();
    // The panel leaves the stack before Hide is called, so code run by Hide already sees the panel
    // below as the top.
    panelStack.pop_back();
    top->Hide();
    // When the last panel closes, curUIPanelType and the info bar keep their state, as there is no
    // next panel to take them from.
    if (panelStack.empty()) return;
    BasePanel* next = panelStack.back();
    // The uncovered panel gets OnResume rather than Show, whether it was hidden or had stayed
    // visible under a pop-up.
    next->OnResume();
    curUIPanelType = next->selfPanelType;
    SetInfoPanelState(curUIPanelType);
}

bool UIManager::GetInfoPanelState(PanelType panelType) {
    return panelType == PanelType::MainUIPanel || panelType == PanelType::GameUIPanel ||
           panelType == PanelType::PropertyPanel;
}

void UIManager::SetInfoPanelState(PanelType panelType) {
    if (infoPanel == nullptr) {
        engine::Log::Error(kNoInfoPanelError);
        return;
    }
    if (GetInfoPanelState(panelType)) {
        infoPanel->Show();
    } else {
        infoPanel->Hide();
    }
}

void UIManager::ShowGuidePanel() {
    // Looks only in panelDict and never loads, so a guide panel that is not there makes showing,
    // hiding and the state query do nothing or answer false.
    if (auto it = panelDict.find(PanelType::GuidePanel); it != panelDict.end()) it->second->Show();
}

void UIManager::HideGuidePanel() {
    if (auto it = panelDict.find(PanelType::GuidePanel); it != panelDict.end()) it->second->Hide();
}

bool UIManager::GetGuidePanelState() {
    auto it = panelDict.find(PanelType::GuidePanel);
    return it != panelDict.end() && it->second->Owner().ActiveSelf();
}

void UIManager::ShowWaitPanel() {
    if (engine::GameObject* wait = waitPanel.Get()) wait->SetActive(true);
}

void UIManager::HideWaitPanel() {
    if (engine::GameObject* wait = waitPanel.Get()) wait->SetActive(false);
}

void UIManager::UpdateFrame(float dt) {
    if (engine::World::Get().GetInput().GetKeyDown(engine::Key::Escape)) exitGameEvent.Invoke();
    // UI widgets get their step from here, so they stand still in any frame where UpdateFrame is
    // not called.
    UIWidgetTicks::Instance().Run(dt);
}

void UIManager::OnApplicationPause(bool pause) {
    if (pause) SaveState();
}

void UIManager::OnApplicationQuit() {
    SaveState();
}

bool UIManager::SaveState() {
    PlayerData& save = PlayerData::Instance();
    // Without a character the last stored position is kept. Otherwise it is updated before
    // save.SaveData() runs, so the record written below has the current one.
    if (CharacterMgr::Instance() != nullptr) {
        save.SetLastQuitPos(CharacterMgr::Instance()->Owner().GetTransform().Position());
    }
    EnvironmentMgr::Instance().SaveData();
    // Both results are fetched before they are combined. Writing record && settings with the calls
    // inside would skip the settings whenever the record fails.
    const bool record = save.SaveData();
    const bool settings = SettingData::Instance().SaveData();
    const bool saved = record && settings;
    if (!saved) {
        engine::Log::ErrorF(
            "SAVE: the progress could not be saved ({}); it is tried again at the next save point",
            record     ? "the settings"
            : settings ? "the player record"
                       : "the player record and the settings");
    } else if (unsaved) {
        engine::Log::Info("SAVE: the progress is saved again");
    }
    // Updated after the messages, because the recovery message compares this result with the
    // previous one. Fail, succeed, succeed logs one error, then one recovery, then nothing.
    unsaved = !saved;
    return saved;
}

}  // namespace game
