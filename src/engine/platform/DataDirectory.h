// The user's writable data directory: $XDG_DATA_HOME/dinoisle, else ~/.local/share/dinoisle, the
// home folder taken from HOME or, without it, from the user's account entry. Never a folder
// shared between users: when no home folder can be found there is no default.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

/// The default data directory, or nothing with why when the user has no home folder.
std::optional<std::filesystem::path> DefaultDataDirectory(std::string* why = nullptr);

}  // namespace engine
