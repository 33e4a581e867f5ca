// PlayerData: the player save record — everything the game remembers between launches. Loaded
// on first access from the copy in the writable directory ("PlayerData"; the built-in default is
// copied there on first run), held in memory, written back whole by SaveData() at the save
// points. Typed accessors over the most used fields announce changes through events, called in
// order after the value is stored; a subscriber that throws is logged and the value stays.
//
// Values out of their ranges are brought back with a warning; when values were reset for their
// type or brought into range, a copy of the file as it was is kept first ("<name>.broken-…").
// A copy that does not parse is renamed aside with a time stamp (never deleted) and the game
// starts from the built-in default, or from the construction defaults when that is missing too.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/TypeName.h"
#include "game/data/IJsonData.h"
#include "game/data/PlayerDataParam.h"

#include <glm/vec3.hpp>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace game {

class PlayerData : public IJsonData<PlayerData> {
  public:
    DINO_TYPE_NAME(PlayerData)

    static constexpr std::string_view kFileName = "PlayerData";

    PlayerData();

    /// The record.
    PlayerDataParam playerData;

    engine::Event<int> CoinChangeEvent;
    engine::Event<int> JewelChangeEvent;
    engine::Event<int> ExpChangeEvent;
    engine::Event<int> LevelChangeEvent;
    engine::Event<int> HpRecoverCountChangeEvent;
    engine::Event<int> PlayerSkinIdChange;
    /// (friend slot index, skin id)
    engine::Event<int, int> FriendSkinIdChange;

    using IJsonData<PlayerData>::SaveData;
    /// Serialises the record and rewrites the copy; false when the write failed (logged).
    bool SaveData();
    /// The record as the compact JSON text SaveData writes (keys in declared order).
    std::string ToJsonText() const;

    int Coin() const { return playerData.playerInfo.coin; }
    /// Stores the value as given (no clamp), then calls CoinChangeEvent.
    void SetCoin(int value);
    int Jewel() const { return playerData.playerInfo.jewel; }
    void SetJewel(int value);
    int HpRecoverCount() const { return playerData.playerInfo.hpRecoverProp; }
    void SetHpRecoverCount(int value);
    /// Whether a daily gift is still available today.
    bool GetCanGetGiftState() const { return playerData.playerInfo.dailyGiftTimes > 0; }

    /// Id of the current mission (mission 1 is created when there is none).
    int CurMissionId();
    /// The current mission; logs "初始化任务" and creates mission 1 when there is none.
    MissionItemData& GetMissionItemData();
    /// Replaces the current mission by a fresh record of missionID.
    void SetMissionItemData(int missionID);
    /// Whether the current mission counts animalID: its targets hold 0 (any animal) or the id.
    bool IsMissionAnimal(int animalID);

    int PlayerExp() const { return playerData.selfDinosaurInfo.curExp; }
    void SetPlayerExp(int value);
    int PlayerLevel() const { return playerData.selfDinosaurInfo.level; }
    void SetPlayerLevel(int value);
    /// Property points left to spend: one per level above 1 plus granted ones, less those spent;
    /// never below 0.
    int surplusPropertyPoint() const;

    /// Player position when the app last went to the background or quit.
    glm::vec3 lastQuitPos() const;
    /// Stored as the one-decimal position text, so it keeps a precision of 0.1.
    void SetLastQuitPos(const glm::vec3& position);
    /// Player position at the last death.
    glm::vec3 lastDeadPos() const;
    void SetLastDeadPos(const glm::vec3& position);

    SelfDinosaurSkinParam& selfSkinInfo() { return playerData.selfSkinInfo; }
    void SetSelfSkinInfo(const SelfDinosaurSkinParam& info) { playerData.selfSkinInfo = info; }
    bool GetSkinUnlockState(int skinID) const;
    /// Appends the skin to the owned list (no duplicate check).
    void UnlockSkin(int skinID);
    int PlayerSkinId() const { return playerData.selfSkinInfo.playerSkinId; }
    void SetPlayerSkinId(int value);

    /// Index outside 0..2 logs "Wrong Friend Index!"; an empty slot logs "No Friend!".
    void SetFriendSkinId(int friendIndex, int skinId);
    /// The live three-slot array.
    std::array<std::optional<FriendDinosaurInfoParam>, 3>& GetFriends() {
        return playerData.friendInfo.friends;
    }
    /// Puts a companion into a slot, replacing any there; index outside 0..2 logs "Wrong Friend Index!".
    void AddFriend(int friendIndex, const FriendDinosaurInfoParam& info);
    /// Empties a slot; index outside 0..2 logs "Wrong Friend Index!".
    void RemoveFriend(int friendIndex);

    float environmentCountTime() const { return playerData.environmentInfo.countTime; }
    void SetEnvironmentCountTime(float seconds) { playerData.environmentInfo.countTime = seconds; }
    EnvironmentState environmentState() const { return playerData.environmentInfo.state; }
    void SetEnvironmentState(EnvironmentState state) { playerData.environmentInfo.state = state; }

    /// Brings the record's values into their ranges (levels 1..DataManager::kMaxLevel, experience,
    /// coins and jewels at least 0), with a warning for each value moved; the number moved.
    static int ClampRanges(PlayerDataParam& record);

    /// Puts a quit position off the island (or not a position) back at restart, and clears a
    /// death position off the island, with a warning each; onIsland answers for a ground point.
    void KeepPositionsOn(const std::function<bool(float x, float z)>& onIsland, const glm::vec3& restart);

  private:
    void Load();
    /// Fills playerData from text; false (with the reason) when it is not a JSON object.
    /// resets counts the values reset for their type or brought into range.
    bool Parse(const std::string& text, std::string* why, int* resets = nullptr);

    glm::vec3 ReadPosition(std::string_view key, const std::string& text) const;
};

}  // namespace game
