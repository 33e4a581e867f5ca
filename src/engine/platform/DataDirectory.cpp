#include "engine/platform/DataDirectory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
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

std::filesystem::path PicturesDirectoryFromUserDirs(std::string_view text,
                                                    const std::filesystem::path& home) {
    std::istringstream lines{std::string(text)};
    std::string line;
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=\"";
    while (std::getline(lines, line)) {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, kKey.size(), kKey) != 0) continue;
        const std::size_t open = start + kKey.size();
        const std::size_t close = line.find('"', open);
        if (close == std::string::npos) continue;
        const std::string value = line.substr(open, close - open);
        // The file's own rule: "$HOME/..." or an absolute path, nothing else is expanded.
        if (value.rfind("$HOME/", 0) == 0 && !home.empty()) return home / value.substr(6);
        if (value == "$HOME") return home;
        if (!value.empty() && value[0] == '/') return std::filesystem::path(value);
    }
    return {};
}

std::filesystem::path PicturesDirectory() {
    std::error_code ec;
    auto existing = [&](const std::filesystem::path& p) {
        return !p.empty() && std::filesystem::is_directory(p, ec);
    };
    if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg != nullptr && xdg[0] == '/' && existing(xdg))
        return std::filesystem::path(xdg);
    const char* homeText = std::getenv("HOME");
    const std::filesystem::path home =
        homeText != nullptr ? std::filesystem::path(homeText) : std::filesystem::path();
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::filesystem::path configDir = config != nullptr && config[0] == '/'
                                                ? std::filesystem::path(config)
                                            : home.empty() ? std::filesystem::path()
                                                           : home / ".config";
    if (configDir.empty()) return {};
    std::ifstream file(configDir / "user-dirs.dirs");
    if (!file) return {};
    std::ostringstream text;
    text << file.rdbuf();
    const std::filesystem::path pictures = PicturesDirectoryFromUserDirs(text.str(), home);
    return existing(pictures) ? pictures : std::filesystem::path();
}

}  // namespace engine
