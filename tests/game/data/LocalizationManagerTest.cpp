// The current language: chosen from the player record or the build default, text lookup in it,
// and the change announcement.
#include "engine/core/Log.h"
#include "fixtures/WorldFixture.h"
#include "game/data/BuildSetting.h"
#include "game/data/LocalizationManager.h"
#include "game/data/PlayerData.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using engine::LogCapture;
using engine::LogLevel;
using game::LanguageType;
using game::LocalizationManager;
using testing_support::TempDir;

// The first column is the lookup key and the others hold one language each. The last row has an
// empty English field, to show what a missing translation gives.
constexpr const char* kTextTable =
    "ID,CN,EN\n"
    "等级,等级,Lv\n"
    "StartGame,开始游戏,Start\n"
    "OnlyChinese,只有中文,\n";

class LocalizationManagerTest : public testing_support::WorldFixture {
  protected:
    // A resource root with the text table and a build asset whose default language is given.
    void MakeWorldWithBuildLanguage(const char* language) {
        // Both files are written before MakeWorld. The language goes into the JSON unescaped, so
        // it must not contain a quote or a backslash.
        resources.Write("Data/CSV/LocalizationData.csv", kTextTable);
        resources.Write("Config/BuildSetting.json",
                        std::string("{\"IsShowAds\": false, \"IsHaveGuide\": false, "
                                    "\"DailyGiftTimes\": 1, \"language\": \"") +
                            language + "\", \"isFree\": false}");
        MakeWorld(resources.Path());
    }

    // The reference lets a test both read the record and plant a value in it. The record is looked
    // up on each call, so the helper also works after a new world or a relaunch; nullopt means
    // that no language has been saved.
    std::optional<std::string>& SavedLanguage() {
        return game::PlayerData::Instance().playerData.playerInfo.languageType;
    }

    TempDir resources;
};

TEST_F(LocalizationManagerTest, FirstStartTakesTheBuildDefaultAndWritesItIntoTheRecord) {
    for (const char* language : {"EN", "CN"}) {
        SCOPED_TRACE(language);
        MakeWorldWithBuildLanguage(language);
        // The second turn of the loop needs this as well: the language written in the first turn
        // must not be present in the new world.
        ASSERT_FALSE(SavedLanguage().has_value());
        LocalizationManager& localization = LocalizationManager::Instance();
        localization.Init();
        EXPECT_EQ(game::EnumName(localization.curLanguage), language);
        EXPECT_EQ(SavedLanguage(), std::optional<std::string>(language));
    }
}

TEST_F(LocalizationManagerTest, ASavedLanguageWinsOverTheBuildDefault) {
    MakeWorldWithBuildLanguage("CN");
    // The saved language differs from the build's CN, so the result shows which of the two was
    // used. It has to be set before Init reads it.
    SavedLanguage() = "EN";
    LogCapture log;
    LocalizationManager::Instance().Init();
    EXPECT_EQ(LocalizationManager::Instance().curLanguage, LanguageType::EN);
    EXPECT_EQ(SavedLanguage(), std::optional<std::string>("EN"));
    EXPECT_FALSE(log.Contains(LogLevel::Warning, "languageType"));
}

TEST_F(LocalizationManagerTest, ASavedNameThatIsNoLanguageFallsBackToTheBuildDefault) {
    struct Case {
        const char* saved;
        bool warned;
    };
    // Names are matched exactly: a number or another case is not a language name here.
    const Case cases[] = {{"FR", true}, {"en", true}, {"1", true}, {" EN", true}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        MakeWorldWithBuildLanguage("EN");
        // The value is planted after the new world is made, because that world starts with a fresh
        // record.
        SavedLanguage() = c.saved;
        LogCapture log;
        LocalizationManager::Instance().Init();
        EXPECT_EQ(LocalizationManager::Instance().curLanguage, LanguageType::EN);
        EXPECT_EQ(SavedLanguage(), std::optional<std::string>("EN"));
        // "en" and " EN" would lead to EN under a looser match too, so the warning is what shows
        // that they were refused. An empty name counts as nothing saved and gives no warning.
        EXPECT_EQ(log.Contains(LogLevel::Warning, std::string("languageType \"") + c.saved + "\""), c.warned);
    }
}

TEST_F(LocalizationManagerTest, TextsComeFromTheCurrentLanguageAndAMissingOneIsEmpty) {
    MakeWorldWithBuildLanguage("CN");
    LocalizationManager& localization = LocalizationManager::Instance();
    localization.Init();
    struct Case {
        const char* key;
        const char* cn;
        const char* en;
    };
    // The key "等级" is identical to its Chinese text, so that row alone could not reveal a lookup
    // that echoes the key; "NoSuchKey" does.
    const Case cases[] = {
        {"等级", "等级", "Lv"}, {"StartGame", "开始游戏", "Start"}, {"OnlyChinese", "只有中文", ""},
        {"NoSuchKey", "", ""},  // never the key itself
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Setting the field directly is enough to switch the lookup, as GetText goes by
        // curLanguage at the time of the call. It avoids SetLanguage, which also changes the
        // record and runs the callbacks.
        localization.curLanguage = LanguageType::CN;
        EXPECT_EQ(localization.GetText(c.key), c.cn);
        localization.curLanguage = LanguageType::EN;
        EXPECT_EQ(localization.GetText(c.key), c.en);
    }
}

TEST_F(LocalizationManagerTest, SetLanguageStoresItThenRunsTheCallbacksInOrder) {
    MakeWorldWithBuildLanguage("CN");
    LocalizationManager& localization = LocalizationManager::Instance();
    localization.Init();
    std::vector<std::string> seen;
    // Each callback records what it can see while it runs, so the test checks the state at that
    // moment and not only after SetLanguage has returned.
    localization.languageChangeEvent.Subscribe(
        [&] { seen.push_back("tabs:" + localization.GetText("StartGame")); });
    localization.languageChangeEvent.Subscribe(
        [&] { seen.push_back(std::string("settings:") + SavedLanguage().value_or("?")); });

    LogCapture log;
    localization.SetLanguage(LanguageType::EN);
    EXPECT_EQ(localization.curLanguage, LanguageType::EN);
    // Each callback already sees the new language, in the text and in the record.
    EXPECT_EQ(seen, (std::vector<std::string>{"tabs:Start", "settings:EN"}));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "设置语种:EN"));

    localization.SetLanguage(LanguageType::CN);
    EXPECT_EQ(seen.back(), "settings:CN");
    // Two callbacks run on each of two changes, which makes 4 entries; a subscription stays in
    // place after it has run.
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(LocalizationManagerTest, InitDropsEarlierSubscribers) {
    MakeWorldWithBuildLanguage("CN");
    LocalizationManager& localization = LocalizationManager::Instance();
    localization.Init();
    int earlier = 0, later = 0;
    localization.languageChangeEvent.Subscribe([&] { ++earlier; });

    // A second Init clears the event, so anything that wants to hear of changes must subscribe
    // after Init. The earlier callback stays at 0 and the later one runs once.
    localization.Init();
    localization.languageChangeEvent.Subscribe([&] { ++later; });
    localization.SetLanguage(LanguageType::EN);
    EXPECT_EQ(earlier, 0);
    EXPECT_EQ(later, 1);
}

TEST_F(LocalizationManagerTest, TheChosenLanguageSurvivesARelaunchThroughTheSavedRecord) {
    MakeWorldWithBuildLanguage("CN");
    LocalizationManager::Instance().Init();
    LocalizationManager::Instance().SetLanguage(LanguageType::EN);
    // The record must be on disk before the relaunch, and a failed save would make the checks
    // below meaningless.
    ASSERT_TRUE(game::PlayerData::Instance().SaveData());

    Relaunch();
    LocalizationManager::Instance().Init();
    // The build default is still CN, so EN can only come from the saved record.
    EXPECT_EQ(LocalizationManager::Instance().curLanguage, LanguageType::EN);
    EXPECT_EQ(LocalizationManager::Instance().GetText("等级"), "Lv");
}

}  // namespace
