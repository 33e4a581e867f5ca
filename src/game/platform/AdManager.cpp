#include "game/platform/AdManager.h"

namespace game {

void AdManager::Init() {}

bool AdManager::IsEanble(AdType adType) {
    (void)adType;
    return false;
}

void AdManager::PlayerAD(AdType adType, std::function<void(bool)> callback) {
    (void)adType;
    // No host shows adverts yet: the answer is "not watched", now.
    if (callback) callback(false);
}

}  // namespace game
