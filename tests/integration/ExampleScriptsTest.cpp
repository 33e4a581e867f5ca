// Every script in docs/examples/ is played by the real program, headless, and must run to its end:
// what the docs show a reader is what the game does.
#include "WorldFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path ExamplesDir() {
    return testing_support::FixtureDir().parent_path().parent_path() / "docs" / "examples";
}

std::vector<std::string> ExampleNames() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(ExamplesDir(), ec))
        if (entry.path().extension() == ".txt") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ExampleScriptTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ExampleScriptTest, RunsToItsEnd) {
    testing_support::TempDir dir;
    const fs::path script = ExamplesDir() / (GetParam() + ".txt");
    const auto run = testing_support::RunProgram("--headless --script '" + script.string() +
                                                 "' --data-dir '" + (dir.Path() / "data").string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Docs, ExampleScriptTest, ::testing::ValuesIn(ExampleNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// The fair start, short: one of the ten seeds that scripts/first-minute plays (all ten take long).
class FirstMinuteTest : public ::testing::TestWithParam<int> {};

TEST_P(FirstMinuteTest, ALevelOnePlayerWalkingTheStartMeadowForFiveMinutesSurvives) {
    testing_support::TempDir dir;
    const fs::path script = ExamplesDir().parent_path() / "soaks" / "walk-the-start-meadow.txt";
    ASSERT_TRUE(fs::exists(script)) << script;
    const auto run = testing_support::RunProgram("--headless --seed " + std::to_string(GetParam()) +
                                                 " --script '" + script.string() + "' --data-dir '" +
                                                 (dir.Path() / "data").string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Seeds, FirstMinuteTest, ::testing::Values(3));

TEST(ExampleScripts, TheExamplesFolderHoldsScripts) {
    // An empty list would pass silently: the folder must be found.
    EXPECT_FALSE(ExampleNames().empty()) << ExamplesDir();
}

}  // namespace
