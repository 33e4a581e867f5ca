// A headless run whose progress cannot be saved says so and exits 3, whatever made the write fail.
#include "WorldFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using testing_support::CommandResult;
using testing_support::TempDir;

TEST(UnsavedProgress, AHeadlessRunThatCannotSaveExitsThree) {
    TempDir dir;
    struct Case {
        const char* name;
        std::filesystem::path dataDir;
    };
    // The data folder is a file; the save's path is a folder.
    const std::filesystem::path file = dir.Write("not-a-folder", "x");
    std::filesystem::create_directories(dir.Path() / "blocked" / "PlayerData");
    const Case cases[] = {{"the data folder is a file", file},
                          {"the save is a folder", dir.Path() / "blocked"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandResult run =
            testing_support::RunProgram("--headless --frames 3 --data-dir '" + c.dataDir.string() + "'");
        EXPECT_EQ(run.exitCode, 3) << run.output;
        EXPECT_NE(run.output.find("dinoisle: the progress could not be saved in"), std::string::npos)
            << run.output;
    }
    // A folder that takes the save exits 0.
    const CommandResult fine = testing_support::RunProgram("--headless --frames 3 --data-dir '" +
                                                           (dir.Path() / "fine").string() + "'");
    EXPECT_EQ(fine.exitCode, 0) << fine.output;
}

}  // namespace
