/*
 * Keeps the current language and the languageType text of the player record in step, and uses that
 * language to pick texts and sprites. Init settles the language from the record, falling back to
 * the build setting, and stores an enum name that a later Init can turn back into the enum. The
 * lookups read curLanguage on every call, so a switch takes effect at once.
 */
#include "game/data/LocalizationManager.h"

#include "engine/core/Assert.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "game/data/BuildSetting.h"
#include "game/data/PlayerData.h"
#include "game/data/tables/LocalizationData.h"

namespace game {

void LocalizationManager::Init() {
    languageChangeEvent.Clear();
    // A reference into the live record, so the assignments below change the record itself.
    std::optional<std::string>& saved = PlayerData::Instance().playerData.playerInfo.languageType;
    const LanguageType fallback = BuildSetting::Instance().language;
    // Null and "" both count as no choice made yet, so neither logs a warning.
    if (!saved || saved->empty()) {
        curLanguage = fallback;
        saved = std::string(EnumName(curLanguage));
        return;
    }
    if (std::optional<LanguageType> language = EnumFromName<LanguageType>(*saved)) {
        curLanguage = *language;
        return;
    }
    // A record from an older or tampered save: keep playing in the build's language.
    engine::Log::WarningF("LOCALIZATION: [PlayerData] languageType \"{}\" is not a language; using {}",
                          *saved, EnumName(fallback));
    curLanguage = fallback;
    saved = std::string(EnumName(curLanguage));
}

std::string LocalizationManager::GetText(const std::string& key) const {
    return LocalizationData::Instance().GetText(key, curLanguage);
}

const engine::Sprite* LocalizationManager::GetSprite(AtlasType atlasType,
                                                     const std::string& spriteName) const {
    return AtlasManager::Instance().GetSprite(atlasType,
                                              engine::Format("{0}_{1}", spriteName, EnumName(curLanguage)));
}

void LocalizationManager::SetLanguage(LanguageType language) {
    DINO_ASSERT(EnumIsDefined<LanguageType>(static_cast<std::int32_t>(language)) &&
                "SetLanguage needs a named language");
    engine::Log::Info("设置语种:" + std::string(EnumName(language)));
    // Language and record are both updated before the event runs, so a subscriber that calls
    // GetText already gets the new language.
    curLanguage = language;
    PlayerData::Instance().playerData.playerInfo.languageType = std::string(EnumName(language));
    languageChangeEvent.Invoke();
}

}  // namespace game
