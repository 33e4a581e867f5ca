/*
 * Holds the HUD's input and cool-down logic: free functions that work on plain values or a list of
 * cool-downs, and the GameUIPanel methods that connect the buttons and the joystick to
 * CharacterMgr and MoveMgr. A press runs a handler, the handler asks the character to act, and for
 * the skill buttons a successful act adds a cool-down that locks the button until StepCoolTimes
 * has counted it out. InitEtcController needs the widget references resolved beforehand, because
 * it subscribes to what they hold at that moment. PressControl and HoldJoystick drive the same
 * widgets from code.
 */
#include "game/screens/GameUIControls.h"

#include "engine/core/Format.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiJoystick.h"
#include "engine/ui/UiKitButton.h"
#include "game/core/GamePSParam.h"
#include "game/core/GamePSPool.h"
#include "game/data/DateTimeText.h"
#include "game/player/ActionPress.h"
#include "game/player/CharacterMgr.h"
#include "game/player/MoveMgr.h"
#include "game/screens/GameUIPanel.h"

#include <cmath>
#include <utility>

namespace game {

// Both times start at the full value; curCoolTime then counts down while oldCoolTime stays as the
// divisor for the mask's fill.
CoolTimeParam::CoolTimeParam(engine::UiKitButton* button, float coolTime, engine::UiImage* mask,
                             std::function<void()> action)
    : button(button),
      curCoolTime(coolTime),
      oldCoolTime(coolTime),
      mask(mask),
      accomplishAc(std::move(action)) {}

void AddCoolTime(std::vector<CoolTimeParam>& list, engine::UiKitButton* button, engine::UiImage* mask,
                 float coolTime, std::function<void()> action) {
    // The lock is the button's own isActive flag; its game object is not switched off.
    if (button != nullptr && button->isActive) button->isActive = false;
    if (mask != nullptr) {
        mask->fillAmount = 1.0f;
        mask->Owner().SetActive(true);
    }
    // Entries are not merged by button: each call adds its own, and each frees the button when it
    // runs out.
    list.emplace_back(button, coolTime, mask, std::move(action));
}

void StepCoolTimes(std::vector<CoolTimeParam>& list, float dt) {
    // Walking from the back lets a finished entry be erased in place: the entries that shift down
    // have already been stepped, so none is skipped or stepped twice.
    for (std::size_t i = list.size(); i-- > 0;) {
        CoolTimeParam& entry = list[i];
        entry.curCoolTime -= dt;
        // The weak references are read afresh on each step, so the countdown goes on without a
        // widget that has been destroyed.
        engine::UiImage* mask = entry.mask.Get();
        // A zero full time shows an empty mask rather than a division by zero.
        if (mask != nullptr)
            mask->fillAmount = entry.oldCoolTime > 0.0f ? entry.curCoolTime / entry.oldCoolTime : 0.0f;
        // With a full time of 1 and a dt of 0.5 the time left reads 0.5, then 0, then -0.5, so the
        // entry ends on the third step.
        if (!(entry.curCoolTime < 0.0f)) continue;
        if (engine::UiKitButton* button = entry.button.Get(); button != nullptr && !button->isActive)
            button->isActive = true;
        if (mask != nullptr) mask->Owner().SetActive(false);
        entry.curCoolTime = entry.oldCoolTime;
        // The action is moved out and its entry erased before it runs, because it may add a
        // cool-down to this same list and so move the storage. Such a new entry lands at or behind
        // i and is first stepped on the next call.
        std::function<void()> action = std::move(entry.accomplishAc);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        if (action) action();
    }
}

void RelockCoolingButtons(std::vector<CoolTimeParam>& list) {
    // Only the lock is restored; the time left and the mask stay as they are.
    for (CoolTimeParam& entry : list)
        if (engine::UiKitButton* button = entry.button.Get(); button != nullptr && button->isActive)
            button->isActive = false;
}

float CalculaAngle(glm::vec2 pos) {
    // Maps each axis from -1..1 to 0..180 with 90 at the centre. The upper half then uses x alone
    // and the lower half y alone: (0.5, 0.5) gives 135, (0.5, -0.5) gives 225 and (-0.5, -0.5)
    // gives 315.
    const float x = 90.0f * pos.x + 90.0f;
    const float y = 90.0f * pos.y + 90.0f;
    // The horizontal line belongs to the upper half, so full left gives 0 and not 360.
    if (y >= 90.0f) return x;
    if (x < 90.0f) return y + 270.0f;
    return (90.0f - y) + 180.0f;
}

glm::vec3 JoystickDirEuler(glm::vec2 pos) {
    // Full up has the angle 90, so the mark gets a z rotation of 180.
    return {180.0f, 0.0f, CalculaAngle(pos) + 90.0f};
}

bool DailyGiftResets(const std::optional<std::string>& lastLogin, const LocalDateTime& now) {
    // Missing and empty texts both count as no login. The function only answers; storing the new
    // date is left to the caller.
    if (!lastLogin || lastLogin->empty()) return true;
    const std::optional<LocalDateTime> last = ParseDateTime(*lastLogin);
    // A stored text that is not a date cannot be the same day.
    return !last || !Util::IsSameDay(*last, now);
}

std::string GaugeText(float value, float maxValue) {
    // A value that is not a number (or beyond any gauge) shows 0 rather than an undefined cast.
    const double floored =
        std::isfinite(value) && std::fabs(value) < 1e15f ? std::floor(static_cast<double>(value)) : 0.0;
    // Only the value is cut to a whole number, so 49.7 of 100 reads "49/100". The bound above
    // keeps it well inside the range of a 64-bit integer.
    return engine::Format("{0}/{1}", static_cast<std::int64_t>(floored), engine::FormatGeneral(maxValue));
}

// --- The HUD's controls ------------------------------------------------------------------------

void GameUIPanel::InitEtcController() {
    if (engine::UiJoystick* stick = joystick.Get()) {
        // The manager is looked up on each event rather than captured, so the bindings hold no
        // pointer to it and an absent one is skipped.
        stick->MoveStart.Subscribe([] {
            if (MoveMgr* move = MoveMgr::Instance()) move->OnMoveStart();
        });
        stick->Move.Subscribe([this](glm::vec2 pos) {
            if (MoveMgr* move = MoveMgr::Instance()) move->OnMove(pos);
            SetJoystickDirAngle(pos);
        });
        stick->MoveEnd.Subscribe([this] {
            if (MoveMgr* move = MoveMgr::Instance()) move->OnMoveEnd();
            // At rest the ring's own marks show; the direction mark comes with a push.
            if (engine::GameObject* mark = joystickTrans.Get()) mark->SetActive(false);
        });
    }
    if (engine::GameObject* mark = joystickTrans.Get()) mark->SetActive(false);
    // These buttons act on press down, while the status buttons further below act on a click.
    auto bind = [this](engine::UiKitButton* button, void (GameUIPanel::*handler)()) {
        if (button != nullptr) button->PressDown.Subscribe([this, handler] { (this->*handler)(); });
    };
    // Drink and eat go straight to the character and start no cool-down.
    auto bindCharacter = [](engine::UiKitButton* button, void (CharacterMgr::*action)()) {
        if (button == nullptr) return;
        button->PressDown.Subscribe([action] {
            if (CharacterMgr* character = CharacterMgr::Instance()) (character->*action)();
        });
    };
    bind(attackBtn.Get(), &GameUIPanel::AttackBtnClick);
    bind(yellBtn.Get(), &GameUIPanel::YellBtnClick);
    bind(speedUpBtn.Get(), &GameUIPanel::SpeedUpBtnClick);
    bindCharacter(drinkKit.Get(), &CharacterMgr::Drink);
    bindCharacter(eatKit.Get(), &CharacterMgr::Eat);
    bind(skill1Btn.Get(), &GameUIPanel::ThrowTailBtnClick);
    bind(skill2Btn.Get(), &GameUIPanel::TreadBtnClick);
    bind(makeFriendKit.Get(), &GameUIPanel::MakeFriendBtnClick);

    // The status side's buttons.
    auto click = [this](const char* path, void (GameUIPanel::*handler)()) {
        // Paths are relative to the panel's own object; a missing object or component leaves that
        // button unbound.
        engine::GameObject* object = Owner().Find(path);
        auto* button = object != nullptr ? object->GetComponent<engine::UiButton>() : nullptr;
        if (button != nullptr) button->onClick.Subscribe([this, handler] { (this->*handler)(); });
    };
    click("PropertyBtn", &GameUIPanel::OnPropertyPanelClick);
    click("MapBtn", &GameUIPanel::OnMapBtnClick);
    click("BloodBottleBtn", &GameUIPanel::BloodBottleAdClick);
    click("GiftBtn", &GameUIPanel::GiftAdClick);

    // The context buttons show only when the surroundings allow them.
    SetDrinkWaterBtnState(false);
    SetEatBtnState(false);
    SetMakeFriendState(false);
}

void GameUIPanel::SetJoystickDirAngle(glm::vec2 pos) {
    engine::GameObject* mark = joystickTrans.Get();
    if (mark == nullptr) return;
    // A push shows the mark again after MoveEnd or the set-up has hidden it.
    mark->SetActive(true);
    mark->GetTransform().SetLocalEulerAngles(JoystickDirEuler(pos));
}

void GameUIPanel::AttackBtnClick() {
    if (CharacterMgr* character = CharacterMgr::Instance()) character->Attack();
}

void GameUIPanel::SpeedUpBtnClick() {
    CharacterMgr* character = CharacterMgr::Instance();
    // The cool-down depends on the result of Run, so a refused press leaves the button free for
    // another try.
    if (character != nullptr && character->Run())
        AddCoolTimeParamList(speedUpBtn.Get(), speedUpMaskImage.Get(), speedUpCoolTime);
}

void GameUIPanel::YellBtnClick() {
    CharacterMgr* character = CharacterMgr::Instance();
    // One attempt; the roar plays only when the yell started.
    if (character != nullptr && PressYell(*character))
        AddCoolTimeParamList(yellBtn.Get(), yellMaskImage.Get(), yellCoolTime);
}

void GameUIPanel::ThrowTailBtnClick() {
    CharacterMgr* character = CharacterMgr::Instance();
    // Follows the same rule as speeding up; the cool-down time was read from the skill table in
    // Init.
    if (character != nullptr && PressThrowTail(*character))
        AddCoolTimeParamList(skill1Btn.Get(), skill1MaskImage.Get(), skill1CoolTime);
}

void GameUIPanel::TreadBtnClick() {
    CharacterMgr* character = CharacterMgr::Instance();
    if (character != nullptr && PressTread(*character))
        AddCoolTimeParamList(skill2Btn.Get(), skill2MaskImage.Get(), skill2CoolTime);
}

void GameUIPanel::MakeFriendBtnClick() {
    if (CharacterMgr* character = CharacterMgr::Instance()) character->MakeFriend();
    // The fireworks play whatever came of it.
    if (GamePSPool* pool = GamePSPool::Instance()) pool->PlayPS(GamePSParam("TX_Fireworks", 1.8f, &Owner()));
}

// The player animal's DrinkBtnState event calls this once Init has subscribed it. It switches the
// whole button object, whereas a cool-down only changes the isActive lock.
void GameUIPanel::SetDrinkWaterBtnState(bool state) {
    if (engine::GameObject* button = drinkWaterBtn.Get()) button->SetActive(state);
}

void GameUIPanel::SetEatBtnState(bool state) {
    if (engine::GameObject* button = eatBtn.Get()) button->SetActive(state);
}

void GameUIPanel::SetMakeFriendState(bool state) {
    if (engine::GameObject* button = makeFriendBtn.Get()) button->SetActive(state);
}

void GameUIPanel::AddCoolTimeParamList(engine::UiKitButton* button, engine::UiImage* mask, float coolTime) {
    // No action is passed, so a HUD cool-down ends by freeing its button and hiding its mask,
    // nothing more.
    AddCoolTime(coolTimeParams, button, mask, coolTime);
}

engine::UiKitButton* GameUIPanel::ControlButton(HudControl control) const {
    // There is no default case, which lets a compiler point out a control added without a button;
    // a value outside the list falls through to null.
    switch (control) {
        case HudControl::Attack:
            return attackBtn.Get();
        case HudControl::SpeedUp:
            return speedUpBtn.Get();
        case HudControl::Yell:
            return yellBtn.Get();
        case HudControl::ThrowTail:
            return skill1Btn.Get();
        case HudControl::Tread:
            return skill2Btn.Get();
        case HudControl::Drink:
            return drinkKit.Get();
        case HudControl::Eat:
            return eatKit.Get();
        case HudControl::MakeFriend:
            return makeFriendKit.Get();
    }
    return nullptr;
}

bool GameUIPanel::PressControl(HudControl control) {
    engine::UiKitButton* button = ControlButton(control);
    // Pressing the widget instead of calling the handler keeps one path for both kinds of input.
    // The result is false when the button is missing or Press refuses.
    return button != nullptr && button->Press();
}

void GameUIPanel::HoldJoystick(glm::vec2 axis) {
    engine::UiJoystick* stick = joystick.Get();
    if (stick == nullptr) return;
    // Only an axis of exactly zero releases the stick, so a dead zone has to be applied before
    // this call.
    if (axis == glm::vec2(0.0f))
        stick->Release();
    else
        stick->Hold(axis);
}

}  // namespace game
