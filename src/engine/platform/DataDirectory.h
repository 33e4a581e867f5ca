// The user's writable data directory: $XDG_DATA_HOME/dinoisle, else ~/.local/share/dinoisle, the
// home folder taken from HOME or, without it, from the user's account entry. Never a folder
// shared between users: when no home folder can be found there is no default.
// Also the user's pictures folder, where screenshots go.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// The default data directory, or nothing with why when the user has no home folder.
std::optional<std::filesystem::path> DefaultDataDirectory(std::string* why = nullptr);

/// The pictures folder of the user directories: $XDG_PICTURES_DIR, else the XDG_PICTURES_DIR line
/// of $XDG_CONFIG_HOME/user-dirs.dirs (or ~/.config/user-dirs.dirs; only "$HOME/..." or an absolute
/// path is understood). Empty when neither names an existing folder.
std::filesystem::path PicturesDirectory();

/// The pictures folder of user-dirs.dirs text, given the home folder; empty when it has none.
std::filesystem::path PicturesDirectoryFromUserDirs(std::string_view userDirsText,
                                                    const std::filesystem::path& home);

}  // namespace engine
