// FileTool: whole-file reads and writes in the game's writable directory (saves and settings).
// Names are plain file names that must stay inside RootPath(); writes are atomic (temporary file
// in the same folder, renamed over the old one), so a crash never leaves a half-written save.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace game {

class FileTool {
  public:
    /// The writable directory of the current World, ending with "/".
    static std::string RootPath();

    /// Whether a name is a plain file name inside RootPath(): not empty or blank, no '/', '\\',
    /// NUL or other control characters, not "." or "..".
    static bool IsValidFileName(std::string_view fileName);

    /// Writes content followed by one line feed, UTF-8 without byte-order mark, atomically.
    /// Returns false (and logs an error) when the name is invalid or the write fails.
    static bool createORwriteFile(std::string_view fileName, std::string_view content);

    /// The whole text of the file with a byte-order mark dropped; nothing (and an error log) when
    /// the name is invalid or the file cannot be read.
    static std::optional<std::string> ReadAllFile(std::string_view fileName);

    /// Whether RootPath() + fileName exists as a regular file; false for any invalid name.
    static bool IsFileExists(std::string_view fileName);
};

}  // namespace game
