/*
 * Passes advert questions and requests on to the TamoSdkUtil bridge, using the placement's enum
 * name as the key for host calls and callbacks.
 */
#include "game/platform/AdManager.h"

#include "game/platform/TamoSdkUtil.h"

#include <string>

namespace game {

void AdManager::Init() {}

bool AdManager::IsEanble(AdType adType) {
    return TamoSdkUtil::GetInstance().IsEnabledAd(std::string(EnumName(adType)));
}

void AdManager::PlayerAD(AdType adType, std::function<void(bool)> callback) {
    TamoSdkUtil::GetInstance().CreateAd(std::string(EnumName(adType)), std::move(callback));
}

}  // namespace game
