/*
 * Loads the player record when the object is built, repairs what it can, and gives the rest of the
 * game access to the copy in memory. Load takes the text from InitData and hands it to Parse,
 * which fills a separate record and replaces playerData only on success; when that fails, the
 * built-in default and then the construction defaults take over. The setters change memory only,
 * and the announcing ones store first and notify after. Nothing they change reaches the file until
 * SaveData writes the whole record.
 */
#include "game/data/PlayerData.h"

#include "engine/core/Format.h"
#include "engine/core/JsonDocument.h"
#include "engine/core/Log.h"
#include "engine/platform/FileSystem.h"
#include "game/data/DataManager.h"
#include "game/data/Util.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace game {
namespace {

constexpr std::string_view kOwner = "PlayerData";

// The bound matches the three slots of FriendDinosaurInfo::friends, so both must change together.
// The slot methods test it before they cast the index to an unsigned type.
bool IsFriendIndex(int index) {
    return index >= 0 && index < 3;
}

}  // namespace

PlayerData::PlayerData() {
    Load();
}

void PlayerData::Load() {
    const std::string fileName(kFileName);
    std::optional<std::string> text =
        InitData(fileName, /*isCreateAnotherData=*/true, /*isEncryptData=*/false);
    std::string why;
    // Only a copy in the writable directory is worth repairing or moving aside; text from the
    // built-in default goes straight to the second half.
    if (loadedFromCopy) {
        int resets = 0;
        if (text && Parse(*text, &why, &resets)) {
            // The repaired record lives only in memory so far. The copy is kept now because the
            // next save overwrites the original values.
            if (resets > 0) KeepCopyOfResetValues(kOwner, resets);
            return;
        }
        // Parse never ran in this case, so the reason has to be filled in here.
        if (!text) why = "it cannot be read or decrypted";
        const std::filesystem::path file = FileTool::RootPath() + fileName;
        auto aside = engine::MoveAside(file);
        if (!aside) {
            // Never overwrite a save that could not be kept aside.
            engine::Log::ErrorF(
                "DOC: [{}] {}: {}, and it cannot be renamed aside; playing on the defaults "
                "without touching it",
                kOwner, file.string(), why);
            playerData = PlayerDataParam{};
            return;
        }
        engine::Log::WarningF("DOC: [{}] {} does not parse ({}); kept it as {} and started from the defaults",
                              kOwner, file.string(), why, aside->filename().string());
        // The bad file is out of the way, so this second call can start from the built-in default
        // as on a first run.
        text = InitData(fileName, true, false);
    }
    if (text && !text->empty()) {
        if (Parse(*text, &why)) return;
        engine::Log::ErrorF(
            "DOC: [{}{}] the built-in default does not parse ({}); using the construction defaults", path,
            kFileName, why);
        playerData = PlayerDataParam{};
        // The broken default was just copied: replace it by something the next launch can read.
        SaveData();
        return;
    }
    engine::Log::WarningF("DOC: [{}{}] no built-in default; using the construction defaults", path,
                          kFileName);
    // Unlike the branch above, nothing is written here; the defaults stay in memory until the next
    // save.
    playerData = PlayerDataParam{};
}

namespace {

/// Brings one value into lo..hi; a warning names the key when it moves.
int ClampField(std::string_view key, std::int32_t& value, std::int32_t lo, std::int32_t hi) {
    // For example, level 0 with the range 1..kMaxLevel becomes 1 and counts as one move; a value
    // already in range returns 0 without a log line.
    const std::int32_t clamped = std::clamp(value, lo, hi);
    if (clamped == value) return 0;
    engine::Log::WarningF("DOC: [{}] key \"{}\" holds {}, outside {}..{}; using {}", kOwner, key, value, lo,
                          hi, clamped);
    value = clamped;
    return 1;
}

/// A count too large for 32 bits would be refused as of the wrong type, losing it: it is
/// brought down to the largest 32-bit value instead.
int SaturateCount(nlohmann::json& json, std::string_view object, std::string_view key) {
    auto outer = json.find(std::string(object));
    // A missing or wrongly typed object or key is left alone here, since the field reader deals
    // with it afterwards.
    if (outer == json.end() || !outer->is_object()) return 0;
    auto it = outer->find(std::string(key));
    if (it == outer->end() || !it->is_number()) return 0;
    // A double holds INT32_MAX exactly, so the comparison is sound at the limit: 2147483647 stays,
    // while 3000000000 is replaced by 2147483647.
    const double value = it->get<double>();
    if (value <= static_cast<double>(INT32_MAX)) return 0;
    engine::Log::WarningF("DOC: [{}] key \"{}.{}\" holds {}, past 32 bits; using {}", kOwner, object, key,
                          engine::JsonPreview(*it), INT32_MAX);
    *it = INT32_MAX;
    return 1;
}

}  // namespace

int PlayerData::ClampRanges(PlayerDataParam& record) {
    const std::int32_t maxLevel = DataManager::kMaxLevel;
    int moved = 0;
    moved += ClampField("playerInfo.coin", record.playerInfo.coin, 0, INT32_MAX);
    moved += ClampField("playerInfo.jewel", record.playerInfo.jewel, 0, INT32_MAX);
    SelfDinosaurInfoParam& self = record.selfDinosaurInfo;
    moved += ClampField("selfDinosaurInfo.level", self.level, 1, maxLevel);
    moved += ClampField("selfDinosaurInfo.curExp", self.curExp, 0, INT32_MAX);
    for (std::size_t i = 0; i < record.friendInfo.friends.size(); ++i) {
        auto& slot = record.friendInfo.friends[i];
        // Empty slots have nothing to clamp, but i still counts them, so the key in a warning
        // names the real slot.
        if (!slot) continue;
        moved += ClampField(fmt::format("friendInfo.friends[{}].level", i), slot->level, 1, maxLevel);
        moved += ClampField(fmt::format("friendInfo.friends[{}].curExp", i), slot->curExp, 0, INT32_MAX);
    }
    return moved;
}

// The order matters: oversized counts are cut in the raw JSON, then the fields are read, then
// ranges are applied to the typed values. Each early return leaves playerData as it was and puts
// the reason in why.
bool PlayerData::Parse(const std::string& text, std::string* why, int* resets) {
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        *why = "the file is empty";
        return false;
    }
    engine::JsonFailure failure;
    std::optional<nlohmann::json> parsed = engine::ParseJson(text, &failure, engine::kSaveJsonLimits);
    if (!parsed) {
        *why = failure.Text();
        return false;
    }
    nlohmann::json& json = *parsed;
    if (!json.is_object()) {
        *why = "the document is not a JSON object";
        return false;
    }
    // Must run before the reader, which would reject such a number as a wrong type and fall back
    // to the default.
    int moved = SaturateCount(json, "playerInfo", "coin") + SaturateCount(json, "playerInfo", "jewel");
    PlayerDataParam fresh;
    JsonFieldReader reader(kOwner, json);
    fresh.Read(reader);
    reader.WarnUnknownKeys();
    moved += ClampRanges(fresh);
    // With coin 3000000000 and level 0, and no wrong types, this gives 2: one for the cut coin
    // count and one for the level raised to 1.
    if (resets != nullptr) *resets = moved + reader.WrongTypes();
    playerData = std::move(fresh);
    return true;
}

std::string PlayerData::ToJsonText() const {
    // An indent of -1 gives one compact line, and false leaves non-ASCII characters unescaped. The
    // replace handler swaps invalid UTF-8 for U+FFFD; the default handler would throw and stop the
    // save.
    return playerData.ToJson().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool PlayerData::SaveData() {
    // Calls the inherited overload that takes text. The using declaration in the class keeps it
    // visible, as this overload would otherwise hide it.
    return SaveData(ToJsonText());
}

void PlayerData::SetCoin(int value) {
    // Stored before the event runs, so a subscriber that reads Coin() sees the same value it was
    // passed. The other notifying setters follow this order.
    playerData.playerInfo.coin = value;
    NotifySubscribers(CoinChangeEvent, kOwner, "CoinChangeEvent", value);
}

void PlayerData::SetJewel(int value) {
    playerData.playerInfo.jewel = value;
    NotifySubscribers(JewelChangeEvent, kOwner, "JewelChangeEvent", value);
}

void PlayerData::SetHpRecoverCount(int value) {
    playerData.playerInfo.hpRecoverProp = value;
    NotifySubscribers(HpRecoverCountChangeEvent, kOwner, "HpRecoverCountChangeEvent", value);
}

int PlayerData::CurMissionId() {
    return GetMissionItemData().curMissionID;
}

MissionItemData& PlayerData::GetMissionItemData() {
    auto& mission = playerData.missionInfo.missionData;
    if (!mission) {
        engine::Log::Info("初始化任务");
        mission = MissionItemData(1);
    }
    return *mission;
}

void PlayerData::SetMissionItemData(int missionID) {
    // The new record comes from the mission table with its progress back at zero, even when
    // missionID is already the current mission.
    playerData.missionInfo.missionData = MissionItemData(missionID);
}

bool PlayerData::IsMissionAnimal(int animalID) {
    const auto& targets = GetMissionItemData().targetAnimalIdList;
    // A mission without a target list counts no creature at all, unlike a list holding 0, which
    // counts every one.
    if (!targets) return false;
    if (std::find(targets->begin(), targets->end(), 0) != targets->end()) return true;
    return std::find(targets->begin(), targets->end(), animalID) != targets->end();
}

void PlayerData::SetPlayerExp(int value) {
    playerData.selfDinosaurInfo.curExp = value;
    NotifySubscribers(ExpChangeEvent, kOwner, "ExpChangeEvent", value);
}

void PlayerData::SetPlayerLevel(int value) {
    playerData.selfDinosaurInfo.level = value;
    NotifySubscribers(LevelChangeEvent, kOwner, "LevelChangeEvent", value);
}

// Level 5 with 2 granted points and 1, 2 and 1 spent gives 5 + 2 - 1 - 2 - 1 - 1 = 2. Level 1 with
// one point spent gives -1, which is returned as 0.
int PlayerData::surplusPropertyPoint() const {
    const SelfDinosaurInfoParam& self = playerData.selfDinosaurInfo;
    // 64-bit: a tampered save with huge numbers must not overflow.
    const std::int64_t points = std::int64_t{self.level} + self.otherPropertyPoint - self.curHpProperty -
                                self.curAtkProperty - self.curEnergyProperty - 1;
    return static_cast<int>(std::clamp<std::int64_t>(points, 0, INT32_MAX));
}

glm::vec3 PlayerData::ReadPosition(std::string_view key, const std::string& text) const {
    glm::vec3 position{0.0f};
    // Empty text means no position and gives the origin without a warning.
    if (text.empty() || Util::TryParseVector3(text, &position)) return position;
    engine::Log::WarningF("DOC: [{}] key \"playerInfo.{}\" holds \"{}\", not a position; using (0, 0, 0)",
                          kOwner, key, text);
    // Returns a fresh origin, so the result does not depend on what a failed parse left in
    // position.
    return glm::vec3{0.0f};
}

void PlayerData::KeepPositionsOn(const std::function<bool(float x, float z)>& onIsland,
                                 const glm::vec3& restart) {
    // The default text "(0,0,0)" marks a position that was never set. It is taken from a default
    // record so that it follows the field's initialiser.
    const std::string none = PlayerInfoParam{}.lastQuitPos;
    auto keep = [&](std::string_view key, std::string& text, const std::string& replacement) {
        // Unset positions are skipped, so a new player's quit position is not replaced by restart
        // and logs nothing.
        if (text.empty() || text == none) return;
        glm::vec3 p{0.0f};
        // The finite checks come before onIsland, so the callback is never asked about NaN or
        // infinity.
        if (Util::TryParseVector3(text, &p) && std::isfinite(p.x) && std::isfinite(p.y) &&
            std::isfinite(p.z) && onIsland(p.x, p.z))
            return;
        // Only the first 40 characters are logged, which keeps a damaged, very long text from
        // filling the log.
        engine::Log::WarningF(
            "DOC: [{}] key \"playerInfo.{}\" holds \"{}\", not a point of the island; using {}", kOwner, key,
            text.substr(0, 40), replacement);
        text = replacement;
    };
    // The two fallbacks differ: a bad quit position moves to restart, while a bad death position
    // goes back to unset.
    keep("lastQuitPos", playerData.playerInfo.lastQuitPos, engine::FormatPosition(restart));
    keep("lastDeadPos", playerData.playerInfo.lastDeadPos, none);
}

glm::vec3 PlayerData::lastQuitPos() const {
    return ReadPosition("lastQuitPos", playerData.playerInfo.lastQuitPos);
}

void PlayerData::SetLastQuitPos(const glm::vec3& position) {
    playerData.playerInfo.lastQuitPos = engine::FormatPosition(position);
}

glm::vec3 PlayerData::lastDeadPos() const {
    return ReadPosition("lastDeadPos", playerData.playerInfo.lastDeadPos);
}

void PlayerData::SetLastDeadPos(const glm::vec3& position) {
    playerData.playerInfo.lastDeadPos = engine::FormatPosition(position);
}

bool PlayerData::GetSkinUnlockState(int skinID) const {
    const auto& owned = playerData.selfSkinInfo.skinUnlockList;
    return std::find(owned.begin(), owned.end(), skinID) != owned.end();
}

void PlayerData::UnlockSkin(int skinID) {
    playerData.selfSkinInfo.skinUnlockList.push_back(skinID);
}

void PlayerData::SetPlayerSkinId(int value) {
    playerData.selfSkinInfo.playerSkinId = value;
    NotifySubscribers(PlayerSkinIdChange, kOwner, "PlayerSkinIdChange", value);
}

void PlayerData::SetFriendSkinId(int friendIndex, int skinId) {
    if (!IsFriendIndex(friendIndex)) {
        engine::Log::Error("Wrong Friend Index!");
        return;
    }
    auto& slot = GetFriends()[static_cast<std::size_t>(friendIndex)];
    // An empty slot has no record to hold a skin, so nothing is stored and no event runs.
    if (!slot) {
        engine::Log::Error("No Friend!");
        return;
    }
    slot->skinId = skinId;
    NotifySubscribers(FriendSkinIdChange, kOwner, "FriendSkinIdChange", friendIndex, skinId);
}

void PlayerData::AddFriend(int friendIndex, const FriendDinosaurInfoParam& info) {
    if (!IsFriendIndex(friendIndex)) {
        engine::Log::Error("Wrong Friend Index!");
        return;
    }
    GetFriends()[static_cast<std::size_t>(friendIndex)] = info;
}

void PlayerData::RemoveFriend(int friendIndex) {
    if (!IsFriendIndex(friendIndex)) {
        engine::Log::Error("Wrong Friend Index!");
        return;
    }
    // Empties the slot in place without moving the others: after removing slot 0, companions in
    // slots 1 and 2 keep their indexes.
    GetFriends()[static_cast<std::size_t>(friendIndex)].reset();
}

}  // namespace game
