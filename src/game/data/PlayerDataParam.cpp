/*
 * Builds a mission's starting record from the mission table, and sends the whole save record
 * through Fields in both directions.
 */
#include "game/data/PlayerDataParam.h"

#include "game/data/IJsonData.h"
#include "game/data/tables/MissionData.h"

namespace game {

MissionItemData::MissionItemData(int missionId) {
    if (missionId == 0) return;
    MissionData& table = MissionData::Instance();
    curMissionID = missionId;
    missionType = table.GetMissionType(missionId);
    targetAnimalIdList = table.GetTargetAnimalID(missionId);
    // At most two counted targets: a third target count gets no progress entry.
    curMissionAccomplishCountList = std::vector<std::int32_t>{0};
    // Target counts {5} start with progress {0}; {5, 3} and {5, 3, 2} both start with {0, 0}.
    if (table.GetTargetCount(missionId).size() > 1) curMissionAccomplishCountList->push_back(0);
}

void PlayerDataParam::Read(JsonFieldReader& reader) {
    Fields(*this, reader);
}

nlohmann::ordered_json PlayerDataParam::ToJson() const {
    return JsonFieldWriter::Write(*this);
}

}  // namespace game
