// ParticleEffect: the play state of an effect prefab (what the effect pool and its tests need)
// and the driver of the look: it plays, pauses, stops and advances the engine ParticleSystems on
// its object and the object's children, whose cycle takes its duration and looping.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/resources/ObjectPool.h"
#include "engine/scene/Component.h"

#include <vector>

namespace engine {
class ParticleSystem;
class PrefabFields;
}  // namespace engine

namespace game {

class ParticleEffect : public engine::Component, public engine::IPoolable {
  public:
    DINO_TYPE_NAME(ParticleEffect)

    /// Seconds of one emission cycle.
    float duration = 1.0f;
    bool looping = false;

    void Play();
    void Pause();
    /// Stops and rewinds.
    void Stop();
    bool IsPlaying() const { return playing; }
    bool IsPaused() const { return paused; }
    /// Seconds played since the last Play from a stop.
    float Time() const { return time; }
    /// Advances the play time and the particles (the effect pool's after-frame step calls it);
    /// particles already emitted keep moving and fade out after a one-shot effect ends.
    void Simulate(float dt);

    void OnRecycle() override { Stop(); }

    /// Prefab keys: "duration" (seconds, 1), "looping" (false).
    void ReadPrefabFields(engine::PrefabFields& fields);

  private:
    /// The particle systems under the effect, found once.
    const std::vector<engine::ParticleSystem*>& Systems();

    std::vector<engine::ParticleSystem*> systems;
    bool systemsFound = false;
    bool playing = false;
    bool paused = false;
    float time = 0.0f;
};

}  // namespace game
