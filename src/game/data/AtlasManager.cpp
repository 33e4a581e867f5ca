/*
 * Loads the two UI atlases and answers sprite lookups by atlas type and name. GetSprite finds the
 * atlas through GetAtlas and then searches it by name; failing at either step gives the same log
 * line and a null result. The table of fixed names takes no part in lookups and is only handed out
 * through FixedSpriteNames.
 */
#include "game/data/AtlasManager.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/world/World.h"

namespace game {
namespace {

// Localized entries hold the bare name: "libao" with true is asked for as "libao_CN" or
// "libao_EN".
constexpr FixedSpriteName kFixedSprites[] = {
    // HUD: the health bottle, the gift button, the banner's fallback head.
    {AtlasType::UIAtlas, "icon-xueping"},
    {AtlasType::UIAtlas, "icon-xueping-0"},
    {AtlasType::UIAtlas, "libao", true},
    {AtlasType::UIAtlas, "Icon_suijitouxiang"},
    // Skins: the price currencies. Friends page: a companion slot's picture.
    {AtlasType::UIAtlas, "icon-jinbi"},
    {AtlasType::UIAtlas, "icon-zuanshi"},
    {AtlasType::UIAtlas, "Icon_baolong"},
    // Maps: the mission target.
    {AtlasType::UIAtlas, "icon-renwumubiao"},
    // Start screen.
    {AtlasType::BigUIAtlas, "logo", true},
};

}  // namespace

void AtlasManager::Init() {
    const engine::Resources& resources = engine::World::Get().GetResources();
    uiAtlas.Load(resources, kUIAtlasPath);
    bigAltas.Load(resources, kBigUIAtlasPath);
}

const engine::SpriteAtlas* AtlasManager::GetAtlas(AtlasType atlasType) const {
    switch (atlasType) {
        case AtlasType::UIAtlas:
            return &uiAtlas;
        case AtlasType::BigUIAtlas:
            return &bigAltas;
    }
    // Reached only by a value outside the enumeration, such as a cast number.
    return nullptr;
}

const engine::Sprite* AtlasManager::GetSprite(AtlasType atlasType, const std::string& spriteName) const {
    const engine::SpriteAtlas* atlas = GetAtlas(atlasType);
    const engine::Sprite* sprite = atlas != nullptr ? atlas->Find(spriteName) : nullptr;
    if (sprite == nullptr) engine::Log::Info(engine::Format("图集中没有 {0} 这个图片", spriteName));
    return sprite;
}

std::span<const FixedSpriteName> AtlasManager::FixedSpriteNames() {
    return kFixedSprites;
}

}  // namespace game
