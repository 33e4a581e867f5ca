// Whole-file reads and crash-safe writes: a write goes to a temporary file in the same folder,
// is flushed, and is renamed over the old file, so a crash never leaves a half-written file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// The whole file as bytes, or nothing if it cannot be read.
std::optional<std::string> ReadFileText(const std::filesystem::path& file, std::string* error = nullptr);

/// Writes content atomically. privateFile makes the file readable by its owner only.
bool WriteFileAtomic(const std::filesystem::path& file, std::string_view content,
                     std::string* error = nullptr, bool privateFile = false);

/// Renames a broken file aside as "<name>.broken-YYYYMMDD-HHMMSS" (never deletes it).
/// Returns the new path, or nothing if the rename failed.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file);

/// Copies a file whose content is about to be partly reset to "<name>.broken-YYYYMMDD-HHMMSS",
/// leaving the file in place. Returns the copy's path, or nothing if the copy failed.
std::optional<std::filesystem::path> CopyAside(const std::filesystem::path& file);

/// Drops a UTF-8 byte-order mark at the start of text.
void StripUtf8Bom(std::string& text);

}  // namespace engine
