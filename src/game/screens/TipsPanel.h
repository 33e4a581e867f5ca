// TipsPanel: the notice and confirmation dialog: a title, a message, a confirm button and an
// optional cancel button, each with an optional callback. Callers fill it through Instance() and
// then show it with UIManager::ShowPanel(PanelType::TipsPanel). It pauses the game while open.
// With a cancel callback the two buttons stand side by side (confirm right, cancel left);
// without one the confirm button stands alone in the middle.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/resources/PrefabFields.h"
#include "game/ui/BasePanel.h"

#include <glm/vec3.hpp>

#include <functional>
#include <string>

namespace engine {
class GameObject;
class UiText;
}  // namespace engine

namespace game {

class TipsPanel : public BasePanel {
  public:
    DINO_TYPE_NAME(TipsPanel)

    /// Local positions of the buttons.
    static constexpr glm::vec3 kSurePairedPos{225.0f, -105.0f, 0.0f};
    static constexpr glm::vec3 kCanclePairedPos{-225.0f, -105.0f, 0.0f};
    static constexpr glm::vec3 kSureAlonePos{0.0f, -105.0f, 0.0f};

    /// The first dialog initialised; null before.
    static TipsPanel* Instance();

    // Scene references set in the layout.
    engine::UiText* titleText = nullptr;
    engine::UiText* tipsText = nullptr;
    engine::UiText* closeText = nullptr;
    engine::UiText* confirmText = nullptr;
    engine::GameObject* sureTran = nullptr;
    engine::GameObject* cancleTran = nullptr;

    ~TipsPanel() override;

    /// Becomes the instance (the first one only) and binds the two buttons.
    void Init() override;
    void Show() override;
    void Hide() override;

    /// Fills the dialog; a new call replaces both callbacks. Escapes in the texts are resolved
    /// ("\n" breaks the line). Without a cancel callback only the confirm button shows.
    void SetData(const std::string& title, const std::string& tips, std::function<void()> sure = {},
                 std::function<void()> cancel = {});

    /// Confirm: closes the dialog, then runs the confirm callback once.
    void SureClick();
    /// Cancel: the same with the cancel callback.
    void CancleClick();

    const std::string& Title() const { return title; }
    const std::string& Tips() const { return tips; }

    /// Prefab keys: "titleText", "tipsText", "closeText", "confirmText" (text objects), "sureTran",
    /// "cancleTran" (the buttons), each a path in the layout.
    void ReadPrefabFields(engine::PrefabFields& fields);

  private:
    void Place(engine::GameObject* button, const glm::vec3& position);

    std::string title;
    std::string tips;
    std::function<void()> sureCallback;
    std::function<void()> cancleCallback;
    bool bound = false;
};

}  // namespace game
