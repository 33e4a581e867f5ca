/*
 * Keeps preferences as one JSON object in memory, filled from the file at construction. Getters
 * read only that object and give the fallback for a missing key or a value of another type. Each
 * change rewrites the whole object through Save, so a value whose write failed goes out with the
 * next write that succeeds.
 */
#include "engine/platform/Prefs.h"

#include "engine/core/JsonDocument.h"
#include "engine/core/Log.h"
#include "engine/platform/FileSystem.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

Prefs::Prefs(std::filesystem::path file) : file(std::move(file)) {
    Load();
}

void Prefs::Load() {
    if (file.empty()) return;
    std::error_code ec;
    // exists follows links and is false for a dangling one; is_symlink keeps that from passing as
    // a first start without a file.
    if (!std::filesystem::exists(file, ec) && !std::filesystem::is_symlink(file, ec)) return;
    std::string why;
    auto text = ReadRegularFile(file, kMaxSaveFileBytes, &why);
    if (!text && !std::filesystem::is_regular_file(file, ec)) {
        // A FIFO, a device or a folder: read like a save, it is neither waited on nor moved.
        Log::ErrorF("PREFS: [{}] {}; started empty", file.string(), why);
        return;
    }
    if (text) {
        StripUtf8Bom(*text);
        auto parsed = ParseJson(*text, nullptr, kSaveJsonLimits);
        if (parsed && parsed->is_object()) {
            values = std::move(*parsed);
            return;
        }
    }
    // Reached by a regular file that cannot be read, is not JSON or has no object at its root.
    // Moving it keeps the next Save from replacing it.
    auto aside = MoveAside(file);
    Log::WarningF("PREFS: [{}] does not parse; kept as {} and started empty", file.string(),
                  aside ? aside->filename().string() : std::string("(could not rename)"));
}

bool Prefs::HasKey(std::string_view key) const {
    return values.contains(std::string(key));
}

std::string Prefs::GetString(std::string_view key, std::string_view fallback) const {
    auto it = values.find(std::string(key));
    if (it == values.end() || !it->is_string()) return std::string(fallback);
    return it->get<std::string>();
}

int Prefs::GetInt(std::string_view key, int fallback) const {
    auto it = values.find(std::string(key));
    if (it == values.end() || !it->is_number_integer()) return fallback;
    const auto n = it->get<std::int64_t>();
    // 18446744073709551615 would become -1 as an int64 and pass the range test below, so large
    // unsigned values are refused first.
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > INT32_MAX) return fallback;
    if (n < INT32_MIN || n > INT32_MAX) return fallback;
    return static_cast<int>(n);
}

float Prefs::GetFloat(std::string_view key, float fallback) const {
    auto it = values.find(std::string(key));
    // Integers count as numbers, so a value from SetInt can be read here, while GetInt refuses
    // 3.0.
    if (it == values.end() || !it->is_number()) return fallback;
    const double d = it->get<double>();
    // 1e39 is a finite double but lies beyond float's range, where the cast would be undefined.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return fallback;
    return static_cast<float>(d);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    values[std::string(key)] = std::string(value);
    Save();
}

void Prefs::SetInt(std::string_view key, int value) {
    values[std::string(key)] = value;
    Save();
}

void Prefs::SetFloat(std::string_view key, float value) {
    values[std::string(key)] = value;
    Save();
}

void Prefs::DeleteKey(std::string_view key) {
    values.erase(std::string(key));
    Save();
}

void Prefs::DeleteAll() {
    // An object and not null, since Load accepts only an object at the root.
    values = nlohmann::json::object();
    Save();
}

bool Prefs::Save() {
    if (file.empty()) return true;
    std::string error;
    if (!WriteFileAtomic(file, values.dump() + "\n", &error, /*privateFile=*/true)) {
        Log::ErrorF("PREFS: cannot save {}: {}", file.string(), error);
        return false;
    }
    return true;
}

}  // namespace engine
