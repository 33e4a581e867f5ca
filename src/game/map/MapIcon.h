// Map icons: the description every icon-bearing object carries (MapIcon with its MapIconParam),
// the item that shows one icon on one map (MapIconItem), and MapManager, the registry through
// which creatures hide and show their icons on every live map. The maps themselves come with
// the map screens; until a map registers, hiding and showing only mark the icon's state.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/scene/Component.h"
#include "game/data/GameEnums.h"
#include "game/data/SingletonBase.h"
#include "game/data/tables/EnemyAnimalMapIconData.h"

#include <string>

namespace game {

class MapIcon : public engine::Component {
  public:
    DINO_TYPE_NAME(MapIcon)

    void Init(const MapIconParam& iconParam) { mapIconParam = iconParam; }
    MapIconParam mapIconParam;
};

/// One icon shown on one map; shown and hidden through its object.
class MapIconItem : public engine::Component {
  public:
    DINO_TYPE_NAME(MapIconItem)

    MapIcon* mapIconObj = nullptr;
    void Show();
    void Hide();
    bool IsShown() const;
};

class MapManager : public MonoSingletonBase<MapManager> {
  public:
    DINO_TYPE_NAME(MapManager)

    void Init() override {}
    /// A creature died or vanished: its icon is marked dead and its map items are hidden.
    void RecyleMapIcon(MapIcon* mapIcon);
    /// A creature respawned: its icon is normal again and its map items are shown.
    void ShowMapIcon(MapIcon* mapIcon);
};

}  // namespace game
