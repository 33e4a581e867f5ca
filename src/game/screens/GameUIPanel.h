// GameUIPanel: the panel shown during play. Its status side: the five gauges bound to the player
// dinosaur's changes (health shakes the bottle while low), the level, the skill-unlock hints, the
// property-point tip, the mission box (the current mission of the player record), the health
// bottle with its advert fallback, the daily gift, the property and map buttons, and the
// mission-accomplished banner. Its controls: the joystick and its direction mark, attack, the four
// skills with their cool-down masks, and the drink, eat and make-friend buttons the player's
// surroundings toggle. Cool-downs run only while the HUD is shown. The mini map's corner holds the
// map button until the map arrives.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/TypeName.h"
#include "engine/scene/GameObject.h"
#include "game/screens/GameUIControls.h"
#include "game/ui/BasePanel.h"
#include "game/ui/UIWidgetTicks.h"

#include <glm/vec2.hpp>

#include <string>
#include <vector>

namespace engine {
class UiImage;
class UiJoystick;
class UiKitButton;
class UiSlider;
class UiText;
}  // namespace engine

namespace game {

class SelfAnimal;

/// The on-screen controls keys and controllers press (docs/CONTROLS.md).
enum class HudControl { Attack, SpeedUp, Yell, ThrowTail, Tread, Drink, Eat, MakeFriend };

class GameUIPanel : public BasePanel, public UIWidgetTick {
  public:
    DINO_TYPE_NAME(GameUIPanel)

    /// The first HUD initialised; null before.
    static GameUIPanel* Instance();

    /// Below this share of health the bottle shakes.
    static constexpr float kLowHealth = 0.3f;
    /// Where the banner waits off screen.
    static constexpr float kBannerOffX = 3000.0f;

    ~GameUIPanel() override;

    void Init() override;
    void Show() override;
    void OnResume() override;

    // Gauges.
    void HpChangeEvent(float value, float maxvalue);
    void HungerChangeEvent(float value, float maxvalue);
    void ThirstyChangeEvent(float value, float maxvalue);
    void EnergyChangeEvent(float value, float maxvalue);
    void ExpChangeEvent(float value, float maxvalue);
    void LevelChangeEvent(int value);
    void RefreshSkillInfo(int level);

    // Buttons.
    void OnPropertyPanelClick();
    void OnMapBtnClick();
    void BloodBottleAdClick();
    /// The health-bottle advert's answer: the game resumes; watched puts a bottle in stock, else
    /// the failure notice shows.
    void BloodBottleAdAnswered(bool watched);
    void GiftAdClick();
    /// The gift advert's answer: the game resumes; watched takes one of today's gifts and gives
    /// the coins with a notice.
    void GiftAdAnswered(bool watched);
    void ShowMissionAccomplishAnim(int animalID);

    // Controls.
    void SetJoystickDirAngle(glm::vec2 pos);
    void AttackBtnClick();
    void SpeedUpBtnClick();
    void YellBtnClick();
    void ThrowTailBtnClick();
    void TreadBtnClick();
    void MakeFriendBtnClick();
    void SetDrinkWaterBtnState(bool state);
    void SetEatBtnState(bool state);
    void SetMakeFriendState(bool state);

    /// A key or controller button pressed the on-screen control: its pressed look shows and it
    /// acts as a tap would (nothing while it cools down or is hidden). False when it did nothing.
    bool PressControl(HudControl control);
    /// The on-screen joystick held by keys or a stick (zero lets go).
    void HoldJoystick(glm::vec2 axis);

    /// The cool-down step of one frame (the per-frame work while shown).
    void UIUpdate(float dt) override;

    bool IsShaking() const { return shaking; }
    bool IsInit() const { return isInit; }
    const std::vector<CoolTimeParam>& CoolTimes() const { return coolTimeParams; }
    engine::UiKitButton* ControlButton(HudControl control) const;
    engine::UiJoystick* Joystick() const { return joystick.Get(); }
    /// The id of this panel's tweens (the low-health shake).
    int InstanceId() const { return instanceId; }

    void ReadPrefabFields(engine::PrefabFields& fields) { (void)fields; }

    int updateRate = 2;
    float speedUpCoolTime = 0.0f;
    float yellCoolTime = 0.0f;
    float skill1CoolTime = 0.0f;
    float skill2CoolTime = 0.0f;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void FindWidgets();
    void InitEtcController();
    void SetGauge(engine::UiSlider* slider, engine::UiText* text, float value, float maxvalue);
    void StartHpShake();
    void StopHpShake();
    void RefreshBottle(int count);
    void RefreshLevelText();
    void RefreshMission();
    void AddCoolTimeParamList(engine::UiKitButton* button, engine::UiImage* mask, float coolTime);
    void Unbind();
    engine::GameObject* Child(const std::string& path) const;
    template <typename T>
    T* Widget(const std::string& path) const;

    int instanceId = 0;
    bool isInit = false;
    bool shaking = false;
    SelfAnimal* selfAnimal = nullptr;
    std::vector<CoolTimeParam> coolTimeParams;
    int frameCount = 0;

    engine::WeakRef<engine::UiSlider> hpSlider, hungerSlider, thirstySlider, energySlider, expSlider;
    engine::WeakRef<engine::UiText> hpText, hungerText, thirstyText, energyText, expText;
    engine::WeakRef<engine::UiText> characterLvText, throwTailText, treadText, hpReNumText, missionText;
    engine::WeakRef<engine::UiImage> dinosaurIcon, hpRecorverImage, giftImage;
    engine::WeakRef<engine::GameObject> propertyRedTip, bloodBottleBtn, giftPackageBtn, hpRecoverIcon, adObj;
    engine::WeakRef<engine::GameObject> missionAccomplishAnim, ectControlle, joystickTrans;
    engine::WeakRef<engine::GameObject> drinkWaterBtn, eatBtn, makeFriendBtn;
    engine::WeakRef<engine::UiJoystick> joystick;
    engine::WeakRef<engine::UiKitButton> attackBtn, speedUpBtn, yellBtn, skill1Btn, skill2Btn;
    engine::WeakRef<engine::UiKitButton> drinkKit, eatKit, makeFriendKit;
    engine::WeakRef<engine::UiImage> speedUpMaskImage, yellMaskImage, skill1MaskImage, skill2MaskImage;

    struct Binding {
        engine::Event<float, float>* event;
        engine::EventHandle handle;
    };
    std::vector<Binding> bindings;
    std::vector<std::pair<engine::Event<bool>*, engine::EventHandle>> toggles;
    engine::EventHandle levelHandle = 0;
    std::weak_ptr<void> selfAlive;
};

}  // namespace game
