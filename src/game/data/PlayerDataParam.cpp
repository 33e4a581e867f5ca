#include "game/data/PlayerDataParam.h"

#include "game/data/IJsonData.h"
#include "game/data/tables/MissionData.h"

namespace game {
namespace {

template <typename E>
std::int32_t Number(E value) {
    return static_cast<std::int32_t>(value);
}

nlohmann::ordered_json List(const std::optional<std::vector<std::int32_t>>& list) {
    return list ? nlohmann::ordered_json(*list) : nlohmann::ordered_json(nullptr);
}

template <typename R>
nlohmann::ordered_json Record(const std::optional<R>& record) {
    return record ? record->ToJson() : nlohmann::ordered_json(nullptr);
}

}  // namespace

void PlayerInfoParam::Read(JsonFieldReader& r) {
    r.Read("coin", coin);
    r.Read("jewel", jewel);
    r.Read("hpRecoverProp", hpRecoverProp);
    r.Read("lastQuitPos", lastQuitPos);
    r.Read("lastDeadPos", lastDeadPos);
    r.Read("lastGetGiftDateTime", lastGetGiftDateTime);
    r.Read("lastLoginDateTime", lastLoginDateTime);
    r.Read("dailyGiftTimes", dailyGiftTimes);
    r.Read("languageType", languageType);
}

nlohmann::ordered_json PlayerInfoParam::ToJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["coin"] = coin;
    j["jewel"] = jewel;
    j["hpRecoverProp"] = hpRecoverProp;
    j["lastQuitPos"] = lastQuitPos;
    j["lastDeadPos"] = lastDeadPos;
    j["lastGetGiftDateTime"] = JsonText(lastGetGiftDateTime);
    j["lastLoginDateTime"] = JsonText(lastLoginDateTime);
    j["dailyGiftTimes"] = dailyGiftTimes;
    j["languageType"] = JsonText(languageType);
    return j;
}

MissionItemData::MissionItemData(int missionId) {
    if (missionId == 0) return;
    MissionData& table = MissionData::Instance();
    curMissionID = missionId;
    missionType = table.GetMissionType(missionId);
    targetAnimalIdList = table.GetTargetAnimalID(missionId);
    // At most two counted targets: a third target count gets no progress entry.
    curMissionAccomplishCountList = std::vector<std::int32_t>{0};
    if (table.GetTargetCount(missionId).size() > 1) curMissionAccomplishCountList->push_back(0);
}

void MissionItemData::Read(JsonFieldReader& r) {
    r.Read("curMissionID", curMissionID);
    r.Read("missionType", missionType);
    r.Read("targetAnimalIdList", targetAnimalIdList);
    r.Read("curMissionAccomplishCountList", curMissionAccomplishCountList);
    r.Read("finishState", finishState);
}

nlohmann::ordered_json MissionItemData::ToJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["curMissionID"] = curMissionID;
    j["missionType"] = Number(missionType);
    j["targetAnimalIdList"] = List(targetAnimalIdList);
    j["curMissionAccomplishCountList"] = List(curMissionAccomplishCountList);
    j["finishState"] = Number(finishState);
    return j;
}

void MissionInfoParam::Read(JsonFieldReader& r) {
    r.ReadRecord("missionData", missionData);
}

nlohmann::ordered_json MissionInfoParam::ToJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["missionData"] = Record(missionData);
    return j;
}

void SelfDinosaurInfoParam::Read(JsonFieldReader& r) {
    r.Read("level", level);
    r.Read("curHpProperty", curHpProperty);
    r.Read("curAtkProperty", curAtkProperty);
    r.Read("curEnergyProperty", curEnergyProperty);
    r.Read("curHp", curHp);
    r.Read("curEnergy", curEnergy);
    r.Read("curThirsty", curThirsty);
    r.Read("curHunger", curHunger);
    r.Read("curExp", curExp);
    r.Read("otherPropertyPoint", otherPropertyPoint);
}

nlohmann::ordered_json SelfDinosaurInfoParam::ToJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["level"] = level;
    j["curHpProperty"] = curHpProperty;
    j["curAtkProperty"] = curAtkProperty;
    j["curEnergyProperty"] = curEnergyProperty;
    j["curHp"] = curHp;
    j["curEnergy"] = curEnergy;
    j["curThirsty"] = curThirsty;
    j["curHunger"] = curHunger;
    j["curExp"] = curExp;
    j["otherPropertyPoint"] = otherPropertyPoint;
    return j;
}

void SelfDinosaurSkinParam::Read(JsonFieldReader& r) {
    r.Read("skinUnlockList", skinUnlockList);
    r.Read("playerSkinId", playerSkinId);
}

nlohmann::ordered_json SelfDinosaurSkinParam::ToJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["skinUnlockList"] = skinUnlockList;
    j["playerSkinId"] = playerSkinId;
    return j;
}

void FriendDinosaurInfoParam::Read(JsonFieldReader& r) {
    r.Read("animalId", animalId);
    r.Read("level", level);
    r.Read("curExp", curExp);
    r.Read("skinId", skinId);
}

nlohmann::ordered_json FriendDinosaurInfoParam::ToJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["animalId"] = animalId;
    j["level"] = level;
    j["curExp"] = curExp;
    j["skinId"] = skinId;
    return j;
}

void FriendDinosaurInfo::Read(JsonFieldReader& r) {
    r.ReadRecordArray("friends", friends);
}

nlohmann::ordered_json FriendDinosaurInfo::ToJson() const {
    nlohmann::ordered_json slots = nlohmann::ordered_json::array();
    for (const auto& slot : friends)
        slots.push_back(Record(slot));
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["friends"] = std::move(slots);
    return j;
}

void GuideDataParam::Read(JsonFieldReader& r) {
    r.Read("guideId", guideId);
    r.Read("firstEnterGame", firstEnterGame);
    r.Read("firstUpgrade", firstUpgrade);
}

nlohmann::ordered_json GuideDataParam::ToJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["guideId"] = guideId;
    j["firstEnterGame"] = firstEnterGame;
    j["firstUpgrade"] = firstUpgrade;
    return j;
}

void EnvironmentParam::Read(JsonFieldReader& r) {
    r.Read("countTime", countTime);
    r.Read("state", state);
}

nlohmann::ordered_json EnvironmentParam::ToJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["countTime"] = JsonFloat(countTime);
    j["state"] = Number(state);
    return j;
}

void GiftDataParam::Read(JsonFieldReader& r) {
    r.Read("recoverGiftBuyState", recoverGiftBuyState);
    r.Read("propertyGiftBuyState", propertyGiftBuyState);
    r.Read("coinGiftBuyState", coinGiftBuyState);
}

nlohmann::ordered_json GiftDataParam::ToJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["recoverGiftBuyState"] = recoverGiftBuyState;
    j["propertyGiftBuyState"] = propertyGiftBuyState;
    j["coinGiftBuyState"] = coinGiftBuyState;
    return j;
}

void PlayerDataParam::Read(JsonFieldReader& r) {
    r.ReadRecord("playerInfo", playerInfo);
    r.ReadRecord("missionInfo", missionInfo);
    r.ReadRecord("selfDinosaurInfo", selfDinosaurInfo);
    r.ReadRecord("selfSkinInfo", selfSkinInfo);
    r.ReadRecord("friendInfo", friendInfo);
    r.ReadRecord("guideInfo", guideInfo);
    r.ReadRecord("environmentInfo", environmentInfo);
    r.ReadRecord("giftInfo", giftInfo);
}

nlohmann::ordered_json PlayerDataParam::ToJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["playerInfo"] = playerInfo.ToJson();
    j["missionInfo"] = missionInfo.ToJson();
    j["selfDinosaurInfo"] = selfDinosaurInfo.ToJson();
    j["selfSkinInfo"] = selfSkinInfo.ToJson();
    j["friendInfo"] = friendInfo.ToJson();
    j["guideInfo"] = guideInfo.ToJson();
    j["environmentInfo"] = environmentInfo.ToJson();
    j["giftInfo"] = giftInfo.ToJson();
    return j;
}

}  // namespace game
