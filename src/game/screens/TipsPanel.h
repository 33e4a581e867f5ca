// TipsPanel: the notice and confirmation dialog: a title, a message, a confirm button and an
// optional cancel button, each with an optional callback. Callers fill it through Instance() and
// then show it with UIManager::ShowPanel(PanelType::TipsPanel). It pauses the game while open.
#pragma once

#include "engine/core/TypeName.h"
#include "game/ui/BasePanel.h"

#include <functional>
#include <string>

namespace game {

class TipsPanel : public BasePanel {
  public:
    DINO_TYPE_NAME(TipsPanel)

    /// The first dialog initialised; null before.
    static TipsPanel* Instance();

    ~TipsPanel() override;

    void Init() override;
    void Show() override;
    void Hide() override;

    /// Fills the dialog; a new call replaces both callbacks. Without a cancel callback only the
    /// confirm button shows.
    void SetData(const std::string& title, const std::string& tips, std::function<void()> sure = {},
                 std::function<void()> cancel = {});

    /// Confirm: closes the dialog, then runs the confirm callback once.
    void SureClick();
    /// Cancel: the same with the cancel callback.
    void CancleClick();

    const std::string& Title() const { return title; }
    const std::string& Tips() const { return tips; }

  private:
    std::string title;
    std::string tips;
    std::function<void()> sureCallback;
    std::function<void()> cancleCallback;
};

}  // namespace game
