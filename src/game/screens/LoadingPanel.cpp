#include "game/screens/LoadingPanel.h"

#include "game/audio/AudioManager.h"

namespace game {

LoadingPanel::~LoadingPanel() {
    SceneInstance<LoadingPanel>::Release(this);
}

void LoadingPanel::Awake() {
    SceneInstance<LoadingPanel>::Set(this);
    // The sound manager (and its audio container) must exist before the first sound plays.
    AudioManager::Instance().Init();
}

void LoadingPanel::OnDestroy() {
    SceneInstance<LoadingPanel>::Release(this);
}

void LoadingPanel::StartLoadUISceneProgress() {
    loading = true;
}

}  // namespace game
