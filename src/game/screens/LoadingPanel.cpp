#include "game/screens/LoadingPanel.h"

#include "engine/resources/PrefabLibrary.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/RoutineRunner.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"
#include "engine/world/World.h"
#include "game/audio/AudioManager.h"
#include "game/data/LocalizationManager.h"
#include "game/data/tables/LoadingTipData.h"
#include "game/ui/UIManager.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace game {
namespace {

/// The first object named name below screen (depth first).
engine::GameObject* FindBelow(const engine::GameObject& screen, std::string_view name) {
    for (std::size_t i = 0; i < screen.ChildCount(); ++i) {
        engine::GameObject* child = screen.Child(i);
        if (child->Name() == name) return child;
        if (engine::GameObject* found = FindBelow(*child, name)) return found;
    }
    return nullptr;
}

template <typename T>
T* Widget(const engine::GameObject& screen, std::string_view name) {
    engine::GameObject* o = FindBelow(screen, name);
    return o != nullptr ? o->GetComponent<T>() : nullptr;
}

void SetText(engine::UiText* text, const std::string& value) {
    if (text != nullptr) text->text = value;
}

}  // namespace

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

void LoadingPanel::FindWidgets() {
    engine::GameObject& screen = Owner();
    tipText = Widget<engine::UiText>(screen, "tipText");
    progressUIText = Widget<engine::UiText>(screen, "progressUIText");
    sliderText = Widget<engine::UiText>(screen, "sliderText");
    title = Widget<engine::UiText>(screen, "title");
    sliderTips = Widget<engine::UiText>(screen, "sliderTips");
    loadingSlider = Widget<engine::UiSlider>(screen, "loadingSlider");
}

void LoadingPanel::StartLoadUISceneProgress() {
    engine::GameObject& screen = Owner();
    // The layout is made now, when the atlases its pictures come from are loaded.
    if (FindBelow(screen, "Screen") == nullptr) {
        engine::PrefabLibrary& prefabs = engine::World::Get().Prefabs();
        if (engine::Scene* scene = screen.GetScene(); scene != nullptr)
            prefabs.Instantiate(kPrefab, *scene, &screen);
    }
    screen.SetActive(true);
    // A language the host sets while the screen shows re-captions it (the same tip). Subscribed
    // here, after the localization's start, which drops the subscribers made before it.
    StopListening();
    languageHandle = LocalizationManager::Instance().languageChangeEvent.Subscribe([this] { Caption(); });
    if (engine::GameObject* parent = screen.Parent()) screen.SetSiblingIndex(parent->ChildCount() - 1);
    FindWidgets();
    loading = true;
    engine::World::Get().Routines().Stop(this);
    engine::World::Get().Routines().Start(this, Progress());
}

void LoadingPanel::Caption() {
    const LocalizationManager& texts = LocalizationManager::Instance();
    SetText(tipText, texts.GetText(tipKey));
    SetText(sliderText, texts.GetText("正在加载"));
    SetText(title, texts.GetText("提示"));
    SetText(sliderTips, texts.GetText("LoadingTip"));
}

void LoadingPanel::OnDisable() {
    StopListening();
}

void LoadingPanel::StopListening() {
    if (languageHandle != 0 && LocalizationManager::HasInstance())
        LocalizationManager::Instance().languageChangeEvent.Unsubscribe(languageHandle);
    languageHandle = 0;
}

void LoadingPanel::ShowProgress() {
    if (loadingSlider != nullptr) loadingSlider->SetValue(progressVal);
    // "{0}%" with the value cut to a whole percent.
    SetText(progressUIText, std::to_string(static_cast<int>(progressVal * 100.0f + 1e-3f)) + "%");
}

engine::Routine LoadingPanel::Progress() {
    UIManager& ui = UIManager::Instance();
    // The first step.
    SetText(progressUIText, "0");
    if (loadingSlider != nullptr) loadingSlider->SetValue(0.0f);
    tipKey = LoadingTipData::Instance().GetRandomKey();
    Caption();
    progressVal = 0.0f;
    // The loading phase: the bar never passes the loaded share by more than one step.
    while (ui.loadingPanelIndex < ui.loadingPanelCount) {
        co_await engine::WaitFrames(1);
        const float percent =
            static_cast<float>(ui.loadingPanelIndex) / static_cast<float>(std::max(ui.loadingPanelCount, 1));
        if (progressVal < percent) {
            progressVal += kLoadingStep;
            ShowProgress();
        }
    }
    // The fill phase, from the step that found every panel loaded.
    while (true) {
        if (progressVal >= 1.0f) {
            EndLoadUIScene();
            co_return;
        }
        progressVal = std::clamp(progressVal + kFillStep, 0.0f, 1.0f);
        // Sums of 0.04 in floats land a hair below 1 after 25 steps: that is full.
        if (progressVal > 1.0f - 1e-4f) progressVal = 1.0f;
        ShowProgress();
        co_await engine::WaitFrames(1);
    }
}

void LoadingPanel::EndLoadUIScene() {
    loading = false;
    if (!Owner().ActiveInHierarchy()) return;
    if (loadingSlider != nullptr) loadingSlider->SetValue(0.0f);
    Owner().SetActive(false);
    UIManager::Instance().ShowPanel(PanelType::MainUIPanel);
    // The property gift's first check joins here when the gifts arrive.
    AudioManager::Instance().PlayMusic(MusicName::BGM);
    endLoadEvent.Invoke();
}

}  // namespace game
