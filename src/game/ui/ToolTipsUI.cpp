/*
 * Fills and places one shared box, and detects the presses that show it. Init adds the parts the
 * object lacks, claims the static Instance if it is free and leaves the box hidden. A trigger
 * shows and hides the box through Instance on down and up, but does not fill it; that takes a call
 * of UpdateTooltip. The trigger's tick compares game time with the start of the press to raise the
 * long press.
 */
#include "game/ui/ToolTipsUI.h"

#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/FrameLoop.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "engine/world/World.h"
#include "game/data/LocalizationManager.h"

namespace game {

ToolTipsUI* ToolTipsUI::Instance = nullptr;

ToolTipsUI::~ToolTipsUI() {
    // Only the box that holds Instance clears it, so the end of a second box leaves the first one
    // reachable.
    if (Instance == this) Instance = nullptr;
}

void ToolTipsUI::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void ToolTipsUI::ReadPrefabFields(engine::PrefabFields& fields) {
    fields.Ref("contentText", contentText);
}

void ToolTipsUI::Init() {
    if (Instance == nullptr) Instance = this;
    bgTrans = Owner().GetComponent<engine::UiElement>();
    if (bgTrans == nullptr) {
        // A box without a layout: a dark rounded-less panel with the text inside.
        auto* bg = Owner().AddComponent<engine::UiImage>();
        bg->color = {0.08f, 0.1f, 0.12f, 0.85f};
        bg->pivot = {0.0f, 1.0f};
        bgTrans = bg;
    }
    if (contentText == nullptr) {
        engine::GameObject* textObject = Owner().GetScene()->CreateGameObject("ContentText", &Owner());
        contentText = textObject->AddComponent<engine::UiText>();
        contentText->pivot = {0.0f, 1.0f};
        contentText->style.size = 28.0f;
        contentText->wrap = true;
    }
    if (engine::GameObject* camera = engine::World::Get().Scenes().FindWithTag("UICamera"))
        uiCamera = camera->GetComponent<engine::Camera>();
    Hide();
}

void ToolTipsUI::Show() {
    Owner().SetActive(true);
}

void ToolTipsUI::Hide() {
    Owner().SetActive(false);
}

std::size_t Utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if ((c & 0xC0) == 0x80) continue;  // a continuation byte
        // Characters of one to three bytes take one unit. A lead byte from 0xF0 up starts a
        // four-byte character, which needs a surrogate pair: é (C3 A9) adds 1, an emoji starting
        // with F0 adds 2.
        units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

glm::vec2 ToolTipsUI::GetBgSize(std::string_view msg, LanguageType language) {
    const auto n = static_cast<int>(Utf16Length(msg));
    const int q = n / 10;
    const bool chinese = language == LanguageType::CN;
    // Up to 14 units the box is one line, 30 wide per unit: 10 units give 300, an empty text 0.
    // Beyond that the width is fixed and the height grows with each full ten: 25 units make q 2,
    // so 165 high in Chinese and 90 otherwise.
    if (n <= 14) return {30.0f * n, chinese ? 40.0f : 20.0f};
    return {550.0f, chinese ? 50.0f * q + 65.0f : 20.0f * q + 50.0f};
}

glm::vec2 ToolTipsUI::GetBgSize(std::string_view msg) const {
    return GetBgSize(msg, LocalizationManager::Instance().curLanguage);
}

void ToolTipsUI::UpdateTooltip(const std::string& msg, const glm::vec3& pos) {
    if (bgTrans != nullptr) bgTrans->size = GetBgSize(msg);
    if (contentText != nullptr) {
        contentText->text = msg;
        if (bgTrans != nullptr) contentText->size = bgTrans->size;
    }
    // On a screen canvas UI world positions are already screen points.
    const glm::vec3 screen = pos;
    engine::Transform& t = Owner().GetTransform();
    // Only x and y follow the point; the box keeps its own depth.
    t.SetLocalPosition({screen.x, screen.y, t.LocalPosition().z});
}

void TipsEventTrigger::ReadPrefabFields(engine::PrefabFields& fields) {
    duration = fields.Float("duration", duration);
}

void TipsEventTrigger::OnEnable() {
    UIWidgetTicks::Instance().Add(*this, *this);
}

void TipsEventTrigger::OnDisable() {
    UIWidgetTicks::Instance().Remove(*this);
}

void TipsEventTrigger::OnPointerDown() {
    timePressStarted = engine::World::Get().Loop().Time();
    isPointerDown = true;
    // Cleared here and not on release, because the click test still needs to know whether the
    // finished press was long.
    longPressTriggered = false;
    onDown.Invoke();
    if (ToolTipsUI::Instance != nullptr) ToolTipsUI::Instance->Show();
}

void TipsEventTrigger::OnPointerUp() {
    isPointerDown = false;
    onUp.Invoke();
    if (ToolTipsUI::Instance != nullptr) ToolTipsUI::Instance->Hide();
}

void TipsEventTrigger::OnPointerExit() {
    // Leaving the element only cancels a pending long press; onUp and the hiding of the box belong
    // to OnPointerUp.
    isPointerDown = false;
}

void TipsEventTrigger::OnPointerClick() {
    // A press that already counted as long does not count as a click too.
    if (!longPressTriggered) onClick.Invoke();
}

void TipsEventTrigger::UIUpdate(float dt) {
    (void)dt;
    // The second test limits the long press to one call per press, however long the hold goes on.
    if (!isPointerDown || longPressTriggered) return;
    // A microsecond of slack: frame times summed in floats make exactly 0.2 s read a hair longer.
    if (engine::World::Get().Loop().Time() - timePressStarted > static_cast<double>(duration) + 1e-6) {
        longPressTriggered = true;
        onLongPress.Invoke();
    }
}

}  // namespace game
