#include "game/ui/UIManager.h"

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

void UIManager::SaveState() {
    PlayerData& save = PlayerData::Instance();
    if (CharacterMgr::Instance() != nullptr) {
        save.SetLastQuitPos(CharacterMgr::Instance()->Owner().GetTransform().Position());
    }
    EnvironmentMgr::Instance().SaveData();
    save.SaveData();
    SettingData::Instance().SaveData();
}

}  // namespace game
