// LoadingPanel: the loading screen shown while the panels are built, one per frame, at start-up.
// A scene object that publishes itself in Instance when it wakes, and brings up the sound manager.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/scene/Component.h"
#include "game/data/SingletonBase.h"

namespace game {

class LoadingPanel : public engine::Component {
  public:
    DINO_TYPE_NAME(LoadingPanel)

    static LoadingPanel* Instance() { return SceneInstance<LoadingPanel>::Get(); }

    LoadingPanel() = default;
    ~LoadingPanel() override;

    /// Starts the progress of the panel loading (no panels to load yet).
    void StartLoadUISceneProgress();
    bool IsLoading() const { return loading; }

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    bool loading = false;
};

}  // namespace game
