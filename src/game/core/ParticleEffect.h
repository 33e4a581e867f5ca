// ParticleEffect: the particle system of an effect prefab. For now it keeps the play state and
// the time played (what the effect pool and tests need); the look is added with the renderer.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/resources/ObjectPool.h"
#include "engine/scene/Component.h"

namespace engine {
class PrefabFields;
}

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
    /// Advances the play time (the renderer's particle step calls it).
    void Simulate(float dt);

    void OnRecycle() override { Stop(); }

    /// Prefab keys: "duration" (seconds, 1), "looping" (false).
    void ReadPrefabFields(engine::PrefabFields& fields);

  private:
    bool playing = false;
    bool paused = false;
    float time = 0.0f;
};

}  // namespace game
