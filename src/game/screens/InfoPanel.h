// InfoPanel: the top bar with the coins and jewels, the settings button and the back button.
// The panel manager shows it over the start screen, the HUD and the property panel. Over the
// property panel it shows its second group (the coins and the back button); everywhere else the
// first (coins, jewels and the settings button). Each time it shows it moves to the layer of the
// current panel, as its last child, so it draws above that panel.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/TypeName.h"
#include "engine/resources/PrefabFields.h"
#include "game/ui/BasePanel.h"

namespace engine {
class GameObject;
class UiButton;
class UiText;
}  // namespace engine

namespace game {

class InfoPanel : public BasePanel {
  public:
    DINO_TYPE_NAME(InfoPanel)

    // Scene references set in the layout.
    engine::UiText* coinText = nullptr;
    engine::UiText* jewelText = nullptr;
    engine::UiText* propertyCoinText = nullptr;
    engine::GameObject* mainInfo = nullptr;
    engine::GameObject* propertyInfo = nullptr;
    engine::UiButton* settingBtn = nullptr;
    engine::UiButton* backBtn = nullptr;

    /// Follows the player record's coins and jewels; binds the two buttons.
    void Init() override;
    void Show() override;

    void CoinChangeEvent(int num);
    void JewelChangeEvent(int num);
    /// Opens the property panel on its settings tab.
    void SettingBtnClick();
    /// Closes the front panel.
    void BackBtnClick();

    /// Prefab keys: "coinText", "jewelText", "propertyCoinText", "mainInfo", "propertyInfo",
    /// "settingBtn", "backBtn" (paths in the layout).
    void ReadPrefabFields(engine::PrefabFields& fields);

  protected:
    void OnDestroy() override;

  private:
    void Unbind();

    engine::EventHandle coinHandle = 0;
    engine::EventHandle jewelHandle = 0;
    bool buttonsBound = false;
};

}  // namespace game
