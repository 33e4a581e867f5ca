/*
 * Builds the settings object from its JSON asset and keeps one copy per World. Instance creates
 * the holder on first use, which runs Load; Load takes the plain fields from the asset through a
 * ConfigReader but fills both gift maps from the default tables. The asset's gift maps are only
 * compared with those tables, to warn about values that have no effect.
 */
#include "game/data/BuildSetting.h"

#include "engine/core/Log.h"
#include "engine/world/World.h"
#include "game/data/ConfigReader.h"

#include <string>

namespace game {
namespace {

// Both default maps take their keys from this list. CheckGiftMap looks types up with at(), which
// throws on an absent key, so a gift type that an asset can name has to be listed here.
constexpr GiftType kGiftTypes[] = {GiftType::RebornGift, GiftType::RecoverGift, GiftType::PropertyGift,
                                   GiftType::CoinGift};

// Checks a gift map of the asset. Its values never take effect (the defaults hold until the host
// sends its switches), so an asset that says otherwise is worth a warning: someone expects it to.
template <typename V>
void CheckGiftMap(ConfigReader& reader, std::string_view key, const std::map<GiftType, V>& defaults) {
    // Optional: the values never take effect, so leaving the maps out is fine.
    const nlohmann::ordered_json* value = reader.ReadOptional(key);
    if (value == nullptr) return;
    if (!value->is_object()) {
        reader.Warn(key, "not an object keyed by gift type name", "the defaults");
        return;
    }
    bool differs = false;
    for (auto it = value->begin(); it != value->end(); ++it) {
        std::optional<GiftType> type = EnumFromName<GiftType>(it.key());
        if (!type) {
            reader.Warn(std::string(key) + "." + it.key(), "not a gift type name", "nothing (entry ignored)");
            continue;
        }
        const auto expected = defaults.at(*type);
        bool matches = false;
        if constexpr (std::is_same_v<V, bool>) {
            matches = it->is_boolean() && it->template get<bool>() == expected;
        } else {
            // Compared in 64 bits so that a large number cannot wrap into a match: 4294967297 cut
            // to 32 bits would equal the default 1.
            matches = it->is_number_integer() && it->template get<std::int64_t>() == expected;
        }
        // Collected over the whole map so that it gives one warning, not one per entry. Entries
        // with unknown names were skipped above and do not count.
        differs = differs || !matches;
    }
    if (differs) {
        reader.Warn(key, "values in the asset are not used (the host's messages set them at run time)",
                    "the defaults");
    }
}

}  // namespace

struct BuildSetting::Holder {
    DINO_TYPE_NAME(BuildSetting)
    BuildSetting value = BuildSetting::Load();
};

BuildSetting& BuildSetting::Instance() {
    return engine::World::Get().Singletons().GetOrCreate<Holder>().value;
}

std::map<GiftType, bool> BuildSetting::DefaultGiftEnableDict() {
    std::map<GiftType, bool> dict;
    for (GiftType type : kGiftTypes)
        dict[type] = false;
    return dict;
}

std::map<GiftType, std::int32_t> BuildSetting::DefaultGiftShowTimeDict() {
    std::map<GiftType, std::int32_t> dict;
    for (GiftType type : kGiftTypes)
        dict[type] = 1;
    return dict;
}

BuildSetting BuildSetting::Load(std::string_view assetPath) {
    // The fresh object supplies the fallbacks: each read below passes the field's own initial
    // value as its default.
    BuildSetting s;
    ConfigReader reader = ConfigReader::Load(assetPath);
    s.IsShowAds = reader.ReadBool("IsShowAds", s.IsShowAds);
    s.IsHaveGuide = reader.ReadBool("IsHaveGuide", s.IsHaveGuide);
    s.DailyGiftTimes = reader.ReadInt("DailyGiftTimes", s.DailyGiftTimes);
    s.language = reader.ReadEnum("language", s.language);
    s.isFree = reader.ReadBool("isFree", s.isFree);
    CheckGiftMap(reader, "giftEnableDict", DefaultGiftEnableDict());
    CheckGiftMap(reader, "giftShowTimeDict", DefaultGiftShowTimeDict());
    s.giftEnableDict = DefaultGiftEnableDict();
    s.giftShowTimeDict = DefaultGiftShowTimeDict();
    // Has to follow every read and both map checks, because a key becomes known only by being
    // asked for.
    reader.WarnUnknownKeys();
    return s;
}

}  // namespace game
