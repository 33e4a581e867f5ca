/*
 * Computes body poses from sine waves and eased time windows instead of stored key frames.
 * BodyRig::Build resolves part names to indices once; EvaluateBodyClip then resets the pose,
 * brings the time into range and hands both to one clip function. Clip functions write through a
 * PoseWriter, which adds to what the pose already holds, so several motions can stack on one part.
 * Nothing is kept between calls: the same clip, time and rig give the same pose.
 */
#include "game/player/BodyClips.h"

#include "engine/geometry/PartModel.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace game {
namespace {

constexpr float kTwoPi = glm::two_pi<float>();
constexpr glm::vec3 kAxisX{1.0f, 0.0f, 0.0f};
constexpr glm::vec3 kAxisY{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 kAxisZ{0.0f, 0.0f, 1.0f};

struct ClipName {
    BodyClip clip;
    const char* name;
    bool loops;
};

// One row for each clip except None. The name, reverse name and loop lookups all scan this table,
// so a new clip needs a row here as well as a case in EvaluateBodyClip.
constexpr std::array<ClipName, 15> kClips{{
    {BodyClip::Idle, "Idle", true},
    {BodyClip::Walk, "Walk", true},
    {BodyClip::Run, "Run", true},
    {BodyClip::WalkBack, "WalkBack", true},
    {BodyClip::TurnLeft, "TurnLeft", true},
    {BodyClip::TurnRight, "TurnRight", true},
    {BodyClip::Attack, "Attack", false},
    {BodyClip::Eat, "Eat", false},
    {BodyClip::Drink, "Drink", false},
    {BodyClip::Yell, "Yell", false},
    {BodyClip::Skill1, "Skill1", false},
    {BodyClip::Skill2, "Skill2", false},
    {BodyClip::Dizzy, "Dizzy", false},
    {BodyClip::Die, "Die", false},
    {BodyClip::Reborn, "Reborn", false},
}};

// Eased step from 0 to 1 with zero slope at both ends, so motions start and stop softly. Halfway
// between the edges it gives 0.5: Smooth(0.1, 0.55, 0.325) has t = 0.5 and returns 0.25 * 2. The
// edges must differ, because their difference is the divisor.
float Smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

/// Rises over [a, b], holds, falls over [c, d]: zero outside [a, d].
float Window(float t, float a, float b, float c, float d) {
    // With b <= c the fall starts only after the rise is complete, so the product reaches a full 1
    // in between. Window(0.36, 0, 0.25, 0.3, 0.42) is 1 * (1 - 0.5) = 0.5.
    return Smooth(a, b, t) * (1.0f - Smooth(c, d, t));
}

glm::quat Turn(const glm::vec3& axis, float degrees) {
    return glm::angleAxis(glm::radians(degrees), axis);
}

/// Pose writer with the body's conventions: pitch down (nose or tip towards the ground) is
/// positive, yaw to the body's right is positive, roll onto the body's left side is positive.
class PoseWriter {
  public:
    PoseWriter(const BodyRig& rig, engine::PartPose& pose) : rig(rig), pose(pose) {}

    void Rotate(int part, const glm::quat& q) {
        // A part the model lacks has index -1 and is skipped here, so clips need not check for it.
        // The new turn is multiplied on the right and acts in the part's already turned frame;
        // swapping two calls on different axes therefore changes the pose.
        if (part >= 0 && static_cast<std::size_t>(part) < pose.Size())
            pose.rotations[part] = pose.rotations[part] * q;
    }
    void Pitch(int part, float degrees) { Rotate(part, Turn(kAxisX, degrees)); }
    void Yaw(int part, float degrees) { Rotate(part, Turn(kAxisY, degrees)); }
    void Roll(int part, float degrees) { Rotate(part, Turn(kAxisZ, degrees)); }
    void Move(int part, const glm::vec3& offset) {
        if (part >= 0 && static_cast<std::size_t>(part) < pose.Size()) pose.offsets[part] += offset;
    }

    /// Swings a leg: positive brings the foot forward; bend folds the lower leg back.
    void Swing(const BodyRig::Leg& leg, float degrees, float bend) {
        // The leg hangs down, so a positive pitch would carry the foot backwards; the minus sign
        // makes positive degrees mean forward. The shin keeps the plain sign because it has to
        // fold back.
        Pitch(leg.thigh, -degrees);
        Pitch(leg.shin, bend);
    }

    /// Spreads a nod over the neck and the head (the head takes headShare of it).
    void Nod(float degrees, float headShare = 0.4f) {
        // The shares add up to the full angle: 10 degrees over two neck parts gives 3 + 3, and the
        // head adds 4. Without a neck the head takes everything, which also avoids dividing by
        // zero.
        const float neckPart = rig.neck.empty() ? 0.0f : degrees * (1.0f - headShare) / rig.neck.size();
        for (int n : rig.neck)
            Pitch(n, neckPart);
        Pitch(rig.head, rig.neck.empty() ? degrees : degrees * headShare);
    }
    void Look(float degrees, float headShare = 0.4f) {
        const float neckPart = rig.neck.empty() ? 0.0f : degrees * (1.0f - headShare) / rig.neck.size();
        for (int n : rig.neck)
            Yaw(n, neckPart);
        Yaw(rig.head, rig.neck.empty() ? degrees : degrees * headShare);
    }
    /// Sways the tail: each segment yaws by degrees times a wave travelling to the tip.
    void TailWave(float degrees, float phase, float lag) {
        // Each segment runs lag radians behind the one before it, which makes the wave travel
        // towards the tip. Segments are nested, so their yaws add up along the tail.
        for (std::size_t i = 0; i < rig.tail.size(); ++i)
            Yaw(rig.tail[i], degrees * std::sin(phase - lag * static_cast<float>(i)));
    }
    void TailLift(float degrees) {
        // Each segment gets twice its even share, so the whole tail bends by 2 * degrees: with
        // four segments, 6 degrees becomes 3 on each and 12 at the tip.
        for (int t : rig.tail)
            Pitch(t, -degrees / std::max<std::size_t>(rig.tail.size(), 1) * 2.0f);
    }

  private:
    const BodyRig& rig;
    engine::PartPose& pose;
};

/// Where a leg is in the stride (fraction of a cycle).
float LegPhase(const BodyRig& rig, const BodyRig::Leg& leg, bool run) {
    // Left and right legs are half a cycle apart, so one swings forward while the other goes back.
    if (rig.IsBiped()) return leg.side < 0.0f ? 0.0f : 0.5f;
    // Walk: diagonal pairs; run: a bound, front and back pairs apart.
    if (run) return (leg.front ? 0.5f : 0.0f) + (leg.side < 0.0f ? 0.0f : 0.12f);
    const bool left = leg.side < 0.0f;
    // Front left and back right get 0.5, front right and back left get 0. In the run above, the
    // back legs start at 0 and 0.12 and the front legs at 0.5 and 0.62.
    return (leg.front == left) ? 0.5f : 0.0f;
}

void Stride(PoseWriter& w, const BodyRig& rig, float t, float swing, float bend, bool run) {
    for (const BodyRig::Leg& leg : rig.legs) {
        const float phi = kTwoPi * (t + LegPhase(rig, leg, run));
        // The foot lifts while it swings forward.
        const float lift = std::max(0.0f, std::cos(phi));
        w.Swing(leg, swing * std::sin(phi), bend * lift);
    }
    for (const BodyRig::Arm& arm : rig.arms) {
        // On a two-legged body this is half a cycle away from the leg on the same side, so arms
        // and legs swing in opposition.
        const float phi = kTwoPi * (t + (arm.side < 0.0f ? 0.5f : 0.0f));
        w.Pitch(arm.arm, -10.0f * std::sin(phi));
    }
}

// Every term uses the angle a once per cycle, with only a phase shift, so the pose at time 1 meets
// the pose at time 0. A new term needs a whole number of waves per cycle too.
void Idle(PoseWriter& w, const BodyRig& rig, float t) {
    const float a = kTwoPi * t;
    w.Move(rig.torso, {0.0f, 0.012f * rig.hipHeight * std::sin(a), 0.0f});
    w.Pitch(rig.torso, -0.8f * std::sin(a));
    w.Nod(3.0f * std::sin(a + 0.6f));
    w.Yaw(rig.head, 4.0f * std::sin(a));
    // The offset equals the amplitude, so the jaw moves between 0 and 3 degrees and never closes
    // past its rest position.
    w.Pitch(rig.jaw, 1.5f + 1.5f * std::sin(a));
    w.TailWave(4.0f, a, 0.6f);
    for (const BodyRig::Arm& arm : rig.arms)
        w.Pitch(arm.forearm, 4.0f * std::sin(a + 1.0f));
}

void Walk(PoseWriter& w, const BodyRig& rig, float t, bool run) {
    const float a = kTwoPi * t;
    const bool biped = rig.IsBiped();
    const float swing = run ? (biped ? 38.0f : 30.0f) : (biped ? 24.0f : 18.0f);
    const float bend = run ? 55.0f : 30.0f;
    Stride(w, rig, t, swing, bend, run);
    const float bob = (run ? 0.05f : 0.025f) * rig.hipHeight;
    // Twice the stride frequency: the body bobs once for each half of the stride. The height
    // scales with the hip so that small and large bodies move in proportion.
    w.Move(rig.torso, {0.0f, -bob * std::cos(2.0f * a), 0.0f});
    w.Roll(rig.torso, (biped ? 3.0f : 1.5f) * std::sin(a));
    w.Yaw(rig.torso, 2.5f * std::sin(a));
    if (run) w.Pitch(rig.torso, 3.0f * std::sin(2.0f * a) + (biped ? 4.0f : 2.0f));
    w.Nod((run ? 4.0f : 2.5f) * std::sin(2.0f * a + 0.8f));
    // Opposes the torso's 2.5 degree yaw, so the head keeps looking roughly straight ahead while
    // the body sways.
    w.Look(-2.5f * std::sin(a));
    w.TailWave(run ? 4.0f : 6.0f, a, 0.5f);
    if (run) w.TailLift(6.0f);
}

// Direction is -1 for left and 1 for right. The torso yaws only 2 to 6 degrees, so the clip shows
// a turn but does not change the heading. The tail points backwards, so its opposite yaw brings
// the tip round to the side of the turn and the body curves into it.
void Turning(PoseWriter& w, const BodyRig& rig, float t, float direction) {
    const float a = kTwoPi * t;
    Stride(w, rig, t, 12.0f, 25.0f, false);
    w.Move(rig.torso, {0.0f, -0.015f * rig.hipHeight * std::cos(2.0f * a), 0.0f});
    w.Yaw(rig.torso, direction * (4.0f + 2.0f * std::sin(a)));
    w.Look(direction * 16.0f);
    w.TailWave(3.0f, a, 0.5f);
    for (int segment : rig.tail)
        w.Yaw(segment, -direction * 5.0f);
}

// The windup pulls the body back and the head up, and the strike throws both forward. The two
// windows overlap from 0.3 to 0.42 so that one flows into the other. All the windows are zero
// again by 0.9, which leaves the body at rest before the clip ends.
void Attack(PoseWriter& w, const BodyRig& rig, float t) {
    const float windup = Window(t, 0.0f, 0.25f, 0.3f, 0.42f);
    const float strike = Window(t, 0.3f, 0.45f, 0.6f, 0.9f);
    // The jaw opens during the windup and is shut by 0.52, while the strike is at full reach from
    // 0.45 to 0.6: the bite closes at the furthest point.
    const float open = Window(t, 0.05f, 0.35f, 0.45f, 0.52f);
    w.Move(rig.torso,
           {0.0f, -0.04f * rig.hipHeight * strike, rig.hipHeight * (0.2f * strike - 0.06f * windup)});
    w.Pitch(rig.torso, 8.0f * strike - 5.0f * windup);
    w.Nod(26.0f * strike - 22.0f * windup, 0.5f);
    w.Pitch(rig.jaw, 30.0f * open);
    w.TailLift(10.0f * strike);
    for (const BodyRig::Leg& leg : rig.legs) {
        if (leg.front) w.Swing(leg, 14.0f * strike, 10.0f * strike);
    }
    for (const BodyRig::Arm& arm : rig.arms)
        w.Pitch(arm.arm, -30.0f * strike);
}

void Eat(PoseWriter& w, const BodyRig& rig, float t, bool drink) {
    const float down = Window(t, 0.0f, 0.2f, 0.8f, 0.96f);
    // Drinking lowers the head further: a nod of 48 * 1.25 = 60 degrees instead of 48.
    const float depth = drink ? 1.25f : 1.0f;
    w.Pitch(rig.torso, (drink ? 14.0f : 10.0f) * down);
    w.Nod(48.0f * depth * down, 0.35f);
    if (drink) {
        // Ten laps per clip, with the jaw between 1 and 11 degrees. Eating below makes six chews
        // of up to 22 degrees and three side shakes. Every term is scaled by down, so the motion
        // fades in and out with the lowered head.
        w.Pitch(rig.jaw, down * (6.0f + 5.0f * std::sin(kTwoPi * 10.0f * t)));
    } else {
        const float chew = 0.5f + 0.5f * std::sin(kTwoPi * 6.0f * t);
        w.Pitch(rig.jaw, down * 22.0f * chew);
        w.Yaw(rig.head, down * 8.0f * std::sin(kTwoPi * 3.0f * t));
    }
    w.TailLift(8.0f * down);
    if (!rig.IsBiped()) {
        for (const BodyRig::Leg& leg : rig.legs) {
            if (leg.front) w.Swing(leg, 10.0f * down, 20.0f * down);
        }
    }
}

void Yell(PoseWriter& w, const BodyRig& rig, float t) {
    const float up = Window(t, 0.0f, 0.25f, 0.75f, 0.95f);
    // Twelve shakes per clip. They ride on the raised pose: the jaw varies between 42 and 50
    // degrees and the nod by 2 degrees either way.
    const float tremble = std::sin(kTwoPi * 12.0f * t);
    w.Pitch(rig.torso, -9.0f * up);
    w.Nod(-38.0f * up + 2.0f * up * tremble, 0.45f);
    w.Pitch(rig.jaw, up * (46.0f + 4.0f * tremble));
    w.TailLift(12.0f * up);
    w.TailWave(6.0f * up, kTwoPi * 4.0f * t, 0.7f);
    for (const BodyRig::Arm& arm : rig.arms)
        w.Pitch(arm.arm, -25.0f * up);
}

void Spin(PoseWriter& w, const BodyRig& rig, float t) {
    // A full turn on the spot with the tail swung wide behind it.
    const float spin = Smooth(0.1f, 0.8f, t);
    // Zero before and after the spin and 1 halfway through it, so tail and head are back in line
    // when the turn is complete.
    const float whip = std::sin(glm::pi<float>() * spin);
    const float crouch = Window(t, 0.0f, 0.12f, 0.8f, 0.95f);
    // A negative yaw turns to the body's left. After the full turn the quaternion is -1 instead of
    // 1, which is the same orientation, so the body ends facing as it started.
    w.Rotate(rig.torso, glm::angleAxis(-kTwoPi * spin, kAxisY));
    w.Move(rig.torso, {0.0f, -0.06f * rig.hipHeight * crouch, 0.0f});
    for (std::size_t i = 0; i < rig.tail.size(); ++i)
        w.Yaw(rig.tail[i], 14.0f * whip);
    w.Look(-18.0f * whip);
    // Three strides are spread over the eased turn, so the feet speed up and slow down with it.
    // Scaling by crouch brings the legs to rest at both ends.
    Stride(w, rig, std::fmod(spin * 3.0f, 1.0f), 16.0f * crouch, 20.0f * crouch, false);
}

void Stomp(PoseWriter& w, const BodyRig& rig, float t) {
    const float rear = Window(t, 0.0f, 0.35f, 0.38f, 0.48f);
    // The foot comes down at 0.48; the jolt fades out before the clip ends.
    const float impact = Smooth(0.42f, 0.48f, t) * std::exp(-std::max(0.0f, t - 0.48f) * 8.0f) *
                         (1.0f - Smooth(0.8f, 0.95f, t));
    // Time is counted from the landing, so the shake starts at zero there and dies away with the
    // impact.
    const float shake = impact * std::sin(kTwoPi * 9.0f * (t - 0.48f));
    w.Pitch(rig.torso, -18.0f * rear + 6.0f * impact);
    w.Move(rig.torso, {0.0f, rig.hipHeight * (0.1f * rear - 0.06f * impact), 0.0f});
    w.Nod(20.0f * impact - 10.0f * rear + 4.0f * shake);
    w.Pitch(rig.jaw, 20.0f * rear);
    w.TailLift(10.0f * rear);
    const bool biped = rig.IsBiped();
    for (const BodyRig::Leg& leg : rig.legs) {
        // Four-legged bodies rear up on their back legs; two-legged ones lift the right foot.
        const bool lifts = biped ? leg.side > 0.0f : leg.front;
        if (lifts)
            w.Swing(leg, 38.0f * rear, 50.0f * rear);
        else
            w.Swing(leg, -10.0f * rear, 0.0f);
    }
    for (const BodyRig::Arm& arm : rig.arms)
        w.Pitch(arm.arm, -20.0f * rear);
}

void Dizzy(PoseWriter& w, const BodyRig& rig, float t) {
    const float env = Window(t, 0.0f, 0.1f, 0.85f, 1.0f);
    const float a = kTwoPi * t;
    w.Roll(rig.torso, env * 7.0f * std::sin(3.0f * a));
    w.Yaw(rig.torso, env * 4.0f * std::sin(1.5f * a));
    w.Move(rig.torso, {0.0f, -0.03f * rig.hipHeight * env, 0.0f});
    w.Nod(env * (10.0f + 10.0f * std::sin(4.0f * a)), 0.5f);
    // The cosine against the nod's sine moves the head in circles, four per clip. A cosine is 1 at
    // both ends of the clip, so only env brings the head back to rest.
    w.Look(env * 18.0f * std::cos(4.0f * a), 0.5f);
    w.Pitch(rig.jaw, env * 12.0f);
    w.TailWave(env * 8.0f, 3.0f * a, 0.4f);
    for (const BodyRig::Leg& leg : rig.legs)
        w.Swing(leg, env * 8.0f * std::sin(3.0f * a + leg.side), env * 10.0f);
}

/// Falls onto the left side and lies there; f runs from standing (0) to lying (1).
void Fallen(PoseWriter& w, const BodyRig& rig, float f) {
    // Lying on its side, the body rests on about half its width, so the torso sinks to 0.9 *
    // halfWidth: with a hip height of 1 and a half width of 0.5 it drops by 0.55. The lower limit
    // of 0 keeps a low, wide body from being lifted.
    const float drop = std::max(0.0f, rig.hipHeight - rig.halfWidth * 0.9f);
    w.Roll(rig.torso, 88.0f * f);
    w.Move(rig.torso, {0.0f, -drop * f, 0.0f});
    w.Nod(14.0f * f);
    w.Look(-10.0f * f);
    w.Pitch(rig.jaw, 18.0f * f);
    for (std::size_t i = 0; i < rig.tail.size(); ++i)
        w.Yaw(rig.tail[i], 3.0f * f);
    for (const BodyRig::Leg& leg : rig.legs)
        w.Swing(leg, (leg.front ? 18.0f : 10.0f) * f, 20.0f * f);
    for (const BodyRig::Arm& arm : rig.arms)
        w.Pitch(arm.arm, -20.0f * f);
}

}  // namespace

// The match is exact, including upper and lower case.
BodyClip BodyClipFromName(std::string_view clipName) {
    for (const ClipName& c : kClips) {
        if (clipName == c.name) return c.clip;
    }
    return BodyClip::None;
}

const char* BodyClipName(BodyClip clip) {
    for (const ClipName& c : kClips) {
        if (c.clip == clip) return c.name;
    }
    return "None";
}

bool IsLoopingBodyClip(BodyClip clip) {
    for (const ClipName& c : kClips) {
        if (c.clip == clip) return c.loops;
    }
    return false;
}

// A rig without any legs counts as two-legged too.
bool BodyRig::IsBiped() const {
    return std::none_of(legs.begin(), legs.end(), [](const Leg& l) { return l.front; });
}

BodyRig BodyRig::Build(const engine::PartModel& model) {
    BodyRig rig;
    rig.torso = model.FindPart("torso");
    rig.head = model.FindPart("head");
    rig.jaw = model.FindPart("jaw");
    // Numbering starts at 1 and stops at the first gap: with neck1 and neck3 but no neck2, only
    // neck1 is used. The tail follows the same rule.
    for (int i = 1;; ++i) {
        const int n = model.FindPart("neck" + std::to_string(i));
        if (n < 0) break;
        rig.neck.push_back(n);
    }
    for (int i = 1;; ++i) {
        const int n = model.FindPart("tail" + std::to_string(i));
        if (n < 0) break;
        rig.tail.push_back(n);
    }
    struct LegName {
        const char* suffix;
        float side;
        bool front;
    };
    static constexpr LegName kLegs[] = {{"l", -1.0f, false}, {"r", 1.0f, false},  {"bl", -1.0f, false},
                                        {"br", 1.0f, false}, {"fl", -1.0f, true}, {"fr", 1.0f, true}};
    for (const LegName& l : kLegs) {
        const int thigh = model.FindPart(std::string("thigh_") + l.suffix);
        // A leg needs its thigh. A missing shin stays in the rig as a negative index, which
        // PoseWriter ignores.
        if (thigh < 0) continue;
        rig.legs.push_back(Leg{thigh, model.FindPart(std::string("shin_") + l.suffix), l.side, l.front});
    }
    for (const LegName& l : kLegs) {
        // Arms exist only under the one-letter suffixes, so the four-legged names are passed over.
        if (l.suffix[1] != '\0') continue;
        const int arm = model.FindPart(std::string("arm_") + l.suffix);
        if (arm < 0) continue;
        rig.arms.push_back(Arm{arm, model.FindPart(std::string("forearm_") + l.suffix), l.side});
    }
    // This is the torso's position relative to its parent, so it equals the height above the
    // ground only if the torso hangs directly from an origin at ground level.
    if (rig.torso >= 0) rig.hipHeight = model.parts[rig.torso].position.y;
    const engine::Bounds bounds = model.ComputeBounds();
    if (!bounds.IsEmpty()) rig.halfWidth = std::max(bounds.Extents().x, 1e-4f);
    return rig;
}

void EvaluateBodyClip(BodyClip clip, float normalizedTime, const BodyRig& rig, engine::PartPose& pose) {
    pose.SetIdentity();
    PoseWriter w(rig, pose);
    // NaN would pass through both floor and clamp and spoil the whole pose, so a time that is not
    // finite becomes 0.
    float t = std::isfinite(normalizedTime) ? normalizedTime : 0.0f;
    if (IsLoopingBodyClip(clip)) {
        // Wraps in both directions: 2.25 becomes 0.25 and -0.25 becomes 0.75. One-shot clips below
        // are clamped instead and hold their last pose.
        t -= std::floor(t);
    } else {
        t = std::clamp(t, 0.0f, 1.0f);
    }
    switch (clip) {
        case BodyClip::None:
            break;
        case BodyClip::Idle:
            Idle(w, rig, t);
            break;
        case BodyClip::Walk:
            Walk(w, rig, t, false);
            break;
        case BodyClip::Run:
            Walk(w, rig, t, true);
            break;
        case BodyClip::WalkBack:
            // Walk played backwards; at t = 0 it evaluates time 1, which is the same pose as time
            // 0.
            Walk(w, rig, 1.0f - t, false);
            break;
        case BodyClip::TurnLeft:
            Turning(w, rig, t, -1.0f);
            break;
        case BodyClip::TurnRight:
            Turning(w, rig, t, 1.0f);
            break;
        case BodyClip::Attack:
            Attack(w, rig, t);
            break;
        case BodyClip::Eat:
            Eat(w, rig, t, false);
            break;
        case BodyClip::Drink:
            Eat(w, rig, t, true);
            break;
        case BodyClip::Yell:
            Yell(w, rig, t);
            break;
        case BodyClip::Skill1:
            Spin(w, rig, t);
            break;
        case BodyClip::Skill2:
            Stomp(w, rig, t);
            break;
        case BodyClip::Dizzy:
            Dizzy(w, rig, t);
            break;
        case BodyClip::Die: {
            // A stagger, the fall, and a small settle on the ground.
            const float f = Smooth(0.1f, 0.55f, t);
            // Adds up to 0.04 after the fall, so the body rolls to about 91.5 degrees near 0.6 and
            // settles at 88 by 0.8. Die ends lying down, not at rest, and Reborn starts from that
            // same pose.
            const float settle = Window(t, 0.5f, 0.6f, 0.62f, 0.8f);
            Fallen(w, rig, f + 0.04f * settle);
            break;
        }
        case BodyClip::Reborn:
            Fallen(w, rig, 1.0f - Smooth(0.0f, 1.0f, t));
            break;
    }
}

}  // namespace game
