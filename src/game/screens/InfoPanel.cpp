/*
 * Keeps the bar's coin and jewel texts in step with the player record, through change events and a
 * direct read on each show. ReadPrefabFields has to fill the widget pointers before Init, which
 * binds the buttons only once. A handle of 0 means not subscribed, and OnDestroy unsubscribes
 * because the callbacks capture this panel.
 */
#include "game/screens/InfoPanel.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiText.h"
#include "game/data/PlayerData.h"
#include "game/screens/PropertyPanel.h"
#include "game/ui/UIManager.h"

#include <string>

namespace game {

void InfoPanel::OnDestroy() {
    Unbind();
}

void InfoPanel::Unbind() {
    if (!PlayerData::HasInstance()) return;
    PlayerData& record = PlayerData::Instance();
    if (coinHandle != 0) record.CoinChangeEvent.Unsubscribe(coinHandle);
    if (jewelHandle != 0) record.JewelChangeEvent.Unsubscribe(jewelHandle);
    coinHandle = jewelHandle = 0;
}

void InfoPanel::ReadPrefabFields(engine::PrefabFields& fields) {
    fields.Ref("coinText", coinText);
    fields.Ref("jewelText", jewelText);
    fields.Ref("propertyCoinText", propertyCoinText);
    fields.Ref("mainInfo", mainInfo);
    fields.Ref("propertyInfo", propertyInfo);
    fields.Ref("settingBtn", settingBtn);
    fields.Ref("backBtn", backBtn);
}

void InfoPanel::Init() {
    // A repeated Init would otherwise overwrite the live handles, leaving the old subscriptions
    // impossible to remove.
    Unbind();
    PlayerData& record = PlayerData::Instance();
    coinHandle = record.CoinChangeEvent.Subscribe([this](int num) { CoinChangeEvent(num); });
    jewelHandle = record.JewelChangeEvent.Subscribe([this](int num) { JewelChangeEvent(num); });
    // The button handles are not kept, so this flag is what stops a second Init from making one
    // tap act twice.
    if (buttonsBound) return;
    buttonsBound = true;
    if (settingBtn != nullptr) settingBtn->onClick.Subscribe([this] { SettingBtnClick(); });
    if (backBtn != nullptr) backBtn->onClick.Subscribe([this] { BackBtnClick(); });
}

void InfoPanel::Show() {
    BasePanel::Show();
    PlayerData& record = PlayerData::Instance();
    CoinChangeEvent(record.Coin());
    JewelChangeEvent(record.Jewel());
    UIManager& ui = UIManager::Instance();
    const bool overProperty = ui.curUIPanelType == PanelType::PropertyPanel;
    if (mainInfo != nullptr) mainInfo->SetActive(!overProperty);
    if (propertyInfo != nullptr) propertyInfo->SetActive(overProperty);
    // Over the current panel: the last child of that panel's layer.
    const auto found = ui.panelDict.find(ui.curUIPanelType);
    // With no current panel only the move is skipped; the texts and the group are already set.
    if (found == ui.panelDict.end() || found->second == nullptr) return;
    engine::GameObject* layer = found->second->Owner().Parent();
    if (layer == nullptr) return;
    engine::GameObject& bar = Owner();
    if (bar.Parent() != layer) bar.SetParent(layer, false);
    // Counted after the move, so the bar is included: beside three other children the count is 4
    // and the index 3.
    bar.SetSiblingIndex(layer->ChildCount() - 1);
}

void InfoPanel::CoinChangeEvent(int num) {
    const std::string text = std::to_string(num);
    if (coinText != nullptr) coinText->text = text;
    if (propertyCoinText != nullptr) propertyCoinText->text = text;
}

void InfoPanel::JewelChangeEvent(int num) {
    if (jewelText != nullptr) jewelText->text = std::to_string(num);
}

void InfoPanel::SettingBtnClick() {
    UIManager::Instance().ShowPanel(PanelType::PropertyPanel);
    // Without a property panel instance the settings tab is skipped, though ShowPanel has already
    // run.
    if (PropertyPanel* panel = PropertyPanel::Instance()) panel->EnterSettingPage();
}

void InfoPanel::BackBtnClick() {
    UIManager::Instance().HidePanel();
}

}  // namespace game
