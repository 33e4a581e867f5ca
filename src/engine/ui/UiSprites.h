// UiSprites: how UI prefab fields name sprites ("Atlas/name") and find them through the game's
// atlases.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class PrefabFields;
struct Sprite;

/// Finds a sprite by atlas and name (the game's atlases); null when unknown.
using UiSpriteResolver = std::function<const Sprite*(std::string_view atlas, std::string_view name)>;

/// Reads a sprite field written "Atlas/name": the sprite (null when absent, malformed or
/// unknown, with a warning for the last two); the text into name when given.
const Sprite* ReadSpriteField(PrefabFields& fields, std::string_view key, const UiSpriteResolver& resolver,
                              std::string* name = nullptr);

}  // namespace engine
