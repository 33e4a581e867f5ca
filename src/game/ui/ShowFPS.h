// ShowFPS: a frames-per-second counter. It starts disabled; once enabled it measures the rate
// over intervals of real time and writes it with two decimals into the text on its object.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/resources/PrefabFields.h"
#include "engine/scene/Component.h"
#include "game/ui/UIWidgetTicks.h"

#include <string>

namespace engine {
class UiText;
}

namespace game {

class ShowFPS : public engine::Component, public UIWidgetTick {
  public:
    DINO_TYPE_NAME(ShowFPS)

    float f_UpdateInterval = 0.5f;
    double f_LastInterval = 0.0;
    int i_Frames = 0;
    float f_Fps = 0.0f;
    /// Where the value is drawn; none leaves it unseen.
    engine::UiText* labelRect = nullptr;

    /// Counts a frame at realTime (seconds since start-up) and measures when the interval is over.
    void CountFrame(double realTime);
    /// The value as drawn: "f2".
    std::string Label() const;

    void UIUpdate(float dt) override;

    /// Prefab keys: "f_UpdateInterval".
    void ReadPrefabFields(engine::PrefabFields& fields);

  protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
