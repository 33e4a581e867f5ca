/*
 * Keeps one play state for a whole effect and passes each change on to the particle systems
 * beneath it. Systems() gathers those on first use and copies duration and looping into them then,
 * so ReadPrefabFields has to run earlier to reach them.
 */
#include "game/core/ParticleEffect.h"

#include "engine/render/ParticleSystem.h"
#include "engine/resources/PrefabFields.h"
#include "engine/scene/GameObject.h"

namespace game {

const std::vector<engine::ParticleSystem*>& ParticleEffect::Systems() {
    if (!systemsFound) {
        systemsFound = true;
        Owner().GetComponentsInChildren<engine::ParticleSystem>(systems, true);
        // The effect's cycle is the prefab's duration and looping.
        for (engine::ParticleSystem* s : systems) {
            s->settings.duration = duration;
            s->settings.looping = looping;
        }
    }
    return systems;
}

void ParticleEffect::Play() {
    const bool resume = playing && paused;
    if (playing && !paused) return;
    if (!playing) time = 0.0f;
    playing = true;
    paused = false;
    for (engine::ParticleSystem* s : Systems()) {
        if (resume) {
            s->Play();  // resumes where it paused
        } else {
            // A one-shot that ran out in Simulate never had its systems stopped, so they are
            // stopped here before starting over.
            s->Stop();
            s->Play();
        }
    }
}

void ParticleEffect::Pause() {
    if (!playing) return;
    paused = true;
    for (engine::ParticleSystem* s : Systems())
        s->Pause();
}

void ParticleEffect::Stop() {
    playing = false;
    paused = false;
    time = 0.0f;
    for (engine::ParticleSystem* s : Systems())
        s->Stop();
}

void ParticleEffect::Simulate(float dt) {
    if (paused) return;
    for (engine::ParticleSystem* s : Systems())
        s->Simulate(dt);
    if (!playing) return;
    time += dt;
    // With duration 1 and steps of 0.4, the third step brings time to 1.2 and ends the play.
    if (!looping && time >= duration) playing = false;
}

void ParticleEffect::ReadPrefabFields(engine::PrefabFields& fields) {
    duration = fields.Float("duration", 1.0f);
    looping = fields.Bool("looping", false);
}

}  // namespace game
