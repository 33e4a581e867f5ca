// The records of the player save record, rooted at PlayerDataParam. Fields are named after their
// JSON keys and declared in the order they are written; each record lists them once in Fields,
// which JsonFieldReader walks to read (with defaults) and JsonFieldWriter to write.
#pragma once

#include "game/data/GameEnums.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {

class JsonFieldReader;

struct PlayerInfoParam {
    std::int32_t coin = 0;
    std::int32_t jewel = 0;
    /// Healing items (blood bottles) held.
    std::int32_t hpRecoverProp = 1;
    /// Position texts: "(0,0,0)" or as engine::FormatPosition writes them.
    std::string lastQuitPos = "(0,0,0)";
    std::string lastDeadPos = "(0,0,0)";
    /// Local date texts as FormatDateTime writes them; null until first set.
    std::optional<std::string> lastGetGiftDateTime;
    std::optional<std::string> lastLoginDateTime;
    std::int32_t dailyGiftTimes = 0;
    /// "CN" or "EN"; null until chosen.
    std::optional<std::string> languageType;

    template <typename Self, typename V>
    static void Fields(Self& self, V& v) {
        v.Field("coin", self.coin);
        v.Field("jewel", self.jewel);
        v.Field("hpRecoverProp", self.hpRecoverProp);
        v.Field("lastQuitPos", self.lastQuitPos);
        v.Field("lastDeadPos", self.lastDeadPos);
        v.Field("lastGetGiftDateTime", self.lastGetGiftDateTime);
        v.Field("lastLoginDateTime", self.lastLoginDateTime);
        v.Field("dailyGiftTimes", self.dailyGiftTimes);
        v.Field("languageType", self.languageType);
    }
};

/// Progress of the current mission.
struct MissionItemData {
    std::int32_t curMissionID = 0;
    MissionType missionType = MissionType::Kill;
    /// Target creature ids; 0 means any creature.
    std::optional<std::vector<std::int32_t>> targetAnimalIdList;
    /// Progress per target, in the order of the targets (at most two).
    std::optional<std::vector<std::int32_t>> curMissionAccomplishCountList;
    MissionFinishState finishState = MissionFinishState::UnFinish;

    MissionItemData() = default;
    /// The record of a mission from the mission table; 0 gives the all-default record.
    explicit MissionItemData(int missionId);

    template <typename Self, typename V>
    static void Fields(Self& self, V& v) {
        v.Field("curMissionID", self.curMissionID);
        v.Field("missionType", self.missionType);
        v.Field("targetAnimalIdList", self.targetAnimalIdList);
        v.Field("curMissionAccomplishCountList", self.curMissionAccomplishCountList);
        v.Field("finishState", self.finishState);
    }
};

struct MissionInfoParam {
    /// Null until first used (then mission 1).
    std::optional<MissionItemData> missionData;

    template <typename Self, typename V>
    static void Fields(Self& self, V& v) {
        v.Field("missionData", self.missionData);
    }
};

struct SelfDinosaurInfoParam {
    std::int32_t level = 1;
    /// Property points spent on health, attack and energy.
    std::int32_t curHpProperty = 0;
    std::int32_t curAtkProperty = 0;
    std::int32_t curEnergyProperty = 0;
    /// Stored but not used: vitals start afresh each run.
    std::int32_t curHp = 0;
    std::int32_t curEnergy = 0;
    std::int32_t curThirsty = 0;
    std::int32_t curHunger = 0;
    /// Experience within the current level.
    std::int32_t curExp = 0;
    /// Property points granted beyond those of levels.
    std::int32_t otherPropertyPoint = 0;

    template <typename Self, typename V>
    static void Fields(Self& self, V& v) {
        v.Field("level", self.level);
        v.Field("curHpProperty", self.curHpProperty);
        v.Field("curAtkProperty", self.curAtkProperty);
        v.Field("curEnergyProperty", self.curEnergyProperty);
        v.Field("curHp", self.curHp);
        v.Field("curEnergy", self.curEnergy);
        v.Field("curThirsty", self.curThirsty);
        v.Field("curHunger", self.curHunger);
        v.Field("curExp", self.curExp);
        v.Field("otherPropertyPoint", self.otherPropertyPoint);
    }
};

struct SelfDinosaurSkinParam {
    std::vector<std::int32_t> skinUnlockList{1};
    std::int32_t playerSkinId = 1;

    template <typename Self, typename V>
    static void Fields(Self& self, V& v) {
        v.Field("skinUnlockList", self.skinUnlockList);
        v.Field("playerSkinId", self.playerSkinId);
    }
};

/// One companion.
struct FriendDinosaurInfoParam {
    /// Creature id in the enemy animal table; -1 none.
    std::int32_t animalId = -1;
    std::int32_t level = 1;
    std::int32_t curExp = 0;
    std::int32_t skinId = 0;

    template <typename Self, typename V>
    static void Fields(Self& self, V& v) {
        v.Field("animalId", self.animalId);
        v.Field("level", self.level);
        v.Field("curExp", self.curExp);
        v.Field("skinId", self.skinId);
    }
    bool operator==(const FriendDinosaurInfoParam&) const = default;
};

struct FriendDinosaurInfo {
    /// The three companion slots; an empty optional is an empty slot.
    std::array<std::optional<FriendDinosaurInfoParam>, 3> friends{};

    template <typename Self, typename V>
    static void Fields(Self& self, V& v) {
        v.Field("friends", self.friends);
    }
};

struct GuideDataParam {
    std::int32_t guideId = 0;
    bool firstEnterGame = false;
    bool firstUpgrade = false;

    template <typename Self, typename V>
    static void Fields(Self& self, V& v) {
        v.Field("guideId", self.guideId);
        v.Field("firstEnterGame", self.firstEnterGame);
        v.Field("firstUpgrade", self.firstUpgrade);
    }
};

struct EnvironmentParam {
    /// Seconds elapsed in the current phase.
    float countTime = 0.0f;
    EnvironmentState state = EnvironmentState::Day;

    template <typename Self, typename V>
    static void Fields(Self& self, V& v) {
        v.Field("countTime", self.countTime);
        v.Field("state", self.state);
    }
};

struct GiftDataParam {
    bool recoverGiftBuyState = false;
    bool propertyGiftBuyState = false;
    bool coinGiftBuyState = false;

    template <typename Self, typename V>
    static void Fields(Self& self, V& v) {
        v.Field("recoverGiftBuyState", self.recoverGiftBuyState);
        v.Field("propertyGiftBuyState", self.propertyGiftBuyState);
        v.Field("coinGiftBuyState", self.coinGiftBuyState);
    }
};

struct PlayerDataParam {
    PlayerInfoParam playerInfo;
    MissionInfoParam missionInfo;
    SelfDinosaurInfoParam selfDinosaurInfo;
    SelfDinosaurSkinParam selfSkinInfo;
    FriendDinosaurInfo friendInfo;
    GuideDataParam guideInfo;
    EnvironmentParam environmentInfo;
    GiftDataParam giftInfo;

    template <typename Self, typename V>
    static void Fields(Self& self, V& v) {
        v.Field("playerInfo", self.playerInfo);
        v.Field("missionInfo", self.missionInfo);
        v.Field("selfDinosaurInfo", self.selfDinosaurInfo);
        v.Field("selfSkinInfo", self.selfSkinInfo);
        v.Field("friendInfo", self.friendInfo);
        v.Field("guideInfo", self.guideInfo);
        v.Field("environmentInfo", self.environmentInfo);
        v.Field("giftInfo", self.giftInfo);
    }

    /// Reads the document's fields; the caller warns about unknown root keys.
    void Read(JsonFieldReader& reader);
    nlohmann::ordered_json ToJson() const;
};

}  // namespace game
