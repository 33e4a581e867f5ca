// The user's writable data directory: $XDG_DATA_HOME/dinoisle, else ~/.local/share/dinoisle.
#pragma once

#include <filesystem>

namespace engine {

std::filesystem::path DefaultDataDirectory();

}  // namespace engine
