/*
 * Adds reported kills and eaten prey to running totals, then passes every report on to subscribers
 * unchanged.
 */
#include "game/progression/MissionCheckManager.h"

namespace game {

void MissionCheckManager::MissionCheck(MissionType missionType, int animalId, int num) {
    if (missionType == MissionType::Kill) killReports += num;
    if (missionType == MissionType::Eat) eatReports += num;
    MissionReported.Invoke(missionType, animalId, num);
}

}  // namespace game
