// Prefs: the key-value preference store, one JSON object in a file of the data directory.
// Every change is written at once (atomically) and the file is private to its owner, since it
// holds the per-device cipher key.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class Prefs {
public:
    /// An empty path keeps the store in memory only.
    explicit Prefs(std::filesystem::path file);

    bool HasKey(std::string_view key) const;
    std::string GetString(std::string_view key, std::string_view fallback = "") const;
    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    void SetString(std::string_view key, std::string_view value);
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void DeleteKey(std::string_view key);
    void DeleteAll();
    /// Returns false (and logs) when the file cannot be written.
    bool Save();

    const std::filesystem::path& File() const { return file; }

private:
    void Load();

    std::filesystem::path file;
    nlohmann::json values = nlohmann::json::object();
};

}  // namespace engine
