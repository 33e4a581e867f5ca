// Reads the #include lines of src/ and holds the layers: the engine never includes the game, the
// game never includes the program, and inside each a folder includes only folders of its own rank
// or lower. A new include that climbs fails here with the file and line; the few that climb on
// purpose are listed below with their reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {
namespace fs = std::filesystem;

// Rank of each folder, lowest first. A folder's subfolders share its rank (game/data/tables is
// game/data). Folders of one rank may include each other.
const std::map<std::string, int> kRanks = {
    // The engine.
    {"engine/core", 0},
    {"engine/platform", 1},
    {"engine/scene", 2},
    {"engine/resources", 3},
    {"engine/geometry", 4},
    {"engine/tween", 4},
    {"engine/anim", 4},
    {"engine/audio", 4},
    {"engine/physics", 4},
    {"engine/input", 4},
    {"engine/time", 5},
    {"engine/ui", 5},
    {"engine/render", 6},
    {"engine/world", 7},
    // The game.
    {"game/data", 10},
    {"game/core", 11},
    {"game/audio", 12},
    {"game/player", 13},
    {"game/map", 14},
    {"game/creatures", 15},
    {"game/ui", 16},
    {"game/screens", 17},
    {"game/progression", 17},
    {"game/tutorial", 17},
    {"game/platform", 17},
    {"game/view", 18},
    {"game/run", 19},
    // The program.
    {"app", 20},
};

/// Includes that climb on purpose: (including file, included header) and why.
const std::map<std::pair<std::string, std::string>, std::string> kAllowedClimbs = {
    {{"game/creatures/EnemyAnimal.cpp", "game/ui/PopUpManager.h"},
     "a hit and a kill show their numbers where they happen, in the order the rules give"},
    {{"game/creatures/EnemyAnimal.cpp", "game/progression/MissionCheckManager.h"},
     "a kill advances its mission at the kill, before the death state starts"},
    {{"game/creatures/FriendAnimal.cpp", "game/progression/MissionCheckManager.h"},
     "a companion's kill advances the mission as the player's does"},
};

/// The folder's rank key: the longest key of kRanks that is a prefix of the folder.
std::string RankKey(const std::string& folder) {
    std::string best;
    for (const auto& [key, rank] : kRanks) {
        if ((folder == key || folder.rfind(key + "/", 0) == 0) && key.size() > best.size()) best = key;
    }
    return best;
}

struct Include {
    std::string file;  ///< relative to src/
    int line = 0;
    std::string header;  ///< as written, relative to src/
};

std::vector<Include> ProjectIncludes(const fs::path& src) {
    static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<Include> out;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        std::ifstream in(entry.path());
        std::string text;
        int n = 0;
        while (std::getline(in, text)) {
            ++n;
            std::smatch m;
            if (std::regex_search(text, m, kInclude))
                out.push_back({fs::relative(entry.path(), src).generic_string(), n, m[1].str()});
        }
    }
    return out;
}

fs::path SourceDir() {
    return fs::path(DINO_TEST_RESOURCE_DIR).parent_path() / "src";
}

TEST(Layering, EveryFolderOfTheSourcesHasARank) {
    std::set<std::string> unranked;
    for (const auto& entry : fs::recursive_directory_iterator(SourceDir())) {
        if (!entry.is_directory()) continue;
        const std::string folder = fs::relative(entry.path(), SourceDir()).generic_string();
        if (folder == "engine" || folder == "game") continue;
        if (RankKey(folder).empty()) unranked.insert(folder);
    }
    EXPECT_TRUE(unranked.empty()) << "give these folders a rank in " << __FILE__ << ": "
                                  << testing::PrintToString(unranked);
}

TEST(Layering, NoIncludeClimbsAboveItsFolder) {
    const std::vector<Include> includes = ProjectIncludes(SourceDir());
    ASSERT_GT(includes.size(), 100u) << "no sources found under " << SourceDir();
    std::set<std::pair<std::string, std::string>> seenAllowed;
    for (const Include& inc : includes) {
        const std::string from = RankKey(fs::path(inc.file).parent_path().generic_string());
        const std::string to = RankKey(fs::path(inc.header).parent_path().generic_string());
        if (from.empty() || to.empty()) continue;  // unranked folders fail the test above
        if (kRanks.at(to) <= kRanks.at(from)) continue;
        if (kAllowedClimbs.count({inc.file, inc.header}) != 0) {
            seenAllowed.insert({inc.file, inc.header});
            continue;
        }
        ADD_FAILURE() << "src/" << inc.file << ":" << inc.line << ": " << from << " includes " << inc.header
                      << ", which is above it (" << to << ")";
    }
    // An allowed climb that no longer happens is taken off the list.
    for (const auto& [pair, why] : kAllowedClimbs)
        EXPECT_TRUE(seenAllowed.count(pair) != 0)
            << pair.first << " no longer includes " << pair.second << ": remove it from kAllowedClimbs";
}

TEST(Layering, RankKeyTakesTheLongestMatchingFolder) {
    struct Case {
        std::string folder;
        std::string key;
    };
    const std::vector<Case> cases = {
        {"game/data/tables", "game/data"},
        {"game/creatures/states", "game/creatures"},
        {"app/automation", "app"},
        {"engine/ui", "engine/ui"},
        {"engine/uix", ""},  // a prefix of a name is not its folder
        {"game", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RankKey(c.folder), c.key) << c.folder;
}

}  // namespace
