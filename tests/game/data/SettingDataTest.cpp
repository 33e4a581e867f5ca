// The settings record: first launch writes the defaults, the quality setters and their event,
// keys absent from the file, and recovery from a file that does not parse.
#include "WorldFixture.h"
#include "engine/core/Log.h"
#include "game/data/SettingData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using game::CameraVisual;
using game::DevicesQualityLevel;
using game::SettingData;
using testing_support::ReadText;
using testing_support::WorldFixture;

// The exact text a first save produces, so key order and number format count as much as the
// values. The enums are stored as numbers: 3 is UnKnow, 2 is High, and 0 is the Free camera. The
// saved file also ends in a newline, which the tests add themselves.
constexpr const char* kDefaultsText =
    R"({"musicVol":1.0,"soundVol":1.0,"detectQualityLevel":3,"forceSetQualityLevel":2,"cameraVisual":0})";

class SettingDataTest : public WorldFixture {
  protected:
    // This only builds the World. The record is read at the first call of Settings(), so a test
    // can still put a file in place after SetUp.
    void SetUp() override { MakeWorld(testing_support::FixtureDir() / "json"); }
    void WriteFile(const std::string& text) {
        // The temporary stream closes at the end of the statement, so the whole text is on disk
        // before the record is loaded. Binary mode keeps the bytes as given, which the exact
        // comparisons further down rely on.
        std::ofstream(DataDir() / "SettingJsonData", std::ios::binary) << text;
    }
    std::string File() const { return ReadText(DataDir() / "SettingJsonData"); }
    // Asks for the instance on each call instead of keeping a reference, because Relaunch()
    // replaces the World and the record with it.
    SettingData& Settings() { return SettingData::Instance(); }
};

TEST_F(SettingDataTest, FirstLaunchWritesTheDefaults) {
    // The capture has to exist before the first Settings() call, since loading and its log lines
    // happen there.
    engine::LogCapture log;
    const SettingData& s = Settings();
    EXPECT_EQ(s.settingData.musicVol, 1.0f);
    EXPECT_EQ(s.settingData.soundVol, 1.0f);
    EXPECT_EQ(s.DetectQualityLevel(), DevicesQualityLevel::UnKnow);
    EXPECT_EQ(s.PlayerSettingQualityLevel(), DevicesQualityLevel::High);
    EXPECT_EQ(s.QualityLevel(), DevicesQualityLevel::High);
    EXPECT_EQ(s.settingData.cameraVisual, CameraVisual::Free);
    EXPECT_TRUE(s.IsOpenMusic());
    EXPECT_TRUE(s.IsOpenSound());
    // No SaveData() was called here: creating the record without a file is enough to write one.
    EXPECT_EQ(File(), std::string(kDefaultsText) + "\n");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(SettingDataTest, SavedSettingsAreReadOnTheNextLaunch) {
    Settings().settingData.musicVol = 0.3f;
    Settings().settingData.soundVol = 0.0f;
    Settings().settingData.cameraVisual = CameraVisual::Lock;
    Settings().SetPlayerSettingQualityLevel(DevicesQualityLevel::Low);
    ASSERT_TRUE(Settings().SaveData());
    // 0.3f is written as 0.3, without the digits a widened float would show, and 0.0 keeps its
    // decimal. Setting the player's quality to Low changes only forceSetQualityLevel, so the
    // detected level stays 3.
    EXPECT_EQ(File(),
              "{\"musicVol\":0.3,\"soundVol\":0.0,\"detectQualityLevel\":3,\"forceSetQualityLevel\":0,"
              "\"cameraVisual\":1}\n");
    // A new World over the same data directory, so the values checked below can only come from the
    // file.
    Relaunch();
    EXPECT_EQ(Settings().settingData.musicVol, 0.3f);
    EXPECT_EQ(Settings().settingData.soundVol, 0.0f);
    EXPECT_EQ(Settings().settingData.cameraVisual, CameraVisual::Lock);
    EXPECT_EQ(Settings().QualityLevel(), DevicesQualityLevel::Low);
}

TEST_F(SettingDataTest, SettingThePlayerQualityNotifiesEvenWhenUnchanged) {
    std::vector<DevicesQualityLevel> seen;
    Settings().QualityOnChange.Subscribe([&](DevicesQualityLevel level) {
        EXPECT_EQ(Settings().QualityLevel(), level) << "notified before the value was stored";
        seen.push_back(level);
    });
    // High is already the default, so this call changes nothing and must still reach the
    // subscriber.
    Settings().SetPlayerSettingQualityLevel(DevicesQualityLevel::High);
    Settings().SetPlayerSettingQualityLevel(DevicesQualityLevel::Mid);
    EXPECT_EQ(seen, (std::vector{DevicesQualityLevel::High, DevicesQualityLevel::Mid}));
    EXPECT_EQ(Settings().QualityLevel(), DevicesQualityLevel::Mid);

    // ChangeScene() drops the subscribers: the Low set next is not seen and the count stays at
    // two.
    Settings().ChangeScene();
    Settings().SetPlayerSettingQualityLevel(DevicesQualityLevel::Low);
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(SettingDataTest, TheFirstDetectionBecomesThePlayersQuality) {
    std::vector<DevicesQualityLevel> seen;
    Settings().QualityOnChange.Subscribe([&](DevicesQualityLevel level) { seen.push_back(level); });
    // The detected level is still UnKnow here, so this first detection is also copied to the
    // player's level and raises the event once.
    Settings().SetDetectQualityLevel(DevicesQualityLevel::Mid);
    EXPECT_EQ(Settings().DetectQualityLevel(), DevicesQualityLevel::Mid);
    EXPECT_EQ(Settings().PlayerSettingQualityLevel(), DevicesQualityLevel::Mid);
    // From now on a detection updates the detected level alone. The player's level stays Mid and
    // no second event is raised.
    Settings().SetDetectQualityLevel(DevicesQualityLevel::Low);
    EXPECT_EQ(Settings().DetectQualityLevel(), DevicesQualityLevel::Low);
    EXPECT_EQ(Settings().PlayerSettingQualityLevel(), DevicesQualityLevel::Mid);
    EXPECT_EQ(seen, std::vector{DevicesQualityLevel::Mid});
}

TEST_F(SettingDataTest, AThrowingQualitySubscriberIsLoggedAndTheValueKept) {
    Settings().QualityOnChange.Subscribe(
        [](DevicesQualityLevel) { throw std::runtime_error("shadow update failed"); });
    engine::LogCapture log;
    // The subscriber's exception ends as an error in the log and must not reach whoever set the
    // quality, nor undo the stored value.
    EXPECT_NO_THROW(Settings().SetPlayerSettingQualityLevel(DevicesQualityLevel::Low));
    EXPECT_EQ(Settings().QualityLevel(), DevicesQualityLevel::Low);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "shadow update failed"));
}

// One file text and what loading it should give. The flag warns stands for two results at once: a
// warning in the log and one copy of the file kept aside.
struct PartialCase {
    const char* name;
    const char* text;
    float musicVol;
    DevicesQualityLevel force;
    CameraVisual camera;
    bool warns;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const PartialCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingDataPartial : public SettingDataTest, public ::testing::WithParamInterface<PartialCase> {};

TEST_P(SettingDataPartial, KeysAbsentOrWrongKeepTheirDefaults) {
    const PartialCase& c = GetParam();
    WriteFile(c.text);
    engine::LogCapture log;
    EXPECT_EQ(Settings().settingData.musicVol, c.musicVol);
    EXPECT_EQ(Settings().QualityLevel(), c.force);
    EXPECT_EQ(Settings().settingData.cameraVisual, c.camera);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning) > 0, c.warns);
    EXPECT_EQ(File(), c.text) << "loading must not rewrite the file";
    // A file whose values were reset or brought into range is copied first.
    int copies = 0;
    // rfind with position 0 can match only at the start, so this is a prefix test; what follows
    // the prefix in the name is left open.
    for (const auto& entry : fs::directory_iterator(DataDir()))
        copies += entry.path().filename().string().rfind("SettingJsonData.broken-", 0) == 0 ? 1 : 0;
    EXPECT_EQ(copies, c.warns ? 1 : 0);
}

// An absent key is normal and silent, while a wrong type or range warns. 7.5 is brought down to 1
// and -2 up to 0, but "loud", the level 7 and a camera of true fall back to the defaults. The
// three faults in wrong_types still make only one copy.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingDataPartial,
    ::testing::Values(
        PartialCase{"without_camera",
                    R"({"musicVol":0.25,"soundVol":0.5,"detectQualityLevel":3,"forceSetQualityLevel":1})",
                    0.25f, DevicesQualityLevel::Mid, CameraVisual::Free, false},
        PartialCase{"empty_object", "{}", 1.0f, DevicesQualityLevel::High, CameraVisual::Free, false},
        PartialCase{"camera_locked", R"({"cameraVisual":1})", 1.0f, DevicesQualityLevel::High,
                    CameraVisual::Lock, false},
        PartialCase{"wrong_types", R"({"musicVol":"loud","forceSetQualityLevel":7,"cameraVisual":true})",
                    1.0f, DevicesQualityLevel::High, CameraVisual::Free, true},
        PartialCase{"volume_above_one", R"({"musicVol":7.5})", 1.0f, DevicesQualityLevel::High,
                    CameraVisual::Free, true},
        PartialCase{"volume_below_zero", R"({"musicVol":-2})", 0.0f, DevicesQualityLevel::High,
                    CameraVisual::Free, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingDataTest, AFileThatDoesNotParseIsKeptAsideAndTheDefaultsAreWritten) {
    // Three ways to fail: text that ends too early, extreme nesting, and a number too large for a
    // double.
    const std::string cases[] = {
        "{\"musicVol\":0.2,",
        // Nested 60,000 deep: crashed the warning about the field's type.
        "{\"musicVol\":" + std::string(60000, '{') + std::string(60000, '}') + "}",
        "{\"musicVol\":1e400}",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 30));
        // Empties the directory each round, so a copy left by the previous case is not counted for
        // this one.
        for (const auto& entry : fs::directory_iterator(DataDir()))
            fs::remove(entry.path());
        WriteFile(text);
        engine::LogCapture log;
        Relaunch();
        EXPECT_EQ(Settings().settingData.musicVol, 1.0f);
        EXPECT_EQ(File(), std::string(kDefaultsText) + "\n");
        std::vector<fs::path> aside;
        for (const auto& entry : fs::directory_iterator(DataDir())) {
            if (entry.path().filename().string().rfind("SettingJsonData.broken-", 0) == 0)
                aside.push_back(entry.path());
        }
        // Must be an ASSERT, because the lines below index the first element.
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadText(aside[0]), text);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, aside[0].filename().string()));
    }
}

}  // namespace
