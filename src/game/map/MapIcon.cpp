/*
 * Shows and hides the map items of a creature's icon and keeps the icon's state in line. Items are
 * only switched active or inactive, so a hidden one can be shown again.
 */
#include "game/map/MapIcon.h"

#include "engine/scene/GameObject.h"
#include "game/player/Animal.h"

namespace game {
namespace {

// The items a map made for the icon's animal: what a map hides and shows for it.
template <typename F>
void ForEachItem(MapIcon& mapIcon, F&& apply) {
    // The animal may be unset and either item may be missing; whatever is absent is skipped.
    Animal* animal = mapIcon.mapIconParam.animal;
    if (animal == nullptr) return;
    if (animal->miniMapIconItem != nullptr) apply(*animal->miniMapIconItem);
    if (animal->bigMapIconItem != nullptr) apply(*animal->bigMapIconItem);
}

}  // namespace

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
    if (mapIcon == nullptr) return;
    // The state changes even when there is no item to hide.
    mapIcon->mapIconParam.state = MapIconState::Dead;
    ForEachItem(*mapIcon, [](MapIconItem& item) { item.Hide(); });
}

void MapManager::ShowMapIcon(MapIcon* mapIcon) {
    if (mapIcon == nullptr) return;
    mapIcon->mapIconParam.state = MapIconState::Normal;
    ForEachItem(*mapIcon, [](MapIconItem& item) { item.Show(); });
}

}  // namespace game
