#include "game/core/ParticleEffect.h"

#include "engine/resources/PrefabFields.h"

namespace game {

void ParticleEffect::Play() {
    if (!playing) time = 0.0f;
    playing = true;
    paused = false;
}

void ParticleEffect::Pause() {
    if (playing) paused = true;
}

void ParticleEffect::Stop() {
    playing = false;
    paused = false;
    time = 0.0f;
}

void ParticleEffect::Simulate(float dt) {
    if (!playing || paused) return;
    time += dt;
    if (!looping && time >= duration) playing = false;
}

void ParticleEffect::ReadPrefabFields(engine::PrefabFields& fields) {
    duration = fields.Float("duration", 1.0f);
    looping = fields.Bool("looping", false);
}

}  // namespace game
