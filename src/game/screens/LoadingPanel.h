// LoadingPanel: the loading screen shown while the panels are built, one per frame, at start-up.
// A scene object that publishes itself in Instance when it wakes, and brings up the sound manager.
// Its progress routine follows the panel manager's counters: the bar climbs at most 0.02 a frame
// while panels load, then fills at 0.04 a frame; when full the screen hides and the start screen
// is the first panel on the stack.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Component.h"
#include "engine/time/Routine.h"
#include "game/data/SingletonBase.h"

namespace game {

class LoadingPanel : public engine::Component {
  public:
    DINO_TYPE_NAME(LoadingPanel)

    static LoadingPanel* Instance() { return SceneInstance<LoadingPanel>::Get(); }

    LoadingPanel() = default;
    ~LoadingPanel() override;

    /// Activates the screen, brings it to the front and starts the progress routine.
    void StartLoadUISceneProgress();
    /// The end of loading: the screen hides and the start screen is shown.
    void EndLoadUIScene();
    bool IsLoading() const { return loading; }
    /// The bar's value, 0..1.
    float ProgressValue() const { return progressVal; }

    /// After the loading ended and the start screen is on the stack.
    engine::Event<> endLoadEvent;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    engine::Routine Progress();

    bool loading = false;
    float progressVal = 0.0f;
};

}  // namespace game
