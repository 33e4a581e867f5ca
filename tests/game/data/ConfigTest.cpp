// The tuning and build assets, the config reader under them, the run statistics and the daily
// gift query to the host.
#include "fixtures/WorldFixture.h"
#include "game/core/GameData.h"
#include "game/core/GameExtension.h"
#include "game/data/BuildSetting.h"
#include "game/data/ConfigReader.h"
#include "game/data/GameScriptableObj.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using engine::LogCapture;
using engine::LogLevel;
using game::BuildSetting;
using game::ConfigReader;
using game::GameScriptableObj;
using game::GiftType;
using game::LanguageType;
using testing_support::FixtureDir;
using testing_support::TempDir;

// Gives the tests two sources of assets: ready-made folders under the config fixtures, and a
// scratch root where a test writes its own JSON.
class ConfigTest : public testing_support::WorldFixture {
  protected:
    static std::filesystem::path ConfigFixture(const std::string& name) {
        return FixtureDir() / "config" / name;
    }

    // Writes Config/<name>.json into a scratch resource root that the World reads from.
    void UseScratchRoot() { MakeWorld(scratch.Path()); }
    // Returns the name without ".json", which is the form that Load takes and that log lines show
    // in brackets: "Gifts0" is written to Config/Gifts0.json and returned as "Config/Gifts0". Load
    // finds it only if UseScratchRoot was called before.
    std::string WriteAsset(const std::string& name, const std::string& json) {
        scratch.Write("Config/" + name + ".json", json);
        return "Config/" + name;
    }

    // A member and not a local of UseScratchRoot, so the folder is still there for later
    // WriteAsset calls and after a Relaunch.
    TempDir scratch;
};

// The values a GameScriptableObj has when no asset sets them. Missing and malformed assets are
// both checked against this list, so a changed default must be changed here too. Exact comparison
// works because no arithmetic is done on the values.
void ExpectConstructionDefaults(const GameScriptableObj& s) {
    EXPECT_EQ(s.animalActiveDistance, 100.0f);
    EXPECT_EQ(s.modelScale, 10.0f);
    EXPECT_EQ(s.deathTime, 20.0f);
    EXPECT_EQ(s.dizzyTime, 1.0f);
    EXPECT_EQ(s.walkSpeed, 5.0f);
    EXPECT_EQ(s.runSpeed, 12.0f);
    EXPECT_EQ(s.rotateSpeed, 1.5f);
    EXPECT_EQ(s.cameraFollowSpeed, 10.0f);
    EXPECT_EQ(s.cameraLookAtDelta, glm::vec3(0.0f, 0.4f, 0.0f));
    EXPECT_EQ(s.cameraDistance, glm::vec3(0.0f, 0.7f, -4.5f));
    EXPECT_EQ(s.cameraDragDistanceMin, glm::vec3(0.0f, -0.5f, -10.0f));
    EXPECT_EQ(s.cameraDragDistanceMax, glm::vec3(0.0f, 4.0f, -5.0f));
    EXPECT_EQ(s.cameraSwipeSpeed, 1.0f);
    EXPECT_EQ(s.dayTime, 480.0f);
    EXPECT_EQ(s.dayToNightTime, 60.0f);
    EXPECT_EQ(s.nightTime, 240.0f);
    EXPECT_EQ(s.nightToDayTime, 60.0f);
}

// Compares whole maps, so an offer that is missing or added fails the test just like a wrong
// value.
void ExpectDefaultGiftMaps(const BuildSetting& s) {
    const std::map<GiftType, bool> enable{{GiftType::RebornGift, false},
                                          {GiftType::RecoverGift, false},
                                          {GiftType::PropertyGift, false},
                                          {GiftType::CoinGift, false}};
    const std::map<GiftType, std::int32_t> showTimes{{GiftType::RebornGift, 1},
                                                     {GiftType::RecoverGift, 1},
                                                     {GiftType::PropertyGift, 1},
                                                     {GiftType::CoinGift, 1}};
    EXPECT_EQ(s.giftEnableDict, enable);
    EXPECT_EQ(s.giftShowTimeDict, showTimes);
}

TEST_F(ConfigTest, MissingAssetsGiveConstructionDefaultsWithOneWarningEach) {
    UseScratchRoot();
    // The capture must exist before the first Instance() call, because that call loads the asset
    // and logs the warning.
    LogCapture log;

    const BuildSetting& build = BuildSetting::Instance();
    EXPECT_FALSE(build.IsShowAds);
    EXPECT_FALSE(build.IsHaveGuide);
    EXPECT_EQ(build.DailyGiftTimes, 1);  // until the game manager stores the host's answer
    EXPECT_EQ(build.language, LanguageType::CN);
    EXPECT_FALSE(build.isFree);
    ExpectDefaultGiftMaps(build);
    ExpectConstructionDefaults(GameScriptableObj::Instance());

    EXPECT_EQ(log.CountContaining("CONFIG: [Config/BuildSetting] not found"), 1u);
    EXPECT_EQ(log.CountContaining("CONFIG: [Config/GameScriptableObj] not found"), 1u);
    // One line per asset, not one per key.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
}

// Every expected value differs from its construction default, so a field that is not read from the
// asset shows up here. The fractions are halves, quarters and eighths, which a float holds
// exactly.
TEST_F(ConfigTest, TunedAssetSetsEveryTuningField) {
    MakeWorld(ConfigFixture("tuned"));
    LogCapture log;

    const GameScriptableObj& s = GameScriptableObj::Instance();
    EXPECT_EQ(s.animalActiveDistance, 80.0f);  // written as a whole number
    EXPECT_EQ(s.modelScale, 8.5f);
    EXPECT_EQ(s.deathTime, 15.0f);
    EXPECT_EQ(s.dizzyTime, 2.5f);
    EXPECT_EQ(s.walkSpeed, 4.0f);
    EXPECT_EQ(s.runSpeed, 11.0f);
    EXPECT_EQ(s.rotateSpeed, 2.25f);
    EXPECT_EQ(s.cameraFollowSpeed, 7.0f);
    EXPECT_EQ(s.cameraLookAtDelta, glm::vec3(0.5f, 0.75f, 1.25f));
    EXPECT_EQ(s.cameraDistance, glm::vec3(0.0f, 1.5f, -6.0f));
    EXPECT_EQ(s.cameraDragDistanceMin, glm::vec3(-1.0f, 0.25f, -12.0f));
    EXPECT_EQ(s.cameraDragDistanceMax, glm::vec3(1.0f, 5.0f, -4.0f));
    EXPECT_EQ(s.cameraSwipeSpeed, 0.125f);
    EXPECT_EQ(s.dayTime, 300.0f);
    EXPECT_EQ(s.dayToNightTime, 30.0f);
    EXPECT_EQ(s.nightTime, 120.0f);
    EXPECT_EQ(s.nightToDayTime, 45.0f);
    // No warnings at all means that the asset has every key the loader asks for and none that it
    // does not know.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

TEST_F(ConfigTest, BuildAssetSetsItsSwitchesButTheGiftMapsAlwaysTakeTheirDefaults) {
    MakeWorld(ConfigFixture("tuned"));
    LogCapture log;

    const BuildSetting& s = BuildSetting::Instance();
    EXPECT_TRUE(s.IsShowAds);
    EXPECT_TRUE(s.IsHaveGuide);
    EXPECT_EQ(s.DailyGiftTimes, 3);
    EXPECT_EQ(s.language, LanguageType::EN);
    EXPECT_TRUE(s.isFree);
    // The asset enables two offers with other intervals; only host messages may change them.
    ExpectDefaultGiftMaps(s);
    // The values in the asset are dropped, but not silently: each of the two maps gets its own
    // warning.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Config/BuildSetting] giftEnableDict"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Config/BuildSetting] giftShowTimeDict"));

    // A host message switches an offer on; the next launch loads the defaults again.
    BuildSetting::Instance().giftEnableDict[GiftType::CoinGift] = true;
    BuildSetting::Instance().giftShowTimeDict[GiftType::RebornGift] = 4;
    // Relaunch starts a new world, in which the settings are loaded again. Instance() is called
    // anew below because s refers to the object of the previous world.
    Relaunch();
    ExpectDefaultGiftMaps(BuildSetting::Instance());
}

// The assets of the "partial" folder leave out or misspell some keys. Keys that are present must
// still be applied, and the rest keep their defaults.
TEST_F(ConfigTest, MissingKeysKeepDefaultsAndUnknownKeysAreWarned) {
    MakeWorld(ConfigFixture("partial"));
    LogCapture log;

    const GameScriptableObj& tuning = GameScriptableObj::Instance();
    EXPECT_EQ(tuning.walkSpeed, 6.5f);
    EXPECT_EQ(tuning.cameraDistance, glm::vec3(0.0f, 2.0f, -3.0f));
    EXPECT_EQ(tuning.runSpeed, 12.0f);  // the asset misspells it
    EXPECT_EQ(tuning.cameraLookAtDelta, glm::vec3(0.0f, 0.4f, 0.0f));
    // One misspelt key gives two warnings: the spelling in the asset is unknown, and the real key
    // is missing and falls back to 12.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Config/GameScriptableObj] unknown key \"runSpeeed\""));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Config/GameScriptableObj] runSpeed: missing; using 12"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Config/GameScriptableObj] nightTime: missing; using 240"));

    const BuildSetting& build = BuildSetting::Instance();
    EXPECT_EQ(build.language, LanguageType::EN);  // written by number
    EXPECT_TRUE(build.IsHaveGuide);
    EXPECT_EQ(build.DailyGiftTimes, 1);  // the asset's key has the wrong case
    // Key names are matched by exact case, so dailyGiftTimes does not set DailyGiftTimes, which
    // stays at 1.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Config/BuildSetting] unknown key \"dailyGiftTimes\""));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Config/BuildSetting] DailyGiftTimes: missing; using 1"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Config/BuildSetting] isFree: missing; using false"));
    // The gift maps may be left out: they always start from the defaults.
    EXPECT_FALSE(log.Contains("giftEnableDict"));
    EXPECT_FALSE(log.Contains("giftShowTimeDict"));
}

// Whatever the asset says, the loaded maps are the defaults. Content that is wrong or differs from
// them brings one warning; content that agrees brings none.
TEST_F(ConfigTest, GiftMapsInTheAssetAreCheckedButNeverUsed) {
    UseScratchRoot();
    struct Case {
        const char* maps;
        const char* warning;  // nullptr: no warning
    };
    // The first case lists only some offers, all with their default values, and is accepted
    // quietly. In the last case 0 is not taken for false, so it counts as a differing value even
    // though the default is false.
    const Case cases[] = {
        {R"("giftEnableDict": {"RebornGift": false, "CoinGift": false}, "giftShowTimeDict": {"CoinGift": 1})",
         nullptr},
        {R"("giftEnableDict": {"CoinGfit": false})", "giftEnableDict.CoinGfit: not a gift type name"},
        {R"("giftShowTimeDict": [1, 1, 1, 1])", "giftShowTimeDict: not an object"},
        {R"("giftShowTimeDict": {"RecoverGift": 3})", "giftShowTimeDict: values in the asset are not used"},
        {R"("giftEnableDict": {"RecoverGift": 0})", "giftEnableDict: values in the asset are not used"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maps);
        // The counter gives each case its own file and asset name, Gifts0, Gifts1 and so on.
        const std::string asset = WriteAsset("Gifts" + std::to_string(n++), std::string("{") + c.maps + "}");
        LogCapture log;
        // Calls Load directly, because Instance() would keep handing out the settings first loaded
        // in this world.
        const BuildSetting s = BuildSetting::Load(asset);
        ExpectDefaultGiftMaps(s);
        // The small g matters. These assets leave out the other keys, and the warnings for those
        // contain "Gifts0" or "DailyGiftTimes" with a capital G, which this search does not count.
        EXPECT_EQ(log.CountContaining("gift"), c.warning ? 1u : 0u);
        if (c.warning) {
            EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning));
        }
        EXPECT_FALSE(log.Contains("unknown key"));
    }
}

TEST_F(ConfigTest, LanguageIsReadByNameOrByNumber) {
    UseScratchRoot();
    struct Case {
        const char* value;
        LanguageType expected;
        bool warned;
    };
    // EN is 1 and CN is 0. Everything else falls back to CN with a warning: 7 and -1 are out of
    // range, 1.5 is not rounded, and true is not taken for 1.
    const Case cases[] = {
        {"\"EN\"", LanguageType::EN, false}, {"1", LanguageType::EN, false},
        {"\"CN\"", LanguageType::CN, false}, {"0", LanguageType::CN, false},
        {"\"en\"", LanguageType::CN, true},  // names are case-sensitive
        {"\"FR\"", LanguageType::CN, true},  {"7", LanguageType::CN, true},
        {"-1", LanguageType::CN, true},      {"1.5", LanguageType::CN, true},
        {"true", LanguageType::CN, true},    {"null", LanguageType::CN, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string asset =
            WriteAsset("Language" + std::to_string(n++), std::string("{\"language\": ") + c.value + "}");
        LogCapture log;
        const BuildSetting s = BuildSetting::Load(asset);
        EXPECT_EQ(s.language, c.expected);
        // Looks for the language key of this very asset, since the other keys are missing from it
        // and log warnings of their own.
        EXPECT_EQ(log.Contains(LogLevel::Warning, "[" + asset + "] language:"), c.warned);
    }
}

// Feeds ConfigReader one bad value at a time under the key "k". The read must return the fallback
// passed in and log a line with the asset and the key.
TEST_F(ConfigTest, ValuesOfTheWrongKindFallBackWithAWarningNamingAssetAndKey) {
    struct Case {
        const char* name;
        const char* json;
        std::function<bool(ConfigReader&)> readsFallback;
    };
    // The lambdas below capture this by reference, so it has to be declared before the cases and
    // outlive the loop that calls them.
    const glm::vec3 v0{1.0f, 2.0f, 3.0f};
    // The int case is 2^32, which would become 0 if it were cut to 32 bits. The float case, 1e300,
    // is a valid double but far above the largest float, about 3.4e38. Both must give the fallback
    // and not a damaged number.
    const Case cases[] = {
        {"text for a float", R"({"k": "fast"})",
         [](ConfigReader& r) { return r.ReadFloat("k", 4.5f) == 4.5f; }},
        {"fraction for an int", R"({"k": 2.5})", [](ConfigReader& r) { return r.ReadInt("k", 7) == 7; }},
        {"int beyond 32 bits", R"({"k": 4294967296})",
         [](ConfigReader& r) { return r.ReadInt("k", 7) == 7; }},
        {"number for a bool", R"({"k": 1})", [](ConfigReader& r) { return r.ReadBool("k", false) == false; }},
        {"number for a text", R"({"k": 5})", [](ConfigReader& r) { return r.ReadString("k", "x") == "x"; }},
        {"vector without z", R"({"k": {"x": 1, "y": 2}})",
         [&](ConfigReader& r) { return r.ReadVec3("k", v0) == v0; }},
        {"vector with a text", R"({"k": {"x": 1, "y": "2", "z": 3}})",
         [&](ConfigReader& r) { return r.ReadVec3("k", v0) == v0; }},
        {"array for a vector", R"({"k": [4, 5, 6]})",
         [&](ConfigReader& r) { return r.ReadVec3("k", v0) == v0; }},
        {"float beyond float", R"({"k": 1e300})",
         [](ConfigReader& r) { return r.ReadFloat("k", 4.5f) == 4.5f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // The reader takes JSON that is already parsed, so no file is needed; the first argument
        // serves as the asset name in the warnings.
        ConfigReader reader("Config/Test", nlohmann::ordered_json::parse(c.json));
        EXPECT_TRUE(c.readsFallback(reader));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "CONFIG: [Config/Test] k:"));
        EXPECT_TRUE(reader.UnknownKeys().empty());  // a bad value still names a known key
    }
}

TEST_F(ConfigTest, WellFormedValuesAreReadWithoutWarnings) {
    LogCapture log;
    // ordered_json keeps the keys as written. The plain json type sorts them, which would put
    // "another" before "extra" in the last check.
    ConfigReader reader("Config/Test", nlohmann::ordered_json::parse(R"({
        "f": 3, "i": 3.0, "b": true, "s": "text", "v": {"x": -1, "y": 0.5, "z": 2}, "e": "RecoverGift",
        "extra": 1, "another": 2})"));
    EXPECT_EQ(reader.ReadFloat("f", 0.0f), 3.0f);
    EXPECT_EQ(reader.ReadInt("i", 0), 3);  // an editor may write 3.0
    EXPECT_TRUE(reader.ReadBool("b", false));
    EXPECT_EQ(reader.ReadString("s", ""), "text");
    EXPECT_EQ(reader.ReadVec3("v", glm::vec3{0.0f}), glm::vec3(-1.0f, 0.5f, 2.0f));
    EXPECT_EQ(reader.ReadEnum("e", GiftType::RebornGift), GiftType::RecoverGift);
    // The two extra keys have logged nothing so far: the reader reports them through UnknownKeys.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    // Has to come after the reads, because a key counts as known once it has been asked for.
    EXPECT_EQ(reader.UnknownKeys(), (std::vector<std::string>{"extra", "another"}));  // in the asset's order
}

// An asset that cannot be used as a whole must give all defaults and a single warning that states
// the reason.
TEST_F(ConfigTest, MalformedAssetsGiveDefaultsAndSayWhere) {
    UseScratchRoot();
    struct Case {
        const char* name;
        const char* text;
        const char* logged;
    };
    // In the first case the comma without a value stands on the third line of the text. Its
    // walkSpeed of 7 is well formed but is dropped too, and the default 5 is expected. 1e400 is
    // above the largest double, about 1.8e308, so the parser itself rejects it.
    const Case cases[] = {
        {"Broken", "{\n  \"walkSpeed\": 7,\n  \"runSpeed\": ,\n}", "line 3"},
        {"NotObject", "[1, 2, 3]", "not a JSON object"},
        {"Empty", "", "parse error"},
        // Aborted the game before: the number overflow escaped the parse error handler.
        {"TooLarge", "{\"walkSpeed\": 1e400}", "number overflow"},
        {"Deep",
         "{\"walkSpeed\": "
         "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]"
         "]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}",
         "deeper than the 64 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string asset = WriteAsset(c.name, c.text);
        LogCapture log;
        ExpectConstructionDefaults(GameScriptableObj::Load(asset));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "CONFIG: [" + asset + "]"));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.logged));
        // The asset is reported once, not once per key.
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    }
}

// Instance() gives the same object for as long as a world lives, so changes made at run time are
// seen by later callers. Nothing is written back to the asset, and a new world starts from it
// again.
TEST_F(ConfigTest, AssetsAreLoadedOncePerWorldAndRunTimeChangesAreNotKept) {
    UseScratchRoot();
    LogCapture log;
    BuildSetting& first = BuildSetting::Instance();
    first.DailyGiftTimes = 20;
    first.language = LanguageType::EN;
    GameScriptableObj::Instance().walkSpeed = 9.0f;

    EXPECT_EQ(&BuildSetting::Instance(), &first);
    EXPECT_EQ(BuildSetting::Instance().DailyGiftTimes, 20);
    EXPECT_EQ(GameScriptableObj::Instance().walkSpeed, 9.0f);
    EXPECT_EQ(log.CountContaining("[Config/BuildSetting] not found"), 1u);

    // The reference first belongs to the world that ends here and must not be used below; the
    // checks ask Instance() again.
    Relaunch();
    EXPECT_EQ(BuildSetting::Instance().DailyGiftTimes, 1);
    EXPECT_EQ(BuildSetting::Instance().language, LanguageType::CN);
    EXPECT_EQ(GameScriptableObj::Instance().walkSpeed, 5.0f);
}

TEST_F(ConfigTest, ShippedAssetsLoadWithoutWarnings) {
    LogCapture log;
    (void)BuildSetting::Instance();
    (void)GameScriptableObj::Instance();
    // Lines from other parts of the engine may be logged; the check fails only for those with the
    // CONFIG: prefix. The whole text is printed to show which key is wrong.
    for (const engine::LogRecord& r : log.records) {
        EXPECT_EQ(r.text.find("CONFIG:"), std::string::npos) << r.text;
    }
}

// ---- run statistics ----

class GameDataTest : public testing_support::WorldFixture {};

TEST_F(GameDataTest, StartsZeroedAndResetClearsEveryCountAndTheMark) {
    game::GameData& data = game::GameData::Instance();
    EXPECT_EQ(data.killCount, 0.0f);
    EXPECT_EQ(data.liveTime, 0.0f);
    EXPECT_EQ(data.markWorldPos, glm::vec3(0.0f));

    // Gives each field a value other than zero, so the checks after ResetData show that it was
    // really cleared.
    data.killCount = 3.0f;
    data.missionCount = 2.0f;
    data.coinCount = 41.0f;
    data.liveTime = 75.9f;
    data.moveLength = 123.4f;
    data.markWorldPos = glm::vec3(10.0f, 0.0f, -20.0f);
    data.Init();  // does nothing
    EXPECT_EQ(data.coinCount, 41.0f);

    // Called through a new Instance() while the checks read data, which also shows that both are
    // the same record.
    game::GameData::Instance().ResetData();
    EXPECT_EQ(data.killCount, 0.0f);
    EXPECT_EQ(data.missionCount, 0.0f);
    EXPECT_EQ(data.coinCount, 0.0f);
    EXPECT_EQ(data.liveTime, 0.0f);
    EXPECT_EQ(data.moveLength, 0.0f);
    EXPECT_EQ(data.markWorldPos, glm::vec3(0.0f));
}

// The record belongs to the world and is not carried over, so counts from before a relaunch do not
// leak into the next run.
TEST_F(GameDataTest, EachWorldHasItsOwnRecord) {
    game::GameData::Instance().killCount = 5.0f;
    Relaunch();
    EXPECT_EQ(game::GameData::Instance().killCount, 0.0f);
}

// ---- daily gift query ----

class DailyGiftTimesTest : public testing_support::WorldFixture {};

// Scripts the host's reply before each query. An integer answer is passed on as it is; a failure,
// a wrong type or no answer gives 20 and one error line.
TEST_F(DailyGiftTimesTest, AnswersTheHostsCountOrTwentyWithAnErrorLine) {
    struct Case {
        const char* name;
        std::function<void(engine::ScriptedHost&)> script;
        std::int32_t expected;
        const char* errorLine;  // nullptr: nothing is logged as an error
    };
    // An answer of 0 is valid and must not be mistaken for a failure. 7.5 is not cut to 7 and the
    // text "7" is not parsed; both count as errors.
    const Case cases[] = {
        {"host answers 7",
         [](engine::ScriptedHost& h) { h.SetAnswer("queltGetDailyGiftTimes", std::int32_t{7}); }, 7, nullptr},
        {"host answers 0",
         [](engine::ScriptedHost& h) { h.SetAnswer("queltGetDailyGiftTimes", std::int32_t{0}); }, 0, nullptr},
        {"host call fails",
         [](engine::ScriptedHost& h) { h.SetFailure("queltGetDailyGiftTimes", "no current activity"); }, 20,
         "Quelt-queltGetDailyGiftTimes:no current activity"},
        {"host answers a fraction",
         [](engine::ScriptedHost& h) { h.SetAnswer("queltGetDailyGiftTimes", 7.5f); }, 20,
         "Quelt-queltGetDailyGiftTimes:"},
        {"host answers a text",
         [](engine::ScriptedHost& h) { h.SetAnswer("queltGetDailyGiftTimes", std::string("7")); }, 20,
         "Quelt-queltGetDailyGiftTimes:"},
        {"host answers nothing", [](engine::ScriptedHost&) {}, 20, "Quelt-queltGetDailyGiftTimes:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for every case brings a new host, so neither an earlier answer nor an
        // earlier call affects the count of 1 expected below. The script must run after this line,
        // as it works on the new host.
        MakeWorld(testing_support::ShippedResources());
        c.script(*host);
        LogCapture log;
        EXPECT_EQ(game::GameExtension::GetDailyGiftTimes(), c.expected);
        // An assert, because the next line takes the last call, and back() on an empty list is
        // undefined.
        ASSERT_EQ(host->CountCalls("queltGetDailyGiftTimes"), 1u);
        EXPECT_TRUE(host->Calls().back().args.empty());
        if (c.errorLine == nullptr) {
            EXPECT_EQ(log.Count(LogLevel::Error), 0u);
        } else {
            ASSERT_EQ(log.Count(LogLevel::Error), 1u);
            // rfind with position 0 can match only at the start, so this is a prefix test. It
            // reads the last record of any level, so the error must also be the last thing logged.
            EXPECT_EQ(log.records.back().text.rfind(c.errorLine, 0), 0u) << log.records.back().text;
        }
    }
}

TEST_F(DailyGiftTimesTest, WithoutAHostAppTheCountIsTwenty) {
    // Ends the old world before the next is built. Assigning alone would construct the new one
    // while the old one was still alive.
    world.reset();
    engine::WorldConfig config;
    config.resourceRoot = testing_support::ShippedResources();
    config.dataDir = DataDir();
    config.deviceIdOverride = "0123456789abcdef0123456789abcdef";
    world = std::make_unique<engine::World>(std::move(config));  // no host: every call fails
    LogCapture log;
    // The same fallback as for a host that fails. It is separate from the DailyGiftTimes default
    // of 1 in BuildSetting, which applies until an answer is stored.
    EXPECT_EQ(game::GameExtension::GetDailyGiftTimes(), 20);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Quelt-queltGetDailyGiftTimes:"));
}

}  // namespace
