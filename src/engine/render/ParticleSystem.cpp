/*
 * Runs a particle emitter on the CPU. Play rewinds the cycle and seeds the random sequence;
 * Simulate then ages and moves the live particles and spends the step on bursts and the steady
 * rate, both through Emit. The particles sit packed in one vector whose capacity is the limit Emit
 * obeys, so Play has to reserve it before anything can be born. Positions and velocities are
 * stored in world space or in the object's space as worldSpace says, and AppendBillboards and
 * WorldBounds apply the object's matrix only in the second case.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/BitMix.h"
#include "engine/resources/PrefabFields.h"
#include "engine/scene/Transform.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

/// Average length of the matrix's three axes: how much the object scales sizes and speeds.
float ScaleOf(const glm::mat4& m) {
    return (glm::length(glm::vec3(m[0])) + glm::length(glm::vec3(m[1])) + glm::length(glm::vec3(m[2]))) /
           3.0f;
}

// Vectors too short to divide by their length give the fallback, so a zero direction cannot spread
// NaN into the particles.
glm::vec3 SafeNormal(const glm::vec3& v, const glm::vec3& fallback) {
    const float len = glm::length(v);
    return len > 1e-6f ? v / len : fallback;
}

}  // namespace

void ParticleSystem::Reserve() {
    // The store is sized once: emission beyond it is dropped, never reallocated.
    const auto wanted = static_cast<std::size_t>(std::max(settings.maxParticles, 1));
    if (particles.capacity() < wanted) particles.reserve(wanted);
}

// After a Pause in mid-emission this only resumes, with cycle, carry and sequence untouched. In
// other cases it starts a new cycle.
void ParticleSystem::Play() {
    if (paused) {
        paused = false;
        if (emitting) return;
    }
    // Particles of an earlier play are not cleared; they live on beside the new ones and take up
    // room in the store.
    Reserve();
    // Each play draws its own sequence, the same from run to run.
    rng = (static_cast<std::uint64_t>(settings.seed) << 32) ^ (kSplitMixStep * (plays + 1));
    // The count feeds the seed above, so the next play differs. Stop sets it back to zero, and the
    // first play after it repeats the first sequence.
    ++plays;
    cycleTime = 0.0f;
    emitCarry = 0.0f;
    nextBurst = 0;
    emitting = true;
}

void ParticleSystem::Pause() {
    paused = true;
}

// Live particles stay and age out in Simulate, unlike Stop, which clears them at once.
void ParticleSystem::StopEmitting() {
    emitting = false;
}

void ParticleSystem::Stop() {
    emitting = false;
    paused = false;
    particles.clear();
    emitted = 0;
    plays = 0;
    cycleTime = 0.0f;
}

float ParticleSystem::Uniform01() {
    // splitmix64: small, fast and the same on every machine.
    const std::uint64_t z = SplitMix64(rng);
    // The shift leaves 24 bits, as many as a float holds exactly, so the result runs from 0 to
    // 16777215/16777216 and never rounds up to 1.
    return static_cast<float>(z >> 40) * (1.0f / 16777216.0f);
}

// Draws come from one sequence, so adding or reordering a Uniform01 call changes the look of an
// effect with a given seed.
void ParticleSystem::Emit(int count, const glm::mat4& toWorld, float scale) {
    const ParticleSettings& s = settings;
    const glm::vec3 axis = SafeNormal(s.direction, {0.0f, 1.0f, 0.0f});
    // Two directions across the axis, for cones and rings.
    const glm::vec3 side =
        SafeNormal(glm::cross(axis, std::abs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0)),
                   {1.0f, 0.0f, 0.0f});
    const glm::vec3 side2 = glm::cross(axis, side);
    const float tau = glm::two_pi<float>();
    for (int n = 0; n < count; ++n) {
        // A full store drops the rest of the count; the caller does not carry it over to a later
        // step.
        if (particles.size() >= particles.capacity()) return;
        glm::vec3 pos{0.0f};
        glm::vec3 dir = axis;
        switch (s.shape) {
            case EmitShape::Point:
                break;
            case EmitShape::Sphere:
            case EmitShape::Hemisphere: {
                // On a sphere equal slices of height have equal area, so an even z gives even
                // directions. Both shapes are built around the y axis and ignore the direction
                // setting.
                const float z = s.shape == EmitShape::Sphere ? Uniform01() * 2.0f - 1.0f : Uniform01();
                const float a = Uniform01() * tau;
                const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
                dir = glm::vec3(r * std::cos(a), z, r * std::sin(a));
                // The cube root fills the volume evenly: a draw of 0.125 lands at half the radius,
                // inside which lies an eighth of the volume.
                pos = dir * (s.radius * std::cbrt(Uniform01()));
                break;
            }
            case EmitShape::Cone: {
                const float a = Uniform01() * tau;
                // The square root keeps particles from crowding at the axis: a draw of 0.25 gives
                // half the cone angle.
                const float spread = glm::radians(s.coneAngle) * std::sqrt(Uniform01());
                const glm::vec3 across = side * std::cos(a) + side2 * std::sin(a);
                dir = axis * std::cos(spread) + across * std::sin(spread);
                pos = across * (s.radius * std::sqrt(Uniform01()));
                break;
            }
            case EmitShape::Ring: {
                const float a = Uniform01() * tau;
                const glm::vec3 across = side * std::cos(a) + side2 * std::sin(a);
                pos = across * s.radius;
                // The cone angle lifts the direction from straight outward towards the axis: 0
                // stays in the ring's plane, 45 degrees gives equal parts of both.
                dir = SafeNormal(across + axis * std::tan(glm::radians(s.coneAngle)), across);
                break;
            }
            case EmitShape::Box:
                pos = (glm::vec3(Uniform01(), Uniform01(), Uniform01()) - 0.5f) * s.boxSize;
                break;
        }
        Particle p;
        const glm::vec3 localPos = pos + s.offset;
        const glm::vec3 localVel = dir * Range(s.speed) + s.velocity;
        if (s.worldSpace) {
            p.position = glm::vec3(toWorld * glm::vec4(localPos, 1.0f));
            // The w of 0 leaves out the object's translation; its rotation and scale still apply.
            p.velocity = glm::vec3(toWorld * glm::vec4(localVel, 0.0f));
        } else {
            p.position = localPos;
            p.velocity = localVel;
        }
        // The floor keeps age / lifetime from dividing by zero in AppendBillboards.
        p.lifetime = std::max(Range(s.lifetime), 0.01f);
        // World-space particles take the object's scale once, at birth; the others get it when
        // they are drawn.
        p.size = Range(s.size) * (s.worldSpace ? scale : 1.0f);
        p.rotation = Uniform01() * tau;
        p.spin = glm::radians(Range(s.spin)) * (Uniform01() < 0.5f ? -1.0f : 1.0f);
        particles.push_back(p);
        ++emitted;
    }
}

void ParticleSystem::Simulate(float dt) {
    if (paused || dt <= 0.0f) return;
    // Once emission has ended, steps go on until the last particle has died.
    if (!emitting && particles.empty()) return;
    const ParticleSettings& s = settings;

    // Age and move the live ones first, so a particle born this step starts at its birth place.
    const float keep = s.drag > 0.0f ? 1.0f / (1.0f + s.drag * dt) : 1.0f;
    const float orbitStep = glm::radians(s.orbit) * dt;
    const float oc = std::cos(orbitStep), os = std::sin(orbitStep);
    std::size_t live = 0;
    for (std::size_t i = 0; i < particles.size(); ++i) {
        Particle p = particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        // Dividing by 1 + drag * dt cannot reverse the velocity, however long the step: a drag of
        // 2 over 0.5 s keeps half.
        p.velocity = (p.velocity + s.gravity * dt) * keep;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
        // Turns the position around the object's own y axis, which is the origin only in local
        // space. The velocity keeps its direction.
        if (!s.worldSpace && orbitStep != 0.0f) {
            const glm::vec3 q = p.position;
            p.position.x = q.x * oc + q.z * os;
            p.position.z = -q.x * os + q.z * oc;
        }
        // live never passes i, so the slot written has already been read, and the survivors keep
        // their order.
        particles[live++] = p;
    }
    // Shrinking leaves the capacity alone and frees places for the births below.
    particles.resize(live);

    if (!emitting) return;
    const glm::mat4 toWorld = GetOwnerMatrix();
    const float scale = ScaleOf(toWorld);
    // A positive duration lets every pass of the loop below use up time.
    const float duration = std::max(s.duration, 0.01f);
    float remaining = dt;
    // A long step may cross the cycle's end: the rest of it counts in the next cycle.
    while (remaining > 0.0f && emitting) {
        // With a duration of 1, cycleTime 0.9 and dt 0.3, the first pass takes 0.1 and the second
        // the other 0.2 from the new cycle's start.
        const float step = std::min(remaining, duration - cycleTime);
        const float end = cycleTime + step;
        // nextBurst only moves forward within a cycle, so the bursts must be sorted by time. One
        // that falls on the end of this step fires now and is not repeated in the next.
        while (nextBurst < s.bursts.size() && s.bursts[nextBurst].time < end + 1e-6f) {
            if (s.bursts[nextBurst].time >= cycleTime - 1e-6f)
                Emit(s.bursts[nextBurst].count, toWorld, scale);
            ++nextBurst;
        }
        emitCarry += s.rate * step;
        // A hair of slack: thirty steps of 1/30 s at 10 per second make 10, not 9.
        const int whole = static_cast<int>(emitCarry + 1e-4f);
        if (whole > 0) {
            Emit(whole, toWorld, scale);
            // The fraction stays for later steps. It may dip just below zero because of the slack,
            // which keeps the long-run rate exact.
            emitCarry -= static_cast<float>(whole);
        }
        cycleTime = end;
        remaining -= step;
        // emitCarry is not reset here, so a looping rate runs on evenly across the seam.
        if (cycleTime >= duration - 1e-6f) {
            if (s.looping) {
                cycleTime = 0.0f;
                nextBurst = 0;
            } else {
                emitting = false;
            }
        }
    }
}

glm::mat4 ParticleSystem::GetOwnerMatrix() const {
    return GetTransform().LocalToWorldMatrix();
}

glm::vec4 ParticleSystem::ColorAt(float t) const {
    // Keeps both divisions below away from zero. With midTime 0.25, t 0.625 is halfway from the
    // middle colour to the end colour.
    const float mid = std::clamp(settings.midTime, 0.01f, 0.99f);
    if (t < mid) return glm::mix(settings.startColor, settings.midColor, t / mid);
    return glm::mix(settings.midColor, settings.endColor, (t - mid) / (1.0f - mid));
}

// Adds to out without clearing it, so several systems can fill one list.
void ParticleSystem::AppendBillboards(std::vector<ParticleBillboard>& out) const {
    if (particles.empty()) return;
    // World-space particles had matrix and scale applied in Emit; identity and 1 avoid applying
    // them twice.
    const glm::mat4 toWorld = settings.worldSpace ? glm::mat4(1.0f) : GetOwnerMatrix();
    const float scale = settings.worldSpace ? 1.0f : ScaleOf(toWorld);
    const auto sprite = static_cast<float>(settings.sprite);
    for (const Particle& p : particles) {
        const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        ParticleBillboard b;
        b.position = glm::vec3(toWorld * glm::vec4(p.position, 1.0f));
        b.velocity = glm::vec3(toWorld * glm::vec4(p.velocity, 0.0f));
        b.size = p.size * scale * glm::mix(settings.sizeOverLife.x, settings.sizeOverLife.y, t);
        b.rotation = p.rotation;
        b.color = ToColor32(glm::clamp(ColorAt(t), 0.0f, 1.0f));
        b.sprite = sprite;
        b.stretch = settings.stretch;
        out.push_back(b);
    }
}

Bounds ParticleSystem::WorldBounds() const {
    Bounds b;
    if (particles.empty()) return b;
    const glm::mat4 toWorld = settings.worldSpace ? glm::mat4(1.0f) : GetOwnerMatrix();
    const float scale = settings.worldSpace ? 1.0f : ScaleOf(toWorld);
    // Half the largest size over life, widened for stretch: sizeOverLife (1, 2), scale 1 and
    // stretch 0.5 give 2 * 0.5 * 3 = 3 times the particle's size on each side.
    const float grow = std::max(settings.sizeOverLife.x, settings.sizeOverLife.y) * scale * 0.5f *
                       (1.0f + settings.stretch * 4.0f);
    for (const Particle& p : particles) {
        const glm::vec3 c = glm::vec3(toWorld * glm::vec4(p.position, 1.0f));
        const glm::vec3 r(p.size * grow);
        b.Encapsulate(c - r);
        b.Encapsulate(c + r);
    }
    return b;
}

// Each current value is passed as the default for its field; the burst list is instead rebuilt
// from scratch.
void ParticleSystem::ReadPrefabFields(PrefabFields& fields) {
    ParticleSettings& s = settings;
    s.duration = fields.Float("duration", s.duration);
    s.looping = fields.Bool("looping", s.looping);
    s.rate = fields.Float("rate", s.rate);
    const std::vector<float> bursts = fields.FloatList("bursts");
    s.bursts.clear();
    // Numbers pair up as time and count: 0, 20, 0.5, 10 makes two bursts, and an odd one left at
    // the end is ignored.
    for (std::size_t i = 0; i + 1 < bursts.size(); i += 2)
        s.bursts.push_back({bursts[i], static_cast<int>(bursts[i + 1])});
    std::sort(s.bursts.begin(), s.bursts.end(),
              [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
    // Bounds the memory Reserve asks for.
    s.maxParticles = std::clamp(fields.Int("maxParticles", s.maxParticles), 1, 4096);
    s.lifetime = fields.Vec2("lifetime", s.lifetime);
    s.speed = fields.Vec2("speed", s.speed);
    s.size = fields.Vec2("size", s.size);
    s.sizeOverLife = fields.Vec2("sizeOverLife", s.sizeOverLife);
    s.velocity = fields.Vec3("velocity", s.velocity);
    s.gravity = fields.Vec3("gravity", s.gravity);
    s.drag = fields.Float("drag", s.drag);
    s.spin = fields.Vec2("spin", s.spin);
    s.orbit = fields.Float("orbit", s.orbit);
    s.shape = fields.Enum("shape", s.shape,
                          {{"Point", EmitShape::Point},
                           {"Sphere", EmitShape::Sphere},
                           {"Hemisphere", EmitShape::Hemisphere},
                           {"Cone", EmitShape::Cone},
                           {"Ring", EmitShape::Ring},
                           {"Box", EmitShape::Box}});
    s.radius = fields.Float("radius", s.radius);
    s.coneAngle = fields.Float("coneAngle", s.coneAngle);
    s.boxSize = fields.Vec3("boxSize", s.boxSize);
    s.direction = fields.Vec3("direction", s.direction);
    s.offset = fields.Vec3("offset", s.offset);
    s.startColor = fields.Color("startColor", s.startColor);
    // Without a middle colour the halfway blend makes one straight fade from start to end, so
    // startColor has to be read first.
    s.midColor = fields.Has("midColor") ? fields.Color("midColor", s.midColor)
                                        : glm::mix(s.startColor, fields.Color("endColor", s.endColor), 0.5f);
    s.endColor = fields.Color("endColor", s.endColor);
    s.midTime = fields.Float("midTime", s.midTime);
    s.worldSpace = fields.Bool("worldSpace", s.worldSpace);
    s.blend = fields.Enum("blend", s.blend,
                          {{"Alpha", ParticleBlend::Alpha}, {"Additive", ParticleBlend::Additive}});
    s.sprite = fields.Enum("sprite", s.sprite,
                           {{"Soft", ParticleSprite::Soft},
                            {"Disc", ParticleSprite::Disc},
                            {"Star", ParticleSprite::Star},
                            {"Spark", ParticleSprite::Spark},
                            {"Ring", ParticleSprite::Ring}});
    s.stretch = fields.Float("stretch", s.stretch);
    s.seed = static_cast<std::uint32_t>(fields.Int("seed", static_cast<int>(s.seed)));
}

}  // namespace engine
