/*
 * Connects the settings widgets to the stored settings, the audio volumes and the language. Init
 * applies the stored volumes and, on its first run, binds the widgets; Show copies the stored
 * values back into them. Changes travel the other way through the four value handlers and the
 * dropdown's lambda. The toggle groups are read by position, and that position is cast straight to
 * the enum value, so the order of toggles in the layout must match the enums.
 */
#include "game/screens/SettingPage.h"

#include "engine/scene/GameObject.h"
#include "engine/time/FrameLoop.h"
#include "engine/ui/UiDropdown.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"
#include "engine/ui/UiToggle.h"
#include "engine/world/World.h"
#include "game/audio/AudioManager.h"
#include "game/data/LocalizationManager.h"
#include "game/data/SettingData.h"
#include "game/screens/ScreenText.h"

#include <cmath>
#include <string>

namespace game {
namespace {

// Children without a toggle are left out, so a position counts toggles, not children, and the
// lists hold no null. LastOn and SetLabel rely on that and do not test the pointers.
void CollectToggles(engine::GameObject* group, std::vector<engine::UiToggle*>& out) {
    out.clear();
    if (group == nullptr) return;
    for (std::size_t i = 0; i < group->ChildCount(); ++i)
        if (auto* toggle = group->Child(i)->GetComponent<engine::UiToggle>()) out.push_back(toggle);
}

/// The position of the last toggle that is on; 0 when none is.
int LastOn(const std::vector<engine::UiToggle*>& toggles) {
    int position = 0;
    for (std::size_t i = 0; i < toggles.size(); ++i)
        if (toggles[i]->IsOn()) position = static_cast<int>(i);
    // An empty group also gives 0, so callers then store the enum's value 0.
    return position;
}

void SetLabel(engine::UiToggle* toggle, const std::string& text) {
    if (engine::GameObject* label = toggle->Owner().FindChild("Label"))
        if (auto* caption = label->GetComponent<engine::UiText>()) caption->text = text;
}

void SetTitle(engine::UiText* title, const char* key) {
    if (title != nullptr) title->text = Localized(key);
}

}  // namespace

void SettingPage::ReadPrefabFields(engine::PrefabFields& fields) {
    fields.Ref("musicSlider", musicSlider);
    fields.Ref("soundSlider", soundSlider);
    fields.Ref("qualityToggleGroup", qualityToggleGroup);
    fields.Ref("cameraToggleGroup", cameraToggleGroup);
    fields.Ref("languageDropDown", languageDropDown);
    fields.Ref("musicTitle", musicTitle);
    fields.Ref("soundTitle", soundTitle);
    fields.Ref("qualityTitle", qualityTitle);
    fields.Ref("languageTitle", languageTitle);
    fields.Ref("cameraTitle", cameraTitle);
}

std::int64_t SettingPage::Now() const {
    // A clock put into nowTicks replaces the engine's, which lets the guard in
    // OnQualityValueChanged run on a supplied time.
    if (nowTicks) return nowTicks();
    // Seconds become ticks of 100 nanoseconds: 1.5 s gives 15,000,000.
    return static_cast<std::int64_t>(std::llround(engine::World::Get().Loop().RealtimeSinceStartup() * 1e7));
}

void SettingPage::Init() {
    SettingDataParam& settings = SettingData::Instance().settingData;
    AudioManager& sound = AudioManager::Instance();
    // Outside the guard below, so the stored volumes take effect at each Init, before the page has
    // been shown.
    sound.SetMusicVolume(settings.musicVol);
    sound.SetSoundVolume(settings.soundVol);
    // Init may run again; binding twice would make each handler run twice per change.
    if (!initialised) {
        initialised = true;
        if (musicSlider != nullptr)
            musicSlider->onValueChanged.Subscribe([this](float v) { MusicValueChangeEvent(v); });
        if (soundSlider != nullptr)
            soundSlider->onValueChanged.Subscribe([this](float v) { SoundValueChangeEvent(v); });
        CollectToggles(qualityToggleGroup, qualityToggleList);
        CollectToggles(cameraToggleGroup, cameraToggleList);
        for (engine::UiToggle* toggle : qualityToggleList)
            toggle->onValueChanged.Subscribe([this](bool on) { OnQualityValueChanged(on); });
        for (engine::UiToggle* toggle : cameraToggleList)
            toggle->onValueChanged.Subscribe([this](bool on) { OnCameraVisualValueChanged(on); });
        if (languageDropDown != nullptr)
            languageDropDown->onValueChanged.Subscribe([](int index) {
                // The dropdown gives a bare integer; one that matches no language is ignored
                // instead of being cast.
                if (EnumIsDefined<LanguageType>(index))
                    LocalizationManager::Instance().SetLanguage(static_cast<LanguageType>(index));
            });
    }
    RefreshLanguageText();
    LocalizationManager& localization = LocalizationManager::Instance();
    // The old subscription is dropped before a new one is taken, so a repeated Init leaves one,
    // and OnDestroy has a single handle to release.
    if (languageHandle != 0) localization.languageChangeEvent.Unsubscribe(languageHandle);
    languageHandle = localization.languageChangeEvent.Subscribe([this] { RefreshLanguageText(); });
}

void SettingPage::OnDestroy() {
    // The page can outlive the manager at shutdown, hence the test before the event is touched.
    if (languageHandle != 0 && LocalizationManager::HasInstance())
        LocalizationManager::Instance().languageChangeEvent.Unsubscribe(languageHandle);
    languageHandle = 0;
}

void SettingPage::RefreshLanguageText() {
    SetTitle(musicTitle, "音乐");
    SetTitle(soundTitle, "声音");
    SetTitle(qualityTitle, "品质");
    SetTitle(languageTitle, "语言");
    SetTitle(cameraTitle, "视角");
    static const char* const qualityKeys[] = {"低", "中", "高"};
    // The test on i keeps the read inside the three keys when the layout holds more quality
    // toggles; the extra ones take the first key.
    for (std::size_t i = 0; i < qualityToggleList.size(); ++i)
        SetLabel(qualityToggleList[i], Localized(i < 3 ? qualityKeys[i] : "低"));
    for (std::size_t i = 0; i < cameraToggleList.size(); ++i)
        SetLabel(cameraToggleList[i], Localized(i == 1 ? "锁定视角" : "自由视角"));
    if (languageDropDown != nullptr) {
        std::vector<std::string> options;
        // The options follow the order of kValues, while the selection below and the handler in
        // Init use the language's integer value. The two agree as long as the values run from 0 in
        // that same order.
        for (const auto& [language, key] : EnumNames<LanguageType>::kValues)
            options.push_back(Localized(std::string(key)));
        languageDropDown->options = std::move(options);
        // Replacing the options comes first, so the index is set against the new list.
        languageDropDown->SetValue(static_cast<int>(LocalizationManager::Instance().curLanguage), false);
    }
}

void SettingPage::Show() {
    BasePage::Show();
    const SettingDataParam& settings = SettingData::Instance().settingData;
    if (musicSlider != nullptr) musicSlider->SetValue(settings.musicVol, false);
    if (soundSlider != nullptr) soundSlider->SetValue(settings.soundVol, false);
    // As an unsigned number a negative level becomes huge, so the single comparison below rejects
    // both ends of the range and leaves the toggles as they are.
    const auto quality = static_cast<std::size_t>(settings.forceSetQualityLevel);
    if (quality < qualityToggleList.size()) qualityToggleList[quality]->SetIsOn(true, false);
    const auto camera = static_cast<std::size_t>(settings.cameraVisual);
    if (camera < cameraToggleList.size()) cameraToggleList[camera]->SetIsOn(true, false);
    RefreshLanguageText();
}

void SettingPage::OnQualityValueChanged(bool isOn) {
    (void)isOn;
    const std::int64_t now = Now();
    // All quality toggles share this handler, so one choice can call it for the toggle going off
    // and again for the one going on. The first call acts and those within kQualityGuardTicks of
    // it are dropped; they do not move lastChangeTS, so the window is not extended.
    if (now - lastChangeTS < kQualityGuardTicks) return;
    lastChangeTS = now;
    SettingData::Instance().SetPlayerSettingQualityLevel(
        static_cast<DevicesQualityLevel>(LastOn(qualityToggleList)));
}

void SettingPage::OnCameraVisualValueChanged(bool isOn) {
    (void)isOn;
    // The choice is read from the whole list instead of isOn, as the call does not say which
    // toggle changed. It runs for on and off alike, and the last call leaves the final state.
    SettingData::Instance().settingData.cameraVisual = static_cast<CameraVisual>(LastOn(cameraToggleList));
}

void SettingPage::MusicValueChangeEvent(float value) {
    SettingData& settings = SettingData::Instance();
    // The value is stored before SaveData so that the save contains it. A slider reports while it
    // is dragged, so this path can run many times in a row.
    settings.settingData.musicVol = value;
    AudioManager::Instance().SetMusicVolume(value);
    settings.SaveData();
}

void SettingPage::SoundValueChangeEvent(float value) {
    SettingData& settings = SettingData::Instance();
    settings.settingData.soundVol = value;
    AudioManager::Instance().SetSoundVolume(value);
    settings.SaveData();
}

}  // namespace game
