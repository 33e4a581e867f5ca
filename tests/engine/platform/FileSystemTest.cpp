#include "engine/platform/FileSystem.h"

#include "WorldFixture.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::ReadText;
using testing_support::TempDir;

std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

unsigned ModeOf(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return 0;
    return st.st_mode & 0777;
}

TEST(FileSystemTest, WriteFileAtomicReplacesTheContentAndLeavesNoTemporaryFile) {
    TempDir dir;
    const fs::path file = dir.Path() / "saves" / "PlayerData.json";  // the folder is created
    const std::string binary("line\r\nwith\0zero", 15);
    std::string error;
    ASSERT_TRUE(engine::WriteFileAtomic(file, "a much longer first version of the content", &error)) << error;
    ASSERT_TRUE(engine::WriteFileAtomic(file, binary, &error)) << error;
    EXPECT_EQ(ReadText(file), binary) << "bytes are written as given, and the old tail is gone";
    EXPECT_EQ(Listing(file.parent_path()), (std::vector<std::string>{"PlayerData.json"}));

    ASSERT_TRUE(engine::WriteFileAtomic(file, ""));
    EXPECT_EQ(ReadText(file), "");
    EXPECT_EQ(Listing(file.parent_path()), (std::vector<std::string>{"PlayerData.json"}));
}

TEST(FileSystemTest, PrivateFilesAreOwnerOnly) {
    TempDir dir;
    const fs::path shared = dir.Path() / "shared.txt";
    const fs::path secret = dir.Path() / "secret.txt";
    ASSERT_TRUE(engine::WriteFileAtomic(shared, "x"));
    ASSERT_TRUE(engine::WriteFileAtomic(secret, "x", nullptr, /*privateFile=*/true));
    EXPECT_EQ(ModeOf(secret), 0600u);
    EXPECT_EQ(ModeOf(shared), 0644u);
    // Replacing a readable file with a private one tightens it.
    ASSERT_TRUE(engine::WriteFileAtomic(shared, "y", nullptr, /*privateFile=*/true));
    EXPECT_EQ(ModeOf(shared), 0600u);
}

TEST(FileSystemTest, WriteFailureIsReportedAndLeavesNothingBehind) {
    TempDir dir;
    const fs::path notAFolder = dir.Write("plain.txt", "I am a file");
    std::string error;
    EXPECT_FALSE(engine::WriteFileAtomic(notAFolder / "inside.json", "x", &error));
    EXPECT_NE(error.find("inside.json"), std::string::npos) << error;
    EXPECT_EQ(ReadText(notAFolder), "I am a file");

    // The target is a folder: the rename fails and the temporary file is removed.
    fs::create_directories(dir.Path() / "taken");
    error.clear();
    EXPECT_FALSE(engine::WriteFileAtomic(dir.Path() / "taken", "x", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"plain.txt", "taken"}));
}

TEST(FileSystemTest, ReadFileTextReadsBytesAndRefusesWhatIsNotAFile) {
    TempDir dir;
    const fs::path file = dir.Write("data.bin", std::string("a\0b\n", 4));
    auto text = engine::ReadFileText(file);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, std::string("a\0b\n", 4));

    std::string error;
    EXPECT_FALSE(engine::ReadFileText(dir.Path() / "missing.txt", &error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(engine::ReadFileText(dir.Path(), &error)) << "a folder is not an empty file";
    EXPECT_FALSE(error.empty());
}

TEST(FileSystemTest, MoveAsideKeepsTheBrokenFileUnderAStampedName) {
    TempDir dir;
    const fs::path file = dir.Write("prefs.json", "{broken");
    auto first = engine::MoveAside(file);
    ASSERT_TRUE(first);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(ReadText(*first), "{broken");
    EXPECT_EQ(first->parent_path(), dir.Path());
    const std::string name = first->filename().string();
    ASSERT_GE(name.size(), std::string("prefs.json.broken-YYYYMMDD-HHMMSS").size()) << name;
    EXPECT_EQ(name.rfind("prefs.json.broken-", 0), 0u) << name;
    const std::string stamp = name.substr(std::string("prefs.json.broken-").size(), 15);
    for (std::size_t i = 0; i < stamp.size(); ++i) {
        if (i == 8)
            EXPECT_EQ(stamp[i], '-') << name;
        else
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(stamp[i]))) << name;
    }

    // A second broken file of the same name never overwrites the first.
    dir.Write("prefs.json", "{broken again");
    auto second = engine::MoveAside(file);
    ASSERT_TRUE(second);
    EXPECT_NE(*first, *second);
    EXPECT_EQ(ReadText(*first), "{broken");
    EXPECT_EQ(ReadText(*second), "{broken again");

    EXPECT_FALSE(engine::MoveAside(dir.Path() / "missing.json"));
}

TEST(FileSystemTest, StripUtf8BomOnlyAtTheStart) {
    const std::string bom = "\xEF\xBB\xBF";
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {bom + "ID,CN", "ID,CN"},
        {"ID,CN", "ID,CN"},
        {"", ""},
        {bom, ""},
        {bom.substr(0, 2), bom.substr(0, 2)},  // a cut-off mark is data
        {"x" + bom, "x" + bom},
        {bom + bom + "a", bom + "a"},  // one mark is removed, not all
    };
    for (const Case& c : cases) {
        std::string text = c.in;
        engine::StripUtf8Bom(text);
        EXPECT_EQ(text, c.out);
    }
}

}  // namespace
