/*
 * Runs the start screen: Init looks up the widgets, Show fills them for the current language and
 * asks for the advert, and a press of the start button hands over to the HUD and the run.
 * RefreshLanguage is the shared step, called from Show and from the language event, which is held
 * from OnEnable to OnDisable. The widget pointers stay null when a lookup fails, so each use tests
 * them first.
 */
#include "game/screens/MainUIPanel.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "engine/world/World.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameFlow.h"
#include "game/data/LocalizationManager.h"
#include "game/platform/AdManager.h"
#include "game/ui/UIManager.h"

namespace game {

void MainUIPanel::OnEnable() {
    // A language switch from the settings over the start screen re-captions it at once.
    if (languageHandle == 0)
        languageHandle =
            LocalizationManager::Instance().languageChangeEvent.Subscribe([this] { RefreshLanguage(); });
}

void MainUIPanel::OnDisable() {
    // The event holds a lambda with this panel's raw pointer, so the subscription has to end with
    // the enabled state. HasInstance is asked first because the manager may already be gone at
    // shutdown.
    if (languageHandle != 0 && LocalizationManager::HasInstance())
        LocalizationManager::Instance().languageChangeEvent.Unsubscribe(languageHandle);
    // Zero means "not subscribed"; without the reset the next OnEnable would skip its Subscribe.
    languageHandle = 0;
}

void MainUIPanel::Init() {
    BasePanel::Init();
    engine::GameObject& panel = Owner();
    if (engine::GameObject* button = panel.Find("StartBtn")) {
        startBtn = button->GetComponent<engine::UiButton>();
        if (engine::GameObject* text = button->Find("Text"))
            startBtnText = text->GetComponent<engine::UiText>();
    }
    tips = panel.Find("tips");
    if (engine::GameObject* o = panel.Find("logo")) logo = o->GetComponent<engine::UiImage>();
    if (startBtn != nullptr) startBtn->onClick.Subscribe([this] { OnStartGameBtnClick(); });
}

void MainUIPanel::RefreshLanguage() {
    const LocalizationManager& texts = LocalizationManager::Instance();
    if (startBtnText != nullptr) startBtnText->text = texts.GetText("开始游戏");
    if (tips != nullptr) tips->SetActive(texts.curLanguage == LanguageType::CN);
    if (logo != nullptr) {
        // With no logo sprite for the language, the image keeps the one it had.
        if (const engine::Sprite* sprite = texts.GetSprite(AtlasType::BigUIAtlas, "logo")) {
            logo->sprite = sprite;
            // The native size comes from the sprite, so this has to follow the assignment.
            logo->SetNativeSize();
        }
    }
}

void MainUIPanel::FocusStart() {
    // Focused without the lit look: Enter and A press it, a touch screen shows it plain.
    if (startBtn != nullptr) engine::World::Get().Events().SetSelected(&startBtn->Owner(), false);
}

void MainUIPanel::Show() {
    BasePanel::Show();
    RefreshLanguage();
    AdManager::Instance().PlayerAD(AdType::MainPage);
    FocusStart();
}

void MainUIPanel::OnResume() {
    BasePanel::OnResume();
    FocusStart();
}

void MainUIPanel::OnStartGameBtnClick() {
    AdManager::Instance().PlayerAD(AdType::MainPage_Hide);
    UIManager::Instance().ShowPanel(PanelType::GameUIPanel);
    if (GameFlow* flow = GameFlow::Instance()) flow->GameStart();
    AudioManager::Instance().PlaySound(SoundName::click);
    // The tutorial's first-entry check joins here when the tutorial arrives.
}

}  // namespace game
