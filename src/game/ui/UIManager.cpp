#include "game/ui/UIManager.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/core/EnvironmentMgr.h"
#include "game/data/PlayerData.h"
#include "game/data/SettingData.h"
#include "game/player/CharacterMgr.h"

namespace game {

void UIManager::Init() {
    shownPanels.clear();
}

void UIManager::ShowPanel(PanelType panelType) {
    shownPanels.push_back(panelType);
}

void UIManager::OnApplicationPause(bool pause) {
    if (pause) SaveState();
}

void UIManager::OnApplicationQuit() {
    SaveState();
}

bool UIManager::SaveState() {
    PlayerData& save = PlayerData::Instance();
    if (CharacterMgr::Instance() != nullptr) {
        save.SetLastQuitPos(CharacterMgr::Instance()->Owner().GetTransform().Position());
    }
    EnvironmentMgr::Instance().SaveData();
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
    unsaved = !saved;
    return saved;
}

}  // namespace game
