// Every script of docs/examples plays to its end in the real program, headless: the examples the
// documentation shows keep working.
#include "WorldFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

// The docs folder is looked up beside the resource folder, and subfolders of the examples are not
// searched.
std::vector<fs::path> ExampleScripts() {
    const fs::path folder = testing_support::ShippedResources().parent_path() / "docs" / "examples";
    std::vector<fs::path> scripts;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".txt") scripts.push_back(entry.path());
    // Directory iteration has no specified order; sorting makes the scripts run in the same order
    // everywhere.
    std::sort(scripts.begin(), scripts.end());
    return scripts;
}

TEST(ExampleScripts, EachPlaysToItsEnd) {
    const std::vector<fs::path> scripts = ExampleScripts();
    // With an empty list the loop would pass without playing anything.
    ASSERT_FALSE(scripts.empty());
    for (const fs::path& script : scripts) {
        // A new data folder per script keeps one script's saved data from reaching the next.
        testing_support::TempDir data;
        const auto run = testing_support::RunProgram("--headless --script '" + script.string() +
                                                     "' --data-dir '" + data.Path().string() + "'");
        // EXPECT lets the remaining scripts play after one fails.
        EXPECT_EQ(run.exitCode, 0) << script.filename() << ":\n" << run.output;
    }
}

}  // namespace
