// PropertyItem: one row of the dinosaur page: a trainable property (health, attack, energy) with
// its icon and name, what the points spent on it add, how many points that is, and a plus button
// that spends one more point through the page.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/resources/PrefabFields.h"
#include "engine/scene/Component.h"
#include "game/data/GameEnums.h"

namespace engine {
class UiButton;
class UiImage;
class UiText;
}  // namespace engine

namespace game {

class PropertyItem : public engine::Component {
  public:
    DINO_TYPE_NAME(PropertyItem)

    /// The item's layout ("UI/Item/PropertyItem").
    static constexpr const char* kItemName = "PropertyItem";

    // Scene references set in the layout.
    engine::UiImage* icon = nullptr;
    engine::UiText* propertyNameText = nullptr;
    engine::UiText* extraValueText = nullptr;
    engine::UiText* propertyValueText = nullptr;
    engine::UiButton* addBtn = nullptr;

    PropertyType propertyType = PropertyType::Hp;
    int id = 1;

    /// Fills the row for a property id (PropertyType value): icon, name, the amount the spent
    /// points add ("+5") and the points spent ("3"). Another id leaves both numbers unchanged.
    void SetData(int id);
    /// The plus button: one point on this property through the dinosaur page.
    void AddPointClick();

    /// Prefab keys: "icon", "propertyNameText", "extraValueText", "propertyValueText", "addBtn".
    void ReadPrefabFields(engine::PrefabFields& fields);

  private:
    bool bound = false;
};

}  // namespace game
