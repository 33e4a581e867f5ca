// EnemyAnimalMapIconData: how each creature kind shows on the maps, by creature id.
#pragma once

#include "engine/core/TypeName.h"
#include "game/data/AnimalData.h"
#include "game/data/GameEnums.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game {

class Animal;

// clang-format off
#define DINO_MAP_ICON_STATE_VALUES(X) X(Normal, 0) X(Dead, 1)
DINO_ENUM(MapIconState, DINO_MAP_ICON_STATE_VALUES)
// clang-format on

/// A map icon description as the icon table gives it; the icon is still a sprite name here.
struct MapIconParam {
    MapIconType category = MapIconType::self;
    std::string textureIcon;  ///< sprite name in the UI atlas
    bool isRotate = false;    ///< the icon turns with its object
    bool isShowToolTip = true;
    std::string toolTip;
    bool isBlinking = false;
    float iconScale = 1.0f;  ///< scale on the big map
    /// Dead while the creature is dead or waiting to respawn.
    MapIconState state = MapIconState::Normal;
    bool isShowArrow = false;
    /// The creature the icon belongs to; set when its body is created.
    Animal* animal = nullptr;
};

class EnemyAnimalMapIconData : public AnimalData<EnemyAnimalMapIconData> {
  public:
    DINO_TYPE_NAME(EnemyAnimalMapIconData)

    EnemyAnimalMapIconData();
    static const std::vector<ColumnSpec>& Columns();

    using AnimalData::GetName;
    std::string GetName(std::int32_t id);
    MapIconType GetMapIconType(std::int32_t id);
    /// Sprite name of the icon in the UI atlas.
    std::string GetIcon(std::int32_t id);
    bool GetIsRotate(std::int32_t id);
    bool GetIsShowToolTip(std::int32_t id);
    std::string GetToolTip(std::int32_t id);
    float GetIconScale(std::int32_t id);
    bool GetIsBlinking(std::int32_t id);

    /// A new description filled from the row of this creature id.
    MapIconParam GetMapIconParam(std::int32_t id);
};

}  // namespace game
