/*
 * Dims the screen and shows two localized lines while the game is paused. Update drives it each
 * frame: it builds the canvas in the game scene when its weak root reference is empty, refreshes
 * the texts if paused, then switches the root object on or off. The title and hint pointers refer
 * to components under that root, so Update touches them after the root check.
 */
#include "game/view/PauseOverlay.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "engine/world/World.h"
#include "game/core/GameFlow.h"
#include "game/core/SceneNames.h"
#include "game/data/LocalizationManager.h"
#include "game/ui/BasePanel.h"
#include "game/ui/UIManager.h"

namespace game {
namespace {

constexpr float kReferenceHeight = 1080.0f;

// The box is 1.4 times the font size high: 100.8 units for the title at 72, 44.8 for the hint at
// 32.
engine::UiText* AddLine(engine::Scene& scene, engine::GameObject* parent, const char* name, float y,
                        float size) {
    engine::GameObject* object = scene.CreateGameObject(name, parent);
    object->GetTransform().SetLocalPosition({0.0f, y, 0.0f});
    auto* text = object->AddComponent<engine::UiText>();
    text->anchor = {0.5f, 0.5f};
    text->size = {1600.0f, size * 1.4f};
    text->style.size = size;
    text->style.align = engine::TextAlign::Center;
    text->style.verticalAlign = engine::TextVerticalAlign::Middle;
    text->style.color = {1.0f, 0.97f, 0.9f, 1.0f};
    return text;
}

}  // namespace

void PauseOverlay::Build(engine::Scene& scene) {
    engine::GameObject* r = scene.CreateGameObject(kObjectName);
    root.Reset(r);
    auto* canvas = r->AddComponent<engine::UiCanvas>();
    canvas->space = engine::UiSpace::Screen;
    canvas->referenceHeight = kReferenceHeight;
    canvas->sortOrder = 200;  // over the status panel
    engine::GameObject* dimObject = scene.CreateGameObject("Dim", r);
    auto* dim = dimObject->AddComponent<engine::UiImage>();
    dim->anchor = {0.5f, 0.5f};
    dim->size = {kReferenceHeight * 4.0f, kReferenceHeight};  // wider than any window
    dim->color = {0.02f, 0.03f, 0.06f, 0.55f};
    title = AddLine(scene, r, "Title", 30.0f, 72.0f);
    hint = AddLine(scene, r, "Hint", -50.0f, 32.0f);
    // Starts hidden; Update sets the real state later in the same call.
    r->SetActive(false);
}

void PauseOverlay::Update(engine::World& world, bool paused) {
    // An empty reference means the canvas is not built yet or went away with its scene; Build then
    // replaces title and hint too.
    if (root.Get() == nullptr) {
        engine::SceneManager& scenes = world.Scenes();
        for (std::size_t i = 0; i < scenes.SceneCount() && root.Get() == nullptr; ++i)
            if (scenes.SceneAt(i).Name() == kGameSceneName) Build(scenes.SceneAt(i));
        // Without the game scene there are no text components, so leave before title and hint are
        // dereferenced.
        if (root.Get() == nullptr) return;
    }
    if (paused) {
        // The language may change while paused: the texts are looked up each time.
        const LocalizationManager& texts = LocalizationManager::Instance();
        title->text = texts.GetText(kTitleKey);
        hint->text = texts.GetText(kHintKey);
    }
    root.Get()->SetActive(paused);
}

bool PauseOverlay::IsShown() const {
    const engine::GameObject* r = root.Get();
    return r != nullptr && r->ActiveSelf();
}

std::string PauseOverlay::Text() const {
    if (title == nullptr || hint == nullptr) return {};
    return title->text + "\n" + hint->text;
}

bool PauseOverlay::PausedByThePlayer() {
    const GameFlow* flow = GameFlow::Instance();
    if (flow == nullptr || flow->CurrentState() != GameState::Pause) return false;
    if (!UIManager::HasInstance()) return true;
    const UIManager& ui = UIManager::Instance();
    // The back of the stack is the front panel: with GameUIPanel alone this is true, with a notice
    // pushed over it false.
    return ui.panelStack.empty() || ui.panelStack.back()->selfPanelType == PanelType::GameUIPanel;
}

}  // namespace game
