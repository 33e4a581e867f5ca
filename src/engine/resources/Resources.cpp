/*
 * Turns slash-separated resource names into files under an ordered list of roots and reads them as
 * text. LoadText checks the name with IsSafePath, has Resolve find the file, then reads it and
 * strips the byte-order mark. A refused name, a missing file and a failed read all come back as an
 * empty optional.
 */
#include "engine/resources/Resources.h"

#include "engine/core/Log.h"
#include "engine/platform/FileSystem.h"

namespace engine {
namespace fs = std::filesystem;

Resources::Resources(fs::path root) { roots.push_back(std::move(root)); }

bool Resources::IsSafePath(std::string_view path, std::string* why) {
    auto refuse = [&](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (path.empty()) return refuse("empty name");
    if (path.front() == '/' || path.front() == '\\') return refuse("absolute path");
    if (path.find('\\') != std::string_view::npos) return refuse("backslash in path");
    if (path.find('\0') != std::string_view::npos) return refuse("NUL in path");
    std::size_t start = 0;
    // The loop also runs when start equals the size, so "a/" yields an empty last segment and is
    // refused. Dots are compared with whole segments: "a..b" passes, "a/../b" does not.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part.empty()) return refuse("empty path segment");
        if (part == "." || part == "..") return refuse("dot segment in path");
        start = end + 1;
    }
    return true;
}

std::optional<fs::path> Resources::Resolve(std::string_view path) const {
    if (!IsSafePath(path)) return std::nullopt;
    static const char* const kExtensions[] = {"", ".txt", ".json", ".csv", ".bytes", ".svg", ".png", ".wav", ".ogg"};
    std::error_code ec;
    // Roots form the outer loop, so x.ogg in the first root wins over x.txt in the second. With
    // the error code, a failed file query counts as no match instead of throwing.
    for (const fs::path& root : roots) {
        for (const char* ext : kExtensions) {
            fs::path candidate = root / (std::string(path) + ext);
            if (fs::is_regular_file(candidate, ec)) return candidate;
        }
    }
    return std::nullopt;
}

std::optional<TextAsset> Resources::LoadText(std::string_view path, bool quiet) const {
    std::string why;
    // Resolve would refuse the name too, but without giving the reason. quiet silences only the
    // not-found warning below.
    if (!IsSafePath(path, &why)) {
        Log::ErrorF("RESOURCES: [{}] refused: {}", path, why);
        return std::nullopt;
    }
    auto file = Resolve(path);
    if (!file) {
        if (!quiet) Log::WarningF("RESOURCES: [{}] not found under {}", path, Root().string());
        return std::nullopt;
    }
    std::string error;
    auto text = ReadFileText(*file, &error);
    if (!text) {
        Log::WarningF("RESOURCES: [{}] cannot be read: {}", path, error);
        return std::nullopt;
    }
    StripUtf8Bom(*text);
    return TextAsset{std::move(*text), *file};
}

}  // namespace engine
