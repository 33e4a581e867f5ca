// Whole-file reads and crash-safe writes: a write goes to a temporary file in the same folder,
// is flushed, and is renamed over the old file, so a crash never leaves a half-written file.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// The whole file as bytes, or nothing if it cannot be read.
std::optional<std::string> ReadFileText(const std::filesystem::path& file, std::string* error = nullptr);

/// Largest file the player's own files (saves, settings, prefs) may be.
inline constexpr std::size_t kMaxSaveFileBytes = 4u << 20;

/// The whole of a regular file (through links) of at most maxBytes, or nothing with why: a
/// folder, FIFO, device or socket is refused without being opened for reading, so it can
/// neither hang nor feed endless bytes.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes,
                                           std::string* error = nullptr);

/// Writes content atomically: a temporary file beside the target, flushed, renamed over it.
/// Only a regular file is replaced: a folder, FIFO, device or socket at the path is refused with
/// an error. A path that is a symbolic link is written through to the file it points at (the link
/// stays). privateFile makes the file readable by its owner only.
bool WriteFileAtomic(const std::filesystem::path& file, std::string_view content,
                     std::string* error = nullptr, bool privateFile = false);

/// Renames a broken file aside as "<name>.broken-YYYYMMDD-HHMMSS" (never deletes it).
/// Returns the new path, or nothing if the rename failed.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file);

/// Copies a file whose content is about to be partly reset to "<name>.broken-YYYYMMDD-HHMMSS",
/// leaving the file in place. Returns the copy's path, or nothing if the copy failed.
std::optional<std::filesystem::path> CopyAside(const std::filesystem::path& file);

/// Whether a name is one of the temporary files WriteFileAtomic makes (".<name>.tmp-XXXXXX").
bool IsAtomicWriteTemporary(std::string_view fileName);

/// Removes the temporary files a write cut short by a crash left in folder; the number removed.
int RemoveStaleTemporaries(const std::filesystem::path& folder);

/// Drops a UTF-8 byte-order mark at the start of text.
void StripUtf8Bom(std::string& text);

}  // namespace engine
