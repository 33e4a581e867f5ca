// LocalizedText and LocalizedSprite: a caption or a picture of a layout in the current language.
// The text on the object shows the localization of `key`; the image shows the atlas sprite
// `sprite` + "_CN" / "_EN". Both fill themselves whenever their object becomes active and when
// the language changes while they are active.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/TypeName.h"
#include "engine/resources/PrefabFields.h"
#include "engine/scene/Component.h"
#include "game/data/AtlasManager.h"

#include <string>

namespace game {

class LocalizedText : public engine::Component {
  public:
    DINO_TYPE_NAME(LocalizedText)

    std::string key;
    /// Put around the localized text: "{0}" is the text ("{0}:" gives "等级:").
    std::string format = "{0}";

    /// Writes the text of key into the object's text.
    void Refresh();

    /// Prefab keys: "key", "format".
    void ReadPrefabFields(engine::PrefabFields& fields);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    engine::EventHandle languageHandle = 0;
};

class LocalizedSprite : public engine::Component {
  public:
    DINO_TYPE_NAME(LocalizedSprite)

    AtlasType atlas = AtlasType::UIAtlas;
    /// The picture's name without the language suffix ("logo").
    std::string sprite;
    bool nativeSize = true;

    /// Puts the current language's picture into the object's image (keeps the old one when missing).
    void Refresh();

    /// Prefab keys: "atlas" (UIAtlas, BigUIAtlas), "sprite", "nativeSize".
    void ReadPrefabFields(engine::PrefabFields& fields);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    engine::EventHandle languageHandle = 0;
};

}  // namespace game
