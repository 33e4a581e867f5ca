// ConfigReader: reads the hand-tuned JSON config assets under "Config/". Each read takes the key
// and the construction default; a missing key or a value of the wrong kind is a warning that
// names the asset and the key, and the default is used. Keys the reader was never asked about are
// reported as unknown, so a typo in an asset does not go unnoticed.
#pragma once

#include "game/data/GameEnums.h"

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class ConfigReader {
  public:
    /// Loads the asset at a resource path ("Config/BuildSetting"). A missing or malformed asset,
    /// or one that is not a JSON object, is one warning; the reader is then empty and every read
    /// gives its default without further warnings.
    static ConfigReader Load(std::string_view assetPath);

    /// A reader over an already parsed object (assetName is used in the log lines).
    ConfigReader(std::string assetName, nlohmann::ordered_json root);

    const std::string& AssetName() const { return assetName; }
    /// Whether the asset was found and is a JSON object.
    bool IsLoaded() const { return loaded; }

    float ReadFloat(std::string_view key, float fallback);
    std::int32_t ReadInt(std::string_view key, std::int32_t fallback);
    bool ReadBool(std::string_view key, bool fallback);
    std::string ReadString(std::string_view key, const std::string& fallback);
    /// A vector written as {"x": .., "y": .., "z": ..}.
    glm::vec3 ReadVec3(std::string_view key, const glm::vec3& fallback);

    /// An enumeration written by name ("EN") or by number (1); a name or number that is not a
    /// value of E gives the default.
    template <typename E>
    E ReadEnum(std::string_view key, E fallback) {
        const nlohmann::ordered_json* value = Take(key, EnumFallbackText(fallback));
        if (value == nullptr) return fallback;
        if (std::optional<E> parsed = EnumFromJson<E>(*value)) return *parsed;
        WarnBadValue(key, *value, std::string("a name or number of ") + std::string(EnumNames<E>::kEnumName),
                     EnumFallbackText(fallback));
        return fallback;
    }

    /// The raw member for values with their own shape (maps); nullptr (with a warning) when the
    /// key is missing. The key counts as known either way.
    const nlohmann::ordered_json* ReadRaw(std::string_view key, std::string_view fallbackText);
    /// As ReadRaw for a key the asset may leave out: nullptr without a warning when missing.
    const nlohmann::ordered_json* ReadOptional(std::string_view key);

    /// Parses a JSON value as an enumeration value, by name or number; nullopt when it is neither.
    template <typename E>
    static std::optional<E> EnumFromJson(const nlohmann::ordered_json& value) {
        if (value.is_string()) {
            std::optional<E> parsed = ParseEnum<E>(value.get<std::string>());
            if (parsed && EnumIsDefined<E>(static_cast<std::int32_t>(*parsed))) return parsed;
            return std::nullopt;
        }
        if (value.is_number_integer()) {
            const std::int64_t n = value.get<std::int64_t>();
            if (n < INT32_MIN || n > INT32_MAX || !EnumIsDefined<E>(static_cast<std::int32_t>(n)))
                return std::nullopt;
            return static_cast<E>(n);
        }
        return std::nullopt;
    }

    /// Top-level keys of the asset that no read asked for, in the asset's order.
    std::vector<std::string> UnknownKeys() const;
    /// Logs one warning per unknown key.
    void WarnUnknownKeys() const;

    /// Logs a warning about a value of the asset: "CONFIG: [asset] key: problem; using fallback".
    void Warn(std::string_view key, std::string_view problem, std::string_view fallbackText) const;

  private:
    explicit ConfigReader(std::string assetName);

    /// The value under key, marking the key known; nullptr (with a warning) when it is missing.
    const nlohmann::ordered_json* Take(std::string_view key, std::string_view fallbackText);
    void WarnBadValue(std::string_view key, const nlohmann::ordered_json& value, std::string_view expected,
                      std::string_view fallbackText) const;

    template <typename E>
    static std::string EnumFallbackText(E value) {
        std::string_view name = EnumName(value);
        return name.empty() ? std::to_string(static_cast<std::int32_t>(value)) : std::string(name);
    }

    std::string assetName;
    nlohmann::ordered_json root;
    bool loaded = false;
    std::set<std::string, std::less<>> knownKeys;
};

}  // namespace game
