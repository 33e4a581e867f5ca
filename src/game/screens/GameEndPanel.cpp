/*
 * Fills and drives the end-of-run summary. Init registers the panel and wires its two buttons.
 * Show copies the run's figures from GameData and the level from PlayerData into the text widgets.
 * The button handlers restart the run before they switch to another panel. The number formatting
 * sits in static helpers that touch no widget, and showing, hiding and restarting each ask for
 * their own advert placement.
 */
#include "game/screens/GameEndPanel.h"

#include "engine/core/Format.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiText.h"
#include "engine/world/World.h"
#include "game/core/GameData.h"
#include "game/core/GameFlow.h"
#include "game/data/LocalizationManager.h"
#include "game/data/PlayerData.h"
#include "game/data/SingletonBase.h"
#include "game/data/Util.h"
#include "game/platform/AdManager.h"
#include "game/ui/UIManager.h"

#include <fmt/format.h>

#include <cmath>

namespace game {

GameEndPanel* GameEndPanel::Instance() {
    return SceneInstance<GameEndPanel>::Get();
}

GameEndPanel::~GameEndPanel() {
    SceneInstance<GameEndPanel>::Release(this);
}

void GameEndPanel::ReadPrefabFields(engine::PrefabFields& fields) {
    fields.Ref("title", title);
    fields.Ref("dinosaurName", dinosaurName);
    fields.Ref("levelText", levelText);
    fields.Ref("killTitle", killTitle);
    fields.Ref("killCountText", killCountText);
    fields.Ref("missionTitle", missionTitle);
    fields.Ref("missionText", missionText);
    fields.Ref("coinTitle", coinTitle);
    fields.Ref("coinText", coinText);
    fields.Ref("livetimeTitle", livetimeTitle);
    fields.Ref("liveTimeText", liveTimeText);
    fields.Ref("moveTitle", moveTitle);
    fields.Ref("moveText", moveText);
    fields.Ref("restartBtnText", restartBtnText);
    fields.Ref("restartBtn", restartBtn);
    fields.Ref("homeBtn", homeBtn);
}

void GameEndPanel::Init() {
    // Only an empty slot is filled, so a panel initialised while another is registered does not
    // replace it.
    if (Instance() == nullptr) SceneInstance<GameEndPanel>::Set(this);
    // Each call adds new subscriptions, so Init is meant to run once per panel.
    if (restartBtn != nullptr) restartBtn->onClick.Subscribe([this] { RestartOnClick(); });
    if (homeBtn != nullptr) homeBtn->onClick.Subscribe([this] { ToHomeOnCick(); });
}

void GameEndPanel::Show() {
    BasePanel::Show();
    // The texts are a snapshot: a later change in GameData reaches them only at the next Show.
    Fill(GameData::Instance());
    // Enter (or the pad's A) restarts; the arrows reach the home button.
    if (restartBtn != nullptr) engine::World::Get().Events().SetSelected(&restartBtn->Owner(), false);
    AdManager::Instance().PlayerAD(AdType::GameEnd);
}

void GameEndPanel::Hide() {
    BasePanel::Hide();
    AdManager::Instance().PlayerAD(AdType::GameEnd_Hide);
}

std::string GameEndPanel::LiveTimeText(float liveTime) {
    return Util::Seconds2Minute(liveTime);
}

std::string GameEndPanel::CountText(float count) {
    return engine::FormatGeneral(count);
}

std::string GameEndPanel::MoveText(float moveLength) {
    // Not a number reads as no distance; a huge one keeps all its digits.
    const double whole = std::floor(static_cast<double>(moveLength));
    // NaN fails the comparison and falls to 0, as a negative distance does; 1234.9 is floored and
    // prints "1234".
    return fmt::format("{:.0f}", whole >= 0.0 ? whole : 0.0);
}

void GameEndPanel::Fill(const GameData& data) {
    const LocalizationManager& texts = LocalizationManager::Instance();
    // A text the layout left unset is skipped, so no single widget is required.
    auto set = [](engine::UiText* text, std::string value) {
        if (text != nullptr) text->text = std::move(value);
    };
    set(dinosaurName, texts.GetText("霸王龙"));
    set(title, texts.GetText("结算"));
    set(killTitle, texts.GetText("捕食生物数量") + ":");
    set(missionTitle, texts.GetText("完成任务") + ":");
    set(coinTitle, texts.GetText("金币") + ":");
    set(livetimeTitle, texts.GetText("存活时间") + ":");
    set(moveTitle, texts.GetText("移动路线") + ":");
    set(restartBtnText, texts.GetText("重新开始"));
    set(levelText, texts.GetText("等级") + std::to_string(PlayerData::Instance().PlayerLevel()));
    set(killCountText, CountText(data.killCount));
    set(missionText, CountText(data.missionCount));
    set(coinText, CountText(data.coinCount));
    set(liveTimeText, LiveTimeText(data.liveTime));
    set(moveText, MoveText(data.moveLength));
}

void GameEndPanel::RestartOnClick() {
    // The restart comes before the panel switch, so whatever the HUD reads as it is shown is read
    // after the new run was requested.
    if (GameFlow* flow = GameFlow::Instance()) flow->Restart();
    UIManager::Instance().ShowPanel(PanelType::GameUIPanel);
    // The empty callback drops the advert's result: the new run goes ahead whether or not it was
    // watched.
    AdManager::Instance().PlayerAD(AdType::RestartGame, [](bool) {});
}

void GameEndPanel::ToHomeOnCick() {
    // Going home restarts the run as well; without a GameFlow only the panel changes.
    if (GameFlow* flow = GameFlow::Instance()) flow->Restart();
    UIManager::Instance().ShowPanel(PanelType::MainUIPanel);
}

}  // namespace game
