#include "game/screens/LoadingPanel.h"

#include "game/audio/AudioManager.h"

namespace game {

LoadingPanel* LoadingPanel::Instance = nullptr;

LoadingPanel::~LoadingPanel() {
    if (Instance == this) Instance = nullptr;
}

void LoadingPanel::Awake() {
    Instance = this;
    // The sound manager (and its audio container) must exist before the first sound plays.
    AudioManager::Instance().Init();
}

void LoadingPanel::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void LoadingPanel::StartLoadUISceneProgress() {
    loading = true;
}

}  // namespace game
