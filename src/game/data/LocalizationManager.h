// LocalizationManager: the current language and the text lookup behind every caption. The
// language is chosen at Init from the player record, or from the build default on first start,
// and changes only through SetLanguage, which announces the change so that open screens can
// refresh their captions.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/TypeName.h"
#include "engine/ui/SpriteAtlas.h"
#include "game/data/AtlasManager.h"
#include "game/data/GameEnums.h"
#include "game/data/SingletonBase.h"

#include <string>

namespace game {

class LocalizationManager : public MonoSingletonBase<LocalizationManager> {
  public:
    DINO_TYPE_NAME(LocalizationManager)

    LanguageType curLanguage = LanguageType::CN;
    /// Runs after the language changed, in subscription order; Init drops every subscriber.
    engine::Event<> languageChangeEvent;

    /// Drops the subscribers and takes the language of the player record; a record without one
    /// (first start) gets the build default written into it. Nothing is saved here.
    void Init() override;

    /// The text of key in the current language; "" when the table has no such entry (the key is
    /// never shown in its place).
    std::string GetText(const std::string& key) const;

    /// The current language's variant of a picture: spriteName + "_CN" or "_EN" from the atlas
    /// (GetSprite(BigUIAtlas, "logo") asks for logo_CN in Chinese); nullptr when it is missing.
    const engine::Sprite* GetSprite(AtlasType atlasType, const std::string& spriteName) const;

    /// Switches the language, writes its name into the player record and runs the subscribers.
    void SetLanguage(LanguageType language);
};

}  // namespace game
