// The player save record: construction defaults, loading with defaults per key, the written
// JSON, the typed accessors with their events and error lines, missions from the table, and the
// recovery from a broken save.
#include "WorldFixture.h"
#include "engine/core/Log.h"
#include "game/data/DataManager.h"
#include "game/data/DateTimeText.h"
#include "game/data/PlayerData.h"

#include <gtest/gtest.h>

#include <glm/vec3.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using game::EnvironmentState;
using game::FriendDinosaurInfoParam;
using game::MissionFinishState;
using game::MissionType;
using game::PlayerData;
using game::PlayerDataParam;
using testing_support::FixtureDir;
using testing_support::ReadText;
using testing_support::TempDir;
using testing_support::WorldFixture;

// The tree under this root holds the mission table and the built-in default document that most
// tests here load. That default sets coin 123 and level 3, both unlike the construction defaults 0
// and 1, so a test can tell which of the two it got.
fs::path FixtureRoot() {
    return FixtureDir() / "json";
}

// Each test starts from a world over the fixture tree. The record is loaded by the first Data()
// after the world is made, not by MakeWorld itself, so a test that wants its own saved copy or
// another root must set it up before it touches Data(). After that, only Relaunch() brings a
// reload.
class PlayerDataTest : public WorldFixture {
  protected:
    void SetUp() override { MakeWorld(FixtureRoot()); }

    /// Puts a saved copy in place, as a previous launch would have left it.
    void SaveCopy(const std::string& text) {
        // Binary mode keeps the bytes exactly as given, because tests later compare this file and
        // its kept copy with the same text. The temporary stream closes at the end of the
        // statement, so the content is on disk before the next load.
        std::ofstream(DataDir() / "PlayerData", std::ios::binary) << text;
    }

    /// A world over the fixture mission table but without a built-in default document.
    void UseRootWithoutDefault() {
        // Only the mission table is copied, so missions still work while the default player
        // document is absent. The MakeWorld below replaces the world that SetUp built, so this
        // must run before the first Data().
        bare.Write("Data/CSV/MissionData.csv", ReadText(FixtureRoot() / "Data/CSV/MissionData.csv"));
        MakeWorld(bare.Path());
    }

    // Asks for the instance at every call, so a test that has relaunched sees the newly loaded
    // record and not a reference taken earlier.
    PlayerData& Data() { return PlayerData::Instance(); }

    // Lists the copies kept of saves that could not be used as they were. Searching backwards from
    // position 0 can match only at the start of the name, so this is a prefix test: "PlayerData"
    // itself is not counted, and whatever follows the dash is ignored.
    std::vector<fs::path> AsideFiles() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(DataDir())) {
            if (entry.path().filename().string().rfind("PlayerData.broken-", 0) == 0)
                found.push_back(entry.path());
        }
        return found;
    }

    // Resource root for tests that need a tree with chosen files missing or broken. It holds just
    // what the test writes into it.
    TempDir bare;
};

// Spells out the construction defaults by hand, so that a changed default shows up here. It serves
// four situations that must end alike: no document, the shipped default, a broken save without a
// default, and a broken default. EXPECT is used throughout so one run reports each field that
// differs.
void ExpectFreshRecord(const PlayerDataParam& p) {
    EXPECT_EQ(p.playerInfo.coin, 0);
    EXPECT_EQ(p.playerInfo.jewel, 0);
    // Not zero like its neighbours: a new player begins with one.
    EXPECT_EQ(p.playerInfo.hpRecoverProp, 1);
    // The form without spaces or decimals is the starting text of a position that was never saved.
    // The setters write "(x, y, z)" with one decimal instead.
    EXPECT_EQ(p.playerInfo.lastQuitPos, "(0,0,0)");
    EXPECT_EQ(p.playerInfo.lastDeadPos, "(0,0,0)");
    EXPECT_EQ(p.playerInfo.lastGetGiftDateTime, std::nullopt);
    EXPECT_EQ(p.playerInfo.lastLoginDateTime, std::nullopt);
    EXPECT_EQ(p.playerInfo.dailyGiftTimes, 0);
    EXPECT_EQ(p.playerInfo.languageType, std::nullopt);
    EXPECT_FALSE(p.missionInfo.missionData.has_value());
    EXPECT_EQ(p.selfDinosaurInfo.level, 1);
    EXPECT_EQ(p.selfDinosaurInfo.curExp, 0);
    // The three spent counts and the granted points are added up, so a single line covers four
    // fields that start at 0.
    EXPECT_EQ(p.selfDinosaurInfo.curHpProperty + p.selfDinosaurInfo.curAtkProperty +
                  p.selfDinosaurInfo.curEnergyProperty + p.selfDinosaurInfo.otherPropertyPoint,
              0);
    // Skin 1 is unlocked from the start and is also the one worn, so the worn skin is in the list.
    EXPECT_EQ(p.selfSkinInfo.skinUnlockList, std::vector<std::int32_t>{1});
    EXPECT_EQ(p.selfSkinInfo.playerSkinId, 1);
    for (const auto& slot : p.friendInfo.friends)
        EXPECT_FALSE(slot.has_value());
    EXPECT_EQ(p.guideInfo.guideId, 0);
    EXPECT_FALSE(p.guideInfo.firstEnterGame);
    EXPECT_FALSE(p.guideInfo.firstUpgrade);
    EXPECT_EQ(p.environmentInfo.countTime, 0.0f);
    EXPECT_EQ(p.environmentInfo.state, EnvironmentState::Day);
    EXPECT_FALSE(p.giftInfo.recoverGiftBuyState);
    EXPECT_FALSE(p.giftInfo.propertyGiftBuyState);
    EXPECT_FALSE(p.giftInfo.coinGiftBuyState);
}

// ---- Loading ----

TEST_F(PlayerDataTest, WithoutAnyDocumentTheRecordIsFresh) {
    UseRootWithoutDefault();
    ExpectFreshRecord(Data().playerData);
    // Level 1 earns no points and nothing was granted or spent: 1 - 1 + 0 - 0 = 0.
    EXPECT_EQ(Data().surplusPropertyPoint(), 0);
    // The gift state follows dailyGiftTimes, which is 0 here; it takes a positive count to make it
    // true.
    EXPECT_FALSE(Data().GetCanGetGiftState());
}

TEST_F(PlayerDataTest, TheShippedDefaultDocumentIsAFreshPlayer) {
    // Swaps the fixture tree for the resources the game ships with, which holds the real default
    // to the same expectations as the construction defaults.
    MakeWorld(testing_support::ShippedResources());
    engine::LogCapture log;
    ExpectFreshRecord(Data().playerData);
    // Counts warnings of whatever kind, so a value of the wrong type or out of its range in the
    // shipped document fails this too, not just an unknown key.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u)
        << "the shipped default has keys the record does not know";
    // Nothing has called SaveData(): loading alone puts the copy of the default in the data
    // directory.
    EXPECT_TRUE(fs::exists(DataDir() / "PlayerData"));
}

TEST_F(PlayerDataTest, FirstRunCopiesTheDefaultAndLaterRunsReadTheCopy) {
    // These numbers come from the fixture's default document. The construction defaults would be 0
    // and 1.
    EXPECT_EQ(Data().Coin(), 123);
    EXPECT_EQ(Data().PlayerLevel(), 3);
    const std::string copy = ReadText(DataDir() / "PlayerData");
    ASSERT_FALSE(copy.empty());
    // Together with the next check this pins exactly one newline at the end of the copy, the same
    // ending that SaveData() gives the file.
    EXPECT_EQ(copy.back(), '\n');
    EXPECT_NE(copy.substr(copy.size() - 2), "\n\n");

    Data().SetCoin(500);
    ASSERT_TRUE(Data().SaveData());
    Relaunch();
    // 500 can only come from the saved copy, as the default document still says 123. The level
    // checked next was not changed, so it shows that saving wrote the whole record and not just
    // the changed field.
    EXPECT_EQ(Data().Coin(), 500);
    EXPECT_EQ(Data().PlayerLevel(), 3);
}

// Setters change the record in memory, and the file changes only through SaveData(). The relaunch
// therefore reads the copy made on the first load, where coin is still 123 and skin 4 is not
// listed.
TEST_F(PlayerDataTest, SettersDoNotSave) {
    Data().SetCoin(999);
    Data().UnlockSkin(4);
    Relaunch();
    EXPECT_EQ(Data().Coin(), 123);
    EXPECT_FALSE(Data().GetSkinUnlockState(4));
}

TEST_F(PlayerDataTest, AbsentKeysKeepTheirDefaultsAndAPresentListReplacesTheDefault) {
    SaveCopy(
        R"({"playerInfo":{"coin":7},"selfSkinInfo":{"skinUnlockList":[2,3]},"friendInfo":{"friends":[null,{"animalId":14},null]}})");
    const PlayerDataParam& p = Data().playerData;
    EXPECT_EQ(p.playerInfo.coin, 7);
    EXPECT_EQ(p.playerInfo.hpRecoverProp, 1);
    EXPECT_EQ(p.playerInfo.lastQuitPos, "(0,0,0)");
    // Level 1 is the construction default, while the built-in document says 3. Once a saved copy
    // exists, gaps in it are filled from the construction defaults and the built-in document is
    // not merged in.
    EXPECT_EQ(p.selfDinosaurInfo.level, 1);
    // The default list [1] is replaced and not extended, so skin 1 is gone. The worn skin checked
    // next stays 1 all the same: loading does not tie it to the list.
    EXPECT_EQ(p.selfSkinInfo.skinUnlockList, (std::vector<std::int32_t>{2, 3}));
    EXPECT_EQ(p.selfSkinInfo.playerSkinId, 1);
    ASSERT_TRUE(p.friendInfo.friends[1].has_value());
    // The slot gave only animalId, so the others take the defaults of a companion: level 1, no
    // experience, skin 0. An entry's place in the array is its slot number, which is why the nulls
    // around it matter.
    EXPECT_EQ(*p.friendInfo.friends[1], (FriendDinosaurInfoParam{14, 1, 0, 0}));
    EXPECT_FALSE(p.friendInfo.friends[0].has_value());
}

// One saved document with a single bad value. Each json also sets jewel to 9, which the test uses
// to show that the rest of the document was loaded. keyInWarning is the dotted path, with an index
// in brackets for list entries, and check looks at what the bad value became.
struct WrongTypeCase {
    const char* name;
    const char* json;
    const char* keyInWarning;
    std::function<void(const PlayerDataParam&)> check;
};

// GoogleTest finds this by argument lookup when it describes a parameter, so it has to stay in the
// same namespace as the struct. Without it a failure would print the raw bytes of the case.
void PrintTo(const WrongTypeCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayerDataWrongType : public PlayerDataTest, public ::testing::WithParamInterface<WrongTypeCase> {};

// A value that cannot be used costs only its own key. The record takes that key's fallback, a
// warning names the path, and the file is copied aside unchanged so the player's original text is
// not lost by a later save.
TEST_P(PlayerDataWrongType, KeepsTheDefaultOfThatKeyAndNamesIt) {
    const WrongTypeCase& c = GetParam();
    SaveCopy(c.json);
    // The capture must exist before the first Data(), since that call does the loading and logs
    // the warnings.
    engine::LogCapture log;
    const PlayerDataParam& p = Data().playerData;
    // The quotes are part of the match, so a warning for a longer path such as
    // friendInfo.friends[1].level would not pass for friendInfo.friends[1].
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, std::string("\"") + c.keyInWarning + "\""))
        << "no warning naming " << c.keyInWarning;
    c.check(p);
    // Only that key: the rest of the document still loads.
    EXPECT_EQ(p.playerInfo.jewel, 9);
    // Before the key is reset a copy of the file as it was is kept, and the file stays in place.
    const auto aside = AsideFiles();
    // ASSERT and not EXPECT, because the next line reads aside[0] and there would be nothing to
    // read if no copy was kept.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadText(aside[0]), c.json);
    EXPECT_EQ(ReadText(DataDir() / "PlayerData"), c.json);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, aside[0].filename().string()));
}

// Most bad values fall back to the key's default, but a whole number that is merely too large goes
// to the nearest bound: 3000000000 is above 2147483647 and becomes INT32_MAX. Level 2.5 is not
// rounded but reset to 1. 1e300 fits a double but not a float, whose largest value is about
// 3.4e38, so countTime returns to 0. The last argument turns the case name into the test name, so
// names may use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Keys, PlayerDataWrongType,
    ::testing::Values(
        WrongTypeCase{"text_for_int", R"({"playerInfo":{"jewel":9,"coin":"lots"}})", "playerInfo.coin",
                      [](const PlayerDataParam& p) { EXPECT_EQ(p.playerInfo.coin, 0); }},
        WrongTypeCase{"count_past_32_bits", R"({"playerInfo":{"jewel":9,"coin":3000000000}})",
                      "playerInfo.coin",
                      [](const PlayerDataParam& p) { EXPECT_EQ(p.playerInfo.coin, INT32_MAX); }},
        WrongTypeCase{"fraction_for_int", R"({"playerInfo":{"jewel":9},"selfDinosaurInfo":{"level":2.5}})",
                      "selfDinosaurInfo.level",
                      [](const PlayerDataParam& p) { EXPECT_EQ(p.selfDinosaurInfo.level, 1); }},
        WrongTypeCase{"number_for_position", R"({"playerInfo":{"jewel":9,"lastQuitPos":5}})",
                      "playerInfo.lastQuitPos",
                      [](const PlayerDataParam& p) { EXPECT_EQ(p.playerInfo.lastQuitPos, "(0,0,0)"); }},
        WrongTypeCase{"number_for_nullable_text", R"({"playerInfo":{"jewel":9,"languageType":1}})",
                      "playerInfo.languageType",
                      [](const PlayerDataParam& p) { EXPECT_EQ(p.playerInfo.languageType, std::nullopt); }},
        WrongTypeCase{"bad_list_entry",
                      R"({"playerInfo":{"jewel":9},"selfSkinInfo":{"skinUnlockList":[2,"x"]}})",
                      "selfSkinInfo.skinUnlockList",
                      [](const PlayerDataParam& p) {
                          // One bad entry discards the whole list: the valid 2 is not kept, and
                          // the default [1] comes back.
                          EXPECT_EQ(p.selfSkinInfo.skinUnlockList, std::vector<std::int32_t>{1});
                      }},
        WrongTypeCase{
            "undefined_enum_number", R"({"playerInfo":{"jewel":9},"environmentInfo":{"state":9}})",
            "environmentInfo.state",
            [](const PlayerDataParam& p) { EXPECT_EQ(p.environmentInfo.state, EnvironmentState::Day); }},
        WrongTypeCase{"number_for_bool", R"({"playerInfo":{"jewel":9},"guideInfo":{"firstEnterGame":1}})",
                      "guideInfo.firstEnterGame",
                      [](const PlayerDataParam& p) { EXPECT_FALSE(p.guideInfo.firstEnterGame); }},
        WrongTypeCase{"float_past_a_float",
                      R"({"playerInfo":{"jewel":9},"environmentInfo":{"countTime":1e300}})",
                      "environmentInfo.countTime",
                      [](const PlayerDataParam& p) { EXPECT_EQ(p.environmentInfo.countTime, 0.0f); }},
        WrongTypeCase{"text_for_float", R"({"playerInfo":{"jewel":9},"environmentInfo":{"countTime":"5"}})",
                      "environmentInfo.countTime",
                      [](const PlayerDataParam& p) { EXPECT_EQ(p.environmentInfo.countTime, 0.0f); }},
        WrongTypeCase{"bad_friend_slot",
                      R"({"playerInfo":{"jewel":9},"friendInfo":{"friends":[{"animalId":14},5,null]}})",
                      "friendInfo.friends[1]",
                      [](const PlayerDataParam& p) {
                          // Friend slots are handled one by one, unlike the skin list. The number
                          // 5 leaves slot 1 empty while the companion in slot 0 is kept.
                          ASSERT_TRUE(p.friendInfo.friends[0].has_value());
                          EXPECT_EQ(p.friendInfo.friends[0]->animalId, 14);
                          EXPECT_FALSE(p.friendInfo.friends[1].has_value());
                      }},
        WrongTypeCase{"list_for_record", R"({"playerInfo":{"jewel":9},"guideInfo":[1,2]})", "guideInfo",
                      [](const PlayerDataParam& p) { EXPECT_EQ(p.guideInfo.guideId, 0); }},
        WrongTypeCase{
            "bad_mission_field",
            R"({"playerInfo":{"jewel":9},"missionInfo":{"missionData":{"curMissionID":4,"missionType":"Eat"}}})",
            "missionInfo.missionData.missionType",
            [](const PlayerDataParam& p) {
                ASSERT_TRUE(p.missionInfo.missionData.has_value());
                // The fault lies one level deeper, so the mission record survives with its id 4
                // and only the type falls back. Enums are stored as numbers, which is why the text
                // "Eat" is refused.
                EXPECT_EQ(p.missionInfo.missionData->curMissionID, 4);
                EXPECT_EQ(p.missionInfo.missionData->missionType, MissionType::Kill);
            }}),
    [](const auto& info) { return std::string(info.param.name); });

// Numbers of the right type but outside their range move to the nearest bound, not to the default:
// level 500 becomes kMaxLevel, level 0 becomes 1, and 1e300 jewels become INT32_MAX. As with a
// wrong type, a warning names the key and the file as it was is kept aside.
TEST_F(PlayerDataTest, ValuesOutOfTheirRangesAreBroughtBackWithAWarningAndACopy) {
    // A level far past the table crashed every launch before.
    struct Case {
        const char* name;
        const char* json;
        const char* key;
        std::function<void(const PlayerDataParam&)> check;
    };
    // The companion case has two bad fields in one slot. Both are corrected, yet only the level's
    // warning is looked for, and the two corrections together still leave a single copy.
    const Case cases[] = {
        {"level past the table", R"({"selfDinosaurInfo":{"level":500}})", "selfDinosaurInfo.level",
         [](const PlayerDataParam& p) { EXPECT_EQ(p.selfDinosaurInfo.level, game::DataManager::kMaxLevel); }},
        {"level 0", R"({"selfDinosaurInfo":{"level":0}})", "selfDinosaurInfo.level",
         [](const PlayerDataParam& p) { EXPECT_EQ(p.selfDinosaurInfo.level, 1); }},
        {"negative experience", R"({"selfDinosaurInfo":{"curExp":-7}})", "selfDinosaurInfo.curExp",
         [](const PlayerDataParam& p) { EXPECT_EQ(p.selfDinosaurInfo.curExp, 0); }},
        {"negative coins", R"({"playerInfo":{"coin":-3}})", "playerInfo.coin",
         [](const PlayerDataParam& p) { EXPECT_EQ(p.playerInfo.coin, 0); }},
        {"jewels past 32 bits", R"({"playerInfo":{"jewel":1e300}})", "playerInfo.jewel",
         [](const PlayerDataParam& p) { EXPECT_EQ(p.playerInfo.jewel, INT32_MAX); }},
        {"companion level and experience",
         R"({"friendInfo":{"friends":[null,{"animalId":3,"level":-2,"curExp":-1},null]}})",
         "friendInfo.friends[1].level",
         [](const PlayerDataParam& p) {
             ASSERT_TRUE(p.friendInfo.friends[1].has_value());
             EXPECT_EQ(p.friendInfo.friends[1]->level, 1);
             EXPECT_EQ(p.friendInfo.friends[1]->curExp, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying the directory removes the copy kept for the case before; otherwise the count of
        // one below would fail from the second case on.
        for (const auto& entry : fs::directory_iterator(DataDir()))
            fs::remove(entry.path());
        SaveCopy(c.json);
        // Set up before Relaunch() so that the load warnings are caught whether they appear during
        // the relaunch or at the Data() that follows.
        engine::LogCapture log;
        // From the second case on the instance already holds an earlier document, so writing a new
        // file has no effect until a relaunch.
        Relaunch();
        c.check(Data().playerData);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, std::string("\"") + c.key + "\""));
        const auto aside = AsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadText(aside[0]), c.json);
    }
    // A record within its ranges keeps no copy.
    for (const auto& entry : fs::directory_iterator(DataDir()))
        fs::remove(entry.path());
    // Values at the edge count as valid: 2147483647 is the largest 32-bit count and passes without
    // a correction, as does level 31.
    SaveCopy(R"({"selfDinosaurInfo":{"level":31,"curExp":5},"playerInfo":{"coin":2147483647}})");
    Relaunch();
    EXPECT_EQ(Data().PlayerLevel(), 31);
    EXPECT_TRUE(AsideFiles().empty());
}

// Checks both saved positions against a test of x and z. A quit position that fails is replaced by
// the restart point, while a death position that fails goes back to the never-saved text
// "(0,0,0)". Text that cannot be read and coordinates that are not finite are treated like a place
// off the island.
TEST_F(PlayerDataTest, SavedPositionsOffTheIslandGoBackToTheRestartPoint) {
    struct Case {
        const char* quit;
        const char* dead;
        const char* quitAfter;
        const char* deadAfter;
    };
    // The first row must keep its text exactly. In the second, x 9000 and x -5 are both outside 0
    // to 100, so quit becomes "(1.0, 2.0, 3.0)" in the form the setters write, and dead becomes
    // "(0,0,0)".
    const Case cases[] = {
        {"(10.0, 1.0, 20.0)", "(30.0, 1.0, 40.0)", "(10.0, 1.0, 20.0)", "(30.0, 1.0, 40.0)"},
        {"(9000.0, 1.0, 20.0)", "(-5.0, 1.0, 40.0)", "(1.0, 2.0, 3.0)", "(0,0,0)"},
        {"(inf, 1.0, 20.0)", "nowhere", "(1.0, 2.0, 3.0)", "(0,0,0)"},
        {"(0,0,0)", "(0,0,0)", "(0,0,0)", "(0,0,0)"},  // never saved: left alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quit);
        Data().playerData.playerInfo.lastQuitPos = c.quit;
        Data().playerData.playerInfo.lastDeadPos = c.dead;
        // The island here is the square from 0 to 100 in x and z. Height is not passed to the
        // test, so it cannot make a position invalid.
        Data().KeepPositionsOn([](float x, float z) { return x >= 0 && x <= 100 && z >= 0 && z <= 100; },
                               glm::vec3(1.0f, 2.0f, 3.0f));
        EXPECT_EQ(Data().playerData.playerInfo.lastQuitPos, c.quitAfter);
        EXPECT_EQ(Data().playerData.playerInfo.lastDeadPos, c.deadAfter);
    }
}

TEST_F(PlayerDataTest, UnknownKeysAreWarnedWithTheirPathAndTheRestLoads) {
    // The two raw literals join into one document. It has one unknown key in a record, one at the
    // top level and one inside a list entry, to cover the three shapes a path can take.
    SaveCopy(R"({"playerInfo":{"coin":5,"coins":6},"extra":1,)"
             R"("friendInfo":{"friends":[{"animalId":14,"lvl":2},null,null]}})");
    engine::LogCapture log;
    const PlayerDataParam& p = Data().playerData;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"playerInfo.coins\""));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"extra\""));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"friendInfo.friends[0].lvl\""));
    // An exact count: the three unknown keys warn, and the many keys missing from this document do
    // not.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3u);
    EXPECT_EQ(p.playerInfo.coin, 5);
    ASSERT_TRUE(p.friendInfo.friends[0].has_value());
    // "lvl" is not taken for the level, so the companion stays at level 1 and not 2.
    EXPECT_EQ(*p.friendInfo.friends[0], (FriendDinosaurInfoParam{14, 1, 0, 0}));
}

class PlayerDataBrokenSave : public PlayerDataTest, public ::testing::WithParamInterface<const char*> {};

// A file that cannot be read as a JSON object is not repaired key by key. It is moved out of the
// way with its text intact, and the player starts from the built-in default, seen here as coin
// 123.
TEST_P(PlayerDataBrokenSave, IsKeptAsideAndTheGameStartsFromTheDefault) {
    const std::string broken = GetParam();
    SaveCopy(broken);
    engine::LogCapture log;
    EXPECT_EQ(Data().Coin(), 123);

    const auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadText(aside[0]), broken);
    // The warnings must give both the full path of the unreadable save and the name of the kept
    // copy, so that a player can find the old data.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, (DataDir() / "PlayerData").string()));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, aside[0].filename().string()));
    // A fresh copy of the default is in place, and the next launch reads it without complaint.
    log.Clear();
    Relaunch();
    EXPECT_EQ(Data().Coin(), 123);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
    // Still the one copy from the first launch: the second launch read a good file and kept
    // nothing more.
    EXPECT_EQ(AsideFiles().size(), 1u);
}

/// A field nested 60,000 deep: the warning about its type crashed when it wrote the value out.
const std::string kDeepField =
    "{\"playerInfo\":{\"coin\":" + std::string(60000, '[') + std::string(60000, ']') + "}}";

// Valid JSON is not enough: the root must be an object, so a list, null and a plain text count as
// broken. 1e400 is beyond a double, whose limit is about 1.8e308, so it spoils the whole file,
// whereas 1e300 is readable and costs only its own key. The deep field's pointer is held as a
// parameter, so its string has to live at namespace scope.
INSTANTIATE_TEST_SUITE_P(Texts, PlayerDataBrokenSave,
                         ::testing::Values("{\"playerInfo\":{\"coin\":5", "", "  \n", "[1,2,3]", "null",
                                           "\"text\"", "not json at all", kDeepField.c_str(),
                                           "{\"playerInfo\":{\"coin\":1e400}}"));

// With neither a usable save nor a default document the construction defaults are the last resort.
// The broken text is still kept aside, so the recovery does not depend on a default being there.
TEST_F(PlayerDataTest, ABrokenSaveWithoutADefaultStartsFromConstructionDefaults) {
    UseRootWithoutDefault();
    SaveCopy("{oops");
    ExpectFreshRecord(Data().playerData);
    EXPECT_EQ(AsideFiles().size(), 1u);
}

TEST_F(PlayerDataTest, ABrokenBuiltInDefaultGivesConstructionDefaultsAndAReadableCopy) {
    // Cut off after the colon, so it cannot be parsed. This root has no mission table either, so
    // the test must stay clear of missions.
    bare.Write("Data/JSON/PlayerData.json", "{\"playerInfo\": ");
    MakeWorld(bare.Path());
    engine::LogCapture log;
    ExpectFreshRecord(Data().playerData);
    // A broken built-in document is logged as an error, while a player's broken save is only a
    // warning.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Data/JSON/PlayerData"));
    log.Clear();
    Relaunch();
    ExpectFreshRecord(Data().playerData);
    // The first launch wrote a copy of the construction defaults and not of the broken text. If it
    // had passed the broken text on, this relaunch would have found a broken save, kept it aside
    // and warned.
    EXPECT_TRUE(AsideFiles().empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0u);
}

// ---- The written JSON ----

std::vector<std::string> Keys(const nlohmann::ordered_json& object) {
    // The order of the result means something only because ordered_json keeps keys as they appear
    // in the text. The plain nlohmann::json sorts them by name and would hide a change of order.
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

TEST_F(PlayerDataTest, WrittenJsonIsCompactWithKeysInDeclaredOrderAndEnumsAsNumbers) {
    PlayerData& data = Data();
    // Mission 2, a friend in slot 0 and a changed environment state put something in the parts
    // that would otherwise be null or 0, so the nested keys and the enum numbers below can be
    // checked.
    data.SetMissionItemData(2);
    data.AddFriend(0, FriendDinosaurInfoParam{14, 2, 5, 1});
    data.SetEnvironmentState(EnvironmentState::DayToNight);
    const std::string text = data.ToJsonText();
    // Compact means no line breaks and no space after a colon. A colon inside a date text is not
    // followed by a space either, so values do not upset this search.
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.find(": "), std::string::npos);
    const auto j = nlohmann::ordered_json::parse(text);

    using List = std::vector<std::string>;
    EXPECT_EQ(Keys(j), (List{"playerInfo", "missionInfo", "selfDinosaurInfo", "selfSkinInfo", "friendInfo",
                             "guideInfo", "environmentInfo", "giftInfo"}));
    EXPECT_EQ(Keys(j["playerInfo"]),
              (List{"coin", "jewel", "hpRecoverProp", "lastQuitPos", "lastDeadPos", "lastGetGiftDateTime",
                    "lastLoginDateTime", "dailyGiftTimes", "languageType"}));
    EXPECT_EQ(Keys(j["missionInfo"]), List{"missionData"});
    EXPECT_EQ(Keys(j["missionInfo"]["missionData"]),
              (List{"curMissionID", "missionType", "targetAnimalIdList", "curMissionAccomplishCountList",
                    "finishState"}));
    EXPECT_EQ(Keys(j["selfDinosaurInfo"]),
              (List{"level", "curHpProperty", "curAtkProperty", "curEnergyProperty", "curHp", "curEnergy",
                    "curThirsty", "curHunger", "curExp", "otherPropertyPoint"}));
    EXPECT_EQ(Keys(j["selfSkinInfo"]), (List{"skinUnlockList", "playerSkinId"}));
    EXPECT_EQ(Keys(j["friendInfo"]), List{"friends"});
    EXPECT_EQ(Keys(j["friendInfo"]["friends"][0]), (List{"animalId", "level", "curExp", "skinId"}));
    EXPECT_EQ(Keys(j["guideInfo"]), (List{"guideId", "firstEnterGame", "firstUpgrade"}));
    EXPECT_EQ(Keys(j["environmentInfo"]), (List{"countTime", "state"}));
    EXPECT_EQ(Keys(j["giftInfo"]), (List{"recoverGiftBuyState", "propertyGiftBuyState", "coinGiftBuyState"}));

    // Mission 2 is of type Eat, stored as 1. These numbers are the save format, so renumbering an
    // enum would change the meaning of existing saves.
    EXPECT_EQ(j["missionInfo"]["missionData"]["missionType"], 1);
    EXPECT_EQ(j["missionInfo"]["missionData"]["finishState"], 0);
    EXPECT_EQ(j["environmentInfo"]["state"], 2);
    EXPECT_TRUE(j["playerInfo"]["languageType"].is_null());
    // An empty slot is written as null and not left out. That keeps the list at three entries and
    // each friend at its own index when it is read back.
    EXPECT_TRUE(j["friendInfo"]["friends"][1].is_null());
    EXPECT_EQ(j["friendInfo"]["friends"].size(), 3u);
}

TEST_F(PlayerDataTest, EveryFieldSurvivesASaveAndARelaunch) {
    PlayerData& data = Data();
    PlayerDataParam& p = data.playerData;
    p.playerInfo.coin = 5;
    p.playerInfo.jewel = 77;
    p.playerInfo.hpRecoverProp = 0;
    // Positions are stored as text with one decimal, so 12.34 is already "12.3" in the record
    // before the save; the round trip compares that text and loses nothing further.
    data.SetLastQuitPos({12.34f, 0.0f, -5.0f});
    p.playerInfo.lastLoginDateTime = game::FormatDateTime(game::LocalDateTime{2024, 3, 1, 18, 5, 9});
    p.playerInfo.dailyGiftTimes = 2;
    p.playerInfo.languageType = "EN";
    data.SetMissionItemData(2);
    data.GetMissionItemData().curMissionAccomplishCountList = std::vector<std::int32_t>{1, 3};
    data.GetMissionItemData().finishState = MissionFinishState::Finish;
    // Filled in the order in which the keys are written: level 12, the three spent counts 1, 2 and
    // 3, then curHp 40 to curHunger 70, curExp 999 and otherPropertyPoint 15. A new field in the
    // middle would silently shift these values.
    p.selfDinosaurInfo = {12, 1, 2, 3, 40, 50, 60, 70, 999, 15};
    data.UnlockSkin(3);
    data.SetPlayerSkinId(3);
    data.AddFriend(2, FriendDinosaurInfoParam{14, 4, 10, 2});
    p.guideInfo = {7, true, true};
    // 0.1 has no exact binary form. Widened to a double it would print as 0.10000000149011612, so
    // this value shows whether the writer uses the short float form.
    data.SetEnvironmentCountTime(0.1f);
    data.SetEnvironmentState(EnvironmentState::Night);
    p.giftInfo = {true, false, true};
    const std::string before = data.ToJsonText();
    ASSERT_TRUE(data.SaveData());

    Relaunch();
    // Comparing the whole text covers all fields in one check, and a field that was dropped or
    // altered on the way shows up as a difference. The record is fetched again through Data(), as
    // the references above were taken before the relaunch.
    EXPECT_EQ(Data().ToJsonText(), before);
    EXPECT_EQ(Data().environmentCountTime(), 0.1f);
    EXPECT_EQ(ReadText(DataDir() / "PlayerData"), before + "\n");
    EXPECT_NE(before.find("\"countTime\":0.1,"), std::string::npos) << before;
    auto login = game::ParseDateTime(Data().playerData.playerInfo.lastLoginDateTime.value());
    ASSERT_TRUE(login.has_value());
    EXPECT_EQ(*login, (game::LocalDateTime{2024, 3, 1, 18, 5, 9}));
}

// One list of fields serves reading and writing: the exact text pins the written form, and reading
// it back must give that text again.
TEST_F(PlayerDataTest, WrittenTextIsExactAndReadsBackToItself) {
    PlayerData& data = Data();
    PlayerDataParam& p = data.playerData;
    p.playerInfo.coin = 3;
    // The date is kept as plain text. This layout is not the one ParseDateTime accepts, yet it
    // loads unchanged and without a warning, so loading does not check dates.
    p.playerInfo.lastGetGiftDateTime = "2024-03-01 18:05:09";
    p.playerInfo.languageType = "CN";
    data.SetMissionItemData(2);
    p.selfDinosaurInfo.curExp = 8;
    data.UnlockSkin(4);
    data.AddFriend(0, FriendDinosaurInfoParam{14, 2, 5, 1});
    data.AddFriend(2, FriendDinosaurInfoParam{15, 3, 0, 0});
    p.guideInfo.firstUpgrade = true;
    data.SetEnvironmentCountTime(2.5f);
    data.SetEnvironmentState(EnvironmentState::Night);
    p.giftInfo.coinGiftBuyState = true;
    // The delimiter j is needed because the position texts contain a closing bracket followed by a
    // quote, which would end an ordinary raw literal. Jewel 4, hpRecoverProp 2 and level 3 are not
    // set above: they come from the fixture's default document.
    const std::string expected =
        R"j({"playerInfo":{"coin":3,"jewel":4,"hpRecoverProp":2,)j"
        R"j("lastQuitPos":"(0,0,0)","lastDeadPos":"(0,0,0)",)j"
        R"j("lastGetGiftDateTime":"2024-03-01 18:05:09","lastLoginDateTime":null,"dailyGiftTimes":0,)j"
        R"j("languageType":"CN"},)j"
        R"j("missionInfo":{"missionData":{"curMissionID":2,"missionType":1,"targetAnimalIdList":[3,7],)j"
        R"j("curMissionAccomplishCountList":[0,0],"finishState":0}},)j"
        R"j("selfDinosaurInfo":{"level":3,"curHpProperty":0,"curAtkProperty":0,"curEnergyProperty":0,)j"
        R"j("curHp":0,"curEnergy":0,"curThirsty":0,"curHunger":0,"curExp":8,"otherPropertyPoint":0},)j"
        R"j("selfSkinInfo":{"skinUnlockList":[1,4],"playerSkinId":1},)j"
        R"j("friendInfo":{"friends":[{"animalId":14,"level":2,"curExp":5,"skinId":1},null,)j"
        R"j({"animalId":15,"level":3,"curExp":0,"skinId":0}]},)j"
        R"j("guideInfo":{"guideId":0,"firstEnterGame":false,"firstUpgrade":true},)j"
        R"j("environmentInfo":{"countTime":2.5,"state":1},)j"
        R"j("giftInfo":{"recoverGiftBuyState":false,"propertyGiftBuyState":false,"coinGiftBuyState":true}})j";
    EXPECT_EQ(data.ToJsonText(), expected);

    ASSERT_TRUE(data.SaveData());
    engine::LogCapture log;
    Relaunch();
    EXPECT_EQ(Data().ToJsonText(), expected);
    // Also shows that the reader knows each key the writer produces, since an unknown key would
    // have warned.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
}

// ---- Accessors ----

struct SurplusCase {
    int level, other, hp, atk, energy, expected;
};

// The points left are level - 1 + other - (hp + atk + energy), with 0 as the floor. Level 5 with
// 15 granted and 4, 5 and 6 spent gives 4 + 15 - 15 = 4. Level 2 with 3 spent would give -2 and
// yields 0, and so does level 0, where the first term is already -1.
TEST_F(PlayerDataTest, SurplusPropertyPointCountsLevelsAndGrantsLessSpentAndNeverGoesNegative) {
    const std::vector<SurplusCase> cases = {
        {1, 0, 0, 0, 0, 0},  {10, 0, 1, 1, 1, 6}, {10, 0, 3, 0, 0, 6}, {1, 15, 0, 0, 0, 15},
        {5, 15, 4, 5, 6, 4}, {2, 0, 3, 0, 0, 0},  {1, 0, 0, 0, 1, 0},  {0, 0, 0, 0, 0, 0},
    };
    for (const SurplusCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " other " << c.other << " spent " << c.hp
                                        << "/" << c.atk << "/" << c.energy);
        auto& self = Data().playerData.selfDinosaurInfo;
        self.level = c.level;
        self.otherPropertyPoint = c.other;
        self.curHpProperty = c.hp;
        self.curAtkProperty = c.atk;
        self.curEnergyProperty = c.energy;
        EXPECT_EQ(Data().surplusPropertyPoint(), c.expected);
    }
}

// There are three slots, 0 to 2. A call with a bad index or on an empty slot must log one error,
// change no slot and raise no event. The index is checked first: slot 3 reports a wrong index,
// slot 1 with nobody in it reports that there is no friend.
TEST_F(PlayerDataTest, FriendSlotsRejectBadIndexesAndEmptySlots) {
    PlayerData& data = Data();
    std::vector<std::pair<int, int>> skinEvents;
    data.FriendSkinIdChange.Subscribe([&](int index, int skin) { skinEvents.emplace_back(index, skin); });
    const FriendDinosaurInfoParam rex{14, 3, 20, 0};
    engine::LogCapture log;

    struct Case {
        const char* name;
        std::function<void()> act;
        const char* errorLine;
    };
    const std::vector<Case> cases = {
        {"add_above_range", [&] { data.AddFriend(3, rex); }, "Wrong Friend Index!"},
        {"add_below_range", [&] { data.AddFriend(-1, rex); }, "Wrong Friend Index!"},
        {"remove_above_range", [&] { data.RemoveFriend(3); }, "Wrong Friend Index!"},
        {"skin_above_range", [&] { data.SetFriendSkinId(3, 2); }, "Wrong Friend Index!"},
        {"skin_below_range", [&] { data.SetFriendSkinId(-1, 2); }, "Wrong Friend Index!"},
        {"skin_of_empty_slot", [&] { data.SetFriendSkinId(1, 2); }, "No Friend!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        c.act();
        // Counts records of every level, so a rejected call may not log anything beyond its one
        // error. ASSERT guards the access to records[0] below.
        ASSERT_EQ(log.records.size(), 1u);
        EXPECT_EQ(log.records[0].level, engine::LogLevel::Error);
        EXPECT_EQ(log.records[0].text, c.errorLine);
        for (const auto& slot : data.GetFriends())
            EXPECT_FALSE(slot.has_value());
    }
    EXPECT_TRUE(skinEvents.empty());

    data.AddFriend(1, rex);
    data.SetFriendSkinId(1, 4);
    ASSERT_TRUE(data.GetFriends()[1].has_value());
    EXPECT_EQ(data.GetFriends()[1]->skinId, 4);
    // One event only, from SetFriendSkinId. Adding the friend, which also sets a skin, raised
    // none.
    EXPECT_EQ(skinEvents, (std::vector<std::pair<int, int>>{{1, 4}}));
    // Adding to an occupied slot replaces the friend without an error, so a caller who wants to
    // keep the old one has to look first.
    data.AddFriend(1, FriendDinosaurInfoParam{14, 9, 0, 0});
    EXPECT_EQ(data.GetFriends()[1]->level, 9);
    data.RemoveFriend(1);
    EXPECT_FALSE(data.GetFriends()[1].has_value());
}

// Unlocking appends without looking for an earlier entry, so the list may hold duplicates. The
// unlock state asks only whether the id occurs, so a double entry does not change the answer, but
// the length of the list is not the number of skins owned.
TEST_F(PlayerDataTest, UnlockSkinTwiceListsItTwice) {
    PlayerData& data = Data();
    EXPECT_FALSE(data.GetSkinUnlockState(2));
    data.UnlockSkin(2);
    data.UnlockSkin(2);
    EXPECT_EQ(data.selfSkinInfo().skinUnlockList, (std::vector<std::int32_t>{1, 2, 2}));
    EXPECT_TRUE(data.GetSkinUnlockState(2));
    EXPECT_TRUE(data.GetSkinUnlockState(1));
    EXPECT_FALSE(data.GetSkinUnlockState(3));
}

TEST_F(PlayerDataTest, DeadPositionKeepsOneDecimal) {
    PlayerData& data = Data();
    EXPECT_EQ(data.lastDeadPos(), glm::vec3(0.0f));
    // 1.26 is rounded to 1.3 when it is stored, and the getter reads the text back, so the finer
    // value is gone at once and not only after a save.
    data.SetLastDeadPos({1.26f, 0.0f, 3.0f});
    EXPECT_EQ(data.playerData.playerInfo.lastDeadPos, "(1.3, 0.0, 3.0)");
    const glm::vec3 back = data.lastDeadPos();
    EXPECT_FLOAT_EQ(back.x, 1.3f);
    EXPECT_FLOAT_EQ(back.y, 0.0f);
    EXPECT_FLOAT_EQ(back.z, 3.0f);
    data.SetLastQuitPos({12.34f, 0.0f, -5.0f});
    EXPECT_EQ(data.playerData.playerInfo.lastQuitPos, "(12.3, 0.0, -5.0)");
}

// Both the compact text and the spaced one with decimals must be readable, since fresh records
// hold the first and setters write the second. If one part fails, the whole position becomes zero:
// "(1.5, oops, 3)" does not keep its 1.5.
TEST_F(PlayerDataTest, PositionTextsOfBothFormsAreRead) {
    struct Case {
        const char* text;
        glm::vec3 expected;
        bool warns;
    };
    const std::vector<Case> cases = {
        {"(0,0,0)", {0, 0, 0}, false},
        {"(1.5, 2.0, -3.0)", {1.5f, 2.0f, -3.0f}, false},
        {"(1.5,2,-3)", {1.5f, 2.0f, -3.0f}, false},
        {"", {0, 0, 0}, false},
        {"(1.5, oops, 3)", {0, 0, 0}, true},
        {"(1, 2)", {0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Created anew for each case, so a warning from one text cannot satisfy the next. The
        // reading and its warning happen in the getter, not when the text is assigned.
        engine::LogCapture log;
        Data().playerData.playerInfo.lastQuitPos = c.text;
        EXPECT_EQ(Data().lastQuitPos(), c.expected);
        // Compares in both directions: a bad text must warn and a readable one must not.
        EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "playerInfo.lastQuitPos"), c.warns);
    }
}

TEST_F(PlayerDataTest, EnvironmentAndGiftAccessorsAreThePlainFields) {
    PlayerData& data = Data();
    data.SetEnvironmentCountTime(42.5f);
    data.SetEnvironmentState(EnvironmentState::NightToDay);
    EXPECT_EQ(data.playerData.environmentInfo.countTime, 42.5f);
    EXPECT_EQ(data.environmentState(), EnvironmentState::NightToDay);
    // Only a count above 0 allows a gift: 1 does, while -1 does not, so the test is for positive
    // and not for nonzero.
    data.playerData.playerInfo.dailyGiftTimes = 1;
    EXPECT_TRUE(data.GetCanGetGiftState());
    data.playerData.playerInfo.dailyGiftTimes = -1;
    EXPECT_FALSE(data.GetCanGetGiftState());
}

// ---- Missions ----

struct MissionCase {
    // The row expected from the mission table: the type, the animals to go for and the starting
    // progress.
    int id;
    MissionType type;
    std::vector<std::int32_t> targets;
    std::vector<std::int32_t> progress;
};

// The number of progress entries follows the number of target counts, but stops at two. Mission 3
// lists the animals 3, 4 and 6 and still gets [0, 0], so code that walks the targets must not use
// the same index for the progress without a check.
TEST_F(PlayerDataTest, MissionRecordsComeFromTheTableWithAtMostTwoProgressEntries) {
    const std::vector<MissionCase> cases = {
        {1, MissionType::Kill, {5}, {0}},
        {2, MissionType::Eat, {3, 7}, {0, 0}},
        {3, MissionType::Kill, {3, 4, 6}, {0, 0}},  // three target counts, two entries
        {4, MissionType::Eat, {0}, {0}},
    };
    for (const MissionCase& c : cases) {
        SCOPED_TRACE(c.id);
        Data().SetMissionItemData(c.id);
        const game::MissionItemData& m = Data().GetMissionItemData();
        EXPECT_EQ(m.curMissionID, c.id);
        EXPECT_EQ(Data().CurMissionId(), c.id);
        EXPECT_EQ(m.missionType, c.type);
        EXPECT_EQ(m.targetAnimalIdList, c.targets);
        EXPECT_EQ(m.curMissionAccomplishCountList, c.progress);
        EXPECT_EQ(m.finishState, MissionFinishState::UnFinish);
    }
}

// Id 0 gives a record with no lists at all, not empty ones, so the optionals must be checked
// before use. Without a target list no animal belongs to the mission, not even animal 0.
TEST_F(PlayerDataTest, MissionZeroIsTheAllDefaultRecord) {
    Data().SetMissionItemData(0);
    const game::MissionItemData& m = Data().GetMissionItemData();
    EXPECT_EQ(m.curMissionID, 0);
    EXPECT_EQ(m.missionType, MissionType::Kill);
    EXPECT_FALSE(m.targetAnimalIdList.has_value());
    EXPECT_FALSE(m.curMissionAccomplishCountList.has_value());
    EXPECT_FALSE(Data().IsMissionAnimal(0));
}

TEST_F(PlayerDataTest, AMissingMissionIsCreatedAsMissionOneOnFirstUse) {
    engine::LogCapture log;
    // The fixture's default has no mission, so merely asking for the id creates mission 1. A read
    // here changes the record.
    EXPECT_EQ(Data().CurMissionId(), 1);
    EXPECT_EQ(Data().GetMissionItemData().targetAnimalIdList, std::vector<std::int32_t>{5});
    EXPECT_EQ(Data().CurMissionId(), 1);
    // The creation line appears once over three accesses, so the later calls found the existing
    // mission and did not restart it.
    EXPECT_EQ(log.CountContaining("初始化任务"), 1u);
}

// A target of 0, as in mission 4, accepts any animal, even 13 or -1. The wildcard works only on
// the target's side: animal 0 does not match mission 1, whose target is 5. Mission 3 accepts 6,
// its third target, although progress has only two entries.
TEST_F(PlayerDataTest, IsMissionAnimalChecksTheTargetsWithZeroMeaningAny) {
    struct Case {
        int mission;
        int animal;
        bool expected;
    };
    const std::vector<Case> cases = {
        {1, 5, true},  {1, 0, false}, {1, 3, false}, {2, 7, true},  {2, 3, true},
        {2, 5, false}, {4, 0, true},  {4, 13, true}, {4, -1, true}, {3, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mission " << c.mission << " animal " << c.animal);
        Data().SetMissionItemData(c.mission);
        EXPECT_EQ(Data().IsMissionAnimal(c.animal), c.expected);
    }
}

// ---- Events ----

struct SetterCase {
    const char* name;
    // Plain function pointers suffice because the lambdas in Setters() capture nothing. The event
    // accessor must return a reference, so its lambdas spell out the return type; a deduced one
    // would be a value, and subscribers would not reach the record's own event.
    engine::Event<int>& (*event)(PlayerData&);
    void (*set)(PlayerData&, int);
    int (*get)(const PlayerData&);
};

const std::vector<SetterCase>& Setters() {
    // Shared by the two event tests below, so a setter added here is covered for order and for
    // throwing subscribers at once. Event, setter and getter in a row must belong to the same
    // field.
    static const std::vector<SetterCase> cases = {
        {"Coin", [](PlayerData& d) -> engine::Event<int>& { return d.CoinChangeEvent; },
         [](PlayerData& d, int v) { d.SetCoin(v); }, [](const PlayerData& d) { return d.Coin(); }},
        {"Jewel", [](PlayerData& d) -> engine::Event<int>& { return d.JewelChangeEvent; },
         [](PlayerData& d, int v) { d.SetJewel(v); }, [](const PlayerData& d) { return d.Jewel(); }},
        {"HpRecoverCount", [](PlayerData& d) -> engine::Event<int>& { return d.HpRecoverCountChangeEvent; },
         [](PlayerData& d, int v) { d.SetHpRecoverCount(v); },
         [](const PlayerData& d) { return d.HpRecoverCount(); }},
        {"PlayerExp", [](PlayerData& d) -> engine::Event<int>& { return d.ExpChangeEvent; },
         [](PlayerData& d, int v) { d.SetPlayerExp(v); }, [](const PlayerData& d) { return d.PlayerExp(); }},
        {"PlayerLevel", [](PlayerData& d) -> engine::Event<int>& { return d.LevelChangeEvent; },
         [](PlayerData& d, int v) { d.SetPlayerLevel(v); },
         [](const PlayerData& d) { return d.PlayerLevel(); }},
        {"PlayerSkinId", [](PlayerData& d) -> engine::Event<int>& { return d.PlayerSkinIdChange; },
         [](PlayerData& d, int v) { d.SetPlayerSkinId(v); },
         [](const PlayerData& d) { return d.PlayerSkinId(); }},
    };
    return cases;
}

TEST_F(PlayerDataTest, SettersCallSubscribersInOrderAfterStoringTheValue) {
    for (const SetterCase& c : Setters()) {
        SCOPED_TRACE(c.name);
        PlayerData& data = Data();
        std::vector<std::string> calls;
        auto& event = c.event(data);
        // Starts from an event without subscribers, so that the list of calls holds only what the
        // two lambdas below add.
        event.Clear();
        // Each subscriber notes the value it was handed and the one the getter returns at that
        // moment. "first -40/-40" therefore proves that the value was stored before the event was
        // raised; the old value after the slash would mean the reverse.
        event.Subscribe([&](int v) {
            calls.push_back("first " + std::to_string(v) + "/" + std::to_string(c.get(data)));
        });
        event.Subscribe([&](int v) {
            calls.push_back("second " + std::to_string(v) + "/" + std::to_string(c.get(data)));
        });
        c.set(data, -40);  // stored as given: no clamp
        c.set(data, 41);
        EXPECT_EQ(calls, (std::vector<std::string>{"first -40/-40", "second -40/-40", "first 41/41",
                                                   "second 41/41"}));
        EXPECT_EQ(c.get(data), 41);
    }
}

// An exception in a subscriber must not reach the code that called the setter. It ends up as an
// error line with the exception's text, and the value stays, because it was stored before the
// event was raised.
TEST_F(PlayerDataTest, AThrowingSubscriberIsLoggedAndTheValueKept) {
    for (const SetterCase& c : Setters()) {
        SCOPED_TRACE(c.name);
        PlayerData& data = Data();
        auto& event = c.event(data);
        event.Clear();
        event.Subscribe([](int) { throw std::runtime_error("subscriber exploded"); });
        engine::LogCapture log;
        EXPECT_NO_THROW(c.set(data, 17));
        EXPECT_EQ(c.get(data), 17);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "subscriber exploded"));
    }
    PlayerData& data = Data();
    // The slot has to be occupied, or SetFriendSkinId would log that there is no friend and never
    // raise the event whose failure is tested here.
    data.AddFriend(0, FriendDinosaurInfoParam{});
    data.FriendSkinIdChange.Subscribe([](int, int) { throw std::runtime_error("friend skin failed"); });
    engine::LogCapture log;
    EXPECT_NO_THROW(data.SetFriendSkinId(0, 3));
    EXPECT_EQ(data.GetFriends()[0]->skinId, 3);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "friend skin failed"));
}

}  // namespace

namespace {

// The layout is month/day/year with two digits each for month and day, then a 24-hour time.
// Reading ignores spaces around the text but is otherwise strict, and returns nothing instead of a
// corrected date.
TEST(DateTimeText, WritesAndReadsBackTheFixedLayout) {
    const game::LocalDateTime t{2025, 12, 31, 23, 59, 58};
    EXPECT_EQ(game::FormatDateTime(t), "12/31/2025 23:59:58");
    EXPECT_EQ(game::ParseDateTime("12/31/2025 23:59:58"), t);
    EXPECT_EQ(game::ParseDateTime(" 03/01/2024 00:00:00 "), (game::LocalDateTime{2024, 3, 1, 0, 0, 0}));
    // 2024 is a leap year, so 29 February exists; the same day in 2023 is among the refused texts
    // below.
    EXPECT_EQ(game::ParseDateTime("02/29/2024 12:00:00"), (game::LocalDateTime{2024, 2, 29, 12, 0, 0}));
    // These cover days and months that do not exist, hour 24 and minute 60, missing leading zeros,
    // the year-first layout, a date without a time, and text left over after the time.
    for (const char* bad : {"", "02/30/2024 12:00:00", "02/29/2023 12:00:00", "13/01/2024 12:00:00",
                            "01/01/2024 24:00:00", "01/01/2024 12:60:00", "1/1/2024 12:00:00",
                            "2024-01-01 12:00:00", "01/01/2024", "01/01/2024 12:00:00 PM"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(game::ParseDateTime(bad), std::nullopt);
    }
}

}  // namespace
