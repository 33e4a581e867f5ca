/*
 * Reads, writes and looks up files directly inside the data directory of the current World. Each
 * file operation first checks the name, then that a data directory exists, and only then builds a
 * path. Reads and writes log why they fail, while the existence check just answers false.
 */
#include "game/data/FileTool.h"

#include "engine/core/Log.h"
#include "engine/platform/FileSystem.h"
#include "engine/world/World.h"

#include <filesystem>

namespace game {
namespace fs = std::filesystem;

namespace {

fs::path FullPath(std::string_view fileName) {
    return engine::World::Get().DataDir() / std::string(fileName);
}

/// Without a data directory nothing is read or written (never a file at the root).
bool HasDataDir() {
    return !engine::World::Get().DataDir().empty();
}

}  // namespace

std::string FileTool::RootPath() {
    std::string root = engine::World::Get().DataDir().string();
    // An empty data directory also yields "/", so this result does not show whether one exists;
    // the file operations test HasDataDir instead.
    if (root.empty() || root.back() != '/') root += '/';
    return root;
}

bool FileTool::IsValidFileName(std::string_view fileName) {
    if (fileName == "." || fileName == "..") return false;
    // Starts true so that an empty name, which never enters the loop, is refused like one made of
    // spaces.
    bool blank = true;
    for (char c : fileName) {
        // Unsigned, so the bytes of non-ASCII UTF-8 letters are not negative and do not count as
        // control characters.
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F) return false;
        if (c != ' ') blank = false;
    }
    return !blank;
}

bool FileTool::createORwriteFile(std::string_view fileName, std::string_view content) {
    if (!IsValidFileName(fileName)) {
        engine::Log::ErrorF("FILE: [{}] refused: not a plain file name inside the data directory", fileName);
        return false;
    }
    if (!HasDataDir()) {
        engine::Log::ErrorF("FILE: [{}] cannot be written: there is no data directory", fileName);
        return false;
    }
    std::string text;
    text.reserve(content.size() + 1);
    text.append(content);
    // ReadAllFile has no step that removes this line feed, so callers comparing text must allow
    // for it.
    text += '\n';
    std::string error;
    if (!engine::WriteFileAtomic(FullPath(fileName), text, &error)) {
        engine::Log::ErrorF("FILE: [{}] cannot be written: {}", fileName, error);
        return false;
    }
    return true;
}

std::optional<std::string> FileTool::ReadAllFile(std::string_view fileName) {
    if (!IsValidFileName(fileName)) {
        engine::Log::ErrorF("FILE: [{}] refused: not a plain file name inside the data directory", fileName);
        return std::nullopt;
    }
    if (!HasDataDir()) {
        engine::Log::ErrorF("FILE: [{}] cannot be read: there is no data directory", fileName);
        return std::nullopt;
    }
    std::string error;
    // The size limit is passed to the reader, and its refusals arrive here as an empty result.
    auto text = engine::ReadRegularFile(FullPath(fileName), engine::kMaxSaveFileBytes, &error);
    if (!text) {
        engine::Log::ErrorF("FILE: [{}] cannot be read: {}", fileName, error);
        return std::nullopt;
    }
    engine::StripUtf8Bom(*text);
    return text;
}

bool FileTool::IsFileExists(std::string_view fileName) {
    if (!IsValidFileName(fileName) || !HasDataDir()) return false;
    std::error_code ec;
    // The error_code form does not throw on a file system error; it returns false.
    return fs::is_regular_file(FullPath(fileName), ec);
}

}  // namespace game
