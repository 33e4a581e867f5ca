// Runs `dinoisle data-check` as a player or content author would, on the shipped data and on
// copies with one fault each.
#include "WorldFixture.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

namespace {
namespace fs = std::filesystem;
using testing_support::TempDir;

using RunResult = testing_support::CommandResult;
using testing_support::RunProgram;

/// Replaces the first occurrence of `from` in a file; the test fails if it is not there.
void Edit(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text = testing_support::ReadText(file);
    const auto at = text.find(from);
    // In a void helper ASSERT_NE returns from Edit alone: the file stays as it was and the calling
    // test goes on to its run. The recorded failure still fails that test.
    ASSERT_NE(at, std::string::npos) << from << " not in " << file;
    text.replace(at, from.size(), to);
    // The temporary stream closes at the end of this statement, so the full text is written before
    // a program is started on it. Binary mode writes "\r\n" and byte-order-mark bytes exactly as
    // the case gives them.
    std::ofstream(file, std::ios::binary) << text;
}

// The fault cases rest on this one: with a fault already in the shipped data, exit code 1 on an
// edited copy would say nothing about the edit.
TEST(DataCheckProgram, ShippedDataPasses) {
    const RunResult run =
        RunProgram("data-check --resources '" + testing_support::ShippedResources().string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("data-check: ok:"), std::string::npos) << run.output;
}

struct BrokenCase {
    // Becomes the last part of the test's name, so it must be unique in the list and made of
    // letters and digits.
    const char* name;
    const char* file;  // below the resource root
    // Edit changes the first match, so the text must be specific enough to hit the meant place. A
    // leading "\n" ties it to a line start: "\n2," finds the row with ID 2, not the "2," inside
    // "12,".
    const char* from;  // text to replace
    const char* to;
    const char* expected;  // regular expression one output line must match
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// BrokenCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.name;
}

class DataCheckBroken : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(DataCheckBroken, ReportsThePlaceAndFails) {
    const BrokenCase& c = GetParam();
    TempDir dir;
    const fs::path root = dir.Path() / "resources";
    // The target does not exist yet, so the copy creates it with the shipped folder's contents
    // directly inside, and c.file resolves below it. A fresh copy per case keeps one fault from
    // showing up in another.
    fs::copy(testing_support::ShippedResources(), root, fs::copy_options::recursive);
    Edit(root / c.file, c.from, c.to);

    const RunResult run = RunProgram("data-check --resources '" + root.string() + "'");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_TRUE(std::regex_search(run.output, std::regex(c.expected)))
        << "expected /" << c.expected << "/ in:\n"
        << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DataCheckBroken,
    ::testing::Values(
        BrokenCase{"UnknownMissionTarget", "Data/CSV/MissionData.csv", "\n2,3,1,0,", "\n2,3,1,99,",
                   R"(MissionData\.csv:3:4: mission 2 targets unknown creature 99)"},
        BrokenCase{"NotANumber", "Data/CSV/FriendData.csv", "\n2,5", "\n2,five",
                   R"(FriendData\.csv:3:2: .*"five")"},
        BrokenCase{"DuplicateId", "Data/CSV/SkillData.csv", "\n2,", "\n1,",
                   R"(SkillData\.csv:3(:1)?: .*duplicate)"},
        BrokenCase{"MissingText", "Data/CSV/LocalizationData.csv", "\nGuide_102,", "\nGuide_102x,",
                   R"(GuideTextData\.csv:\d+:10: text key "Guide_102" has no CN text)"},
        BrokenCase{"UnhandledClipEvent", "Data/CSV/AnimatorEventData.csv", ",AttackStart,", ",AttackBegin,",
                   R"(AnimatorEventData\.csv:\d+:4: .*"AttackBegin")"},
        BrokenCase{"BrokenJson", "Data/JSON/PayJsonData.json", "\"gifts\"", "gifts",
                   R"(PayJsonData\.json:\d+:\d+: does not parse as JSON)"},
        BrokenCase{"MissingPayRow", "Data/CSV/PayData.csv", "\n4,", "\n5,",
                   R"(PayData\.csv: row 4 is missing)"},
        // Passed before: a config value of the wrong type, a broken prefab.
        BrokenCase{"ConfigWrongType", "Config/GameScriptableObj.json", "\"deathTime\": 20.0",
                   "\"deathTime\": \"long\"",
                   R"(GameScriptableObj\.json: deathTime: "long" is not a number; using 20)"},
        BrokenCase{"ConfigTooLarge", "Config/GameScriptableObj.json", "\"deathTime\": 20.0",
                   "\"deathTime\": 1e400", R"(GameScriptableObj\.json: does not parse as JSON: .*overflow)"},
        BrokenCase{"BrokenPrefab", "Prefab/Effect/TX_Upgrade.json", "\"components\"", "components",
                   R"(Prefab/Effect/TX_Upgrade\.json:3:\d+: does not parse as JSON)"},
        BrokenCase{"UnknownPrefabComponent", "Prefab/Effect/TX_Upgrade.json", "\"components\": [",
                   "\"components\": [{\"type\": \"NoSuchThing\"},",
                   R"(Prefab/Effect/TX_Upgrade\.json: .*NoSuchThing)"},
        // The written table rules.
        BrokenCase{"HeaderOnly", "Data/CSV/FriendData.csv", "\n1,3\n2,5\n3,10\n", "\n",
                   R"(FriendData\.csv: has a header but no rows)"},
        BrokenCase{"ByteOrderMark", "Data/CSV/FriendData.csv", "ID,", "\xEF\xBB\xBFID,",
                   R"(FriendData\.csv:1:1: starts with a byte-order mark)"},
        BrokenCase{"CrLineEnd", "Data/CSV/FriendData.csv", "\n2,5", "\r\n2,5",
                   R"(FriendData\.csv:2: has a CR line end)"},
        BrokenCase{"BlankLine", "Data/CSV/FriendData.csv", "\n2,5", "\n\n2,5",
                   R"(FriendData\.csv:3: is a blank line)"},
        BrokenCase{"NoFinalLineFeed", "Data/CSV/FriendData.csv", "\n3,10\n", "\n3,10",
                   R"(FriendData\.csv:4: the last line does not end with a line feed)"},
        BrokenCase{
            "PanelWithoutPrefab", "Config/UIPanelData.json", "\"panelType\": \"TipsPanel\"",
            "\"panelType\": \"SettingPanel\"",
            R"(UIPanelData.*: MainSceneUIList entry \d+: SettingPanel has no prefab UI/Panel/SettingPanel)"},
        BrokenCase{"ShownPanelNotListed", "Config/UIPanelData.json", "\"panelType\": \"TipsPanel\"",
                   "\"panelType\": \"SettingPanel\"",
                   R"(UIPanelData.*: TipsPanel is shown by the game but not listed)"},
        BrokenCase{"PanelListedTwice", "Config/UIPanelData.json", "\"panelType\": \"MissionAccomplishPanel\"",
                   "\"panelType\": \"GameUIPanel\"",
                   R"(UIPanelData.*: MainSceneUIList entry \d+: GameUIPanel is listed twice)"},
        BrokenCase{"PlayDialogOffPopPanel", "Config/UIPanelData.json",
                   "{\"panelType\": \"TipsPanel\", \"layerType\": \"PopPanel\"}",
                   "{\"panelType\": \"TipsPanel\", \"layerType\": \"Dialog2\"}",
                   R"(UIPanelData.*: TipsPanel is shown during play and must sit on PopPanel)"},
        BrokenCase{
            "UISpriteNotInAtlas", "Prefab/UI/Item/ToolTipsUI.json", "[\"ToolTipsUI\"]",
            "[\"ToolTipsUI\", {\"type\": \"UiImage\", \"fields\": {\"sprite\": \"UIAtlas/NoSuchIcon\"}}]",
            R"(ToolTipsUI\.json: /ToolTipsUI UiImage: sprite "NoSuchIcon" is not in)"},
        BrokenCase{"UISliderSpriteNotInAtlas", "Prefab/UI/Item/ToolTipsUI.json", "[\"ToolTipsUI\"]",
                   "[\"ToolTipsUI\", {\"type\": \"Slider\", \"fields\": {\"fill\": \"UIAtlas/NoSuchFill\"}}]",
                   R"(ToolTipsUI\.json: /ToolTipsUI Slider: sprite "NoSuchFill" is not in)"},
        BrokenCase{"UIAnimationFrameNotInAtlas", "Prefab/UI/Item/ToolTipsUI.json", "[\"ToolTipsUI\"]",
                   "[\"ToolTipsUI\", {\"type\": \"UGUISpriteAnimation\", \"fields\": {\"SpriteFrames\": "
                   "[\"NoSuchFrame\"]}}]",
                   R"(ToolTipsUI\.json: /ToolTipsUI UGUISpriteAnimation: frame "NoSuchFrame" is not in)"},
        BrokenCase{"UICaptionWithoutText", "Prefab/UI/Item/ToolTipsUI.json", "[\"ToolTipsUI\"]",
                   "[\"ToolTipsUI\", {\"type\": \"UiText\", \"fields\": {\"key\": \"NoSuchCaption\"}}]",
                   R"(ToolTipsUI\.json /ToolTipsUI UiText: text key "NoSuchCaption" has no CN text)"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

TEST(DataCheckProgram, OneRootFaultIsOneLineWithTheCountOfWhatFollowsFromIt) {
    // A missing creature table gave 222 lines before.
    TempDir dir;
    const fs::path root = dir.Path() / "resources";
    fs::copy(testing_support::ShippedResources(), root, fs::copy_options::recursive);
    fs::remove(root / "Data/CSV/EnemyAnimalData.csv");
    const RunResult run = RunProgram("data-check --resources '" + root.string() + "'");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    // A dot does not match a line end here, so the fault and the count of its follow-on problems
    // must share one line.
    EXPECT_TRUE(std::regex_search(
        run.output,
        std::regex(
            R"(^Data/CSV/EnemyAnimalData: file not found .*\((\d+) follow-on problem\(s\) not listed\)\n)")))
        << run.output;
    // The text before the 1 is fixed, so a total of 11 or 21 would not match. The follow-on count
    // is left open because it changes with the data.
    EXPECT_TRUE(std::regex_search(
        run.output, std::regex(R"(\ndata-check: 1 problem\(s\) and \d+ follow-on problem\(s\) not listed)")))
        << run.output;
    // A fault that does not follow from it is still listed on its own.
    Edit(root / "Data/CSV/FriendData.csv", "\n2,5", "\n2,five");
    // The creature table is still gone from this copy, so it now has two root faults and the total
    // must rise from 1 to 2.
    const RunResult two = RunProgram("data-check --resources '" + root.string() + "'");
    EXPECT_TRUE(std::regex_search(two.output, std::regex(R"(FriendData\.csv:3:2: .*"five")"))) << two.output;
    EXPECT_TRUE(std::regex_search(two.output, std::regex(R"(data-check: 2 problem\(s\))"))) << two.output;
}

TEST(DataCheckProgram, TheScratchFolderIsRemovedWhetherTheCheckPassesOrFails) {
    // tmp is to receive the scratch folders. The broken data lives in dir, outside it, or the
    // emptiness check at the end would find that data.
    TempDir tmp;
    TempDir dir;
    const fs::path broken = dir.Path() / "resources";
    fs::copy(testing_support::ShippedResources(), broken, fs::copy_options::recursive);
    // 1e400 is beyond the largest double, about 1.8e308, so the number overflows while the file is
    // parsed and this run fails.
    Edit(broken / "Config/GameScriptableObj.json", "\"deathTime\": 20.0", "\"deathTime\": 1e400");
    const char* old = std::getenv("TMPDIR");
    // Copied because setenv may invalidate the pointer from getenv. From here on old is just
    // tested for null, which tells a variable to restore from one to unset.
    const std::string saved = old != nullptr ? old : "";
    ::setenv("TMPDIR", tmp.Path().c_str(), 1);
    const RunResult pass =
        RunProgram("data-check --resources '" + testing_support::ShippedResources().string() + "'");
    const RunResult fail = RunProgram("data-check --resources '" + broken.string() + "'");
    // The environment belongs to the whole test process: without this step later tests would
    // inherit a TMPDIR that names this test's folder.
    if (old != nullptr)
        ::setenv("TMPDIR", saved.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    // These two prove that one run passed and the other failed, so the empty folder below speaks
    // for both ways out.
    EXPECT_EQ(pass.exitCode, 0) << pass.output;
    EXPECT_EQ(fail.exitCode, 1) << fail.output;
    EXPECT_TRUE(fs::is_empty(tmp.Path())) << "a scratch folder was left in " << tmp.Path();
}

}  // namespace
