// RebornPanel: the revive offer after the player's first death of a run. A revive costs a rewarded
// advert ("Reborn"); a ten-second countdown on the cancel button declines by itself. The countdown
// stops while the advert is pending and does not come back: an advert that is not watched leads to
// the summary, a watched one revives the player in place and closes the panel.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/resources/PrefabFields.h"
#include "game/ui/BasePanel.h"
#include "game/ui/UIWidgetTicks.h"

#include <glm/vec2.hpp>

namespace engine {
class GameObject;
class UiButton;
class UiText;
}  // namespace engine

namespace game {

class RebornPanel : public BasePanel, public UIWidgetTick {
  public:
    DINO_TYPE_NAME(RebornPanel)

    /// Seconds of the countdown, from each showing.
    static constexpr float kCancleSeconds = 10.0f;
    /// Where the revive button's caption sits: beside the advert mark, or alone.
    static constexpr glm::vec2 kTextBesideMark{40.0f, 10.0f};
    static constexpr glm::vec2 kTextAlone{0.0f, 10.0f};

    engine::UiText* title = nullptr;
    engine::UiText* desc = nullptr;
    engine::UiText* rebornBtnText = nullptr;
    engine::UiText* cancleText = nullptr;
    /// The revive button: a child "Text" (its caption) and a child "Image" (the advert mark).
    engine::GameObject* rebornBtn = nullptr;
    engine::UiButton* cancleBtn = nullptr;

    /// The countdown, seconds.
    float cancleTime = kCancleSeconds;
    /// Whether the countdown runs.
    bool isUpdateCancle = true;

    void Init() override;
    void Show() override;

    /// The countdown's step, each frame while the panel is active.
    void UIUpdate(float dt) override;

    /// Declines: the summary.
    void CancleBtnClick();
    /// Stops the countdown and asks for the revive advert; a second press while it is pending
    /// asks nothing more.
    void RebornBtnClick();
    /// The revive advert was asked for and has not answered yet.
    bool AdPending() const { return adPending; }

    /// Prefab keys: "title", "desc", "rebornBtnText", "cancleText" (texts), "rebornBtn" (the revive
    /// button's object), "cancleBtn" (the cancel button), each an object path in the panel.
    void ReadPrefabFields(engine::PrefabFields& fields);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void RefreshCancleText();
    void OnRebornAnswer(bool watched);

    bool adPending = false;
};

}  // namespace game
