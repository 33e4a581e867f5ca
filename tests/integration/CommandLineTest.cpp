// The program's command line as a user meets it: every usage error exits 2 with one line that
// names the problem, before anything loads; help and version still exit 0.
#include "WorldFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using testing_support::RunProgram;
using testing_support::TempDir;

struct UsageCase {
    const char* name;
    std::string args;
    const char* names;  // the one line must hold this
};

void PrintTo(const UsageCase& c, std::ostream* os) {
    *os << c.name;
}

class UsageError : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageError, ExitsTwoWithOneLineNamingTheProblem) {
    const UsageCase& c = GetParam();
    TempDir data;
    const auto run = RunProgram(c.args + " --headless --frames 1 --data-dir '" + data.Path().string() + "'");
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find(c.names), std::string::npos) << run.output;
    // One line: the message and its line feed, nothing after it.
    ASSERT_FALSE(run.output.empty());
    EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << run.output;
    // Nothing ran: no save was written.
    EXPECT_TRUE(std::filesystem::is_empty(data.Path())) << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Options, UsageError,
    ::testing::Values(UsageCase{"UnknownOption", "--colour red", "--colour"},
                      UsageCase{"BadQuality", "--quality Ultra", "--quality"},
                      UsageCase{"BadView", "--view sideways", "--view"},
                      UsageCase{"NegativeDayTime", "--day-time -5", "--day-time"},
                      UsageCase{"SeedNotANumber", "--seed abc", "--seed"},
                      UsageCase{"MissingValue", "--frames", "--frames"},
                      UsageCase{"BadSize", "--size 10by20", "--size"},
                      UsageCase{"ResourcesMissing", "--resources /nonexistent/dino", "not a folder"},
                      UsageCase{"ResourcesNotARoot", "--resources /tmp", "not a resource root"},
                      UsageCase{"ResourcesAFile", "--resources /etc/hostname", "not a folder"}),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

TEST(CommandLine, HelpAndVersionExitZero) {
    for (const char* args : {"--help", "--version"}) {
        const auto run = RunProgram(args);
        EXPECT_EQ(run.exitCode, 0) << args << ": " << run.output;
        EXPECT_FALSE(run.output.empty()) << args;
    }
}

TEST(CommandLine, TheShippedResourcesAreARoot) {
    TempDir data;
    const auto run =
        RunProgram("--headless --frames 1 --resources '" + testing_support::ShippedResources().string() +
                   "' --data-dir '" + data.Path().string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

}  // namespace
