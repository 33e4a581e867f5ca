// DinosaurPage: the first page of the property panel: the unspent property points with a row per
// trainable property (spend one with its plus button) and the player dinosaur's vital values.
// The rows are made from their item layouts at Init, one per table row, stacked down their
// containers and named by their number ("PropertyItem1", "DinosaurInfoItem5").
#pragma once

#include "engine/core/TypeName.h"
#include "engine/resources/PrefabFields.h"
#include "game/data/GameEnums.h"
#include "game/ui/BasePanel.h"

#include <vector>

namespace engine {
class GameObject;
class UiText;
}  // namespace engine

namespace game {

class DinosaurInfoItem;
class PropertyItem;

class DinosaurPage : public BasePage {
  public:
    DINO_TYPE_NAME(DinosaurPage)

    /// The page last initialised; null before.
    static DinosaurPage* Instance();

    // Scene references set in the layout.
    engine::UiText* propertyPointText = nullptr;
    engine::UiText* propertyTitle = nullptr;
    engine::UiText* playerLevelText = nullptr;
    engine::UiText* infoTitle = nullptr;
    engine::GameObject* propertyContainer = nullptr;
    engine::GameObject* infoItemContainer = nullptr;
    /// Distance between the tops of two rows in each container.
    float propertyRowPitch = 160.0f;
    float infoRowPitch = 110.0f;

    std::vector<PropertyItem*> propertyItems;
    std::vector<DinosaurInfoItem*> dinosaurInfoItems;

    ~DinosaurPage() override;

    void Init() override;
    void Show() override;
    /// Refills the texts and every row.
    void SetData();
    /// One point on pType when one is left (then the page and the player dinosaur are
    /// refreshed); with none left the notice "CantAddPropertyPoint" shows and nothing changes.
    void AddPoint(PropertyType pType);

    /// Prefab keys: "propertyPointText", "propertyTitle", "playerLevelText", "infoTitle",
    /// "propertyContainer", "infoItemContainer", "propertyRowPitch", "infoRowPitch".
    void ReadPrefabFields(engine::PrefabFields& fields);

  protected:
    void OnDestroy() override;

  private:
    bool initialised = false;
};

}  // namespace game
