// Resources: the built-in resources under one root folder. Paths are relative to the root and
// written without extension ("Data/CSV/EnemyAnimalData"); "..", absolute paths and empty names
// are refused. Several roots may be searched in order. A missing resource is a warning and an empty result, never a crash.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TextAsset {
    std::string text;             ///< the whole file, UTF-8, byte-order mark removed
    std::filesystem::path file;   ///< where it came from, for error messages
};

class Resources {
public:
    explicit Resources(std::filesystem::path root);

    /// The first root: the built-in resources.
    const std::filesystem::path& Root() const { return roots.front(); }
    /// Adds a root searched after the earlier ones (generated content lives in the build folder).
    void AddRoot(std::filesystem::path extra) { roots.push_back(std::move(extra)); }
    const std::vector<std::filesystem::path>& Roots() const { return roots; }

    /// Whether a resource path stays inside the root; why gets the reason when it does not.
    static bool IsSafePath(std::string_view path, std::string* why = nullptr);

    /// The file behind a resource path: the path itself or with one of the text extensions
    /// (.txt, .json, .csv, .bytes, .svg).
    std::optional<std::filesystem::path> Resolve(std::string_view path) const;

    /// Loads a text resource; logs a warning when it is missing unless quiet.
    std::optional<TextAsset> LoadText(std::string_view path, bool quiet = false) const;

    bool Exists(std::string_view path) const { return Resolve(path).has_value(); }

private:
    std::vector<std::filesystem::path> roots;
};

}  // namespace engine
