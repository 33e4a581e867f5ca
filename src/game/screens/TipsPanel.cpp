/*
 * Holds one dialog's texts and callbacks and closes it before running the callback of the pressed
 * button. A caller gets the panel through Instance(), which needs an earlier Init, calls SetData
 * and then shows it. Show and Hide pair GamePause with GameResume when a GameFlow exists.
 */
#include "game/screens/TipsPanel.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiText.h"
#include "game/core/GameFlow.h"
#include "game/data/SingletonBase.h"
#include "game/screens/ScreenText.h"
#include "game/ui/UIManager.h"

namespace game {

TipsPanel* TipsPanel::Instance() {
    return SceneInstance<TipsPanel>::Get();
}

TipsPanel::~TipsPanel() {
    SceneInstance<TipsPanel>::Release(this);
}

void TipsPanel::ReadPrefabFields(engine::PrefabFields& fields) {
    fields.Ref("titleText", titleText);
    fields.Ref("tipsText", tipsText);
    fields.Ref("closeText", closeText);
    fields.Ref("confirmText", confirmText);
    fields.Ref("sureTran", sureTran);
    fields.Ref("cancleTran", cancleTran);
}

void TipsPanel::Init() {
    if (Instance() == nullptr) SceneInstance<TipsPanel>::Set(this);
    // A second Init must not subscribe again, or one press would call HidePanel twice.
    if (bound) return;
    bound = true;
    if (sureTran != nullptr)
        if (auto* button = sureTran->GetComponent<engine::UiButton>())
            button->onClick.Subscribe([this] { SureClick(); });
    if (cancleTran != nullptr)
        if (auto* button = cancleTran->GetComponent<engine::UiButton>())
            button->onClick.Subscribe([this] { CancleClick(); });
}

void TipsPanel::Show() {
    BasePanel::Show();
    if (GameFlow* flow = GameFlow::Instance()) flow->GamePause();
}

void TipsPanel::Hide() {
    BasePanel::Hide();
    if (GameFlow* flow = GameFlow::Instance()) flow->GameResume();
}

void TipsPanel::Place(engine::GameObject* button, const glm::vec3& position) {
    if (button == nullptr) return;
    if (auto* rect = button->GetComponent<engine::RectTransform>()) {
        // The rect takes x and y only; the transform gets the full position, so both agree on
        // where the button is.
        rect->anchoredPosition = glm::vec2(position.x, position.y);
    }
    button->GetTransform().SetLocalPosition(position);
}

void TipsPanel::SetData(const std::string& newTitle, const std::string& newTips, std::function<void()> sure,
                        std::function<void()> cancel) {
    title = UnescapeText(newTitle);
    tips = UnescapeText(newTips);
    if (titleText != nullptr) titleText->text = title;
    if (tipsText != nullptr) tipsText->text = tips;
    if (closeText != nullptr) closeText->text = Localized("取消");
    if (confirmText != nullptr) confirmText->text = Localized("确定");
    sureCallback = std::move(sure);
    cancleCallback = std::move(cancel);
    // The presence of a cancel callback alone picks the layout: with one, confirm sits at x 225
    // and cancel at x -225; without one, confirm moves to x 0 and cancel is switched off.
    const bool paired = static_cast<bool>(cancleCallback);
    if (sureTran != nullptr) sureTran->SetActive(true);
    if (cancleTran != nullptr) cancleTran->SetActive(paired);
    if (paired) {
        Place(sureTran, kSurePairedPos);
        Place(cancleTran, kCanclePairedPos);
    } else {
        Place(sureTran, kSureAlonePos);
    }
}

void TipsPanel::SureClick() {
    UIManager::Instance().HidePanel();
    // Moved to a local and cleared before the call, so the callback may call SetData on this same
    // dialog: the new callbacks then survive, and the running function is not replaced under
    // itself.
    std::function<void()> callback = std::move(sureCallback);
    sureCallback = {};
    if (callback) callback();
}

void TipsPanel::CancleClick() {
    UIManager::Instance().HidePanel();
    std::function<void()> callback = std::move(cancleCallback);
    cancleCallback = {};
    if (callback) callback();
}

}  // namespace game
