// PopUpTip: one pooled floating number. A damage number flies along a curve for one second; a
// gain rises and grows, then rises further and goes back to the pool.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/resources/PrefabFields.h"
#include "engine/scene/Component.h"
#include "game/data/GameEnums.h"
#include "game/ui/UIWidgetTicks.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <string>

namespace engine {
class Camera;
class UiText;
}  // namespace engine

namespace game {

// clang-format off
#define DINO_POP_UP_DIR_VALUES(X) X(Left, 0) X(Right, 1) X(Up, 2)
DINO_ENUM(PopUpDir, DINO_POP_UP_DIR_VALUES)
// clang-format on

class PopUpTip : public engine::Component, public UIWidgetTick {
  public:
    DINO_TYPE_NAME(PopUpTip)

    /// Seconds of a curve flight.
    static constexpr float kFlightTime = 1.0f;

    engine::UiText* tipText = nullptr;
    double startTime = 0.0;
    bool isInit = false;
    glm::vec3 startPos{0.0f};
    glm::vec3 p1{0.0f};
    glm::vec3 endPos{0.0f};

    void ShowPopUpTip(const std::string& msg, const glm::vec3& uiPos, const glm::vec3& p1,
                      const glm::vec3& endPos, const glm::vec4& textColor, PopUpDir dir,
                      const glm::vec3& scale, engine::Camera* mainCamera);
    /// The curve flight at game time now.
    void UpdateFrame(double now);
    void UIUpdate(float dt) override;
    void Recyle();

    /// Prefab keys: "tipText" (path of the text object).
    void ReadPrefabFields(engine::PrefabFields& fields);

  protected:
    /// Without a text set in the prefab the tip makes its own on its object.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
