// The JSON document store and its file utility: first run copies the built-in default, later
// runs read the copy, read-only documents never write, saves are atomic and end with one line
// feed, encrypted copies round trip, file errors are reported to the caller.
#include "WorldFixture.h"
#include "engine/core/Log.h"
#include "game/data/DesCode.h"
#include "game/data/FileTool.h"
#include "game/data/IJsonData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using game::DesCode;
using game::FileTool;
using testing_support::ReadText;
using testing_support::TempDir;
using testing_support::WorldFixture;

// The class passes itself to its base as the template argument and adds nothing but its type name,
// so the tests below exercise the behaviour of IJsonData itself.
class StoreDoc : public game::IJsonData<StoreDoc> {
  public:
    DINO_TYPE_NAME(StoreDoc)
};

constexpr const char* kDefault = R"({"source":"built-in"})";

class DocumentStore : public WorldFixture {
  protected:
    void SetUp() override {
        // The default is given two line feeds, so that the text returned to the caller and the
        // text written to the copy can be told apart. It is written before the world is made on
        // this folder.
        resources.Write("Data/JSON/Doc.json", std::string(kDefault) + "\n\n");
        MakeWorld(resources.Path());
    }

    // This reads the file directly and not through FileTool, so the checks see the bytes on disk.
    std::string Copy(const std::string& name = "Doc") const { return ReadText(DataDir() / name); }
    bool HasCopy(const std::string& name = "Doc") const { return fs::exists(DataDir() / name); }

    /// Files a save left behind beside its target (temporary files of atomic writes).
    std::vector<std::string> StrayFiles() const {
        // A file counts as left over if its name contains "tmp" anywhere, so documents in these
        // tests must not have such names.
        std::vector<std::string> stray;
        for (const auto& entry : fs::directory_iterator(DataDir())) {
            const std::string name = entry.path().filename().string();
            if (name.find("tmp") != std::string::npos) stray.push_back(name);
        }
        return stray;
    }

    // As a member the folder lasts for the whole test, and a test can change the built-in default
    // between two launches.
    TempDir resources;
};

struct LoadCase {
    const char* name;
    const char* resourceName;  ///< built-in default to offer ("" none)
    const char* savedCopy;     ///< copy in the writable directory before loading (nullptr none)
    // True makes a document with a writable copy; false makes it read-only, so a file of the same
    // name is neither read nor changed.
    bool isCreateAnotherData;
    const char* expectedText;
    bool expectedFromCopy;
    const char* expectedCopyAfter;  ///< nullptr: no copy afterwards
};

void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

// DocumentStore is already a GoogleTest fixture, so only the parameter interface is added.
// TestWithParam would bring in the Test base a second time.
class DocumentStoreLoad : public DocumentStore, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(DocumentStoreLoad, ReturnsTheRightTextAndWritesOnlyWhenItShould) {
    const LoadCase& c = GetParam();
    if (c.savedCopy) {
        // The stream is a temporary, so the file is closed at the end of this statement and
        // complete before InitData looks for it.
        std::ofstream(DataDir() / c.resourceName, std::ios::binary) << c.savedCopy;
    }
    StoreDoc doc;
    auto text = doc.InitData(c.resourceName, c.isCreateAnotherData);
    // Even the case without a default must give a value: a missing default is an empty text, not a
    // failure.
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, c.expectedText);
    EXPECT_EQ(doc.jsonStr, c.expectedText);
    EXPECT_EQ(doc.loadedFromCopy, c.expectedFromCopy);
    EXPECT_EQ(doc.DataFileName, c.resourceName);
    EXPECT_EQ(doc.IsCreateAnotherData, c.isCreateAnotherData);
    if (c.expectedCopyAfter) {
        // An exact comparison also shows that a file was left alone: the copy in the read-only
        // case has no final line feed and must not gain one.
        EXPECT_EQ(Copy(c.resourceName), c.expectedCopyAfter);
    } else {
        EXPECT_FALSE(HasCopy(c.resourceName));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentStoreLoad,
    ::testing::Values(
        // The default text ends with a blank line; the copy still ends with exactly one line feed.
        LoadCase{"first_run_copies_the_default", "Doc", nullptr, true, "{\"source\":\"built-in\"}\n\n", false,
                 "{\"source\":\"built-in\"}\n"},
        LoadCase{"later_runs_read_the_copy", "Doc", "{\"source\":\"copy\"}\n", true,
                 "{\"source\":\"copy\"}\n", true, "{\"source\":\"copy\"}\n"},
        LoadCase{"read_only_ignores_a_file_of_the_same_name", "Doc", "{\"source\":\"copy\"}", false,
                 "{\"source\":\"built-in\"}\n\n", false, "{\"source\":\"copy\"}"},
        LoadCase{"read_only_never_writes", "Doc", nullptr, false, "{\"source\":\"built-in\"}\n\n", false,
                 nullptr},
        LoadCase{"no_default_gives_empty_text_and_no_copy", "Missing", nullptr, true, "", false, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DocumentStore, SecondLaunchReadsTheCopyAndIgnoresAChangedDefault) {
    {
        // The block ends the first document before the relaunch, so the second can only get the
        // text from disk.
        StoreDoc first;
        ASSERT_EQ(first.InitData("Doc", true), std::string(kDefault) + "\n\n");
        ASSERT_TRUE(first.SaveData(R"({"source":"saved"})"));
    }
    resources.Write("Data/JSON/Doc.json", R"({"source":"new default"})");
    Relaunch();
    StoreDoc second;
    // The saved text had no line feed, but the copy did get one, and reading returns the copy as
    // it is.
    EXPECT_EQ(second.InitData("Doc", true), R"({"source":"saved"})"
                                            "\n");
    EXPECT_TRUE(second.loadedFromCopy);
}

TEST_F(DocumentStore, SavedTextEndsWithExactlyOneLineFeed) {
    StoreDoc doc;
    doc.InitData("Doc", true);
    // Carriage returns at the end go as well: "{}\r\n" and "{}\n\n\n" are both stored as "{}\n".
    // Each save replaces the whole copy of the one before.
    for (const std::string text : {"{}", "{}\n", "{}\n\n\n", "{}\r\n", "[1,2]"}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(doc.SaveData(text));
        std::string expected = text;
        while (!expected.empty() && (expected.back() == '\n' || expected.back() == '\r'))
            expected.pop_back();
        EXPECT_EQ(Copy(), expected + "\n");
    }
    EXPECT_TRUE(StrayFiles().empty());
}

TEST_F(DocumentStore, SaveOfAReadOnlyDocumentWritesNothing) {
    StoreDoc doc;
    doc.InitData("Doc", false);
    // True means that nothing went wrong, not that a file was written, so a caller cannot use it
    // to tell whether a copy exists.
    EXPECT_TRUE(doc.SaveData(R"({"x":1})"));
    EXPECT_FALSE(HasCopy());
}

TEST_F(DocumentStore, InitDataWithTextMakesAPlayerDocumentAndWritesItAtOnce) {
    StoreDoc doc;
    // This overload takes the text itself, so no built-in default named Made is needed. SaveData
    // is not called here; the copy found below was written by InitData.
    ASSERT_TRUE(doc.InitData("Made", R"({"made":true})"));
    EXPECT_TRUE(doc.IsCreateAnotherData);
    EXPECT_FALSE(doc.IsEncryptData);
    EXPECT_EQ(doc.jsonStr, R"({"made":true})");
    EXPECT_EQ(Copy("Made"), "{\"made\":true}\n");
}

TEST_F(DocumentStore, EncryptedDocumentRoundTripsOverRelaunch) {
    const std::string json = R"({"coin":5,"name":"霸王龙"})";
    {
        StoreDoc doc;
        ASSERT_TRUE(doc.InitData("Secret", json, /*isEncryptData=*/true));
        const std::string stored = Copy("Secret");
        // The key name would appear unchanged in a plain JSON file, so its absence shows that the
        // copy was encrypted.
        EXPECT_EQ(stored.find("coin"), std::string::npos);
        // Calling back() on an empty string is undefined, so an empty file has to stop the test
        // here.
        ASSERT_FALSE(stored.empty());
        EXPECT_EQ(stored.back(), '\n');
        // The result equals json without an extra line feed: the line feed follows the cipher text
        // in the file and is not part of the encrypted text.
        EXPECT_EQ(DesCode::DecryptDES(stored, DesCode::PassWord()), json);
    }
    Relaunch();
    StoreDoc again;
    // Reading after a relaunch works because PassWord keeps its key in the preferences. The flags
    // are, in order, the writable copy and the encryption.
    EXPECT_EQ(again.InitData("Secret", true, true), json);
    EXPECT_EQ(again.jsonStr, json);
    ASSERT_TRUE(again.SaveData(R"({"coin":6})"));
    StoreDoc third;
    // A third document reads the copy as encrypted, which shows that SaveData encrypted it again
    // and did not write plain text.
    EXPECT_EQ(third.InitData("Secret", true, true), R"({"coin":6})");
    EXPECT_TRUE(StrayFiles().empty());
}

TEST_F(DocumentStore, EncryptedFirstRunWritesTheDefaultEncrypted) {
    StoreDoc doc;
    EXPECT_EQ(doc.InitData("Doc", true, true), std::string(kDefault) + "\n\n");
    // Both line feeds of the default survive inside the encrypted text, whereas a plain copy of
    // the same default keeps only one.
    EXPECT_EQ(DesCode::DecryptDES(Copy(), DesCode::PassWord()), std::string(kDefault) + "\n\n");
}

TEST_F(DocumentStore, ACopyEncryptedWithAnotherKeyReadsAsNothing) {
    // "otherkey" has eight characters, so it encrypts well but differs from the key that PassWord
    // gives in this world.
    std::ofstream(DataDir() / "Secret", std::ios::binary)
        << DesCode::EncryptDES("{}", "otherkey").value() << "\n";
    engine::LogCapture log;
    StoreDoc doc;
    EXPECT_EQ(doc.InitData("Secret", true, true), std::nullopt);
    // The flag says where the text was looked for, not that it could be read. Callers must check
    // the returned optional.
    EXPECT_TRUE(doc.loadedFromCopy);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Secret"));
}

TEST_F(DocumentStore, AWriteFailureIsLoggedAndReturned) {
    // A folder in the way of the copy: the rename of the temporary file over it must fail.
    fs::create_directories(DataDir() / "Doc" / "inside");
    engine::LogCapture log;
    StoreDoc doc;
    // A failed first copy does not cost the caller the text: InitData still returns the default,
    // and a folder named Doc is not taken for a saved copy. SaveData on the next line does report
    // the failure.
    EXPECT_EQ(doc.InitData("Doc", true), std::string(kDefault) + "\n\n");
    EXPECT_FALSE(doc.SaveData("{}"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Doc"));
    // The failed save must neither remove what stood in its way nor leave its temporary file
    // behind.
    EXPECT_TRUE(fs::is_directory(DataDir() / "Doc" / "inside"));
    EXPECT_TRUE(StrayFiles().empty());
}

// ---- FileTool ----

class FileToolTest : public WorldFixture {};

TEST_F(FileToolTest, RootPathIsTheDataDirectoryWithASlash) {
    const std::string root = FileTool::RootPath();
    ASSERT_FALSE(root.empty());
    // The final slash lets a caller append a file name directly.
    EXPECT_EQ(root.back(), '/');
    // The two are compared as directories on disk, so a different spelling of the same path is
    // accepted.
    EXPECT_TRUE(fs::equivalent(root, DataDir()));
}

TEST_F(FileToolTest, IsFileExistsOnlyForPlainNamesOfExistingFiles) {
    std::ofstream(DataDir() / "present", std::ios::binary) << "x";
    fs::create_directories(DataDir() / "folder");
    fs::create_directories(DataDir() / "sub");
    // This file really exists, so the false expected for "sub/nested" comes from the rule on names
    // and not from a missing file.
    std::ofstream(DataDir() / "sub" / "nested", std::ios::binary) << "x";
    struct Case {
        std::string name;
        bool exists;
    };
    // The name with a zero byte is given its length of 8, since a plain literal would end at
    // "pre". Blank names, path separators, dot names and control characters are all refused, and a
    // folder does not count as a file.
    const std::vector<Case> cases = {
        {"present", true},
        {"absent", false},
        {"folder", false},
        {"", false},
        {"   ", false},
        {"sub/nested", false},
        {"sub\\nested", false},
        {"..", false},
        {".", false},
        {"../present", false},
        {std::string("pre\0sent", 8), false},
        {"pre\tsent", false},
        {"pre\nsent", false},
        {"\x7f", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("name: \"" + c.name + "\"");
        EXPECT_EQ(FileTool::IsFileExists(c.name), c.exists);
    }
}

TEST_F(FileToolTest, RefusedNamesAreNeitherWrittenNorRead) {
    engine::LogCapture log;
    for (const std::string name : {"../escape", "sub/file", "", " ", ".."}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(FileTool::createORwriteFile(name, "x"));
        EXPECT_EQ(FileTool::ReadAllFile(name), std::nullopt);
    }
    EXPECT_FALSE(fs::exists(DataDir().parent_path() / "escape"));
    // Five names with one write and one read each make 10 errors, so every refused call is
    // reported once.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 10u);
}

TEST_F(FileToolTest, WriteAddsOneLineFeedAndReadDropsAByteOrderMark) {
    ASSERT_TRUE(FileTool::createORwriteFile("note", "恐龙"));
    // The text takes 6 bytes in UTF-8 and the line feed makes 7. Reading returns all of them and
    // does not trim the line feed again.
    EXPECT_EQ(ReadText(DataDir() / "note"), "恐龙\n");
    EXPECT_EQ(FileTool::ReadAllFile("note"), "恐龙\n");
    // These three bytes are the UTF-8 byte order mark. A JSON parser may reject them, so they must
    // not reach the caller.
    std::ofstream(DataDir() / "bom", std::ios::binary) << "\xEF\xBB\xBF{}";
    EXPECT_EQ(FileTool::ReadAllFile("bom"), "{}");
}

TEST_F(FileToolTest, ReadingAMissingFileIsAnErrorAndNothing) {
    engine::LogCapture log;
    // Nothing is returned, not an empty text, so a missing file can be told from an empty one.
    EXPECT_EQ(FileTool::ReadAllFile("absent"), std::nullopt);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "absent"));
}

}  // namespace
