// The records of the player save record, rooted at PlayerDataParam. Fields are named after their
// JSON keys and declared in the order they are written; a record reads itself with defaults
// (Read) and writes itself (ToJson, enumerations as their numbers).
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

    void Read(JsonFieldReader& reader);
    nlohmann::ordered_json ToJson() const;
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

    void Read(JsonFieldReader& reader);
    nlohmann::ordered_json ToJson() const;
};

struct MissionInfoParam {
    /// Null until first used (then mission 1).
    std::optional<MissionItemData> missionData;

    void Read(JsonFieldReader& reader);
    nlohmann::ordered_json ToJson() const;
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

    void Read(JsonFieldReader& reader);
    nlohmann::ordered_json ToJson() const;
};

struct SelfDinosaurSkinParam {
    std::vector<std::int32_t> skinUnlockList{1};
    std::int32_t playerSkinId = 1;

    void Read(JsonFieldReader& reader);
    nlohmann::ordered_json ToJson() const;
};

/// One companion.
struct FriendDinosaurInfoParam {
    /// Creature id in the enemy animal table; -1 none.
    std::int32_t animalId = -1;
    std::int32_t level = 1;
    std::int32_t curExp = 0;
    std::int32_t skinId = 0;

    void Read(JsonFieldReader& reader);
    nlohmann::ordered_json ToJson() const;
    bool operator==(const FriendDinosaurInfoParam&) const = default;
};

struct FriendDinosaurInfo {
    /// The three companion slots; an empty optional is an empty slot.
    std::array<std::optional<FriendDinosaurInfoParam>, 3> friends{};

    void Read(JsonFieldReader& reader);
    nlohmann::ordered_json ToJson() const;
};

struct GuideDataParam {
    std::int32_t guideId = 0;
    bool firstEnterGame = false;
    bool firstUpgrade = false;

    void Read(JsonFieldReader& reader);
    nlohmann::ordered_json ToJson() const;
};

struct EnvironmentParam {
    /// Seconds elapsed in the current phase.
    float countTime = 0.0f;
    EnvironmentState state = EnvironmentState::Day;

    void Read(JsonFieldReader& reader);
    nlohmann::ordered_json ToJson() const;
};

struct GiftDataParam {
    bool recoverGiftBuyState = false;
    bool propertyGiftBuyState = false;
    bool coinGiftBuyState = false;

    void Read(JsonFieldReader& reader);
    nlohmann::ordered_json ToJson() const;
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

    void Read(JsonFieldReader& reader);
    nlohmann::ordered_json ToJson() const;
};

}  // namespace game
