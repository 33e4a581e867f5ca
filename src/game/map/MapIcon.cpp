#include "game/map/MapIcon.h"

#include "engine/scene/GameObject.h"

namespace game {

void MapIconItem::Show() {
    Owner().SetActive(true);
}

void MapIconItem::Hide() {
    Owner().SetActive(false);
}

bool MapIconItem::IsShown() const {
    return Owner().ActiveSelf();
}

void MapManager::RecyleMapIcon(MapIcon* mapIcon) {
    if (mapIcon != nullptr) mapIcon->mapIconParam.state = MapIconState::Dead;
}

void MapManager::ShowMapIcon(MapIcon* mapIcon) {
    if (mapIcon != nullptr) mapIcon->mapIconParam.state = MapIconState::Normal;
}

}  // namespace game
