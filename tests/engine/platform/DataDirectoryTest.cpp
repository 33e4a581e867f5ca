/*
 * Checks where the engine puts its data when no folder is configured, and that a configured folder
 * wins. The fixture saves both environment variables before each test and puts them back
 * afterwards, so the tests can change them freely within one process. The first test calls the
 * path lookup directly with a table of environments. The second goes through a whole World, which
 * also has to create the folder it settles on.
 */
#include "engine/platform/DataDirectory.h"

#include "WorldFixture.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// Reads the home folder from the user database, so the result does not depend on HOME. It is an
// empty path when the account has no entry.
fs::path AccountHome() {
    const passwd* entry = ::getpwuid(::getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? fs::path(entry->pw_dir) : fs::path();
}

// Sets environment variables for one test and puts the old values back.
class DataDirectoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Save("XDG_DATA_HOME", savedXdg);
        Save("HOME", savedHome);
    }
    void TearDown() override {
        Restore("XDG_DATA_HOME", savedXdg);
        Restore("HOME", savedHome);
    }
    // A null value removes the variable, which is a different state from setting it to an empty
    // string; the tests use both.
    static void Set(const char* name, const char* value) {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }

  private:
    static void Save(const char* name, std::optional<std::string>& slot) {
        const char* v = std::getenv(name);
        // An unset variable leaves the slot empty, so Restore later unsets it again instead of
        // leaving it defined as an empty string.
        if (v) slot = v;
    }
    static void Restore(const char* name, const std::optional<std::string>& slot) {
        Set(name, slot ? slot->c_str() : nullptr);
    }
    std::optional<std::string> savedXdg, savedHome;
};

TEST_F(DataDirectoryTest, FollowsTheXdgBaseDirectories) {
    struct Case {
        const char* xdg;
        const char* home;
        fs::path expected;
    };
    const Case cases[] = {
        {"/srv/xdg", "/home/rex", "/srv/xdg/dinoisle"},
        {nullptr, "/home/rex", "/home/rex/.local/share/dinoisle"},
        {"", "/home/rex", "/home/rex/.local/share/dinoisle"},
        {"relative/dir", "/home/rex", "/home/rex/.local/share/dinoisle"},  // relative values are ignored
        // Without HOME: the account's own home, never the folder all users share.
        {nullptr, nullptr, AccountHome() / ".local" / "share" / "dinoisle"},
        {nullptr, "", AccountHome() / ".local" / "share" / "dinoisle"},
        {nullptr, "relative", AccountHome() / ".local" / "share" / "dinoisle"},
    };
    for (const Case& c : cases) {
        Set("XDG_DATA_HOME", c.xdg);
        Set("HOME", c.home);
        EXPECT_EQ(engine::DefaultDataDirectory().value_or(fs::path()), c.expected)
            << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)") << " HOME=" << (c.home ? c.home : "(unset)");
    }
}

TEST_F(DataDirectoryTest, ConfiguredDirectoryOverridesAndIsCreated) {
    testing_support::TempDir dir;
    Set("XDG_DATA_HOME", (dir.Path() / "xdg").c_str());
    engine::WorldConfig config;
    config.dataDir = dir.Path() / "nested" / "data";
    config.resourceRoot = dir.Path();
    config.deviceIdOverride = "0123456789abcdef0123456789abcdef";
    {
        engine::World world(config);
        EXPECT_EQ(world.DataDir(), dir.Path() / "nested" / "data");
        EXPECT_TRUE(fs::is_directory(world.DataDir()));
    }
    // With no configured folder the World falls back to XDG_DATA_HOME, set above. That folder does
    // not exist yet, so its missing parent must be created too.
    config.dataDir.clear();
    engine::World world(config);
    EXPECT_EQ(world.DataDir(), dir.Path() / "xdg" / "dinoisle");
    EXPECT_TRUE(fs::is_directory(world.DataDir()));
}

}  // namespace
