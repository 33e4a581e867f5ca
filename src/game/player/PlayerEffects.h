// PlayerEffects: the player's effect requests (name, recycle time, parent), handed to the game's
// effect pool. Played lets observers (and tests) see each request, even without a pool.
//
// The player's body object is scaled (the tuning's modelScale), and an effect parented straight
// under it would be scaled with it: offsets, sizes and speeds many times too big. PlayOnBody
// plays each effect on an anchor child of the body instead, put at the body part the effect
// belongs to and sized to the body's height in world units, so the prefabs are authored in
// metres around that part of a body of kReferenceHeight.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/TypeName.h"
#include "game/data/SingletonBase.h"

#include <glm/vec3.hpp>

#include <string_view>

namespace engine {
class GameObject;
}

namespace game {

/// The body part a player effect plays at.
enum class EffectSpot {
    Mouth,  ///< the front of the jaws: bites and roars
    Feet,   ///< the ground between the feet: dust, smoke, sparkles rising round the body
    Water,  ///< over the feet at the water's surface (the feet when there is none): splashes
};

class PlayerEffects : public SingletonBase<PlayerEffects> {
  public:
    DINO_TYPE_NAME(PlayerEffects)
    PlayerEffects() = default;

    /// Height (metres) of the body the effect prefabs are authored for: the tyrannosaur's.
    static constexpr float kReferenceHeight = 1.95f;
    /// Bounds of an anchor's world scale, for bodies far from the reference.
    static constexpr float kMinScale = 0.4f;
    static constexpr float kMaxScale = 4.0f;
    /// Names of the anchor objects under the body.
    static constexpr const char* kMouthAnchorName = "effect_mouth";
    static constexpr const char* kFeetAnchorName = "effect_feet";
    static constexpr const char* kWaterAnchorName = "effect_water";

    /// Plays a pooled effect under parent; recycleTime -1 keeps it until recycled by name.
    static void Play(std::string_view name, float recycleTime, engine::GameObject* parent);
    /// Plays a pooled effect at its spot on the body (the scaled object of the body's model).
    static void PlayOnBody(std::string_view name, float recycleTime, engine::GameObject& body);
    /// Recycles one live effect of that name; answers whether one was found.
    static bool TryRecycle(std::string_view name);

    /// Where an effect of that name plays on the body.
    static EffectSpot SpotOf(std::string_view name);
    /// Puts the anchor of the spot (made once, a child of body) at that part of the body's
    /// generated model as it stands now, or of a body of kReferenceHeight when it wears none,
    /// with a world scale of the body's height over kReferenceHeight; returns the anchor.
    static engine::GameObject& PlaceAnchor(engine::GameObject& body, EffectSpot spot);
    /// Moves the water anchor (when there is one) to the water's surface as it is now; for the
    /// splashes that play on while the body wades deeper or shallower.
    static void FollowWater(engine::GameObject& body);
    /// The spot on the body in world units, and the body's height in metres.
    static glm::vec3 SpotPosition(engine::GameObject& body, EffectSpot spot);
    static float BodyHeight(engine::GameObject& body);

    /// (name, recycle time) of every play request.
    engine::Event<std::string_view, float> Played;
};

}  // namespace game
