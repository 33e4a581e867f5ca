// PlayerEffects: the player's effect requests (name, recycle time, parent), handed to the game's
// effect pool. Played lets observers (and tests) see each request, even without a pool.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/TypeName.h"
#include "game/data/SingletonBase.h"

#include <string_view>

namespace engine {
class GameObject;
}

namespace game {

class PlayerEffects : public SingletonBase<PlayerEffects> {
  public:
    DINO_TYPE_NAME(PlayerEffects)
    PlayerEffects() = default;

    /// Plays a pooled effect under parent; recycleTime -1 keeps it until recycled by name.
    static void Play(std::string_view name, float recycleTime, engine::GameObject* parent);
    /// Recycles one live effect of that name; answers whether one was found.
    static bool TryRecycle(std::string_view name);

    /// (name, recycle time) of every play request.
    engine::Event<std::string_view, float> Played;
};

}  // namespace game
