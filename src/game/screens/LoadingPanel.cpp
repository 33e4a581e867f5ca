#include "game/screens/LoadingPanel.h"

#include "engine/scene/GameObject.h"
#include "engine/time/RoutineRunner.h"
#include "engine/world/World.h"
#include "game/audio/AudioManager.h"
#include "game/ui/UIManager.h"

#include <algorithm>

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
    engine::World::Get().Routines().Stop(this);
    SceneInstance<LoadingPanel>::Release(this);
}

void LoadingPanel::StartLoadUISceneProgress() {
    engine::GameObject& screen = Owner();
    screen.SetActive(true);
    if (engine::GameObject* parent = screen.Parent()) screen.SetSiblingIndex(parent->ChildCount() - 1);
    loading = true;
    engine::World::Get().Routines().Start(this, Progress());
}

engine::Routine LoadingPanel::Progress() {
    UIManager& ui = UIManager::Instance();
    progressVal = 0.0f;
    // The loading phase: the bar never passes the loaded share by more than one step.
    while (ui.loadingPanelIndex < ui.loadingPanelCount) {
        co_await engine::WaitFrames(1);
        const float percent =
            static_cast<float>(ui.loadingPanelIndex) / static_cast<float>(ui.loadingPanelCount);
        if (progressVal < percent) progressVal += 0.02f;
    }
    // The fill phase.
    while (progressVal < 1.0f) {
        progressVal = std::clamp(progressVal + 0.04f, 0.0f, 1.0f);
        co_await engine::WaitFrames(1);
    }
    EndLoadUIScene();
}

void LoadingPanel::EndLoadUIScene() {
    loading = false;
    if (!Owner().ActiveInHierarchy()) return;
    Owner().SetActive(false);
    UIManager::Instance().ShowPanel(PanelType::MainUIPanel);
    endLoadEvent.Invoke();
}

}  // namespace game
