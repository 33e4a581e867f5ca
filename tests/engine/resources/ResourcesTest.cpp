/*
 * Checks how resource paths are judged, resolved and read. The path rules are first tried on plain
 * strings; the fixture then writes a small tree into a temporary directory and loads from its root
 * folder, with one file placed outside that root as a target for climbing paths. Several tests
 * capture the log around the loads, since what is logged, and how often, is part of the expected
 * result. The last tests reach the lookup through a World and through two roots searched in order.
 */
#include "engine/resources/Resources.h"

#include "WorldFixture.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::Resources;
using testing_support::TempDir;

TEST(ResourcesTest, PathSafety) {
    struct Case {
        std::string path;
        bool safe;
        const char* why;  ///< part of the reason when refused
    };
    // The last entry gives its length, 6, because the text is D, a, t, a, NUL, x. Built from the
    // bare literal, the string would end at Data and hold no NUL to refuse.
    const Case cases[] = {
        {"Data/CSV/EnemyAnimalData", true, ""},
        {"Data/CSV/EnemyAnimalData.csv", true, ""},
        {"UI/Panel/GameUIPanel", true, ""},
        {"..hidden", true, ""},  // only a whole ".." segment climbs
        {"Data/.settings", true, ""},
        {"", false, "empty"},
        {"..", false, "dot segment"},
        {"../secret", false, "dot segment"},
        {"Data/../../etc/passwd", false, "dot segment"},
        {"Data/CSV/..", false, "dot segment"},
        {"./Data", false, "dot segment"},
        {"/etc/passwd", false, "absolute"},
        {"\\Windows\\win.ini", false, "absolute"},
        {"Data\\CSV", false, "backslash"},
        {"Data//CSV", false, "empty path segment"},
        {"Data/CSV/", false, "empty path segment"},
        {std::string("Data\0x", 6), false, "NUL"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(Resources::IsSafePath(c.path, &why), c.safe) << '"' << c.path << '"';
        // The reason is matched as a substring, so the message may say more than the table does.
        if (!c.safe) {
            EXPECT_NE(why.find(c.why), std::string::npos) << '"' << c.path << "\" gave " << why;
        }
    }
}

class ResourcesLoadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Sits beside root, not in it, so a path that climbs out names a file that does exist, and
        // a failed load is not just a missing file.
        dir.Write("secret.txt", "outside the root");
        dir.Write("root/Data/Plain.txt", "plain");
        dir.Write("root/Data/Doc.json", "{\"a\":1}");
        dir.Write("root/Data/Table.csv", "ID,Name\n1,x\n");
        dir.Write("root/Data/Both.txt", "the text file");
        dir.Write("root/Data/Both.csv", "the table");
        dir.Write("root/Data/Folder/inside.txt", "");
        dir.Write("root/Data/Folder.txt", "the file beside the folder");
        dir.Write("root/Data/Bom.csv", "\xEF\xBB\xBFID,CN\n1,\xE4\xB8\xAD\n");
        dir.Write("root/Data/Exact", "no extension at all");
    }
    Resources Res() const { return Resources(dir.Path() / "root"); }
    TempDir dir;
};

TEST_F(ResourcesLoadTest, ResolvesTheTextExtensions) {
    struct Case {
        const char* path;
        const char* file;  ///< resolved file name
        const char* text;
    };
    const Case cases[] = {
        {"Data/Plain", "Plain.txt", "plain"},
        {"Data/Doc", "Doc.json", "{\"a\":1}"},
        {"Data/Table", "Table.csv", "ID,Name\n1,x\n"},
        {"Data/Table.csv", "Table.csv", "ID,Name\n1,x\n"},
        {"Data/Both", "Both.txt", "the text file"},
        {"Data/Folder", "Folder.txt", "the file beside the folder"},  // a folder is not a resource
        {"Data/Exact", "Exact", "no extension at all"},
    };
    const Resources res = Res();
    LogCapture log;
    for (const Case& c : cases) {
        auto asset = res.LoadText(c.path);
        ASSERT_TRUE(asset) << c.path;
        EXPECT_EQ(asset->text, c.text) << c.path;
        EXPECT_EQ(asset->file.filename(), c.file) << c.path;
        EXPECT_TRUE(res.Exists(c.path)) << c.path;
    }
    EXPECT_TRUE(log.records.empty());
}

TEST_F(ResourcesLoadTest, ByteOrderMarkIsDropped) {
    // The temporary Resources is gone after this statement, so the asset must keep its text
    // without it.
    auto asset = Res().LoadText("Data/Bom");
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->text, "ID,CN\n1,\xE4\xB8\xAD\n");
}

TEST_F(ResourcesLoadTest, MissingResourceIsAWarningAndNothing) {
    const Resources res = Res();
    LogCapture log;
    EXPECT_FALSE(res.LoadText("Data/Missing"));
    EXPECT_FALSE(res.Exists("Data/Missing"));
    // LoadText and Exists both missed, yet one warning is expected in total: asking whether a
    // resource exists must stay silent.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "RESOURCES: [Data/Missing]"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);

    log.Clear();
    EXPECT_FALSE(res.LoadText("Data/Missing", /*quiet=*/true));
    EXPECT_TRUE(log.records.empty());
}

TEST_F(ResourcesLoadTest, UnsafePathsAreRefusedWithAnErrorAndNeverRead) {
    const Resources res = Res();
    const std::string outside = (dir.Path() / "secret.txt").string();
    for (const std::string& path :
         {std::string("../secret"), std::string("Data/../../secret.txt"), outside, std::string("")}) {
        // A fresh capture for each path, so the single expected error covers LoadText, Exists and
        // Resolve together.
        LogCapture log;
        EXPECT_FALSE(res.LoadText(path)) << path;
        EXPECT_FALSE(res.Exists(path)) << path;
        EXPECT_FALSE(res.Resolve(path)) << path;
        EXPECT_EQ(log.Count(LogLevel::Error), 1u) << path;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "RESOURCES: [" + path + "] refused")) << path;
    }
}

TEST(ResourcesWorldTest, TheWorldLoadsFromItsResourceRoot) {
    TempDir dir;
    dir.Write("Data/CSV/Tiny.csv", "ID\n1\n");
    engine::WorldConfig config;
    config.resourceRoot = dir.Path();
    config.dataDir = dir.Path() / "data";
    config.deviceIdOverride = "0123456789abcdef0123456789abcdef";
    engine::World world(config);
    auto asset = world.GetResources().LoadText("Data/CSV/Tiny");
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->text, "ID\n1\n");
}

}  // namespace

namespace {

TEST(ResourcesRootsTest, LaterRootsAreSearchedAfterTheFirst) {
    testing_support::TempDir first;
    testing_support::TempDir generated;
    first.Write("Data/Shared.txt", "built-in");
    generated.Write("Data/Shared.txt", "generated");
    generated.Write("Terrain/Island.bytes", "heights");
    engine::Resources resources(first.Path());
    // Data/Shared is in both roots and must come from the first. Terrain/Island is in the added
    // root alone, which shows the fallback, and also that a .bytes file is found without its
    // extension.
    resources.AddRoot(generated.Path());

    EXPECT_EQ(resources.LoadText("Data/Shared")->text, "built-in");
    EXPECT_EQ(resources.LoadText("Terrain/Island")->text, "heights");
    EXPECT_FALSE(resources.Resolve("../Terrain/Island").has_value());
}

}  // namespace
