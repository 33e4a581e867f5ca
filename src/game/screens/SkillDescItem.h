// SkillDescItem: one entry of the introduction page: a skill's or an action's icon and name.
// Pressing it shows its descriptions on the page. The actions (ids 6 and up) have smaller icons.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/resources/PrefabFields.h"
#include "engine/scene/Component.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {
class UiButton;
class UiImage;
class UiText;
}  // namespace engine

namespace game {

class SkillDescItem : public engine::Component {
  public:
    DINO_TYPE_NAME(SkillDescItem)

    /// The item's layout ("UI/Item/SkillDescItem").
    static constexpr const char* kItemName = "SkillDescItem";
    /// The first action id: from here on the icon is kActionIconSize at kActionIconPos.
    static constexpr int kFirstActionId = 6;
    static constexpr glm::vec2 kActionIconSize{65.0f, 65.0f};
    static constexpr glm::vec3 kActionIconPos{0.0f, 5.0f, 0.0f};

    // Scene references set in the layout.
    engine::UiImage* icon = nullptr;
    engine::UiText* name = nullptr;
    engine::UiButton* button = nullptr;
    int id = 0;

    /// Remembers id and fills the icon (column IconName) and the name (column SkillName).
    void Init(int id);
    /// Shows this entry's descriptions on the introduction page.
    void OnItemClick();

    /// Prefab keys: "icon", "name", "button" (paths in the layout).
    void ReadPrefabFields(engine::PrefabFields& fields);

  private:
    bool bound = false;
    bool layoutKept = false;
    glm::vec2 skillIconSize{0.0f};
    glm::vec2 skillIconPos{0.0f};
};

}  // namespace game
