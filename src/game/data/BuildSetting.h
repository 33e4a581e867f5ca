// BuildSetting: switches of the build and of the host platform (guide, free build, language,
// daily gifts, gift offers), from the asset "Config/BuildSetting". Loaded once per World on first
// use; the host's configuration messages and the game manager assign the fields directly at run
// time, and those changes are not saved.
//
// Asset keys are the field names below; `language` is written by name ("CN") or number (0); the
// gift maps may be left out: they always start from their defaults, whatever the asset says.
#pragma once

#include "engine/core/TypeName.h"
#include "game/data/GameEnums.h"

#include <cstdint>
#include <map>
#include <string_view>

namespace game {

class BuildSetting {
  public:
    static constexpr std::string_view kAssetPath = "Config/BuildSetting";

    /// The settings of the current World, loaded from kAssetPath on first use.
    static BuildSetting& Instance();
    /// Reads an asset: a missing asset or key keeps the construction default (with a warning),
    /// unknown keys are warned about, and the gift maps always take their defaults.
    static BuildSetting Load(std::string_view assetPath = kAssetPath);

    /// Every gift offer switched off until the host enables it.
    static std::map<GiftType, bool> DefaultGiftEnableDict();
    /// Every offer shows at each trigger.
    static std::map<GiftType, std::int32_t> DefaultGiftShowTimeDict();

    bool IsShowAds = false;  ///< kept from the asset; the game does not read it
    bool IsHaveGuide = false;
    std::int32_t DailyGiftTimes = 1;
    LanguageType language = LanguageType::CN;  ///< used when the save record names no language
    bool isFree = false;
    std::map<GiftType, bool> giftEnableDict = DefaultGiftEnableDict();
    /// An offer pops up at every N-th trigger.
    std::map<GiftType, std::int32_t> giftShowTimeDict = DefaultGiftShowTimeDict();

  private:
    struct Holder;
};

}  // namespace game
