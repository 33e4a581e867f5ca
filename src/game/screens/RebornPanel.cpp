/*
 * Offers a revive against an advert and declines when the countdown runs out. Show resets the
 * state for each showing, and UIUpdate, ticked between OnEnable and OnDisable, counts down until
 * the revive button stops it. RebornBtnClick then sends the request, and OnRebornAnswer either
 * revives the player or opens the summary. The flag adPending ties these steps together: it blocks
 * a second request and marks an answer as expected.
 */
#include "game/screens/RebornPanel.h"

#include "engine/core/Format.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiText.h"
#include "engine/world/World.h"
#include "game/core/GameFlow.h"
#include "game/data/LocalizationManager.h"
#include "game/platform/AdManager.h"
#include "game/ui/UIManager.h"

#include <cmath>

namespace game {

void RebornPanel::ReadPrefabFields(engine::PrefabFields& fields) {
    fields.Ref("title", title);
    fields.Ref("desc", desc);
    fields.Ref("rebornBtnText", rebornBtnText);
    fields.Ref("cancleText", cancleText);
    fields.Ref("rebornBtn", rebornBtn);
    fields.Ref("cancleBtn", cancleBtn);
}

void RebornPanel::Init() {
    BasePanel::Init();
    if (rebornBtn != nullptr) {
        if (auto* button = rebornBtn->GetComponent<engine::UiButton>())
            button->onClick.Subscribe([this] { RebornBtnClick(); });
    }
    if (cancleBtn != nullptr) cancleBtn->onClick.Subscribe([this] { CancleBtnClick(); });
}

void RebornPanel::Show() {
    BasePanel::Show();
    // With the revive advert disabled the mark is hidden, and the caption moves from x = 40 to x =
    // 0 to take its place.
    const bool adEnabled = AdManager::Instance().IsEanble(AdType::Reborn);
    if (rebornBtn != nullptr) {
        if (engine::GameObject* text = rebornBtn->FindChild("Text")) {
            if (auto* rect = text->GetComponent<engine::RectTransform>())
                rect->anchoredPosition = adEnabled ? kTextBesideMark : kTextAlone;
        }
        if (engine::GameObject* mark = rebornBtn->FindChild("Image")) mark->SetActive(adEnabled);
    }
    const LocalizationManager& texts = LocalizationManager::Instance();
    if (title != nullptr) title->text = texts.GetText("复活");
    if (desc != nullptr) desc->text = texts.GetText("RebornDesc");
    if (rebornBtnText != nullptr) rebornBtnText->text = texts.GetText("复活");
    // The panel object is reused, so the values left by the previous showing are replaced here.
    // The time must be set before RefreshCancleText, which prints it.
    isUpdateCancle = true;
    cancleTime = kCancleSeconds;
    adPending = false;
    RefreshCancleText();
    // Enter (or the pad's A) revives; the arrows reach the cancel button.
    if (rebornBtn != nullptr) engine::World::Get().Events().SetSelected(rebornBtn, false);
}

void RebornPanel::OnEnable() {
    UIWidgetTicks::Instance().Add(*this, *this);
}

void RebornPanel::OnDisable() {
    UIWidgetTicks::Instance().Remove(*this);
}

void RebornPanel::RefreshCancleText() {
    if (cancleText == nullptr) return;
    // Whole seconds left, rounded up: 10 at the start, then 9 ... 1, and 0 for the last fraction.
    const int left = std::max(0, static_cast<int>(std::ceil(cancleTime)));
    // A ceiling turns 8.9 into 9. A long frame can take the time down to -1.5, whose ceiling is
    // -1; the max with 0 keeps a minus sign off the button.
    cancleText->text = engine::Format("{0}({1})", LocalizationManager::Instance().GetText("取消"), left);
}

void RebornPanel::UIUpdate(float dt) {
    // Once the revive button is pressed the time stands still, so the countdown cannot open the
    // summary while the advert plays.
    if (!isUpdateCancle) return;
    cancleTime -= dt;
    RefreshCancleText();
    if (cancleTime < 0.0f) UIManager::Instance().ShowPanel(PanelType::GameEndPanel);
}

void RebornPanel::CancleBtnClick() {
    UIManager::Instance().ShowPanel(PanelType::GameEndPanel);
}

void RebornPanel::RebornBtnClick() {
    if (adPending) return;
    isUpdateCancle = false;
    // Set before the request goes out: were the answer to arrive inside PlayerAD, OnRebornAnswer
    // would drop it with the flag still false.
    adPending = true;
    // The bridge keeps the callback past this panel's life: it holds the panel weakly.
    engine::WeakRef<RebornPanel> self(this);
    AdManager::Instance().PlayerAD(AdType::Reborn, [self](bool watched) {
        if (RebornPanel* panel = self.Get()) panel->OnRebornAnswer(watched);
    });
}

void RebornPanel::OnRebornAnswer(bool watched) {
    // Only the answer to this showing's request counts: one that comes after the panel moved on
    // (declined, or a later run) grants nothing.
    if (!adPending || !Owner().ActiveInHierarchy()) return;
    // Cleared first, so a repeated answer to the same request finds nothing pending and cannot
    // revive twice.
    adPending = false;
    UIManager& ui = UIManager::Instance();
    if (!watched) {
        ui.ShowPanel(PanelType::GameEndPanel);
        return;
    }
    if (GameFlow* flow = GameFlow::Instance()) flow->Reborn();
    ui.HidePanel();
    // Reached after a watched advert alone; the refusal above returns before it, leaving the flag
    // as it was.
    AdManager::Instance().hasUseReborn = true;
}

}  // namespace game
