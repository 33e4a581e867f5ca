/*
 * Checks the file helpers that saves and prefs rely on, using real files in a temporary folder.
 * Writes must replace the whole content or fail without a trace, set the right permissions, follow
 * links and refuse targets that are not regular files. Reads must stop at a size limit and refuse
 * pipes, devices and folders. The rest covers moving broken files aside, clearing leftover
 * temporaries and removing a byte order mark. Many tests compare the full folder listing, so a
 * stray temporary file makes them fail.
 */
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

// Directory iteration has no fixed order, so the names are sorted to compare with a literal list.
// Hidden files are included, which is what reveals leftover temporaries.
std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Gives only the permission bits, without the file type. A file that cannot be read gives 0, which
// matches none of the expected modes.
unsigned ModeOf(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return 0;
    return st.st_mode & 0777;
}

TEST(FileSystemTest, WriteFileAtomicReplacesTheContentAndLeavesNoTemporaryFile) {
    TempDir dir;
    const fs::path file = dir.Path() / "saves" / "PlayerData.json";  // the folder is created
    // The length is given because a plain literal would end at the zero byte. The 15 bytes are 4
    // for "line", 2 for the line end, 4 for "with", 1 zero and 4 for "zero".
    const std::string binary("line\r\nwith\0zero", 15);
    std::string error;
    ASSERT_TRUE(engine::WriteFileAtomic(file, "a much longer first version of the content", &error)) << error;
    // The second content is shorter than the first, so writing over the old bytes in place without
    // truncating would leave a tail.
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
    // The mode must follow the new request and not be copied from the file being replaced, which
    // was 0644.
    EXPECT_EQ(ModeOf(shared), 0600u);
}

TEST(FileSystemTest, WriteFailureIsReportedAndLeavesNothingBehind) {
    TempDir dir;
    const fs::path notAFolder = dir.Write("plain.txt", "I am a file");
    std::string error;
    // A regular file stands where the parent folder should be, so the folder can be neither
    // created nor entered.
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
    // On Linux a folder can be opened for reading and only the read itself fails, so an opened
    // handle alone does not prove there is a file.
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
    // The length is checked first because the substr below needs the full stamp to be there. It
    // may be longer, since a name already taken needs something more to stay unique.
    ASSERT_GE(name.size(), std::string("prefs.json.broken-YYYYMMDD-HHMMSS").size()) << name;
    EXPECT_EQ(name.rfind("prefs.json.broken-", 0), 0u) << name;
    // The stamp is 15 characters: 8 for the date, a dash at index 8 and 6 for the time.
    const std::string stamp = name.substr(std::string("prefs.json.broken-").size(), 15);
    for (std::size_t i = 0; i < stamp.size(); ++i) {
        if (i == 8)
            EXPECT_EQ(stamp[i], '-') << name;
        else
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(stamp[i]))) << name;
    }

    // A second broken file of the same name never overwrites the first.
    dir.Write("prefs.json", "{broken again");
    // This usually runs within the same second as the first move, so the stamp alone would give
    // the same name twice.
    auto second = engine::MoveAside(file);
    ASSERT_TRUE(second);
    EXPECT_NE(*first, *second);
    EXPECT_EQ(ReadText(*first), "{broken");
    EXPECT_EQ(ReadText(*second), "{broken again");

    EXPECT_FALSE(engine::MoveAside(dir.Path() / "missing.json"));
}

TEST(FileSystemTest, AtomicWritesReplaceRegularFilesOnlyAndWriteThroughLinks) {
    TempDir dir;
    const fs::path fifo = dir.Path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(dir.Path() / "folder");
    // The link itself could be replaced by a rename, so the check has to look at what it points
    // to.
    fs::create_symlink(fifo, dir.Path() / "link-to-fifo");
    struct Case {
        const char* name;
        const char* path;
        const char* refusal;  // part of the error; empty: the write goes through
    };
    const Case refused[] = {
        {"a FIFO", "fifo", "is a FIFO, not a regular file"},
        {"a folder", "folder", "is a folder, not a regular file"},
        {"a link to a FIFO", "link-to-fifo", "is a FIFO, not a regular file"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(engine::WriteFileAtomic(dir.Path() / c.path, "x", &error));
        EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
    }
    // Nothing was replaced, and no temporary file is left.
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_directory(dir.Path() / "folder"));
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "link-to-fifo"));
    EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"fifo", "folder", "link-to-fifo"}));

    // A save that is a link (into a synced folder) keeps the link and updates what it points at,
    // through a chain of links and to a target not written yet.
    fs::create_directories(dir.Path() / "synced");
    // Gives the first link an existing target with old content. The "dangling" link below has
    // none, so both the replace and the create path are covered.
    engine::WriteFileAtomic(dir.Path() / "synced" / "PlayerData", "old");
    // A relative link target counts from the folder holding the link, not from the working
    // directory. The write has to resolve it the same way.
    fs::create_symlink("synced/PlayerData", dir.Path() / "PlayerData");
    fs::create_symlink(dir.Path() / "PlayerData", dir.Path() / "second");
    fs::create_symlink("synced/Later", dir.Path() / "dangling");
    for (const char* link : {"PlayerData", "second", "dangling"}) {
        SCOPED_TRACE(link);
        std::string error;
        ASSERT_TRUE(engine::WriteFileAtomic(dir.Path() / link, std::string("new via ") + link, &error))
            << error;
        EXPECT_TRUE(fs::is_symlink(dir.Path() / link));
    }
    // "PlayerData" and "second" end at the same file, and "second" is written later, so its text
    // is the one that stays.
    EXPECT_EQ(ReadText(dir.Path() / "synced" / "PlayerData"), "new via second");
    EXPECT_EQ(ReadText(dir.Path() / "synced" / "Later"), "new via dangling");
    EXPECT_EQ(Listing(dir.Path() / "synced"), (std::vector<std::string>{"Later", "PlayerData"}));
}

TEST(FileSystemTest, ReadRegularFileRefusesWhatWouldHangOrNeverEnd) {
    TempDir dir;
    const fs::path fifo = dir.Path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Reading this device never reaches an end, so a reader without a type check or limit would go
    // on filling memory.
    fs::create_symlink("/dev/zero", dir.Path() / "zero");
    fs::create_symlink(fifo, dir.Path() / "link-to-fifo");
    fs::create_directories(dir.Path() / "folder");
    const fs::path big = dir.Path() / "big";
    // One byte over the limit of 100 used below; the other file has exactly 100 and must still be
    // read, so the limit is inclusive.
    engine::WriteFileAtomic(big, std::string(101, 'x'));
    const fs::path fine = dir.Path() / "fine";
    engine::WriteFileAtomic(fine, std::string(100, 'y'));
    struct Case {
        fs::path file;
        const char* refusal;
    };
    const Case cases[] = {
        {fifo, "is a FIFO"},                   // the start hung on it before
        {dir.Path() / "zero", "is a device"},  // ate memory before
        {dir.Path() / "link-to-fifo", "is a FIFO"},
        {dir.Path() / "folder", "is a folder"},
        {big, "more than the 100 allowed"},
        {dir.Path() / "missing", "cannot open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        std::string error;
        EXPECT_FALSE(engine::ReadRegularFile(c.file, 100, &error).has_value());
        EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
    }
    EXPECT_EQ(engine::ReadRegularFile(fine, 100).value_or(""), std::string(100, 'y'));
}

TEST(FileSystemTest, StaleTemporariesAreRemovedAndNothingElse) {
    TempDir dir;
    for (const char* name : {".PlayerData.tmp-a1B2c3", ".prefs.json.tmp-XyZ789", "PlayerData", ".hidden",
                             ".PlayerData.tmp-short", "x.tmp-abcdef"})
        dir.Write(name, "content");
    // Two of the six names match: a leading dot, then ".tmp-" and six characters at the end.
    // ".PlayerData.tmp-short" has only five there, and "x.tmp-abcdef" lacks the dot.
    EXPECT_EQ(engine::RemoveStaleTemporaries(dir.Path()), 2);
    EXPECT_EQ(Listing(dir.Path()),
              (std::vector<std::string>{".PlayerData.tmp-short", ".hidden", "PlayerData", "x.tmp-abcdef"}));

    // A new World on the folder does it at its start.
    dir.Write(".SettingJsonData.tmp-Q1w2E3", "cut short");
    engine::WorldConfig config;
    config.dataDir = dir.Path();
    config.resourceRoot = dir.Path();
    config.deviceIdOverride = "0123456789abcdef0123456789abcdef";
    engine::World world(config);
    // The World has only been constructed, so the cleanup belongs to its start and needs no
    // further call.
    EXPECT_FALSE(fs::exists(dir.Path() / ".SettingJsonData.tmp-Q1w2E3"));
    EXPECT_TRUE(fs::exists(dir.Path() / "PlayerData"));
}

TEST(FileSystemTest, StripUtf8BomOnlyAtTheStart) {
    // The mark is three bytes long, so the two-byte prefix in the table is incomplete and must
    // stay.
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
