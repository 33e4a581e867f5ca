#include "engine/platform/DataDirectory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace engine {

std::optional<std::filesystem::path> DefaultDataDirectory(std::string* why) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The base directory rules say relative values are invalid and must be ignored.
    if (xdg != nullptr && xdg[0] == '/') return std::filesystem::path(xdg) / "dinoisle";
    std::filesystem::path home;
    const char* env = std::getenv("HOME");
    if (env != nullptr && env[0] == '/') {
        home = env;
    } else {
        // No HOME (a service, a cron job): the account's own home folder.
        long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
        std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
        passwd entry{};
        passwd* found = nullptr;
        if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
            found->pw_dir != nullptr && found->pw_dir[0] == '/')
            home = found->pw_dir;
    }
    if (home.empty()) {
        if (why != nullptr)
            *why =
                "no home folder: HOME is unset and the user has no account entry with one; "
                "give the data folder with --data-dir";
        return std::nullopt;
    }
    return home / ".local" / "share" / "dinoisle";
}

}  // namespace engine
