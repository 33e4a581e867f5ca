/*
 * Runs the in-game HUD: the player animal's gauges, the level, mission and bottle displays, and
 * the status buttons with their adverts. Init must come first: it finds the widgets by path, reads
 * the cool-down times, fills the gauges once and subscribes to the events of the animal and the
 * player record, which then deliver later changes; Unbind undoes those subscriptions. Show
 * refreshes captions, the mission and the bottle count. While the component is enabled, UIUpdate
 * advances the cool-downs that the control handlers put into coolTimeParams.
 */
#include "game/screens/GameUIPanel.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiJoystick.h"
#include "engine/ui/UiKitButton.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"
#include "engine/world/World.h"
#include "game/core/GameFlow.h"
#include "game/core/GamePSPool.h"
#include "game/core/ResourcesManager.h"
#include "game/data/AtlasManager.h"
#include "game/data/BuildSetting.h"
#include "game/data/DataManager.h"
#include "game/data/DateTimeText.h"
#include "game/data/LocalizationManager.h"
#include "game/data/PlayerData.h"
#include "game/data/SingletonBase.h"
#include "game/data/tables/EnemyAnimalData.h"
#include "game/data/tables/MissionData.h"
#include "game/data/tables/SelfAnimalData.h"
#include "game/data/tables/SkillData.h"
#include "game/platform/AdManager.h"
#include "game/player/ActionPress.h"
#include "game/player/CharacterMgr.h"
#include "game/player/MoveMgr.h"
#include "game/player/SelfAnimal.h"
#include "game/screens/TipsPanel.h"
#include "game/ui/UIManager.h"

#include <algorithm>
#include <string>

namespace game {
namespace {

// These ids serve both the cool-down lookup and the unlock test, so they must match the SkillData
// rows of the buttons they stand for.
constexpr int kSpeedUpSkillId = 1;
constexpr int kYellSkillId = 2;
/// The property panel's tabs the HUD's buttons open.
constexpr int kPropertyTab = 0;
// Both tab values go to the property panel's ChangeTab unchanged, so they have to follow its tab
// numbering.
constexpr int kMapTab = 3;

// Gives each panel an id of its own, so killing one panel's shake by id leaves another's running.
// The counter is not synchronised, so panels have to be initialised on one thread.
int NextInstanceId() {
    // Distinct from the small ids other tweens use.
    static int next = 0x48550000;
    return ++next;
}

std::string Text(const std::string& key) {
    return LocalizationManager::Instance().GetText(key);
}

const engine::Sprite* UiSprite(const std::string& name) {
    return AtlasManager::Instance().GetSprite(AtlasType::UIAtlas, name);
}

CharacterMgr* Character() {
    return CharacterMgr::Instance();
}

void Pause() {
    if (GameFlow* flow = GameFlow::Instance()) flow->GamePause();
}

void Resume() {
    if (GameFlow* flow = GameFlow::Instance()) flow->GameResume();
}

void ShowTips(const std::string& title, const std::string& tips, std::function<void()> sure = {}) {
    TipsPanel* panel = TipsPanel::Instance();
    // Without a tips panel the notice is dropped, and the sure action with it.
    if (panel == nullptr) return;
    // The texts are set before the panel is shown, so they are in place when it appears.
    panel->SetData(title, tips, std::move(sure));
    UIManager::Instance().ShowPanel(PanelType::TipsPanel);
}

void OpenPropertyPage(AdType advert, int tab) {
    // The advert is asked for and not waited for.
    AdManager::Instance().PlayerAD(advert, [](bool) {});
    UIManager& ui = UIManager::Instance();
    ui.ShowPanel(PanelType::PropertyPanel);
    // The tab is chosen after the panel has been shown; if the lookup gives null, no tab is
    // changed.
    if (BasePanel* panel = ui.GetPanel(PanelType::PropertyPanel)) panel->ChangeTab(tab);
}

}  // namespace

GameUIPanel* GameUIPanel::Instance() {
    return SceneInstance<GameUIPanel>::Get();
}

GameUIPanel::~GameUIPanel() {
    // The subscribed handlers capture this, so they must be removed before the panel is gone or a
    // later event would call into a destroyed object.
    Unbind();
    SceneInstance<GameUIPanel>::Release(this);
}

engine::GameObject* GameUIPanel::Child(const std::string& path) const {
    return Owner().Find(path);
}

// Returns null both for a missing object and for one without the component, so callers need a
// single check. The template is defined in this source file, so only code here can instantiate it.
template <typename T>
T* GameUIPanel::Widget(const std::string& path) const {
    engine::GameObject* object = Child(path);
    return object != nullptr ? object->GetComponent<T>() : nullptr;
}

// The paths mirror the object tree of the layout. Renaming an object there leaves its reference
// empty, and the rest of the panel then skips that control without reporting an error.
void GameUIPanel::FindWidgets() {
    hpSlider.Reset(Widget<engine::UiSlider>("Status/Gauges/Hp"));
    hungerSlider.Reset(Widget<engine::UiSlider>("Status/Gauges/Hunger"));
    thirstySlider.Reset(Widget<engine::UiSlider>("Status/Gauges/Thirsty"));
    energySlider.Reset(Widget<engine::UiSlider>("Status/Gauges/Energy"));
    expSlider.Reset(Widget<engine::UiSlider>("Status/Gauges/Exp"));
    hpText.Reset(Widget<engine::UiText>("Status/Gauges/Hp/Text"));
    hungerText.Reset(Widget<engine::UiText>("Status/Gauges/Hunger/Text"));
    thirstyText.Reset(Widget<engine::UiText>("Status/Gauges/Thirsty/Text"));
    energyText.Reset(Widget<engine::UiText>("Status/Gauges/Energy/Text"));
    expText.Reset(Widget<engine::UiText>("Status/Gauges/Exp/Text"));
    characterLvText.Reset(Widget<engine::UiText>("Status/LvText"));
    dinosaurIcon.Reset(Widget<engine::UiImage>("Status/DinosaurIcon"));
    missionText.Reset(Widget<engine::UiText>("Status/MissionInfo/Text"));
    propertyRedTip.Reset(Child("PropertyBtn/RedTip"));
    bloodBottleBtn.Reset(Child("BloodBottleBtn"));
    giftPackageBtn.Reset(Child("GiftBtn"));
    // The gift button is held twice: as a game object, to search it for its caption, and as an
    // image, to swap its sprite.
    giftImage.Reset(Widget<engine::UiImage>("GiftBtn"));
    hpRecoverIcon.Reset(Child("BloodBottleBtn/Icon"));
    hpRecorverImage.Reset(Widget<engine::UiImage>("BloodBottleBtn/Icon"));
    hpReNumText.Reset(Widget<engine::UiText>("BloodBottleBtn/Num"));
    adObj.Reset(Child("BloodBottleBtn/AdObj"));

    ectControlle.Reset(Child("EtcController"));
    joystick.Reset(Widget<engine::UiJoystick>("EtcController/Joystick"));
    joystickTrans.Reset(Child("EtcController/Joystick/Dir"));
    attackBtn.Reset(Widget<engine::UiKitButton>("EtcController/RightContent/Attack"));
    speedUpBtn.Reset(Widget<engine::UiKitButton>("EtcController/RightContent/SpeedUp"));
    yellBtn.Reset(Widget<engine::UiKitButton>("EtcController/RightContent/Yell"));
    skill1Btn.Reset(Widget<engine::UiKitButton>("EtcController/RightContent/ThrowTail"));
    skill2Btn.Reset(Widget<engine::UiKitButton>("EtcController/RightContent/Tread"));
    speedUpMaskImage.Reset(Widget<engine::UiImage>("EtcController/RightContent/SpeedUp/Mask"));
    yellMaskImage.Reset(Widget<engine::UiImage>("EtcController/RightContent/Yell/Mask"));
    skill1MaskImage.Reset(Widget<engine::UiImage>("EtcController/RightContent/ThrowTail/Mask"));
    skill2MaskImage.Reset(Widget<engine::UiImage>("EtcController/RightContent/Tread/Mask"));
    throwTailText.Reset(Widget<engine::UiText>("EtcController/RightContent/ThrowTail/UnlockTip/Text"));
    treadText.Reset(Widget<engine::UiText>("EtcController/RightContent/Tread/UnlockTip/Text"));
    drinkWaterBtn.Reset(Child("EtcController/DrinkWater"));
    eatBtn.Reset(Child("EtcController/Eat"));
    makeFriendBtn.Reset(Child("EtcController/MakeFriend"));
    // The three context buttons are held a second time as kit buttons: these references take the
    // presses, while the game objects above are switched on and off.
    drinkKit.Reset(Widget<engine::UiKitButton>("EtcController/DrinkWater"));
    eatKit.Reset(Widget<engine::UiKitButton>("EtcController/Eat"));
    makeFriendKit.Reset(Widget<engine::UiKitButton>("EtcController/MakeFriend"));
}

void GameUIPanel::Init() {
    if (Instance() == nullptr) SceneInstance<GameUIPanel>::Set(this);
    // The id has to exist before the first gauge is filled, because HpChangeEvent kills and
    // creates tweens under it.
    instanceId = NextInstanceId();
    // The mask loop, the gauges and InitEtcController below all read the references set here.
    FindWidgets();

    // The four cool-down times; the masks start hidden.
    SkillData& skills = SkillData::Instance();
    speedUpCoolTime = skills.GetCoolTime(kSpeedUpSkillId);
    yellCoolTime = skills.GetCoolTime(kYellSkillId);
    skill1CoolTime = skills.GetCoolTime(kThrowTailSkillId);
    skill2CoolTime = skills.GetCoolTime(kTreadSkillId);
    for (engine::UiImage* mask :
         {speedUpMaskImage.Get(), yellMaskImage.Get(), skill1MaskImage.Get(), skill2MaskImage.Get()})
        if (mask != nullptr) mask->Owner().SetActive(false);

    // The banner waits off screen.
    if (ResourcesManager::HasInstance()) {
        if (engine::GameObject* banner = ResourcesManager::Instance().LoadUIItem("MissionAccomplishAnim")) {
            // Switched off before it joins the panel, so it is not seen while it is still being
            // placed.
            banner->SetActive(false);
            banner->SetParent(&Owner(), false);
            if (auto* rect = banner->GetComponent<engine::RectTransform>())
                rect->anchoredPosition = {kBannerOffX, 0.0f};
            banner->GetTransform().SetLocalPosition({kBannerOffX, 0.0f, 0.0f});
            banner->GetTransform().SetLocalScale(glm::vec3(1.0f));
            // If nothing was loaded, this reference stays empty and ShowMissionAccomplishAnim
            // returns at once.
            missionAccomplishAnim.Reset(banner);
        }
    }

    if (engine::UiImage* icon = dinosaurIcon.Get())
        icon->sprite = UiSprite(SelfAnimalData::Instance().GetIconName("1"));

    // The mini map's own set-up joins here once the map exists.
    if (CharacterMgr* character = Character()) selfAnimal = character->GetSelfAnimal();
    RefreshMission();
    // Also hides the context buttons, which has to happen before the animal's toggle events are
    // subscribed below, or it could undo a state they had already set.
    InitEtcController();

    PlayerData& record = PlayerData::Instance();
    if (selfAnimal != nullptr) {
        // The handlers are called by hand once, because nothing is subscribed yet and the gauges
        // would otherwise keep their layout values until the first change.
        HpChangeEvent(selfAnimal->curHp(), selfAnimal->maxHp);
        // The constant 100 until the first change tells the true maxima.
        HungerChangeEvent(selfAnimal->curHunger(), 100.0f);
        ThirstyChangeEvent(selfAnimal->curThirsty(), 100.0f);
        EnergyChangeEvent(selfAnimal->curEnergy(), 100.0f);
        ExpChangeEvent(selfAnimal->curExp(),
                       static_cast<float>(DataManager::Instance().GetAnimalCurLvNeedExp(selfAnimal->lv)));
    }
    // Sets the unlock tips for the stored level; LevelChangeEvent does it from then on.
    RefreshSkillInfo(record.PlayerLevel());

    // The daily gift count starts again on a new day (stored at the next save point).
    PlayerInfoParam& info = record.playerData.playerInfo;
    const LocalDateTime now = LocalDateTime::Now();
    // The date is written only together with the refilled count, so a second Init on the same day
    // finds today's date and leaves the gifts already used as they are.
    if (DailyGiftResets(info.lastLoginDateTime, now)) {
        info.lastLoginDateTime = FormatDateTime(now);
        info.dailyGiftTimes = BuildSetting::Instance().DailyGiftTimes;
    }

    if (selfAnimal != nullptr) {
        // The bindings store raw pointers to events inside the animal; this token lets Unbind tell
        // whether those pointers are still good.
        selfAlive = selfAnimal->Owner().AliveToken();
        auto bind = [this](engine::Event<float, float>& event, void (GameUIPanel::*handler)(float, float)) {
            bindings.push_back(
                {&event, event.Subscribe([this, handler](float v, float m) { (this->*handler)(v, m); })});
        };
        bind(selfAnimal->HpChangeAction, &GameUIPanel::HpChangeEvent);
        bind(selfAnimal->HungerChangeAction, &GameUIPanel::HungerChangeEvent);
        bind(selfAnimal->ThirstyChangeAction, &GameUIPanel::ThirstyChangeEvent);
        bind(selfAnimal->EnergyChangeAction, &GameUIPanel::EnergyChangeEvent);
        bind(selfAnimal->ExpChangeAction, &GameUIPanel::ExpChangeEvent);
        // The switches carry one bool and the gauges two floats, so their events need a list of
        // their own.
        auto toggle = [this](engine::Event<bool>& event, void (GameUIPanel::*handler)(bool)) {
            toggles.emplace_back(&event, event.Subscribe([this, handler](bool on) { (this->*handler)(on); }));
        };
        toggle(selfAnimal->DrinkBtnState, &GameUIPanel::SetDrinkWaterBtnState);
        toggle(selfAnimal->EatBtnState, &GameUIPanel::SetEatBtnState);
        toggle(selfAnimal->MakeFriendBtnState, &GameUIPanel::SetMakeFriendState);
    }
    // This event belongs to the player record and not to the animal, so it is subscribed even when
    // there is no animal, and its handle is kept apart.
    levelHandle = record.LevelChangeEvent.Subscribe([this](int level) { LevelChangeEvent(level); });
    isInit = true;
}

void GameUIPanel::Unbind() {
    // When the animal is gone its events went with it, so the stored pointers must not be followed
    // and the lists are only cleared.
    if (!selfAlive.expired()) {
        for (Binding& b : bindings)
            b.event->Unsubscribe(b.handle);
        for (auto& [event, handle] : toggles)
            event->Unsubscribe(handle);
    }
    bindings.clear();
    toggles.clear();
    // A handle of 0 means no subscription. The world and the record are checked first because this
    // also runs from the destructor, when either may already be gone.
    if (levelHandle != 0 && engine::World::Current() != nullptr && PlayerData::HasInstance())
        PlayerData::Instance().LevelChangeEvent.Unsubscribe(levelHandle);
    // Zeroed so that a second Unbind does not unsubscribe the same handle again.
    levelHandle = 0;
}

void GameUIPanel::SetGauge(engine::UiSlider* slider, engine::UiText* text, float value, float maxvalue) {
    // A maximum of 0 shows an empty gauge rather than dividing by it. A value of 30 with a maximum
    // of 120 fills 0.25 and reads "30/120".
    if (slider != nullptr) slider->SetValue(maxvalue != 0.0f ? value / maxvalue : 0.0f, false);
    if (text != nullptr) text->text = GaugeText(value, maxvalue);
}

void GameUIPanel::HpChangeEvent(float value, float maxvalue) {
    SetGauge(hpSlider.Get(), hpText.Get(), value, maxvalue);
    // Read back from the slider after SetGauge has set it, so the warning follows what the gauge
    // shows; without a slider the share is worked out from the same figures.
    const float share =
        hpSlider.Get() != nullptr ? hpSlider->value : (maxvalue != 0.0f ? value / maxvalue : 0.0f);
    // A share of exactly kLowHealth already counts as healthy. Each further change below it starts
    // the shake afresh.
    if (share < kLowHealth)
        StartHpShake();
    else
        StopHpShake();
}

void GameUIPanel::HungerChangeEvent(float value, float maxvalue) {
    SetGauge(hungerSlider.Get(), hungerText.Get(), value, maxvalue);
}

void GameUIPanel::ThirstyChangeEvent(float value, float maxvalue) {
    SetGauge(thirstySlider.Get(), thirstyText.Get(), value, maxvalue);
}

void GameUIPanel::EnergyChangeEvent(float value, float maxvalue) {
    SetGauge(energySlider.Get(), energyText.Get(), value, maxvalue);
}

void GameUIPanel::ExpChangeEvent(float value, float maxvalue) {
    SetGauge(expSlider.Get(), expText.Get(), value, maxvalue);
}

void GameUIPanel::StartHpShake() {
    engine::TweenManager& tweens = engine::World::Get().Tweens();
    // Clears the running shake first, so repeated changes at low health leave one sequence under
    // this id instead of a growing pile.
    tweens.Kill(instanceId, true);
    shaking = true;
    engine::GameObject* icon = hpRecoverIcon.Get();
    if (icon == nullptr) return;
    // A killed shake can leave the icon tilted, and the next one would start from that tilt.
    icon->GetTransform().SetLocalEulerAngles(glm::vec3(0.0f));
    engine::Sequence shake = tweens.CreateSequence();
    shake.Append(tweens.PunchRotation(icon->GetTransform(), {0.0f, 0.0f, 30.0f}, 0.5f, 10, 1.0f));
    shake.AppendInterval(1.0f);
    // The loop has no end of its own: it runs until a Kill by this id, or until the linked icon
    // goes. One cycle is a punch of 0.5 seconds and a pause of 1 second.
    shake.SetLoops(-1, engine::LoopType::Yoyo);
    shake.SetId(instanceId);
    shake.SetLink(*icon);
    shake.Play();
}

void GameUIPanel::StopHpShake() {
    // This runs on every health change at or above the limit, so finding no shake to kill is the
    // normal case.
    engine::World::Get().Tweens().Kill(instanceId, true);
    shaking = false;
    if (engine::GameObject* icon = hpRecoverIcon.Get())
        icon->GetTransform().SetLocalEulerAngles(glm::vec3(0.0f));
}

void GameUIPanel::RefreshLevelText() {
    if (engine::UiText* text = characterLvText.Get())
        text->text = Text("等级") + ":" + std::to_string(PlayerData::Instance().PlayerLevel());
}

void GameUIPanel::LevelChangeEvent(int value) {
    // The level shown is the one the event carries, while RefreshLevelText reads it from the
    // record.
    if (engine::UiText* text = characterLvText.Get()) text->text = Text("等级") + ":" + std::to_string(value);
    // The red mark stays on as long as there are points left to spend; Show applies the same test.
    if (engine::GameObject* tip = propertyRedTip.Get())
        tip->SetActive(PlayerData::Instance().surplusPropertyPoint() > 0);
    RefreshSkillInfo(value);
}

void GameUIPanel::RefreshSkillInfo(int level) {
    SkillData& skills = SkillData::Instance();
    const std::pair<int, engine::UiKitButton*> buttons[] = {{kSpeedUpSkillId, speedUpBtn.Get()},
                                                            {kYellSkillId, yellBtn.Get()},
                                                            {kThrowTailSkillId, skill1Btn.Get()},
                                                            {kTreadSkillId, skill2Btn.Get()}};
    for (const auto& [id, button] : buttons) {
        if (button == nullptr) continue;
        // The tip is visible while the skill is still locked at this level. A button without such
        // a child is passed over.
        if (engine::GameObject* tip = button->Owner().FindChild("UnlockTip"))
            tip->SetActive(!skills.GetSkillIsUnlock(id, level));
    }
}

void GameUIPanel::RefreshMission() {
    engine::UiText* text = missionText.Get();
    if (text == nullptr) return;
    // Until the mission system has its rows: the current mission record against its table row.
    PlayerData& record = PlayerData::Instance();
    const MissionItemData& mission = record.GetMissionItemData();
    MissionData& table = MissionData::Instance();
    const std::vector<std::string> lines = table.GetDescList(mission.curMissionID);
    const std::vector<std::int32_t> targets = table.GetTargetCount(mission.curMissionID);
    std::string shown;
    // Lines, targets and progress are matched by index. A line without a target is shown without a
    // count, and a target without a line is not shown.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!shown.empty()) shown += "\n";
        shown += lines[i];
        if (i < targets.size()) {
            // A missing or shorter progress list counts as nothing done yet.
            int done = 0;
            if (mission.curMissionAccomplishCountList && i < mission.curMissionAccomplishCountList->size())
                done = (*mission.curMissionAccomplishCountList)[i];
            // Progress is capped at the target, so 7 done out of 5 reads "5/5".
            shown += " " + std::to_string(std::min(done, targets[i])) + "/" + std::to_string(targets[i]);
        }
    }
    text->text = shown;
}

void GameUIPanel::Show() {
    BasePanel::Show();
    PlayerData& record = PlayerData::Instance();
    if (engine::GameObject* tip = propertyRedTip.Get()) tip->SetActive(record.surplusPropertyPoint() > 0);
    // The mini map's Show joins here once the map exists.
    AdManager& ads = AdManager::Instance();
    // Asked once and used for both the caption and the advert mark, so the two cannot disagree.
    const bool bottleAd = ads.IsEanble(AdType::BloodBottle);
    if (engine::GameObject* button = bloodBottleBtn.Get()) {
        if (engine::GameObject* caption = button->Find("AD/Text"))
            if (auto* text = caption->GetComponent<engine::UiText>())
                text->text = Text(bottleAd ? "观看广告免费获取" : "获得血瓶");
        if (engine::GameObject* image = button->Find("AD/Image")) image->SetActive(bottleAd);
    }
    if (engine::GameObject* button = giftPackageBtn.Get()) {
        if (engine::GameObject* caption = button->Find("Text"))
            if (auto* text = caption->GetComponent<engine::UiText>())
                text->text = Text(ads.IsEanble(AdType::GiftPackage) ? "观看广告免费获取" : "获取礼包");
    }
    // The sprite name ends in the name of the current language, so each language needs a gift
    // image of its own in the atlas.
    if (engine::UiImage* image = giftImage.Get())
        image->sprite =
            UiSprite("libao_" + std::string(EnumName(LocalizationManager::Instance().curLanguage)));
    RefreshLevelText();
    // Captions are looked up at each Show and not once in Init, so a language changed in between
    // is picked up.
    if (engine::UiText* text = throwTailText.Get()) text->text = Text("5级解锁");
    if (engine::UiText* text = treadText.Get()) text->text = Text("15级解锁");
    RefreshMission();
    RefreshBottle(record.HpRecoverCount());
    // The first-upgrade guide check joins here once the tutorial exists.
}

void GameUIPanel::OnResume() {
    BasePanel::Show();
    // The running cool-downs stay in the list while the HUD is away, so their buttons are locked
    // again here with the time they had left.
    RelockCoolingButtons(coolTimeParams);
    Show();
}

void GameUIPanel::RefreshBottle(int count) {
    if (engine::UiImage* image = hpRecorverImage.Get()) {
        image->sprite = UiSprite(count <= 0 ? "icon-xueping-0" : "icon-xueping");
        image->SetNativeSize();
        // Copies the size taken from the new sprite to the rect, so the full and the empty bottle
        // are each drawn in their own proportions.
        if (auto* rect = image->Owner().GetComponent<engine::RectTransform>()) rect->sizeDelta = image->size;
    }
    // The advert mark appears with the stock at 0, which is when a click leads to the advert.
    if (engine::GameObject* marker = adObj.Get()) marker->SetActive(count <= 0);
    if (engine::UiText* text = hpReNumText.Get()) text->text = std::to_string(count);
}

void GameUIPanel::BloodBottleAdClick() {
    PlayerData& record = PlayerData::Instance();
    // With bottles in stock a click uses one and asks for no advert: a stock of 3 becomes 2, and
    // the display is refreshed from the record.
    if (record.HpRecoverCount() > 0) {
        if (selfAnimal != nullptr) selfAnimal->AddBloodForAll();
        record.SetHpRecoverCount(record.HpRecoverCount() - 1);
        RefreshBottle(record.HpRecoverCount());
        return;
    }
    // The game stays paused until the answer arrives; BloodBottleAdAnswered is what resumes it.
    Pause();
    AdManager::Instance().PlayerAD(AdType::BloodBottle,
                                   [this](bool watched) { BloodBottleAdAnswered(watched); });
}

void GameUIPanel::BloodBottleAdAnswered(bool watched) {
    // Resumes before looking at the answer, so the game goes on after either outcome.
    Resume();
    PlayerData& save = PlayerData::Instance();
    if (watched) {
        // The bottle goes into stock; it is not used yet.
        save.SetHpRecoverCount(save.HpRecoverCount() + 1);
        RefreshBottle(save.HpRecoverCount());
    } else {
        ShowTips(Text("观看广告失败"), Text("当前无广告"));
    }
}

void GameUIPanel::GiftAdClick() {
    // Refused before the pause, so this early return needs no matching Resume.
    if (!PlayerData::Instance().GetCanGetGiftState()) {
        ShowTips(Text("提示"), Text("CantGetAward"));
        return;
    }
    Pause();
    AdManager::Instance().PlayerAD(AdType::GiftPackage, [this](bool watched) { GiftAdAnswered(watched); });
}

void GameUIPanel::GiftAdAnswered(bool watched) {
    Resume();
    // Unlike the bottle advert, one not watched to the end shows no notice here.
    if (!watched) return;
    PlayerData& save = PlayerData::Instance();
    // The count, the coins and the time of the gift change only after a watched advert, so a
    // failed one costs none of the day's gifts.
    save.playerData.playerInfo.dailyGiftTimes -= 1;
    save.SetCoin(save.Coin() + AdManager::giftPackageCoin);
    save.playerData.playerInfo.lastGetGiftDateTime = FormatDateTime(LocalDateTime::Now());
    ShowTips(Text("广告奖励"), Text("获得金币") + std::to_string(AdManager::giftPackageCoin), [] {});
}

void GameUIPanel::OnPropertyPanelClick() {
    OpenPropertyPage(AdType::ClickIcon, kPropertyTab);
}

void GameUIPanel::OnMapBtnClick() {
    OpenPropertyPage(AdType::ClicktMap, kMapTab);
}

void GameUIPanel::ShowMissionAccomplishAnim(int animalID) {
    engine::GameObject* banner = missionAccomplishAnim.Get();
    if (banner == nullptr) return;
    const engine::SpriteAtlas* atlas = AtlasManager::Instance().GetAtlas(AtlasType::UIAtlas);
    const std::string iconName = EnemyAnimalData::Instance().GetIconName(std::to_string(animalID));
    // A missing atlas, an empty icon name and a name the atlas does not hold all end in null, and
    // the general icon below takes over.
    const engine::Sprite* sprite = atlas != nullptr && !iconName.empty() ? atlas->Find(iconName) : nullptr;
    if (sprite == nullptr) sprite = UiSprite("Icon_suijitouxiang");
    if (engine::GameObject* icon = banner->Find("Bg/Icon"))
        if (auto* image = icon->GetComponent<engine::UiImage>()) image->sprite = sprite;
    auto* rect = banner->GetComponent<engine::RectTransform>();
    if (rect == nullptr) return;
    // The previous showing left the banner on the opposite side, so it is put back at its starting
    // place each time.
    rect->anchoredPosition = {kBannerOffX, 0.0f};
    banner->SetActive(true);
    engine::TweenManager& tweens = engine::World::Get().Tweens();
    // The callbacks run later, when the banner may have been destroyed, so they check a weak
    // reference instead of keeping a plain pointer.
    engine::WeakRef<engine::GameObject> alive(banner);
    // Both accessors keep a raw pointer to the rect, which is valid only while the banner lives;
    // linking each tween to the banner keeps them from outliving it.
    auto getX = [rect] { return rect->anchoredPosition.x; };
    auto setX = [rect](float x) { rect->anchoredPosition.x = x; };
    // The banner takes 1 second to reach the middle, rests for 0.5 seconds and leaves on the other
    // side in 1 second, 2.5 seconds in all.
    tweens.To(getX, setX, 0.0f, 1.0f)
        .SetEase(engine::Ease::InBounce)
        .SetLink(*banner)
        .OnStart([alive] {
            if (alive.Get() != nullptr) alive->SetActive(true);
        })
        .OnComplete([alive, getX, setX] {
            if (alive.Get() == nullptr) return;
            engine::World::Get()
                .Tweens()
                .To(getX, setX, -kBannerOffX, 1.0f)
                .SetDelay(0.5f)
                .SetLink(*alive.Get())
                .OnComplete([alive] {
                    if (alive.Get() != nullptr) alive->SetActive(false);
                });
        });
}

void GameUIPanel::OnEnable() {
    // Registration follows the enabled state, and OnDisable has to take it back so that the tick
    // list keeps no disabled panel.
    UIWidgetTicks::Instance().Add(*this, *this);
}

void GameUIPanel::OnDisable() {
    UIWidgetTicks::Instance().Remove(*this);
}

void GameUIPanel::UIUpdate(float dt) {
    // While the HUD is hidden the cool-downs stand still instead of running out unseen.
    if (!Owner().ActiveInHierarchy()) return;
    StepCoolTimes(coolTimeParams, dt);
    // The mini map's refresh (every updateRate-th frame once initialised) joins here with the map.
    ++frameCount;
}

}  // namespace game
