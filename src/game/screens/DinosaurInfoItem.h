// DinosaurInfoItem: one row of the dinosaur page's details: a vital value of the player dinosaur
// (health, energy, hunger, thirst, attack) as "current/" and its maximum. Pressing the row shows
// the value's explanation in the tool-tip box beside it.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/TypeName.h"
#include "engine/resources/PrefabFields.h"
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

#include <string>

namespace engine {
class UiText;
}  // namespace engine

namespace game {

class TipsEventTrigger;

class DinosaurInfoItem : public engine::Component {
  public:
    DINO_TYPE_NAME(DinosaurInfoItem)

    /// The item's layout ("UI/Item/DinosaurInfoItem").
    static constexpr const char* kItemName = "DinosaurInfoItem";
    /// The tool-tip stands this far left of the row's position.
    static constexpr glm::vec3 kTooltipOffset{80.0f, 0.0f, 0.0f};

    // Scene references set in the layout.
    engine::UiText* nameText = nullptr;
    engine::UiText* valueText = nullptr;
    engine::UiText* maxValueText = nullptr;
    TipsEventTrigger* tipsEventTrigger = nullptr;

    /// Fills the row for a PropertyInfoType value (1 to 5); another index leaves both values
    /// unchanged. The press shows the text of "InfoDesc_" + index.
    void SetData(int index);
    /// The tool-tip text the press shows ("" before SetData).
    const std::string& TooltipText() const { return tooltipText; }

    /// Prefab keys: "nameText", "valueText", "maxValueText", "tipsEventTrigger".
    void ReadPrefabFields(engine::PrefabFields& fields);

  private:
    void ShowTooltip();

    std::string tooltipText;
    /// The press detector lives in the row's own tree: the binding goes with it.
    engine::EventHandle downHandle = 0;
};

}  // namespace game
