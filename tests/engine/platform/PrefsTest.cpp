/*
 * Checks a key-value store kept in a JSON file: what survives a reopening, what the getters return
 * for absent or unfitting values, and what happens when the file cannot be read or written. Most
 * tests put something at a path in a fresh temporary folder, build a store on it and then compare
 * the getters, the folder's contents and the captured log. Where messages from loading matter, the
 * log capture is created before the store. The last test reaches the store through a whole world
 * instead and relaunches that.
 */
#include "engine/platform/Prefs.h"

#include "WorldFixture.h"
#include "engine/core/Log.h"
#include "engine/platform/FileSystem.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::Prefs;
using testing_support::ReadText;
using testing_support::TempDir;

// Directory order is unspecified, so callers rely on the number of results and index the list only
// after asserting that it holds one.
std::vector<fs::path> BrokenCopies(const fs::path& folder) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test: "old-prefs.json.broken-1" gives npos.
        if (entry.path().filename().string().rfind("prefs.json.broken-", 0) == 0) out.push_back(entry.path());
    }
    return out;
}

TEST(PrefsTest, ValuesSurviveANewInstance) {
    TempDir dir;
    const fs::path file = dir.Path() / "prefs.json";
    {
        // The block ends this store before the next one opens the file, so the values read below
        // can only come from the disk. Save() is not called: storing must happen without it.
        Prefs prefs(file);
        prefs.SetString("KeyString", "ab12cd34");
        prefs.SetString("DataPath", "/home/player/.local/share/dinoisle");
        prefs.SetInt("Launches", 3);
        prefs.SetFloat("Volume", 0.35f);
        // Written and then removed, so a deletion that stayed in memory would show up as a key in
        // the second store.
        prefs.SetString("Gone", "x");
        prefs.DeleteKey("Gone");
    }
    Prefs again(file);
    EXPECT_EQ(again.GetString("KeyString"), "ab12cd34");
    EXPECT_EQ(again.GetString("DataPath"), "/home/player/.local/share/dinoisle");
    EXPECT_EQ(again.GetInt("Launches"), 3);
    // 0.35 has no exact binary form, so this holds only if enough digits are written to read back
    // the same float.
    EXPECT_EQ(again.GetFloat("Volume"), 0.35f) << "a float comes back bit for bit";
    EXPECT_FALSE(again.HasKey("Gone"));
    EXPECT_TRUE(again.HasKey("Launches"));

    again.DeleteAll();
    // The store that was emptied is still alive here, so DeleteAll itself must have updated the
    // file, not a destructor.
    Prefs cleared(file);
    EXPECT_FALSE(cleared.HasKey("KeyString"));
}

TEST(PrefsTest, MissingKeysAndWrongKindsGiveTheFallback) {
    Prefs prefs("");  // memory only
    prefs.SetString("Name", "rex");
    prefs.SetInt("Level", 4);
    struct Case {
        const char* key;
        std::string text;
        int number;
        float real;
    };
    TempDir dir;
    // The largest float is about 3.4e38 and the largest 32-bit int is 2147483647, so each number
    // is too big for one of the getters tried on it.
    Prefs loaded(dir.Write("prefs.json", R"({"Huge": 1e300, "Wide": 5000000000})"));
    EXPECT_EQ(loaded.GetFloat("Huge", -1.0f), -1.0f) << "past a float";
    EXPECT_EQ(loaded.GetInt("Wide", -1), -1) << "past 32 bits";
    // Exact comparison works because 5000000000 is 9765625 * 2^9, and 9765625 fits in a float's 24
    // significant bits.
    EXPECT_EQ(loaded.GetFloat("Wide", -1.0f), 5.0e9f);
    // Conversion goes one way only: the whole number 4 is also given as 4.0, but neither as text,
    // nor is the text "rex" given as a number.
    const Case cases[] = {
        {"Name", "rex", -1, -1.0f},
        {"Level", "fallback", 4, 4.0f},  // a whole number reads as a float too
        {"Missing", "fallback", -1, -1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(prefs.GetString(c.key, "fallback"), c.text) << c.key;
        EXPECT_EQ(prefs.GetInt(c.key, -1), c.number) << c.key;
        EXPECT_EQ(prefs.GetFloat(c.key, -1.0f), c.real) << c.key;
    }
    EXPECT_EQ(prefs.GetString("Missing"), "");
    EXPECT_EQ(prefs.GetInt("Missing"), 0);
}

TEST(PrefsTest, FileIsPrivateAndWrittenWithoutTemporaryLeftovers) {
    TempDir dir;
    const fs::path file = dir.Path() / "prefs.json";
    Prefs prefs(file);
    prefs.SetString("KeyString", "secret12");
    // The second value rewrites a file that already exists, so the checks below cover replacing as
    // well as creating. The store is still open at that point.
    prefs.SetInt("Other", 1);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type bits from st_mode; what remains must be read and write for the
    // owner and nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"prefs.json"}));
    EXPECT_TRUE(nlohmann::json::parse(ReadText(file)).is_object());
}

TEST(PrefsTest, BrokenFileIsMovedAsideAndTheStoreStartsEmpty) {
    struct Case {
        const char* name;
        std::string content;
    };
    const Case cases[] = {
        {"not JSON", "{\"KeyString\": \"ab"},
        {"not an object", "[1, 2, 3]"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir.Write("prefs.json", c.content);
        LogCapture log;
        Prefs prefs(file);
        EXPECT_FALSE(prefs.HasKey("KeyString"));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "PREFS: [" + file.string() + "]"));
        const auto broken = BrokenCopies(dir.Path());
        // Fatal on purpose: the next check indexes the first entry, which must exist.
        ASSERT_EQ(broken.size(), 1u);
        EXPECT_EQ(ReadText(broken[0]), c.content) << "the broken file is kept, not deleted";

        prefs.SetString("KeyString", "fresh");
        EXPECT_EQ(Prefs(file).GetString("KeyString"), "fresh");
        // Still one copy, so the file written after the reset was readable and was not moved aside
        // in its turn.
        EXPECT_EQ(BrokenCopies(dir.Path()).size(), 1u);
    }
}

TEST(PrefsTest, PrefsAreReadLikeSavesRegularFilesOfABoundedSizeOnly) {
    // A FIFO hung the start and a link to /dev/zero ate memory before.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* logged;
    };
    const Case cases[] = {
        {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, "is a FIFO"},
        {"a link to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, "is a device"},
        {"a folder", [](const fs::path& f) { fs::create_directories(f); }, "is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir.Path() / "prefs.json";
        // A failed ASSERT inside a maker returns from that lambda only; the loop body goes on
        // regardless.
        c.make(file);
        LogCapture log;
        Prefs prefs(file);
        EXPECT_FALSE(prefs.HasKey("KeyString"));
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.logged));
        EXPECT_TRUE(BrokenCopies(dir.Path()).empty()) << "what is not a file is left where it is";
        EXPECT_FALSE(prefs.Save()) << "and it is not replaced";
    }
    // A file past the bound is kept aside like a broken one.
    TempDir dir;
    // The value alone is as long as the bound, and the 8 characters around it push the file past
    // it. The JSON is well formed, so size is the sole reason to refuse it.
    const fs::path file =
        dir.Write("prefs.json", "{\"a\":\"" + std::string(engine::kMaxSaveFileBytes, 'x') + "\"}");
    LogCapture log;
    Prefs prefs(file);
    EXPECT_FALSE(prefs.HasKey("a"));
    EXPECT_EQ(BrokenCopies(dir.Path()).size(), 1u);
}

TEST(PrefsTest, ByteOrderMarkIsAccepted) {
    TempDir dir;
    // The three escaped bytes are the UTF-8 byte order mark. The brace ends the last escape; a hex
    // digit in its place would be read as part of it.
    const fs::path file = dir.Write("prefs.json", "\xEF\xBB\xBF{\"DataPath\":\"/x\"}");
    LogCapture log;
    Prefs prefs(file);
    EXPECT_EQ(prefs.GetString("DataPath"), "/x");
    EXPECT_TRUE(log.records.empty());
}

TEST(PrefsTest, UnwritableFileIsAnErrorNotACrash) {
    TempDir dir;
    // A regular file cannot have children, so the path below it cannot be created whatever rights
    // the user running the test has.
    const fs::path blocker = dir.Write("blocker", "a file where a folder should be");
    Prefs prefs(blocker / "prefs.json");
    // Created after the store, so only messages from saving are captured.
    LogCapture log;
    prefs.SetInt("Launches", 1);
    EXPECT_EQ(prefs.GetInt("Launches"), 1) << "the value stays in memory";
    EXPECT_FALSE(prefs.Save());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "PREFS: cannot save"));
}

class PrefsWorldTest : public testing_support::WorldFixture {};

TEST_F(PrefsWorldTest, TheWorldKeepsPrefsInItsDataDirectoryAcrossLaunches) {
    EXPECT_EQ(world->GetPrefs().File(), DataDir() / "prefs.json");
    world->GetPrefs().SetString("KeyString", "k1234567");
    Relaunch();
    EXPECT_EQ(world->GetPrefs().GetString("KeyString"), "k1234567");
}

}  // namespace
