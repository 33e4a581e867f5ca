// SettingPage: the settings page of the property panel: music and sound volume (saved at once
// and applied to the sound manager), the graphics quality (stored through the settings record,
// one change per tenth of a second at most), the camera mode (kept in the record, saved at the
// next save point) and the language (every open screen takes the new captions).
#pragma once

#include "engine/core/Event.h"
#include "engine/core/TypeName.h"
#include "engine/resources/PrefabFields.h"
#include "game/ui/BasePanel.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {
class GameObject;
class UiDropdown;
class UiSlider;
class UiText;
class UiToggle;
}  // namespace engine

namespace game {

class SettingPage : public BasePage {
  public:
    DINO_TYPE_NAME(SettingPage)

    /// A quality change within this many ticks (100 ns) of the last accepted one is ignored.
    static constexpr std::int64_t kQualityGuardTicks = 1000000;

    // Scene references set in the layout.
    engine::UiSlider* musicSlider = nullptr;
    engine::UiSlider* soundSlider = nullptr;
    engine::GameObject* qualityToggleGroup = nullptr;
    engine::GameObject* cameraToggleGroup = nullptr;
    engine::UiDropdown* languageDropDown = nullptr;
    engine::UiText* musicTitle = nullptr;
    engine::UiText* soundTitle = nullptr;
    engine::UiText* qualityTitle = nullptr;
    engine::UiText* languageTitle = nullptr;
    engine::UiText* cameraTitle = nullptr;

    std::vector<engine::UiToggle*> qualityToggleList;
    std::vector<engine::UiToggle*> cameraToggleList;
    /// Ticks of the last accepted quality change.
    std::int64_t lastChangeTS = 0;
    /// Now in ticks of 100 ns; the frame loop's clock unless a test sets another.
    std::function<std::int64_t()> nowTicks;

    void Init() override;
    void Show() override;
    void RefreshLanguageText();
    void OnQualityValueChanged(bool isOn);
    void OnCameraVisualValueChanged(bool isOn);
    void MusicValueChangeEvent(float value);
    void SoundValueChangeEvent(float value);

    /// Prefab keys: "musicSlider", "soundSlider", "qualityToggleGroup", "cameraToggleGroup",
    /// "languageDropDown", "musicTitle", "soundTitle", "qualityTitle", "languageTitle",
    /// "cameraTitle" (paths in the layout).
    void ReadPrefabFields(engine::PrefabFields& fields);

  protected:
    void OnDestroy() override;

  private:
    std::int64_t Now() const;
    engine::EventHandle languageHandle = 0;
    bool initialised = false;
};

}  // namespace game
