// The real program draws the island offscreen and writes its last frame: the picture has the
// asked size, the night is darker than the day, and options that cannot work are refused.
#include "WorldFixture.h"
#include "engine/render/ImageFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class ScreenshotTest : public ::testing::Test {
  protected:
    void SetUp() override { setenv("SDL_VIDEODRIVER", "offscreen", 1); }

    /// Runs the program to a screenshot; exit code 3 means the machine has no GL context.
    testing_support::CommandResult Shoot(const std::string& name, const std::string& options) {
        const auto file = dir.Path() / name;
        return testing_support::RunProgram("--frames 3 --size 160x90 --screenshot '" + file.string() +
                                           "' --data-dir '" + (dir.Path() / "data").string() + "' " +
                                           options);
    }

    testing_support::TempDir dir;
};

TEST_F(ScreenshotTest, TheLastFrameIsWrittenAtTheWindowSize) {
    const auto result = Shoot("day.png", "");
    if (result.exitCode == 3) GTEST_SKIP() << "no OpenGL ES context on this machine: " << result.output;
    ASSERT_EQ(result.exitCode, 0) << result.output;
    std::string error;
    const auto image = engine::ReadPng(dir.Path() / "day.png", &error);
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
    double last = 1e9;
    for (const auto& m : moments) {
        const auto result = Shoot(m.name, std::string("--day-time ") + m.dayTime + " --quality Low");
        if (result.exitCode == 3) GTEST_SKIP() << "no OpenGL ES context on this machine: " << result.output;
        ASSERT_EQ(result.exitCode, 0) << result.output;
        const auto image = engine::ReadPng(dir.Path() / m.name);
        ASSERT_TRUE(image);
        const double luminance = engine::MeanLuminance(*image);
        EXPECT_LT(luminance, last) << m.name;
        last = luminance;
    }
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
        EXPECT_NE(result.exitCode, 0) << c.args;
        EXPECT_NE(result.output.find(c.says), std::string::npos) << c.args << ": " << result.output;
        EXPECT_FALSE(std::filesystem::exists("x.png"));
    }
}

}  // namespace
