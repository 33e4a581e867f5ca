// ToolTipsUI: the one tool-tip box, made by the panel manager at start-up. It sizes itself by
// the length of its text and the current language and stands at a given point of the UI.
// TipsEventTrigger: a press detector on a UI element; it raises down, up, click and long-press
// callbacks and shows the box while the element is held.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/TypeName.h"
#include "engine/resources/PrefabFields.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiEvents.h"
#include "game/data/GameEnums.h"
#include "game/ui/UIWidgetTicks.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <string>
#include <string_view>

namespace engine {
class Camera;
class UiElement;
class UiText;
}  // namespace engine

namespace game {

class ToolTipsUI : public engine::Component {
  public:
    DINO_TYPE_NAME(ToolTipsUI)

    /// The first box initialised.
    static ToolTipsUI* Instance;

    /// The box's own rectangle.
    engine::UiElement* bgTrans = nullptr;
    /// The text inside the box.
    engine::UiText* contentText = nullptr;
    /// The camera of the object tagged "UICamera"; none on a screen canvas (points are pixels).
    engine::Camera* uiCamera = nullptr;

    ~ToolTipsUI() override;

    void Init();
    void Show();
    void Hide();
    /// Sizes the box for msg, fills it and places it at the UI world position pos.
    void UpdateTooltip(const std::string& msg, const glm::vec3& pos);
    /// Width and height of the box for msg in the current language.
    static glm::vec2 GetBgSize(std::string_view msg, LanguageType language);
    glm::vec2 GetBgSize(std::string_view msg) const;

    /// Prefab keys: "contentText" (path of the text object).
    void ReadPrefabFields(engine::PrefabFields& fields);

  protected:
    void OnDestroy() override;
};

/// The number of 16-bit units of a UTF-8 text (a character beyond the basic plane counts two).
std::size_t Utf16Length(std::string_view utf8);

class TipsEventTrigger : public engine::Component,
                         public UIWidgetTick,
                         public engine::IPointerDownHandler,
                         public engine::IPointerUpHandler,
                         public engine::IPointerExitHandler,
                         public engine::IPointerClickHandler {
  public:
    DINO_TYPE_NAME(TipsEventTrigger)

    /// Hold time that makes a press long.
    float duration = 0.2f;
    engine::Event<> onLongPress;
    engine::Event<> onClick;
    engine::Event<> onDown;
    engine::Event<> onUp;
    bool isPointerDown = false;
    bool longPressTriggered = false;
    double timePressStarted = 0.0;

    void OnPointerDown();
    void OnPointerUp();
    void OnPointerExit();
    void OnPointerClick();
    // The event system's notifications.
    void OnPointerDown(engine::PointerEventData&) override { OnPointerDown(); }
    void OnPointerUp(engine::PointerEventData&) override { OnPointerUp(); }
    void OnPointerExit(engine::PointerEventData&) override { OnPointerExit(); }
    void OnPointerClick(engine::PointerEventData&) override { OnPointerClick(); }
    /// The long-press test, each frame.
    void UIUpdate(float dt) override;

    /// Prefab keys: "duration" (seconds).
    void ReadPrefabFields(engine::PrefabFields& fields);

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
