/*
 * Reads typed values from one JSON object and falls back to a given default, with a warning, when
 * a key is absent or its value does not fit. Load or the public constructor settles whether there
 * is an object at all; the typed reads then go through Take, which records the key as known and
 * finds its value. A reader without an object warns once when it is made and afterwards returns
 * defaults silently. UnknownKeys compares the object with the recorded keys, so it is meaningful
 * only after all reads are done.
 */
#include "game/data/ConfigReader.h"

#include "engine/core/Format.h"
#include "engine/core/JsonDocument.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/world/World.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {
namespace {

constexpr std::size_t kShownValueLength = 60;

/// The start of a value, never the whole of a huge one.
std::string ShortDump(const nlohmann::ordered_json& value) {
    return engine::JsonPreview(value, kShownValueLength + 3);
}

std::string Vec3Text(const glm::vec3& v) {
    return "(" + engine::FormatGeneral(v.x) + ", " + engine::FormatGeneral(v.y) + ", " +
           engine::FormatGeneral(v.z) + ")";
}

}  // namespace

ConfigReader::ConfigReader(std::string assetNameIn) : assetName(std::move(assetNameIn)) {}

ConfigReader::ConfigReader(std::string assetNameIn, nlohmann::ordered_json rootIn)
    : assetName(std::move(assetNameIn)), root(std::move(rootIn)) {
    loaded = root.is_object();
    if (!loaded) {
        engine::Log::WarningF("CONFIG: [{}] is not a JSON object; using construction defaults", assetName);
        // UnknownKeys calls key() on the iterators of root, which the JSON library allows only for
        // objects, so an array or number is replaced by an empty object.
        root = nlohmann::ordered_json::object();
    }
}

ConfigReader ConfigReader::Load(std::string_view assetPath) {
    ConfigReader reader{std::string(assetPath)};
    // Set before anything can fail, so each early return below hands back a usable reader with no
    // keys and loaded still false.
    reader.root = nlohmann::ordered_json::object();
    engine::World* world = engine::World::Current();
    std::optional<engine::TextAsset> asset;
    // Without a current World the asset stays empty and is reported just like one that was not
    // found.
    if (world != nullptr) asset = world->GetResources().LoadText(assetPath, /*quiet=*/true);
    if (!asset) {
        engine::Log::WarningF("CONFIG: [{}] not found; using construction defaults", assetPath);
        return reader;
    }
    engine::JsonFailure failure;
    std::optional<nlohmann::ordered_json> read =
        engine::ParseJson<nlohmann::ordered_json>(asset->text, &failure);
    if (!read) {
        engine::Log::WarningF("CONFIG: [{}] {}: {}; using construction defaults", assetPath,
                              asset->file.string(), failure.Text());
        return reader;
    }
    nlohmann::ordered_json& parsed = *read;
    if (!parsed.is_object()) {
        engine::Log::WarningF("CONFIG: [{}] {}: not a JSON object; using construction defaults", assetPath,
                              asset->file.string());
        return reader;
    }
    reader.root = std::move(parsed);
    reader.loaded = true;
    return reader;
}

// The returned pointer refers into root, so it is valid only as long as this reader and its root
// stay in place.
const nlohmann::ordered_json* ConfigReader::Take(std::string_view key, std::string_view fallbackText) {
    knownKeys.emplace(key);
    // The failure to load was already logged once, so single keys add no warnings of their own.
    if (!loaded) return nullptr;
    auto it = root.find(key);
    if (it == root.end()) {
        Warn(key, "missing", fallbackText);
        return nullptr;
    }
    return &*it;
}

const nlohmann::ordered_json* ConfigReader::ReadRaw(std::string_view key, std::string_view fallbackText) {
    return Take(key, fallbackText);
}

const nlohmann::ordered_json* ConfigReader::ReadOptional(std::string_view key) {
    knownKeys.emplace(key);
    if (!loaded) return nullptr;
    auto it = root.find(key);
    return it == root.end() ? nullptr : &*it;
}

void ConfigReader::Warn(std::string_view key, std::string_view problem, std::string_view fallbackText) const {
    engine::Log::WarningF("CONFIG: [{}] {}: {}; using {}", assetName, key, problem, fallbackText);
}

void ConfigReader::WarnBadValue(std::string_view key, const nlohmann::ordered_json& value,
                                std::string_view expected, std::string_view fallbackText) const {
    // With isFree set to 1 and a default of false, the line reads "isFree: 1 is not true or false;
    // using false".
    Warn(key, fmt::format("{} is not {}", ShortDump(value), expected), fallbackText);
}

float ConfigReader::ReadFloat(std::string_view key, float fallback) {
    const std::string fallbackText = engine::FormatGeneral(fallback);
    const nlohmann::ordered_json* value = Take(key, fallbackText);
    if (value == nullptr) return fallback;
    if (value->is_number()) {
        const double d = value->get<double>();
        // The range is checked while the value is still a double, since converting one beyond the
        // float range is undefined. A value of 1e39 therefore ends in the warning and the default.
        if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max())
            return static_cast<float>(d);
    }
    WarnBadValue(key, *value, "a number", fallbackText);
    return fallback;
}

std::int32_t ConfigReader::ReadInt(std::string_view key, std::int32_t fallback) {
    const std::string fallbackText = std::to_string(fallback);
    const nlohmann::ordered_json* value = Take(key, fallbackText);
    if (value == nullptr) return fallback;
    if (value->is_number_integer()) {
        // Unsigned values are capped before the conversion to signed. Otherwise
        // 18446744073709551615 would turn into -1 and pass the range check below; capped at
        // INT64_MAX, it fails that check.
        const std::int64_t n = value->is_number_unsigned()
                                   ? static_cast<std::int64_t>(std::min<std::uint64_t>(
                                         value->get<std::uint64_t>(), std::uint64_t{INT64_MAX}))
                                   : value->get<std::int64_t>();
        if (n >= INT32_MIN && n <= INT32_MAX) return static_cast<std::int32_t>(n);
    } else if (value->is_number_float()) {
        // An editor may write 3.0 for 3; a fraction is a mistake.
        const double d = value->get<double>();
        // The range tests must come before the cast, which is undefined for a double that does not
        // fit: 2147483648.0 is refused here although it is whole.
        if (std::isfinite(d) && d == std::trunc(d) && d >= INT32_MIN && d <= INT32_MAX) {
            return static_cast<std::int32_t>(d);
        }
    }
    WarnBadValue(key, *value, "a 32-bit whole number", fallbackText);
    return fallback;
}

bool ConfigReader::ReadBool(std::string_view key, bool fallback) {
    const char* fallbackText = fallback ? "true" : "false";
    const nlohmann::ordered_json* value = Take(key, fallbackText);
    if (value == nullptr) return fallback;
    // Nothing is converted to a bool: 0, 1 and the text "true" all give the warning and the
    // default.
    if (value->is_boolean()) return value->get<bool>();
    WarnBadValue(key, *value, "true or false", fallbackText);
    return fallback;
}

std::string ConfigReader::ReadString(std::string_view key, const std::string& fallback) {
    // The quotes keep an empty default visible in the log line.
    const std::string fallbackText = "\"" + fallback + "\"";
    const nlohmann::ordered_json* value = Take(key, fallbackText);
    if (value == nullptr) return fallback;
    if (value->is_string()) return value->get<std::string>();
    WarnBadValue(key, *value, "a text", fallbackText);
    return fallback;
}

glm::vec3 ConfigReader::ReadVec3(std::string_view key, const glm::vec3& fallback) {
    const std::string fallbackText = Vec3Text(fallback);
    const nlohmann::ordered_json* value = Take(key, fallbackText);
    if (value == nullptr) return fallback;
    if (value->is_object()) {
        glm::vec3 result{0.0f};
        bool ok = true;
        const char* const axes[] = {"x", "y", "z"};
        // Stops at the first axis that is absent or not a finite number. The partly filled result
        // is then dropped, so a vector never mixes asset values with the default's.
        for (int i = 0; i < 3 && ok; ++i) {
            auto it = value->find(axes[i]);
            // The kind is tested before get, which throws when the member is not a number.
            ok = it != value->end() && it->is_number() && std::isfinite(it->get<double>());
            if (ok) result[i] = it->get<float>();
        }
        // The size check refuses extra members: x, y and z together with a "w" give the whole
        // default, so a misspelt or stray name is noticed.
        if (ok && value->size() == 3) return result;
    }
    WarnBadValue(key, *value, "a vector {\"x\", \"y\", \"z\"} of numbers", fallbackText);
    return fallback;
}

std::vector<std::string> ConfigReader::UnknownKeys() const {
    std::vector<std::string> unknown;
    for (auto it = root.begin(); it != root.end(); ++it) {
        // Only top-level names are compared; a stray name inside a nested object is left to the
        // code that reads that object.
        if (knownKeys.find(it.key()) == knownKeys.end()) unknown.push_back(it.key());
    }
    return unknown;
}

void ConfigReader::WarnUnknownKeys() const {
    for (const std::string& key : UnknownKeys()) {
        engine::Log::WarningF("CONFIG: [{}] unknown key \"{}\" ignored", assetName, key);
    }
}

}  // namespace game
