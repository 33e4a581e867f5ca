// The real program is killed with SIGKILL at random moments while it saves, over and over on one
// data folder. After every kill each save on disk parses and holds either the value it had before
// that run or one the run set; the temporary files a killed save leaves are gone once the next
// run has started; and a last clean start leaves none at all.
//
// DINO_CRASH_KILLS sets the number of kills (50 unless set; scripts/crash-test runs 1000) and
// DINO_CRASH_SEED the random moments (1 unless set).
#include "WorldFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

constexpr int kSavesPerRun = 100;

int EnvInt(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? std::atoi(value) : fallback;
}

/// Starts the program with the arguments, its output thrown away; the child's id.
pid_t Launch(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string program = DINO_TEST_PROGRAM;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

/// Waits for the child; its exit code, or -signal when a signal ended it.
int Reap(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

/// The temporary files of atomic writes in the folder (".NAME.tmp-XXXXXX").
std::set<std::string> TemporaryFiles(const fs::path& folder) {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".") && name.find(".tmp-") != std::string::npos) found.insert(name);
    }
    return found;
}

/// Every save of the folder that exists parses as a JSON object; the save record's coins.
struct SavesOnDisk {
    bool recordExists = false;
    long long coins = 0;
    std::vector<std::string> faults;
};

SavesOnDisk ReadSaves(const fs::path& folder) {
    SavesOnDisk saves;
    for (const char* file : {"PlayerData", "SettingJsonData"}) {
        const fs::path path = folder / file;
        if (!fs::exists(path)) continue;
        const std::string text = testing_support::ReadText(path);
        const nlohmann::json json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
        if (!json.is_object()) {
            saves.faults.push_back(std::string(file) + " does not parse: \"" + text.substr(0, 200) + "\"");
            continue;
        }
        if (std::string(file) == "PlayerData") {
            const nlohmann::json* coin = nullptr;
            if (json.contains("playerInfo") && json["playerInfo"].is_object() &&
                json["playerInfo"].contains("coin"))
                coin = &json["playerInfo"]["coin"];
            if (coin == nullptr || !coin->is_number_integer()) {
                saves.faults.push_back("PlayerData holds no coins: " + text.substr(0, 200));
                continue;
            }
            saves.recordExists = true;
            saves.coins = coin->get<long long>();
        }
    }
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".broken-") != std::string::npos)
            saves.faults.push_back("a save was set aside as unreadable: " + name);
    }
    return saves;
}

class SaveCrash : public ::testing::Test {
  protected:
    /// The script of run `run`: coins set to base+1 .. base+kSavesPerRun, each followed by a save.
    fs::path WriteScript(long long base) {
        std::ostringstream s;
        s << "state start\nwait 2f\n";
        for (int j = 1; j <= kSavesPerRun; ++j)
            s << "set coins " << base + j << "\nbackground\n";
        return dir.Write("saves.txt", s.str());
    }
    static long long BaseOf(int run) { return 1000LL * run; }

    std::vector<std::string> Args(const fs::path& script) const {
        return {"--headless", "--script", script.string(), "--data-dir", data.string()};
    }

    TempDir dir;
    fs::path data = dir.Path() / "data";
};

TEST_F(SaveCrash, EverySaveSurvivesKillsAtRandomMomentsWhileItSaves) {
    const int kills = EnvInt("DINO_CRASH_KILLS", 50);
    std::mt19937 random(static_cast<unsigned>(EnvInt("DINO_CRASH_SEED", 1)));
    fs::create_directories(data);

    // Runs left to finish: how long the saves take, and that the last value is kept. The shorter
    // of two runs sets the kill window, so that on a busy machine (where one run can take twice
    // as long as the next) the kills still land while the program runs.
    auto runTime = std::chrono::steady_clock::duration::max();
    for (int i = 0; i < 2; ++i) {
        const auto started = std::chrono::steady_clock::now();
        const pid_t whole = Launch(Args(WriteScript(BaseOf(0))));
        ASSERT_GT(whole, 0);
        ASSERT_EQ(Reap(whole), 0);
        runTime = std::min(runTime, std::chrono::steady_clock::now() - started);
    }
    SavesOnDisk saves = ReadSaves(data);
    ASSERT_TRUE(saves.faults.empty()) << saves.faults.front();
    ASSERT_EQ(saves.coins, BaseOf(0) + kSavesPerRun);
    const auto maxDelay = std::chrono::duration_cast<std::chrono::microseconds>(runTime * 9 / 10);

    long long coins = saves.coins;
    std::set<std::string> leftByLastKill;
    int midRun = 0, changed = 0, leftovers = 0;
    std::vector<std::string> faults;
    for (int run = 1; run <= kills; ++run) {
        const long long base = BaseOf(run);
        const pid_t pid = Launch(Args(WriteScript(base)));
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<long long>(0, maxDelay.count())(random)));
        int status = 0;
        int code = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        } else {
            ++midRun;
            kill(pid, SIGKILL);
            code = Reap(pid);
        }

        saves = ReadSaves(data);
        for (const std::string& f : saves.faults)
            faults.push_back("kill " + std::to_string(run) + ": " + f);
        if (!saves.faults.empty()) continue;
        const bool isOld = saves.coins == coins;
        const bool isNew = saves.coins > base && saves.coins <= base + kSavesPerRun;
        if (!isOld && !isNew)
            faults.push_back("kill " + std::to_string(run) + ": coins " + std::to_string(saves.coins) +
                             ", neither the old " + std::to_string(coins) + " nor one of " +
                             std::to_string(base + 1) + ".." + std::to_string(base + kSavesPerRun));
        if (code == 0 && saves.coins != base + kSavesPerRun)
            faults.push_back("kill " + std::to_string(run) + ": a finished run kept coins " +
                             std::to_string(saves.coins));
        // A run that saved has started: what the previous kill left must be gone.
        if (isNew && !isOld) {
            ++changed;
            for (const std::string& name : TemporaryFiles(data))
                if (leftByLastKill.count(name) != 0)
                    faults.push_back("kill " + std::to_string(run) + ": " + name +
                                     " left by the previous kill survived this start");
        }
        coins = saves.coins;
        const std::set<std::string> left = TemporaryFiles(data);
        leftovers += static_cast<int>(left.size());
        if (isNew)
            leftByLastKill = left;
        else
            leftByLastKill.insert(left.begin(), left.end());
    }
    if (faults.size() > 12) faults.resize(12);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);

    // A clean start after the last kill leaves no temporary file and keeps the last value.
    const pid_t last = Launch({"--headless", "--frames", "1", "--data-dir", data.string()});
    ASSERT_GT(last, 0);
    EXPECT_EQ(Reap(last), 0);
    EXPECT_EQ(TemporaryFiles(data), std::set<std::string>{});
    saves = ReadSaves(data);
    EXPECT_TRUE(saves.faults.empty()) << ::testing::PrintToString(saves.faults);
    EXPECT_EQ(saves.coins, coins);

    // Most kills landed while the program ran, and many after it had saved something new.
    EXPECT_GT(midRun, kills / 2);
    EXPECT_GT(changed, kills / 4);
    RecordProperty("kills", kills);
    RecordProperty("killedWhileRunning", midRun);
    RecordProperty("newValueKept", changed);
    RecordProperty("temporaryFilesLeft", leftovers);
    std::printf(
        "crash test: %d kills, %d while running, %d after a new save, %d temporary files left by kills\n",
        kills, midRun, changed, leftovers);
}

}  // namespace
