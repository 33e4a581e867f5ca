// ParticleSystem: a CPU particle emitter on an object — a steady rate and timed bursts, each
// particle with its lifetime, speed, gravity and drag, its size and colour over life. The owner
// advances it (Simulate); the renderer turns the live particles into camera-facing billboards,
// blended after the water, one draw per blend mode. The particle store is sized once to
// maxParticles at the first Play and never grows afterwards.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/geometry/Mesh.h"
#include "engine/scene/RenderComponent.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

class PrefabFields;

/// Where new particles appear, in the emitter's frame (before offset).
enum class EmitShape { Point, Sphere, Hemisphere, Cone, Ring, Box };
/// Alpha: smoke, dust, water (dimmed at night). Additive: glows, sparks, stars.
enum class ParticleBlend { Alpha, Additive };
/// The picture of one billboard, drawn by the fragment shader.
enum class ParticleSprite { Soft, Disc, Star, Spark, Ring };

struct ParticleBurst {
    float time = 0.0f;  ///< seconds into the cycle
    int count = 0;
};

struct ParticleSettings {
    float duration = 1.0f;  ///< seconds of one emission cycle
    bool looping = false;
    float rate = 10.0f;  ///< particles per second while emitting
    std::vector<ParticleBurst> bursts;
    int maxParticles = 64;
    glm::vec2 lifetime{1.0f, 1.0f};      ///< seconds, min and max
    glm::vec2 speed{1.0f, 1.0f};         ///< units per second along the shape's direction
    glm::vec2 size{0.3f, 0.3f};          ///< diameter at birth, min and max
    glm::vec2 sizeOverLife{1.0f, 1.0f};  ///< size factor at birth and at death
    glm::vec3 velocity{0.0f};            ///< added to every particle's start velocity
    glm::vec3 gravity{0.0f};             ///< acceleration, world units per second squared
    float drag = 0.0f;                   ///< share of the velocity lost per second
    glm::vec2 spin{0.0f, 0.0f};          ///< degrees per second, min and max
    float orbit = 0.0f;  ///< degrees per second round the emitter's up axis (local space only)
    EmitShape shape = EmitShape::Point;
    float radius = 0.5f;                    ///< sphere, hemisphere, cone base and ring
    float coneAngle = 25.0f;                ///< degrees from the direction
    glm::vec3 boxSize{1.0f};                ///< box
    glm::vec3 direction{0.0f, 1.0f, 0.0f};  ///< cone and point axis (local)
    glm::vec3 offset{0.0f};                 ///< emitter origin in the object's frame
    /// Colour at birth, at midTime of the life and at death (RGBA, alpha is opacity).
    glm::vec4 startColor{1.0f};
    glm::vec4 midColor{1.0f};
    glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float midTime = 0.5f;
    bool worldSpace = true;  ///< particles stay where born while the object moves
    ParticleBlend blend = ParticleBlend::Alpha;
    ParticleSprite sprite = ParticleSprite::Soft;
    float stretch = 0.0f;  ///< billboard lengthened along the velocity by this times the speed
    std::uint32_t seed = 1;
};

struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 0.3f;
    float rotation = 0.0f;  ///< radians
    float spin = 0.0f;      ///< radians per second
};

/// One camera-facing quad the renderer draws: world position, size and colour at this moment.
struct ParticleBillboard {
    glm::vec3 position;
    float size;  ///< diameter
    glm::vec3 velocity;
    float rotation;
    Color32 color;
    float sprite;
    float stretch;
};

class ParticleSystem : public RenderComponent {
  public:
    DINO_TYPE_NAME(ParticleSystem)

    ParticleSystem() = default;
    explicit ParticleSystem(ParticleSettings settings) : settings(std::move(settings)) {}

    RenderKind Kind() const override { return RenderKind::Particles; }

    ParticleSettings settings;

    /// Starts a cycle from the beginning (live particles stay); resumes when paused.
    void Play();
    /// Freezes emission and motion until Play.
    void Pause();
    /// Stops emitting; live particles fade out as usual.
    void StopEmitting();
    /// Stops and clears every particle.
    void Stop();

    /// Advances the emitter and every live particle; nothing when paused or idle.
    void Simulate(float dt);

    bool IsEmitting() const { return emitting && !paused; }
    bool IsPaused() const { return paused; }
    /// Emitting, or particles still alive.
    bool IsAlive() const { return emitting || !particles.empty(); }
    /// Seconds into the current cycle.
    float CycleTime() const { return cycleTime; }
    std::span<const Particle> Particles() const { return particles; }
    /// Size of the particle store (fixed after the first Play).
    std::size_t Capacity() const { return particles.capacity(); }
    /// Particles emitted since the last Stop.
    std::int64_t EmittedCount() const { return emitted; }

    /// Appends the live particles as world-space billboards.
    void AppendBillboards(std::vector<ParticleBillboard>& out) const;
    /// World box around the live particles (empty when none), for culling.
    Bounds WorldBounds() const;

    /// Prefab keys: "duration", "looping", "rate", "bursts" ([time, count, ...]), "maxParticles",
    /// "lifetime", "speed", "size", "sizeOverLife" ([min, max]), "velocity", "gravity", "drag",
    /// "spin", "orbit", "shape" (Point, Sphere, Hemisphere, Cone, Ring, Box), "radius", "coneAngle",
    /// "boxSize", "direction", "offset", "startColor", "midColor", "endColor" ("#RRGGBBAA"),
    /// "midTime", "worldSpace", "blend" (Alpha, Additive), "sprite" (Soft, Disc, Star, Spark, Ring),
    /// "stretch", "seed". Every key is optional.
    void ReadPrefabFields(PrefabFields& fields);

  private:
    void Reserve();
    void Emit(int count, const glm::mat4& toWorld, float scale);
    float Uniform01();
    float Range(const glm::vec2& r) { return r.x + (r.y - r.x) * Uniform01(); }
    glm::vec4 ColorAt(float t) const;
    glm::mat4 GetOwnerMatrix() const;

    std::vector<Particle> particles;
    std::uint64_t rng = 1;
    std::uint32_t plays = 0;
    float cycleTime = 0.0f;
    float emitCarry = 0.0f;
    std::size_t nextBurst = 0;
    std::int64_t emitted = 0;
    bool emitting = false;
    bool paused = false;
};

}  // namespace engine
