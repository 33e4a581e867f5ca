// AtlasManager: the two sprite atlases of the UI ("Atlas/UIAtlas" and "Atlas/BigUIAtlas", packed
// by the build from the SVG icons under resources/UI/Icons/). Init loads both; GetSprite answers
// a picture by atlas and name and logs the name it could not find.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/ui/SpriteAtlas.h"
#include "game/data/GameEnums.h"
#include "game/data/SingletonBase.h"

#include <span>
#include <string>
#include <string_view>

namespace game {

// clang-format off
#define DINO_ATLAS_TYPE_VALUES(X) X(UIAtlas, 0) X(BigUIAtlas, 1)
DINO_ENUM(AtlasType, DINO_ATLAS_TYPE_VALUES)
// clang-format on

/// A sprite the screens ask for by a fixed name (not from a table). A localized one is asked for
/// through LocalizationManager::GetSprite, which appends "_CN" or "_EN".
struct FixedSpriteName {
    AtlasType atlas;
    std::string_view name;
    bool localized = false;
};

class AtlasManager : public MonoSingletonBase<AtlasManager> {
  public:
    DINO_TYPE_NAME(AtlasManager)

    static constexpr std::string_view kUIAtlasPath = "Atlas/UIAtlas";
    static constexpr std::string_view kBigUIAtlasPath = "Atlas/BigUIAtlas";

    /// Loads both atlases (again, if they were loaded before).
    void Init() override;

    /// The sprite of that name, or nullptr after the log line "图集中没有 <name> 这个图片".
    const engine::Sprite* GetSprite(AtlasType atlasType, const std::string& spriteName) const;

    /// The atlas behind a type; nullptr for a value that names none.
    const engine::SpriteAtlas* GetAtlas(AtlasType atlasType) const;

    /// The sprites screens, maps and panels name in code; data-check and the tests make sure
    /// every one is in its atlas.
    static std::span<const FixedSpriteName> FixedSpriteNames();

    engine::SpriteAtlas uiAtlas;
    engine::SpriteAtlas bigAltas;
};

}  // namespace game
