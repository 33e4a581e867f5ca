// The panel manager through the automation driver, as a script sees it: the example script of
// docs/examples/panels.txt, the refusals of presses that would not reach their object, and the
// back key.
#include "WorldFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using RunResult = testing_support::CommandResult;

// Runs short scripts through the headless program and judges each by its exit code and by the text
// it printed. RunScript saves the script under the fixed name panels.txt, so the expected messages
// can quote that name with a line number. The exit code tells how far a script got: 0 when it ran
// to its end, 1 when a line was refused during the run, 2 when the script was rejected before it
// started.
RunResult RunScript(const std::string& script, const testing_support::TempDir& dir) {
    return testing_support::RunHeadlessScript(dir, "panels.txt", script);
}

TEST(PanelScript, TheExampleScriptRuns) {
    testing_support::TempDir dir;
    // Two steps up from the fixture folder reach the folder that holds docs. A trailing slash in
    // the macro would use up one of the steps.
    const std::filesystem::path example =
        std::filesystem::path(DINO_TEST_FIXTURE_DIR).parent_path().parent_path() / "docs/examples/panels.txt";
    ASSERT_TRUE(std::filesystem::exists(example)) << example;
    const RunResult run = RunScript(testing_support::ReadText(example), dir);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("\"current\":\"GameUIPanel\""), std::string::npos)
        << "dump ui prints the interface";
}

TEST(PanelScript, APressThatWouldNotReachItsObjectIsRefused) {
    struct Case {
        const char* name;
        const char* script;
        const char* expected;
    };
    // The 2 s wait lets the panels finish loading; the last case waits only two frames so that
    // they have not. The line in each message is that of the refused command, not of the setup
    // before it.
    const Case cases[] = {
        {"hidden", "wait 2s\ntap GameUIPanel\n",
         "panels.txt:2: tap GameUIPanel is not pressable: hidden (GameUIPanel is inactive)"},
        {"covered by a dialog", "wait 2s\npanel show TipsPanel\ntap MainUIPanel\n",
         "panels.txt:3: tap MainUIPanel is not pressable: covered by TipsPanel"},
        {"a hidden overlay", "wait 2s\npanel show GameUIPanel\nhold WaitPanel 0.5\n",
         "panels.txt:3: hold WaitPanel is not pressable: hidden (WaitPanel is inactive)"},
        {"no such object", "wait 2s\ntap MainUIPanel/NoSuchButton\n",
         "panels.txt:2: tap no UI object \"MainUIPanel/NoSuchButton\""},
        {"still loading", "wait 2f\npanel show GameUIPanel\n",
         "panels.txt:2: panel show: the panels are still loading"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        const RunResult run = RunScript(c.script, dir);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find(c.expected), std::string::npos) << run.output;
    }
}

TEST(PanelScript, TheBackKeyHandsTheExitToTheHost) {
    testing_support::TempDir dir;
    // The assert comes after the key, so the run must go on past the exit request with the main
    // panel still current.
    const RunResult run = RunScript("wait 2s\nkey escape\nassert ui.current MainUIPanel\n", dir);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("ExitGame"), std::string::npos) << run.output;
}

TEST(PanelScript, BadPanelCommandsAreRefusedBeforeTheRun) {
    testing_support::TempDir dir;
    // One faulty command per line: all three must be reported, so checking cannot stop at the
    // first error.
    const RunResult run = RunScript("panel open GameUIPanel\nkey nosuchkey\nhold MainUIPanel long\n", dir);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("panels.txt:1: usage: panel show <PanelType> | panel hide"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("panels.txt:2: \"nosuchkey\" is not a key"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("panels.txt:3: \"long\" is not a number of seconds"), std::string::npos)
        << run.output;
}

}  // namespace
