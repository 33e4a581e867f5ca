// MainUIPanel: the start screen. It shows the logo of the current language, the start button
// (focused, so Enter or the controller's A starts) and, in Chinese only, the notice under it.
// Shown once the loading screen leaves and whenever the end-of-run summary sends the player home.
// The start button opens the HUD and begins the run.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/TypeName.h"
#include "game/ui/BasePanel.h"

namespace engine {
class GameObject;
class UiButton;
class UiImage;
class UiText;
}  // namespace engine

namespace game {

class MainUIPanel : public BasePanel {
  public:
    DINO_TYPE_NAME(MainUIPanel)

    /// Finds the widgets (children "StartBtn" with its "Text", "tips", "logo") and binds the start
    /// button.
    void Init() override;
    /// Activates the panel, captions the button, asks for the start screen's advert, shows the
    /// notice in Chinese only, puts the language's logo at its own size and focuses the button.
    void Show() override;
    void OnResume() override;
    /// The start button: the start screen's advert is taken down, the HUD is shown, the run
    /// begins and the click sounds.
    void OnStartGameBtnClick();

    engine::UiText* startBtnText = nullptr;
    engine::GameObject* tips = nullptr;
    engine::UiImage* logo = nullptr;
    engine::UiButton* startBtn = nullptr;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    /// The parts that follow the language: caption, notice and logo.
    void RefreshLanguage();
    void FocusStart();

    engine::EventHandle languageHandle = 0;
};

}  // namespace game
