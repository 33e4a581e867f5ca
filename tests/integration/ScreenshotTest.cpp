// The real program draws the island offscreen and writes its last frame: the picture has the
// asked size, the night is darker than the day, a script runs on the frames of the window and
// takes its own pictures, and options that cannot work are refused.
#include "SkipOrFail.h"
#include "WorldFixture.h"
#include "app/automation/AutomationScript.h"
#include "engine/platform/FileSystem.h"
#include "engine/resources/ImageFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Starts the program as a separate process on SDL's offscreen video driver and checks its exit
// code, its output and the PNG and JSON files it leaves. Shoot covers the plain case of one
// picture after three frames; tests with a script write it with Script and build their own command
// line from At and DataDirOption. Tests that need a picture look for exit code 3 first, because a
// machine without a GL context is no failure of the drawing. One test calls the script parser
// directly and starts no program.
class ScreenshotTest : public ::testing::Test {
  protected:
    // The program inherits this variable from the test process, so it has to be set before the
    // first run. The 1 replaces a driver already chosen in the environment.
    void SetUp() override { setenv("SDL_VIDEODRIVER", "offscreen", 1); }

    /// Runs the program to a screenshot; exit code 3 means the machine has no GL context.
    testing_support::CommandResult Shoot(const std::string& name, const std::string& options) {
        // Every call in one test shares the same data folder, while the picture's name comes from
        // the caller. The extra options go last on the command line, and the quotes keep a path
        // with spaces in one piece.
        const auto file = dir.Path() / name;
        return testing_support::RunProgram("--frames 3 --size 160x90 --screenshot '" + file.string() +
                                           "' --data-dir '" + (dir.Path() / "data").string() + "' " +
                                           options);
    }

    /// Writes a script into the temporary folder and answers its path.
    std::string Script(const std::string& name, const std::string& text) {
        const auto file = dir.Path() / name;
        std::string error;
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a function that returns a string.
        EXPECT_TRUE(engine::WriteFileAtomic(file, text, &error)) << error;
        return file.string();
    }

    std::string At(const std::string& name) const { return (dir.Path() / name).string(); }
    // Begins with a space so that it can be appended straight after another option.
    std::string DataDirOption() const { return " --data-dir '" + At("data") + "'"; }

    // GoogleTest builds a new fixture object for each test, so a picture left by one test cannot
    // satisfy another.
    testing_support::TempDir dir;
};

TEST_F(ScreenshotTest, TheLastFrameIsWrittenAtTheWindowSize) {
    const auto result = Shoot("day.png", "");
    // This has to come before the check for 0, which would otherwise report a missing GL context
    // as a failure.
    if (result.exitCode == 3) DINO_SKIP_OR_FAIL("no OpenGL ES context on this machine: " << result.output);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    std::string error;
    const auto image = engine::ReadPng(dir.Path() / "day.png", &error);
    // The image is dereferenced below, so a file that cannot be read must end the test here.
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 160);
    EXPECT_EQ(image->height, 90);
    EXPECT_GT(engine::MeanLuminance(*image), 40.0) << "a day on the island is not a black frame";
}

TEST_F(ScreenshotTest, NightFallsAsTheDayClockSays) {
    // Day, dusk half way, night (the shipped cycle: 480 s day, 60 s dusk).
    const struct {
        const char* name;
        const char* dayTime;
    } moments[] = {{"day.png", "100"}, {"dusk.png", "510"}, {"night.png", "600"}};
    // Starts far above any real brightness so that the first picture passes; after that each must
    // be strictly darker than the one before. Dusk runs from 480 to 540 s, so 510 is its middle
    // and 600 is past its end.
    double last = 1e9;
    for (const auto& m : moments) {
        // The same quality for all three moments, so that only the time of day differs between the
        // pictures.
        const auto result = Shoot(m.name, std::string("--day-time ") + m.dayTime + " --quality Low");
        if (result.exitCode == 3)
            DINO_SKIP_OR_FAIL("no OpenGL ES context on this machine: " << result.output);
        ASSERT_EQ(result.exitCode, 0) << result.output;
        const auto image = engine::ReadPng(dir.Path() / m.name);
        ASSERT_TRUE(image);
        const double luminance = engine::MeanLuminance(*image);
        EXPECT_LT(luminance, last) << m.name;
        last = luminance;
    }
}

TEST_F(ScreenshotTest, AScriptRunsInTheWindowAndTakesItsOwnPictures) {
    // The picture's name holds a space, so the script has to quote it to keep it one argument.
    const std::string script = Script("scene.txt",
                                      "put player 200 200 90\n"
                                      "spawn creature 3 203 200 270\n"
                                      "wait 5f\n"
                                      "screenshot \"" +
                                          At("mid scene.png") +
                                          "\"\n"
                                          "wait 2f\n"
                                          "dump \"" +
                                          At("end.json") + "\"\n");
    // The script waits 5 + 2 = 7 frames while --frames asks for 2. The checks below need its last
    // line to have run, so the frame count must not cut the script short.
    const auto result =
        testing_support::RunProgram("--script '" + script + "' --frames 2 --size 160x90 --screenshot '" +
                                    At("last.png") + "'" + DataDirOption());
    if (result.exitCode == 3) DINO_SKIP_OR_FAIL("no OpenGL ES context on this machine: " << result.output);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("creature 170 spawned"), std::string::npos) << result.output;
    // The first picture is taken by the script's own command, the second by the command line
    // option; both must have the window's size.
    for (const char* picture : {"mid scene.png", "last.png"}) {
        std::string error;
        const auto image = engine::ReadPng(At(picture), &error);
        ASSERT_TRUE(image) << picture << ": " << error;
        EXPECT_EQ(image->width, 160) << picture;
        EXPECT_EQ(image->height, 90) << picture;
        EXPECT_GT(engine::MeanLuminance(*image), 40.0) << picture << " is a black frame";
    }
    // The script played the game of the window: the player stands where it was put.
    const auto snapshot = nlohmann::json::parse(testing_support::ReadText(At("end.json")));
    EXPECT_NEAR(snapshot["player"]["position"][0].get<double>(), 200.0, 0.5);
    // The total includes the creature spawned by the script, so this number changes with the
    // island's starting population.
    EXPECT_EQ(snapshot["creatures"]["total"].get<int>(), 171);
}

TEST_F(ScreenshotTest, FromTheLoadingScreenTheStartButtonBeginsTheRunByTapOrEnter) {
    // Without --from-loading the run is under way before the first line (the other tests).
    const struct {
        const char* how;
        const char* press;
    } cases[] = {{"tap", "tap MainUIPanel/StartBtn"}, {"Enter", "key enter"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // The asserts before the press pin down both stages: the loading screen after two frames,
        // then the main panel with the run still not started. Without them a run that began by
        // itself would pass too.
        const std::string script = Script(std::string(c.how) + ".txt",
                                          "wait 2f\n"
                                          "assert ui.loading.screen true\n"
                                          "assert gameState UnStart\n"
                                          "wait 2s\n"
                                          "assert ui.current MainUIPanel\n"
                                          "assert gameState UnStart\n" +
                                              std::string(c.press) +
                                              "\n"
                                              "wait 2f\n"
                                              "assert ui.current GameUIPanel\n"
                                              "assert gameState Live\n");
        const auto result = testing_support::RunProgram("--from-loading --script '" + script +
                                                        "' --size 160x90 --screenshot '" + At("start.png") +
                                                        "'" + DataDirOption());
        if (result.exitCode == 3)
            DINO_SKIP_OR_FAIL("no OpenGL ES context on this machine: " << result.output);
        // A failed assert in the script ends the program with 1, so this one check covers every
        // assert line above.
        EXPECT_EQ(result.exitCode, 0) << result.output;
    }
}

TEST_F(ScreenshotTest, AFailedScriptWritesNoPicture) {
    const std::string script =
        Script("fails.txt", "wait 2f\nassert creatures.total 5\nscreenshot \"" + At("never.png") + "\"\n");
    const auto result = testing_support::RunProgram("--script '" + script + "' --size 160x90 --screenshot '" +
                                                    At("last.png") + "'" + DataDirOption());
    if (result.exitCode == 3) DINO_SKIP_OR_FAIL("no OpenGL ES context on this machine: " << result.output);
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("fails.txt:2: assert creatures.total"), std::string::npos) << result.output;
    // The picture asked for on the command line is held back as well, not only the one in the
    // script.
    EXPECT_FALSE(std::filesystem::exists(At("last.png")));
    EXPECT_FALSE(std::filesystem::exists(At("never.png")));
}

TEST_F(ScreenshotTest, AHeadlessRunRefusesPicturesBeforeAnythingRuns) {
    // The first line would write a snapshot if the script ran at all.
    const std::string script = Script(
        "pictures.txt", "dump \"" + At("ran.json") + "\"\nwait 1f\nscreenshot \"" + At("x.png") + "\"\n");
    const struct {
        std::string args;
        const char* says;
    } cases[] = {
        {"--headless --script '" + script + "'", "pictures.txt:3: screenshot needs the window"},
        {"--headless --script '" + script + "' --screenshot '" + At("y.png") + "'",
         "--screenshot needs the window"},
    };
    for (const auto& c : cases) {
        const auto result = testing_support::RunProgram(c.args + DataDirOption());
        EXPECT_EQ(result.exitCode, 2) << c.args;
        EXPECT_NE(result.output.find(c.says), std::string::npos) << c.args << ": " << result.output;
    }
    // The dump is the script's first line, so a missing file shows that the script was checked as
    // a whole before any line ran.
    EXPECT_FALSE(std::filesystem::exists(At("ran.json")));
    EXPECT_FALSE(std::filesystem::exists(At("x.png")));
    EXPECT_FALSE(std::filesystem::exists(At("y.png")));
}

TEST_F(ScreenshotTest, TheScreenshotCommandNamesOneFile) {
    // The second argument is the name that the messages put before the line number. The three
    // lines give no file, two files, and one quoted file whose name has a space.
    const auto parsed =
        app::ParseScript("screenshot\nscreenshot a.png b.png\nscreenshot \"my shot.png\"\n", "s");
    ASSERT_EQ(parsed.errors.size(), 2u);
    EXPECT_EQ(parsed.errors[0], "s:1: usage: screenshot <file.png>");
    EXPECT_EQ(parsed.errors[1], "s:2: usage: screenshot <file.png>");
    // Only the correct line becomes a command; the two faulty ones leave just their errors.
    ASSERT_EQ(parsed.commands.size(), 1u);
    EXPECT_EQ(parsed.commands[0].args, std::vector<std::string>{"my shot.png"});
}

TEST_F(ScreenshotTest, OptionsThatCannotWorkAreRefused) {
    const struct {
        const char* args;
        const char* says;
    } cases[] = {
        {"--headless --screenshot x.png", "--screenshot needs the window"},
        {"--size 12x9000 --screenshot x.png", "--size"},
        {"--size wide --screenshot x.png", "--size"},
        {"--quality Ultra --screenshot x.png", "--quality"},
        {"--view sideways --screenshot x.png", "--view"},
    };
    for (const auto& c : cases) {
        const auto result = testing_support::RunProgram(std::string(c.args) + " --data-dir '" +
                                                        (dir.Path() / "data").string() + "'");
        // Any failing code will do here, so the message below is what shows that the run was
        // refused for the right option.
        EXPECT_NE(result.exitCode, 0) << c.args;
        EXPECT_NE(result.output.find(c.says), std::string::npos) << c.args << ": " << result.output;
        // The path is relative, so this looks in the test's working directory; an x.png already
        // lying there would fail the test.
        EXPECT_FALSE(std::filesystem::exists("x.png"));
    }
}

// F12 in the window: the frame goes to the pictures folder, else to the data folder.
TEST_F(ScreenshotTest, F12WritesThePictureToThePicturesFolderElseTheDataFolder) {
    struct Case {
        const char* what;
        bool picturesFolder;
    };
    const Case cases[] = {{"pictures folder", true}, {"no pictures folder", false}};
    for (const Case& c : cases) {
        // A new folder for each case, so that the count below sees only the pictures of this run.
        testing_support::TempDir run;
        const auto pictures = run.Path() / "pics";
        const auto data = run.Path() / "data";
        // Made in both cases but named to the program only in the first, so the second also shows
        // that it must not be used merely because it exists.
        std::filesystem::create_directories(pictures);
        if (c.picturesFolder) {
            setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
        } else {
            // The variable may be set on the machine running the tests, so leaving it alone would
            // not be enough.
            unsetenv("XDG_PICTURES_DIR");
        }
        // No user-dirs file either way.
        setenv("XDG_CONFIG_HOME", (run.Path() / "config").c_str(), 1);
        // The frames after the key press give the program time to write the picture before the
        // script ends.
        const auto script = run.Write("f12.txt", "key F12\nwait 3f\n");
        const auto result = testing_support::RunProgram(
            "--frames 1 --size 160x90 --screenshot '" + (run.Path() / "last.png").string() + "' --script '" +
            script.string() + "' --data-dir '" + data.string() + "'");
        // Cleared before the skip and the assertion, since either can leave the test early and the
        // variables would then reach later tests.
        unsetenv("XDG_PICTURES_DIR");
        unsetenv("XDG_CONFIG_HOME");
        if (result.exitCode == 3)
            DINO_SKIP_OR_FAIL("no OpenGL ES context on this machine: " << result.output);
        ASSERT_EQ(result.exitCode, 0) << result.output;
        const auto folder = c.picturesFolder ? pictures : data;
        int pngs = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            // The data folder can hold other files too, so only PNG files whose names begin with
            // the prefix count. The picture from --screenshot lies one level up and is not seen
            // here.
            if (name.rfind("dinoisle-", 0) != 0 || entry.path().extension() != ".png") continue;
            ++pngs;
            std::string error;
            const auto image = engine::ReadPng(entry.path(), &error);
            ASSERT_TRUE(image) << error;
            EXPECT_EQ(image->width, 160) << c.what;
        }
        // Exactly one: a single press must neither be lost nor write a picture on several frames.
        EXPECT_EQ(pngs, 1) << c.what << ": " << folder;
        EXPECT_NE(result.output.find("SCREENSHOT: ["), std::string::npos) << result.output;
    }
}

}  // namespace
