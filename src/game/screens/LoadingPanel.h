// LoadingPanel: the loading screen shown while the panels are built, one per frame, at start-up.
// A scene object that publishes itself in Instance when it wakes, and brings up the sound manager;
// its layout (the prefab "UI/LoadingPanel", made below it when the loading starts) holds the
// widgets. It shows a random tip under a title, and a bar with its
// percentage that follows the panel manager's counters: the bar climbs at most 0.02 a frame while
// panels load, then fills at 0.04 a frame, and never goes back; when full the screen hides, the
// start screen is the first panel on the stack and the background music starts.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Component.h"
#include "engine/time/Routine.h"
#include "game/data/SingletonBase.h"

#include <string>
#include <string_view>

namespace engine {
class PrefabFields;
class UiSlider;
class UiText;
}  // namespace engine

namespace game {

class LoadingPanel : public engine::Component {
  public:
    DINO_TYPE_NAME(LoadingPanel)

    /// The layout of the loading screen, a prefab below the prefab folder.
    static constexpr std::string_view kPrefab = "UI/LoadingPanel";
    /// What the bar climbs by in a frame while panels load, and fills by afterwards.
    static constexpr float kLoadingStep = 0.02f;
    static constexpr float kFillStep = 0.04f;

    static LoadingPanel* Instance() { return SceneInstance<LoadingPanel>::Get(); }

    LoadingPanel() = default;
    ~LoadingPanel() override;

    /// Activates the screen, brings it to the front and starts the progress routine.
    void StartLoadUISceneProgress();
    /// The end of loading: when the screen is still shown it hides, the start screen is shown
    /// and the background music starts; otherwise nothing happens.
    void EndLoadUIScene();
    bool IsLoading() const { return loading; }
    /// The bar's value, 0..1.
    float ProgressValue() const { return progressVal; }

    // The widgets, the children of the same names (null where the layout has none).
    engine::UiText* tipText = nullptr;
    engine::UiText* progressUIText = nullptr;
    engine::UiText* sliderText = nullptr;
    engine::UiText* title = nullptr;
    engine::UiText* sliderTips = nullptr;
    engine::UiSlider* loadingSlider = nullptr;

    /// After the loading ended and the start screen is on the stack.
    engine::Event<> endLoadEvent;

    /// No keys: the widgets are found by name.
    void ReadPrefabFields(engine::PrefabFields& fields) { (void)fields; }

  protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    engine::Routine Progress();
    void FindWidgets();
    /// The bar and its "{0}%" text at progressVal.
    void ShowProgress();
    /// The texts in the current language: the tip drawn, the titles.
    void Caption();
    void StopListening();

    bool loading = false;
    float progressVal = 0.0f;
    std::string tipKey;
    engine::EventHandle languageHandle = 0;
};

}  // namespace game
