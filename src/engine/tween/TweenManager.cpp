/*
 * Plays tweens and sequences out of a pool of records that handles address by slot and generation.
 * Tick walks the root records in creation order, uses up their delay, starts them and hands the
 * new time to Goto. Goto turns it into a loop and fraction and either writes a value or moves a
 * sequence's play head, which drives nested tweens through the same Goto. User callbacks can run
 * in the middle of this, so killing only marks a record, and its slot is recycled when the
 * outermost DepthGuard closes. Code that goes on after a callback has to check killed first.
 */
#include "engine/tween/TweenManager.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <string>
#include <vector>

namespace engine {

namespace {

// Deltas are floats summed in doubles: a microsecond of slack keeps "four ticks of 0.25 s" at the
// end of a one-second tween.
constexpr double kTimeEpsilon = 1e-6;
constexpr float kPi = 3.14159265358979f;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

enum class Kind : std::uint8_t { Value, Sequence };
/// Where a value tween reads and writes.
enum class Access : std::uint8_t {
    Float,
    Vec2,
    Vec3,
    Vec4,
    LocalPosition,
    Position,
    LocalScale,
    LocalEuler,
    LocalQuaternion
};
// How Apply combines the captured values: Lerp goes from start to end per component, Punch swings
// about the start and returns to it, Slerp turns between two quaternions. CaptureStart may change
// Lerp to Slerp when the tween starts.
enum class Mode : std::uint8_t { Lerp, Punch, Slerp };
enum class IdKind : std::uint8_t { None, Int, Text };

// One tween or callback on a sequence's timeline, in content time. A tween's length covers all its
// loops; a callback has length zero, so its end equals at, and its slot is unused.
struct SequenceItem {
    double at = 0.0;
    double length = 0.0;
    double end = 0.0;
    std::uint32_t slot = 0;
    bool isCallback = false;
    bool fired = false;
    Tween::Callback callback;
};

// State of one pooled tween or sequence. Which fields count depends on kind, access and mode.
struct Record {
    // Starts at 1, so the generation 0 of an empty handle matches no record.
    std::uint32_t generation = 1;
    bool inUse = false;
    bool killed = false;
    bool started = false;
    bool paused = false;
    // Owned by a sequence: Tick passes over it and the sequence's Release frees it.
    bool nested = false;
    bool relative = false;
    bool linked = false;
    // Used for nested tweens, so that onComplete fires once per forward pass over the end.
    bool reachedEnd = false;
    Kind kind = Kind::Value;
    Access access = Access::Float;
    Mode mode = Mode::Lerp;
    // Bits 0, 1 and 2 stand for x, y and z; 0b010 moves y alone.
    std::uint8_t axisMask = 0b111;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    int loops = 1;
    double duration = 0.0;
    double delay = 0.0;
    double delayElapsed = 0.0;
    // Time on the record's own timeline with loops included and delay left out: 2.5 is halfway
    // through the third loop of a one-second tween.
    double elapsed = 0.0;
    int halfSwings = 2;
    float elasticity = 1.0f;
    // What the caller asked for: an end value, an offset or a punch. CaptureStart works out end
    // and change from it and the value it finds.
    glm::vec4 param{0.0f};
    glm::vec4 start{0.0f};
    glm::vec4 end{0.0f};
    glm::vec4 change{0.0f};
    glm::quat paramQ{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat startQ{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat endQ{1.0f, 0.0f, 0.0f, 0.0f};
    Transform* transform = nullptr;
    std::function<float()> getFloat;
    std::function<void(float)> setFloat;
    std::function<glm::vec2()> getVec2;
    std::function<void(const glm::vec2&)> setVec2;
    std::function<glm::vec3()> getVec3;
    std::function<void(const glm::vec3&)> setVec3;
    std::function<glm::vec4()> getVec4;
    std::function<void(const glm::vec4&)> setVec4;
    Tween::Callback onStart;
    Tween::Callback onUpdate;
    Tween::Callback onStepComplete;
    Tween::Callback onComplete;
    Tween::Callback onKill;
    const void* target = nullptr;
    // Kept apart from target, so a transform tween is still found by its GameObject after
    // SetTarget.
    const void* objectTarget = nullptr;
    IdKind idKind = IdKind::None;
    int intId = 0;
    std::string textId;
    std::weak_ptr<void> token;
    // Sequences: items sorted by start time (insertion order among equals), the play head in
    // content time and the loop it is in.
    std::vector<SequenceItem> items;
    double lastPlacedAt = 0.0;
    double content = 0.0;
    int currentLoop = 0;
};

/// Offset of a punch at eased fraction e, as a fraction of the punch: the first swing reaches
/// the full punch, later swings shrink to nothing at the end; swings back past the start are
/// scaled by the elasticity.
float PunchWave(float e, int halfSwings, float elasticity) {
    if (e <= 0.0f || e >= 1.0f) return 0.0f;
    float wave = std::sin(kPi * static_cast<float>(halfSwings) * e);
    // The sine first peaks at e = 0.5 / halfSwings. With 2 half swings that is 0.25, where the
    // envelope is 0.75 / 0.75 = 1. At 0.75 the wave is -1 and the envelope 0.25 / 0.75, so the
    // swing back reaches a third of the punch times the elasticity. HalfSwings gives at least 2,
    // which keeps the divisor well above zero.
    const float firstPeak = 0.5f / static_cast<float>(halfSwings);
    const float envelope = std::min(1.0f, (1.0f - e) / (1.0f - firstPeak));
    if (wave < 0.0f) wave *= elasticity;
    return wave * envelope;
}

// The rotation q applied power times, found by multiplying its angle: 90 degrees and power 2 give
// 180. A rotation too small to have a usable axis gives the identity.
glm::quat QuatPower(const glm::quat& q, int power) {
    const float angle = glm::angle(q);
    if (power == 0 || std::abs(angle) < 1e-7f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return glm::angleAxis(angle * static_cast<float>(power), glm::axis(q));
}

// Axes outside the mask keep their present value, not the one at the tween's start, so separate
// tweens can drive x and y of one transform.
glm::vec3 Masked(std::uint8_t mask, glm::vec3 current, const glm::vec4& value) {
    for (int i = 0; i < 3; ++i) {
        if ((mask & (1u << i)) != 0) current[i] = value[i];
    }
    return current;
}

}  // namespace

struct TweenManager::Impl {
    std::deque<Record> records;  // a deque: records keep their address while callbacks add more
    std::vector<std::uint32_t> freeSlots;
    std::vector<std::uint32_t> roots;  // creation order: the order tweens are ticked
    int depth = 0;
    bool ticking = false;
    bool compactPending = false;

    // Callbacks may kill or create tweens: while any runs, killed records are only marked, and
    // their slots are recycled once the outermost call returns.
    struct DepthGuard {
        Impl& impl;
        explicit DepthGuard(Impl& i) : impl(i) { ++impl.depth; }
        ~DepthGuard() {
            if (--impl.depth == 0 && impl.compactPending) impl.Compact();
        }
    };

    // Null for a handle whose tween was killed or whose slot now holds a newer tween, since
    // MarkKilled raised the generation.
    Record* Live(std::uint32_t slot, std::uint32_t generation) {
        if (slot >= records.size()) return nullptr;
        Record& r = records[slot];
        return r.inUse && !r.killed && r.generation == generation ? &r : nullptr;
    }

    bool IsLiveRoot(const Record& r) const { return r.inUse && !r.killed && !r.nested; }

    // Takes the most recently freed slot, or grows the pool. The new record is appended to roots,
    // so it ticks after existing tweens and counts as a root until a sequence takes it.
    std::uint32_t Acquire(Kind kind, Ease ease) {
        std::uint32_t slot;
        if (!freeSlots.empty()) {
            slot = freeSlots.back();
            freeSlots.pop_back();
        } else {
            slot = static_cast<std::uint32_t>(records.size());
            records.emplace_back();
            // Releasing never grows the free list during a tick.
            freeSlots.reserve(records.size());
        }
        Record& r = records[slot];
        ResetFields(r);
        r.inUse = true;
        r.kind = kind;
        r.ease = ease;
        roots.push_back(slot);
        return slot;
    }

    // Keeps the string and vector buffers of a pooled record for its next use.
    static void ResetFields(Record& r) {
        // generation must not be reset here: old handles could match the slot's next tween. The
        // functions and the token were already emptied by Release.
        r.inUse = r.killed = r.started = r.paused = r.nested = r.relative = r.linked = r.reachedEnd = false;
        r.kind = Kind::Value;
        r.access = Access::Float;
        r.mode = Mode::Lerp;
        r.axisMask = 0b111;
        r.loopType = LoopType::Restart;
        r.loops = 1;
        r.duration = r.delay = r.delayElapsed = r.elapsed = 0.0;
        r.halfSwings = 2;
        r.elasticity = 1.0f;
        r.param = r.start = r.end = r.change = glm::vec4(0.0f);
        r.paramQ = r.startQ = r.endQ = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        r.transform = nullptr;
        r.target = r.objectTarget = nullptr;
        r.idKind = IdKind::None;
        r.intId = 0;
        r.textId.clear();
        r.items.clear();
        r.lastPlacedAt = r.content = 0.0;
        r.currentLoop = 0;
    }

    // Frees a record and, for a sequence, its nested tweens. The slot joins the free list last,
    // after the captured state is destroyed, so a destructor that creates a tween cannot be given
    // a half-cleared record.
    void Release(std::uint32_t slot) {
        Record& r = records[slot];
        for (SequenceItem& item : r.items) {
            if (!item.isCallback) Release(item.slot);
        }
        r.items.clear();
        r.getFloat = nullptr;
        r.setFloat = nullptr;
        r.getVec2 = nullptr;
        r.setVec2 = nullptr;
        r.getVec3 = nullptr;
        r.setVec3 = nullptr;
        r.getVec4 = nullptr;
        r.setVec4 = nullptr;
        r.onStart = r.onUpdate = r.onStepComplete = r.onComplete = r.onKill = nullptr;
        r.token.reset();
        r.inUse = false;
        r.nested = false;
        freeSlots.push_back(slot);
    }

    // Releases killed roots and closes the gaps in roots without changing the order. Inside a
    // callback or a tick it just leaves a note for the last DepthGuard.
    void Compact() {
        if (depth > 0) {
            compactPending = true;
            return;
        }
        compactPending = false;
        ++depth;  // releasing destroys captured state, whose destructors may call back in
        std::size_t kept = 0;
        for (std::size_t i = 0; i < roots.size(); ++i) {
            const std::uint32_t slot = roots[i];
            Record& r = records[slot];
            // A killed nested record is left to its sequence, whose Release frees it; releasing it
            // here as well would put its slot on the free list twice.
            if (r.inUse && r.killed && !r.nested) Release(slot);
            if (IsLiveRoot(r)) roots[kept++] = slot;
        }
        roots.resize(kept);
        --depth;
    }

    // Raising the generation makes handles to the tween read as inactive at once, even while a
    // callback still runs on the record. Nested tweens go with their sequence.
    void MarkKilled(std::uint32_t slot) {
        Record& r = records[slot];
        r.killed = true;
        ++r.generation;
        for (SequenceItem& item : r.items) {
            if (!item.isCallback) MarkKilled(item.slot);
        }
        compactPending = true;
    }

    void Fire(std::uint32_t slot, Tween::Callback Record::*member) {
        Record& r = records[slot];
        if (!(r.*member)) return;
        const std::uint32_t generation = r.generation;
        // Run it from here: the callback may set a new callback on its own tween.
        Tween::Callback callback = std::move(r.*member);
        r.*member = nullptr;
        DepthGuard guard(*this);
        callback();
        // Put back only if the callback neither killed its tween, which changes the generation,
        // nor set a replacement.
        if (r.inUse && r.generation == generation && !(r.*member)) r.*member = std::move(callback);
    }

    // One nested tween whose object is gone is enough to end the whole sequence.
    bool LinksAlive(std::uint32_t slot) const {
        const Record& r = records[slot];
        if (r.linked && r.token.expired()) return false;
        for (const SequenceItem& item : r.items) {
            if (!item.isCallback && !LinksAlive(item.slot)) return false;
        }
        return true;
    }

    // A sequence matches when a tween nested in it does, so a key for one object pauses or kills
    // the entire sequence that animates it. A null target matches nothing.
    bool Matches(std::uint32_t slot, const TweenKey& key) const {
        const Record& r = records[slot];
        switch (key.KeyKind()) {
            case TweenKey::Kind::Int:
                if (r.idKind == IdKind::Int && r.intId == key.IntId()) return true;
                break;
            case TweenKey::Kind::Text:
                if (r.idKind == IdKind::Text && r.textId == key.TextId()) return true;
                break;
            case TweenKey::Kind::Target:
                if (key.Target() != nullptr && (r.target == key.Target() || r.objectTarget == key.Target()))
                    return true;
                break;
        }
        for (const SequenceItem& item : r.items) {
            if (!item.isCallback && Matches(item.slot, key)) return true;
        }
        return false;
    }

    // Length with all loops, without the delay: 3 loops of 2 s give 6. An endless tween is
    // infinite, unless its loop has no duration, which would never advance and counts as 0.
    static double FullLength(const Record& r) {
        if (r.loops < 0) return r.duration > 0.0 ? kInfinity : 0.0;
        return r.duration * std::max(1, r.loops);
    }

    struct LoopPoint {
        int loop = 0;
        double local = 0.0;  // seconds into the loop
        float fraction = 0.0f;
    };

    /// The loop a time falls in and how far into it; a time on a boundary belongs to the loop
    /// that ends there.
    static LoopPoint LoopPosition(const Record& r, double t) {
        const bool forever = r.loops < 0;
        const int loops = forever ? std::numeric_limits<int>::max() : std::max(1, r.loops);
        if (r.duration <= 0.0) return {forever ? 0 : loops - 1, 0.0, 1.0f};
        if (!forever && t + kTimeEpsilon >= r.duration * loops) return {loops - 1, r.duration, 1.0f};
        if (t <= 0.0) return {0, 0.0, 0.0f};
        // With 2 s loops, t = 2.5 gives ceil(1.25) - 1 = loop 1, local 0.5, fraction 0.25, and t =
        // 2 gives loop 0 at fraction 1. The 1e-9 keeps a rounding error just above a boundary from
        // opening the next loop.
        double k = std::ceil(t / r.duration - 1e-9) - 1.0;
        k = std::clamp(k, 0.0, static_cast<double>(loops - 1));
        const double local = std::clamp(t - k * r.duration, 0.0, r.duration);
        return {static_cast<int>(k), local, static_cast<float>(local / r.duration)};
    }

    // Number of loops completed by time t, at most the loop count: with 2 s loops, 1 at t = 2 and
    // still 1 at 3.9. Tweens without duration report 0, so they fire no onStepComplete.
    static int LoopsEnded(const Record& r, double t) {
        if (r.duration <= 0.0 || t <= 0.0) return 0;
        const double ended = std::floor(t / r.duration + 1e-9);
        const double cap = r.loops < 0 ? static_cast<double>(std::numeric_limits<int>::max()) : r.loops;
        return static_cast<int>(std::min(ended, cap));
    }

    static bool Backward(const Record& r, int loop) { return r.loopType == LoopType::Yoyo && loop % 2 == 1; }

    // Reads the current value when the tween starts, not when it was created, and works out where
    // it ends. With 2 found and a param of 3, a relative tween ends at 5 and an absolute one at 3,
    // with changes of 3 and 1.
    void CaptureStart(Record& r) {
        switch (r.access) {
            case Access::Float:
                r.start = glm::vec4(r.getFloat(), 0.0f, 0.0f, 0.0f);
                break;
            case Access::Vec2:
                r.start = glm::vec4(r.getVec2(), 0.0f, 0.0f);
                break;
            case Access::Vec3:
                r.start = glm::vec4(r.getVec3(), 0.0f);
                break;
            case Access::Vec4:
                r.start = r.getVec4();
                break;
            case Access::LocalPosition:
                r.start = glm::vec4(r.transform->LocalPosition(), 0.0f);
                break;
            case Access::Position:
                r.start = glm::vec4(r.transform->Position(), 0.0f);
                break;
            case Access::LocalScale:
                r.start = glm::vec4(r.transform->LocalScale(), 0.0f);
                break;
            case Access::LocalEuler:
            case Access::LocalQuaternion:
                r.startQ = r.transform->LocalRotation();
                r.start = glm::vec4(r.transform->LocalEulerAngles(), 0.0f);
                break;
        }
        switch (r.mode) {
            case Mode::Lerp:
                if (r.access == Access::LocalEuler && !r.relative) {
                    // An absolute rotation goes the shortest way; only a relative one adds angles.
                    r.mode = Mode::Slerp;
                    r.endQ = Transform::EulerToQuaternion(glm::vec3(r.param));
                    break;
                }
                r.end = r.relative ? r.start + r.param : r.param;
                for (int i = 0; i < 3; ++i) {
                    if ((r.axisMask & (1u << i)) == 0) r.end[i] = r.start[i];
                }
                r.change = r.end - r.start;
                break;
            case Mode::Punch:
                r.end = r.start;
                r.change = r.param;
                break;
            case Mode::Slerp:
                // Multiplied on the right, a relative rotation turns about the axes of the start
                // rotation.
                r.endQ = r.relative ? r.startQ * r.paramQ : r.paramQ;
                break;
        }
    }

    void Write(Record& r, const glm::vec4& v) {
        switch (r.access) {
            case Access::Float:
                r.setFloat(v.x);
                break;
            case Access::Vec2:
                r.setVec2(glm::vec2(v));
                break;
            case Access::Vec3:
                r.setVec3(glm::vec3(v));
                break;
            case Access::Vec4:
                r.setVec4(v);
                break;
            case Access::LocalPosition:
                r.transform->SetLocalPosition(Masked(r.axisMask, r.transform->LocalPosition(), v));
                break;
            case Access::Position:
                r.transform->SetPosition(Masked(r.axisMask, r.transform->Position(), v));
                break;
            case Access::LocalScale:
                r.transform->SetLocalScale(Masked(r.axisMask, r.transform->LocalScale(), v));
                break;
            // Reached by relative rotations: absolute ones became Slerp, and Apply sets punches
            // itself.
            case Access::LocalEuler:
                r.transform->SetLocalRotation(Transform::EulerToQuaternion(glm::vec3(v)));
                break;
            case Access::LocalQuaternion:
                break;
        }
    }

    /// Sets a value tween's value for a loop and linear fraction of it.
    void Apply(Record& r, int loop, float fraction) {
        // A backward loop mirrors the fraction before easing, so it retraces the forward loop: a
        // quarter of the way back shows the value of fraction 0.75.
        const float e = EaseValue(r.ease, Backward(r, loop) ? 1.0f - fraction : fraction);
        switch (r.mode) {
            case Mode::Lerp: {
                // The ends are written as stored, so a finished tween sits exactly on its value.
                const bool incremental = r.loopType == LoopType::Incremental && loop > 0;
                glm::vec4 v;
                if (!incremental)
                    v = e <= 0.0f ? r.start : (e >= 1.0f ? r.end : r.start + r.change * e);
                else
                    v = r.start + r.change * (static_cast<float>(loop) + e);
                Write(r, v);
                break;
            }
            case Mode::Punch: {
                const float wave = PunchWave(e, r.halfSwings, r.elasticity);
                if (r.access == Access::LocalEuler)
                    r.transform->SetLocalRotation(
                        wave == 0.0f ? r.startQ
                                     : r.startQ * Transform::EulerToQuaternion(glm::vec3(r.change * wave)));
                else
                    Write(r, wave == 0.0f ? r.start : r.start + r.change * wave);
                break;
            }
            case Mode::Slerp: {
                glm::quat from = r.startQ;
                glm::quat to = r.endQ;
                if (r.loopType == LoopType::Incremental && loop > 0) {
                    // The turn from start to end, seen from the start rotation. With a 90 degree
                    // step, loop 2 runs from 180 to 270 degrees past the start.
                    const glm::quat step = glm::inverse(r.startQ) * r.endQ;
                    from = r.startQ * QuatPower(step, loop);
                    to = from * step;
                }
                r.transform->SetLocalRotation(e <= 0.0f ? from : (e >= 1.0f ? to : glm::slerp(from, to, e)));
                break;
            }
        }
    }

    void StartRecord(std::uint32_t slot, bool quiet) {
        Record& r = records[slot];
        r.started = true;
        r.reachedEnd = false;
        if (r.kind == Kind::Value) {
            // Captured before onStart fires, so a value changed by that callback does not move the
            // start.
            CaptureStart(r);
        } else {
            r.content = 0.0;
            // Nested tweens are not started here: MoveChild starts one when the play head reaches
            // it, so it captures what earlier items left. If one moves x from 0 to 5, a relative
            // +3 appended after it runs from 5 to 8.
            r.currentLoop = 0;
            for (SequenceItem& item : r.items)
                item.fired = false;
        }
        if (!quiet) Fire(slot, &Record::onStart);
    }

    // Fires once for each loop end passed, even several in one tick: going from 0.5 to 3.2 with 1
    // s loops gives 3 - 0 = 3 calls. A callback that kills the tween stops the rest.
    void FireStepCompletes(std::uint32_t slot, double from, double to) {
        Record& r = records[slot];
        if (to <= from || !r.onStepComplete) return;
        for (int n = LoopsEnded(r, to) - LoopsEnded(r, from); n > 0 && !r.killed; --n)
            Fire(slot, &Record::onStepComplete);
    }

    /// Moves a started record to time t of its own timeline (loops included, delay excluded).
    void Goto(std::uint32_t slot, double t, bool quiet) {
        Record& r = records[slot];
        const double previous = r.elapsed;
        r.elapsed = t;
        const LoopPoint at = LoopPosition(r, t);
        const int loop = at.loop;
        if (r.kind == Kind::Value) {
            Apply(r, loop, at.fraction);
        } else {
            // Loop by loop, so that every loop's items see their ends and callbacks.
            while (r.currentLoop < loop && !r.killed) {
                // From loop 0 to t = 2.5 with 1 s loops, this finishes loops 0 and 1 and leaves
                // the play head to reach 0.5 in loop 2. A yoyo loop running back finishes at 0.
                MoveContent(slot, Backward(r, r.currentLoop) ? 0.0 : r.duration, quiet);
                ++r.currentLoop;
                // Restart and Incremental jump back to the start without callbacks; a yoyo turns
                // round where it is.
                if (r.loopType != LoopType::Yoyo) RewindItems(slot);
            }
            // Only a parent playing backward moves a sequence back across its loops.
            while (r.currentLoop > loop && !r.killed) {
                MoveContent(slot, Backward(r, r.currentLoop) ? r.duration : 0.0, quiet);
                --r.currentLoop;
                if (r.loopType != LoopType::Yoyo) MoveContent(slot, r.duration, true);
            }
            if (r.killed) return;
            // A linear timeline keeps the exact time, so items placed at 0.5 s start at 0.5 s.
            const bool back = Backward(r, loop);
            double content = back ? r.duration - at.local : at.local;
            // Any other ease bends the whole timeline: the eased fraction picks the content time,
            // and an overshoot past 1 stays at the end.
            if (r.ease != Ease::Linear) {
                const float e = EaseValue(r.ease, back ? 1.0f - at.fraction : at.fraction);
                content = e >= 1.0f ? r.duration : r.duration * e;
            }
            MoveContent(slot, content, quiet);
        }
        // Quiet moves still write values; they just leave out the callbacks. In order, onUpdate
        // comes first, then onStepComplete, and the caller fires onComplete after that.
        if (quiet || r.killed) return;
        Fire(slot, &Record::onUpdate);
        FireStepCompletes(slot, previous, t);
    }

    void MoveChild(std::uint32_t childSlot, double local, bool forward, bool quiet) {
        Record& c = records[childSlot];
        if (!c.started) StartRecord(childSlot, quiet);
        Goto(childSlot, local, quiet);
        const double length = FullLength(c);
        // The play head at or past the item's end passes item.length, which came from the same
        // FullLength, so the comparison holds exactly.
        if (forward && local >= length) {
            if (!c.reachedEnd) {
                c.reachedEnd = true;
                if (!quiet) Fire(childSlot, &Record::onComplete);
            }
        } else if (!forward && local < length) {
            // Armed again, so a yoyo that returns forward over the end fires onComplete once more.
            c.reachedEnd = false;
        }
    }

    /// Moves a sequence's play head to content time `to`, driving its items in time order
    /// (reverse order when moving back, so the earliest item has the last word).
    void MoveContent(std::uint32_t slot, double to, bool quiet) {
        Record& s = records[slot];
        const double from = s.content;
        const std::size_t count = s.items.size();
        if (to >= from) {
            for (std::size_t i = 0; i < count && !s.killed; ++i) {
                SequenceItem& item = s.items[i];
                if (to < item.at) continue;
                if (item.isCallback) {
                    if (item.fired) continue;
                    item.fired = true;
                    if (!quiet && item.callback) RunItemCallback(item);
                    continue;
                }
                // An item at 2 with length 3 gets 2 at content time 4, and its full 3 at time 6
                // even if the head jumped across its end.
                const double local = to >= item.end ? item.length : to - item.at;
                const Record& c = records[item.slot];
                // A finished item is not driven again, so its setter and onUpdate are not called
                // while the play head moves on.
                if (!c.started || local != c.elapsed) MoveChild(item.slot, local, true, quiet);
            }
        } else {
            for (std::size_t i = count; i-- > 0 && !s.killed;) {
                SequenceItem& item = s.items[i];
                if (item.isCallback) {
                    // Moving back, a callback fires again when the head reaches its time, once per
                    // crossing.
                    if (!item.fired || to > item.at) continue;
                    item.fired = false;
                    if (!quiet && item.callback) RunItemCallback(item);
                    continue;
                }
                const Record& c = records[item.slot];
                if (!c.started) continue;
                const double local = to <= item.at ? 0.0 : (to >= item.end ? item.length : to - item.at);
                if (local != c.elapsed) MoveChild(item.slot, local, false, quiet);
            }
        }
        s.content = to;
    }

    void RunItemCallback(SequenceItem& item) {
        // A started sequence never changes its items, and killed records are recycled only after
        // the outermost call returns, so the callback can run where it is stored.
        DepthGuard guard(*this);
        item.callback();
    }

    /// Back to the start of the timeline without callbacks: a Restart loop begins.
    void RewindItems(std::uint32_t slot) {
        Record& s = records[slot];
        // Last to first, so the earliest item writes last: after 0 to 5 and then 5 to 8 on one
        // property, the rewind writes 5, then 0.
        for (std::size_t i = s.items.size(); i-- > 0;) {
            SequenceItem& item = s.items[i];
            if (item.isCallback)
                item.fired = false;
            else
                Rewind(item.slot);
        }
        s.content = 0.0;
    }

    // The record stays started, so the next loop replays from the start value captured the first
    // time and onStart is not fired again.
    void Rewind(std::uint32_t slot) {
        Record& r = records[slot];
        if (!r.started) return;
        r.elapsed = 0.0;
        r.reachedEnd = false;
        if (r.kind == Kind::Value) {
            Apply(r, 0, 0.0f);
        } else {
            r.currentLoop = 0;
            RewindItems(slot);
        }
    }

    /// Jumps to the end (an endless tween: to the end of the loop it is in) and calls OnComplete.
    void CompleteRecord(std::uint32_t slot) {
        Record& r = records[slot];
        if (!r.started) {
            r.delayElapsed = r.delay;
            StartRecord(slot, false);
            if (r.killed) return;
        }
        double t = FullLength(r);
        if (r.loops < 0) {
            t = r.elapsed;
            // An endless tween has no last loop, so elapsed is rounded up to a loop end: 4.5 with
            // 2 s loops gives ceil(2.25) * 2 = 6. The lower bound of 1 makes a tween at 0 finish
            // its first loop.
            if (r.duration > 0.0) t = std::max(1.0, std::ceil(r.elapsed / r.duration - 1e-9)) * r.duration;
        }
        Goto(slot, t, false);
        if (r.killed) return;
        Fire(slot, &Record::onComplete);
    }

    // Ends a record in this order: optional completion, mark, onKill. A second call on a killed
    // record does nothing, so onKill fires once.
    void KillRecord(std::uint32_t slot, bool complete, bool quiet) {
        Record& r = records[slot];
        if (!r.inUse || r.killed) return;
        DepthGuard guard(*this);
        if (!LinksAlive(slot)) {
            // Its object is gone: no end value to write and nobody to call back.
            complete = false;
            quiet = true;
        }
        if (complete) {
            CompleteRecord(slot);
            // A callback during completion killed it, and that inner call has already dealt with
            // onKill.
            if (r.killed) return;
        }
        // Marked before onKill fires, so inside that callback the tween reads as inactive and
        // killing it again has no effect.
        MarkKilled(slot);
        if (!quiet) Fire(slot, &Record::onKill);
    }

    void Tick(float dt) {
        DINO_ASSERT(!ticking && "TweenManager::Tick called from a tween callback");
        ticking = true;
        {
            DepthGuard guard(*this);
            // Tweens created by callbacks go behind this count and get their first tick next time.
            // The list cannot shrink meanwhile, because the guard holds Compact back.
            const std::size_t count = roots.size();
            for (std::size_t i = 0; i < count; ++i) {
                const std::uint32_t slot = roots[i];
                Record& r = records[slot];
                if (!IsLiveRoot(r)) continue;
                if (!LinksAlive(slot)) {
                    KillRecord(slot, false, true);
                    continue;
                }
                if (r.paused) continue;
                double step = dt;
                if (r.delayElapsed + kTimeEpsilon < r.delay) {
                    r.delayElapsed += step;
                    if (r.delayElapsed + kTimeEpsilon < r.delay) continue;
                    // The part of the tick beyond the delay is played at once: with a delay of 0.5
                    // and ticks of 0.2, the third tick starts the tween 0.1 in.
                    step = std::max(0.0, r.delayElapsed - r.delay);
                }
                if (!r.started) {
                    StartRecord(slot, false);
                    if (r.killed) continue;
                }
                const double full = FullLength(r);
                double t = r.elapsed + step;
                // Without duration a tween ends on its first tick, even with endless loops, as
                // FullLength gives 0.
                const bool finished = r.duration <= 0.0 || t + kTimeEpsilon >= full;
                // Landing exactly on full makes the last move use fraction 1, free of summed
                // rounding errors.
                if (finished && full < kInfinity) t = full;
                Goto(slot, t, false);
                if (r.killed) continue;
                if (finished) {
                    Fire(slot, &Record::onComplete);
                    KillRecord(slot, false, false);
                }
            }
        }
        ticking = false;
    }

    /// A live tween that its handle may pause, play or kill: not one inside a sequence.
    Record* Controllable(std::uint32_t slot, std::uint32_t generation) {
        Record* r = Live(slot, generation);
        if (r != nullptr && r->nested) {
            Log::Warning("TWEEN: a tween inside a sequence is driven by its sequence");
            return nullptr;
        }
        return r;
    }

    /// A live sequence that can still be built; logs why not otherwise.
    Record* Buildable(std::uint32_t slot, std::uint32_t generation) {
        Record* s = Live(slot, generation);
        if (s == nullptr || s->kind != Kind::Sequence) return nullptr;
        if (s->started || s->nested) {
            Log::Warning("TWEEN: a sequence cannot change once it has started or is inside another");
            return nullptr;
        }
        return s;
    }

    void Place(std::uint32_t sequenceSlot, std::uint32_t childSlot, double position) {
        Record& s = records[sequenceSlot];
        Record& c = records[childSlot];
        c.nested = true;
        // Nothing is dead, but the child has to leave roots at the next compaction; until then its
        // nested flag keeps Tick away.
        compactPending = true;
        SequenceItem item;
        // The child's delay becomes part of its place in the timeline.
        item.at = std::max(0.0, position) + c.delay;
        item.length = FullLength(c);
        item.end = item.at + item.length;
        item.slot = childSlot;
        InsertItem(s, std::move(item));
        s.lastPlacedAt = std::max(0.0, position);
    }

    static void InsertItem(Record& s, SequenceItem item) {
        // upper_bound places it behind items of equal time, which keeps insertion order.
        const auto at = std::upper_bound(s.items.begin(), s.items.end(), item.at,
                                         [](double t, const SequenceItem& other) { return t < other.at; });
        s.duration = std::max(s.duration, item.end);
        s.items.insert(at, std::move(item));
    }
};

// ---- TweenManager ---------------------------------------------------------------------------

TweenManager::TweenManager() : pimpl(std::make_unique<Impl>()) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
TweenManager::~TweenManager() = default;

void TweenManager::Tick(float dt) {
    impl().Tick(dt);
}

namespace {
constexpr const char* kNeedsAccessors = "TWEEN: a tween needs a getter and a setter";
}  // namespace

// The getter is not called yet; CaptureStart reads it when the tween starts. A negative duration
// becomes 0, and such a tween reaches its end on its first tick. Without both accessors the result
// is an empty handle, on which calls do nothing.
Tween TweenManager::To(std::function<float()> getter, std::function<void(float)> setter, float end,
                       float duration) {
    if (!getter || !setter) {
        Log::Warning(kNeedsAccessors);
        return {};
    }
    const std::uint32_t slot = impl().Acquire(Kind::Value, defaultEase);
    Record& r = impl().records[slot];
    r.access = Access::Float;
    r.param = glm::vec4(end, 0.0f, 0.0f, 0.0f);
    r.duration = std::max(0.0f, duration);
    r.getFloat = std::move(getter);
    r.setFloat = std::move(setter);
    return MakeHandle(slot);
}

Tween TweenManager::To(std::function<glm::vec2()> getter, std::function<void(const glm::vec2&)> setter,
                       const glm::vec2& end, float duration) {
    if (!getter || !setter) {
        Log::Warning(kNeedsAccessors);
        return {};
    }
    const std::uint32_t slot = impl().Acquire(Kind::Value, defaultEase);
    Record& r = impl().records[slot];
    r.access = Access::Vec2;
    r.param = glm::vec4(end, 0.0f, 0.0f);
    r.duration = std::max(0.0f, duration);
    r.getVec2 = std::move(getter);
    r.setVec2 = std::move(setter);
    return MakeHandle(slot);
}

Tween TweenManager::To(std::function<glm::vec3()> getter, std::function<void(const glm::vec3&)> setter,
                       const glm::vec3& end, float duration) {
    if (!getter || !setter) {
        Log::Warning(kNeedsAccessors);
        return {};
    }
    const std::uint32_t slot = impl().Acquire(Kind::Value, defaultEase);
    Record& r = impl().records[slot];
    r.access = Access::Vec3;
    r.param = glm::vec4(end, 0.0f);
    r.duration = std::max(0.0f, duration);
    r.getVec3 = std::move(getter);
    r.setVec3 = std::move(setter);
    return MakeHandle(slot);
}

Tween TweenManager::To(std::function<glm::vec4()> getter, std::function<void(const glm::vec4&)> setter,
                       const glm::vec4& end, float duration) {
    if (!getter || !setter) {
        Log::Warning(kNeedsAccessors);
        return {};
    }
    const std::uint32_t slot = impl().Acquire(Kind::Value, defaultEase);
    Record& r = impl().records[slot];
    r.access = Access::Vec4;
    r.param = end;
    r.duration = std::max(0.0f, duration);
    r.getVec4 = std::move(getter);
    r.setVec4 = std::move(setter);
    return MakeHandle(slot);
}

namespace {

// vibrato counts half swings per second: 10 over 0.5 s gives 5. At least 2 are kept, one out and
// one back past the start.
int HalfSwings(int vibrato, float duration) {
    return std::max(2, static_cast<int>(std::lround(static_cast<float>(std::max(0, vibrato)) * duration)));
}

}  // namespace

Tween TweenManager::Punch(std::function<glm::vec3()> getter, std::function<void(const glm::vec3&)> setter,
                          const glm::vec3& punch, float duration, int vibrato, float elasticity) {
    Tween tween = To(std::move(getter), std::move(setter), punch, duration);
    // If To refused the accessors, the empty handle finds no record and stays empty.
    if (Record* r = impl().Live(tween.slot, tween.generation)) {
        r->mode = Mode::Punch;
        r->halfSwings = HalfSwings(vibrato, duration);
        r->elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    }
    return tween;
}

Tween TweenManager::MakeHandle(std::uint32_t slot) {
    return Tween(this, slot, impl().records[slot].generation);
}

// Shared base of the transform tweens. access and mode carry the values of this file's enums as
// ints.
Tween TweenManager::TransformTween(Transform& transform, int access, int mode, const glm::vec4& param,
                                   unsigned axisMask, float duration) {
    const std::uint32_t slot = impl().Acquire(Kind::Value, defaultEase);
    Record& r = impl().records[slot];
    r.access = static_cast<Access>(access);
    r.mode = static_cast<Mode>(mode);
    r.param = param;
    r.axisMask = static_cast<std::uint8_t>(axisMask);
    r.duration = std::max(0.0f, duration);
    r.transform = &transform;
    r.target = &transform;
    r.objectTarget = &transform.Owner();
    // The transform pointer is raw, so the owner's token decides its use: Tick and KillRecord test
    // it before moving the tween.
    r.token = transform.Owner().AliveToken();
    r.linked = true;
    return MakeHandle(slot);
}

namespace {
constexpr int kLerp = static_cast<int>(Mode::Lerp);
constexpr int kPunch = static_cast<int>(Mode::Punch);
constexpr int kSlerp = static_cast<int>(Mode::Slerp);
constexpr int AccessOf(Access a) {
    return static_cast<int>(a);
}
}  // namespace

Tween TweenManager::LocalMove(Transform& transform, const glm::vec3& end, float duration) {
    return TransformTween(transform, AccessOf(Access::LocalPosition), kLerp, glm::vec4(end, 0.0f), 0b111,
                          duration);
}

// Only the masked component of param matters: from (1, 2, 3), an end of 4 gives (4, 2, 3).
Tween TweenManager::LocalMoveX(Transform& transform, float end, float duration) {
    return TransformTween(transform, AccessOf(Access::LocalPosition), kLerp, glm::vec4(end, 0.0f, 0.0f, 0.0f),
                          0b001, duration);
}

Tween TweenManager::LocalMoveY(Transform& transform, float end, float duration) {
    return TransformTween(transform, AccessOf(Access::LocalPosition), kLerp, glm::vec4(0.0f, end, 0.0f, 0.0f),
                          0b010, duration);
}

Tween TweenManager::LocalMoveZ(Transform& transform, float end, float duration) {
    return TransformTween(transform, AccessOf(Access::LocalPosition), kLerp, glm::vec4(0.0f, 0.0f, end, 0.0f),
                          0b100, duration);
}

Tween TweenManager::Move(Transform& transform, const glm::vec3& end, float duration) {
    return TransformTween(transform, AccessOf(Access::Position), kLerp, glm::vec4(end, 0.0f), 0b111,
                          duration);
}

// Starts out as Lerp, and CaptureStart picks the path: from 0 about one axis, an absolute 350
// turns 10 degrees the short way, while a relative 350 turns the full 350.
Tween TweenManager::LocalRotate(Transform& transform, const glm::vec3& endDegrees, float duration) {
    return TransformTween(transform, AccessOf(Access::LocalEuler), kLerp, glm::vec4(endDegrees, 0.0f), 0b111,
                          duration);
}

Tween TweenManager::LocalRotateQuaternion(Transform& transform, const glm::quat& end, float duration) {
    Tween tween = TransformTween(transform, AccessOf(Access::LocalQuaternion), kSlerp, glm::vec4(0.0f), 0b111,
                                 duration);
    // A quaternion does not travel through param; it has to be set before the first tick, when
    // CaptureStart reads paramQ.
    impl().records[tween.slot].paramQ = end;
    return tween;
}

Tween TweenManager::Scale(Transform& transform, const glm::vec3& end, float duration) {
    return TransformTween(transform, AccessOf(Access::LocalScale), kLerp, glm::vec4(end, 0.0f), 0b111,
                          duration);
}

Tween TweenManager::Scale(Transform& transform, float end, float duration) {
    return Scale(transform, glm::vec3(end), duration);
}

Tween TweenManager::PunchTransform(Transform& transform, int access, const glm::vec3& punch, float duration,
                                   int vibrato, float elasticity) {
    Tween tween = TransformTween(transform, access, kPunch, glm::vec4(punch, 0.0f), 0b111, duration);
    Record& r = impl().records[tween.slot];
    r.halfSwings = HalfSwings(vibrato, duration);
    r.elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    return tween;
}

Tween TweenManager::PunchPosition(Transform& transform, const glm::vec3& punch, float duration, int vibrato,
                                  float elasticity) {
    return PunchTransform(transform, AccessOf(Access::LocalPosition), punch, duration, vibrato, elasticity);
}

Tween TweenManager::PunchScale(Transform& transform, const glm::vec3& punch, float duration, int vibrato,
                               float elasticity) {
    return PunchTransform(transform, AccessOf(Access::LocalScale), punch, duration, vibrato, elasticity);
}

Tween TweenManager::PunchRotation(Transform& transform, const glm::vec3& punch, float duration, int vibrato,
                                  float elasticity) {
    return PunchTransform(transform, AccessOf(Access::LocalEuler), punch, duration, vibrato, elasticity);
}

Sequence TweenManager::CreateSequence() {
    // A sequence's own timeline is linear unless told otherwise: its tweens carry their eases.
    const std::uint32_t slot = impl().Acquire(Kind::Sequence, Ease::Linear);
    return Sequence(this, slot, impl().records[slot].generation);
}

// Tweens created by the callbacks of this call are not killed by it, as count is taken first. A
// text key is a view, so its string must outlive those callbacks.
int TweenManager::Kill(TweenKey key, bool complete) {
    Impl& im = impl();
    Impl::DepthGuard guard(im);
    int killed = 0;
    const std::size_t count = im.roots.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t slot = im.roots[i];
        if (!im.IsLiveRoot(im.records[slot]) || !im.Matches(slot, key)) continue;
        im.KillRecord(slot, complete, false);
        ++killed;
    }
    return killed;
}

int TweenManager::KillAll(bool complete) {
    Impl& im = impl();
    Impl::DepthGuard guard(im);
    int killed = 0;
    const std::size_t count = im.roots.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t slot = im.roots[i];
        // Checked in turn, since a callback of an earlier kill may have ended this one.
        if (!im.IsLiveRoot(im.records[slot])) continue;
        im.KillRecord(slot, complete, false);
        ++killed;
    }
    return killed;
}

int TweenManager::SetPaused(const TweenKey& key, bool paused) {
    Impl& im = impl();
    int n = 0;
    // No callbacks run in this loop, so it needs no DepthGuard. The result also counts tweens
    // already in the wanted state.
    for (const std::uint32_t slot : im.roots) {
        Record& r = im.records[slot];
        if (!im.IsLiveRoot(r) || !im.Matches(slot, key)) continue;
        r.paused = paused;
        ++n;
    }
    return n;
}

// Paused and delayed tweens count too. The link test leaves out tweens whose object is gone but
// which no tick has dropped yet; ActiveCount still counts those.
bool TweenManager::IsTweening(TweenKey key) const {
    const Impl& im = impl();
    return std::any_of(im.roots.begin(), im.roots.end(), [&](std::uint32_t slot) {
        return im.IsLiveRoot(im.records[slot]) && im.LinksAlive(slot) && im.Matches(slot, key);
    });
}

std::size_t TweenManager::ActiveCount() const {
    const Impl& im = impl();
    return static_cast<std::size_t>(std::count_if(im.roots.begin(), im.roots.end(), [&](std::uint32_t slot) {
        return im.IsLiveRoot(im.records[slot]);
    }));
}

std::size_t TweenManager::PoolSize() const {
    // Includes released slots, so it never goes down.
    return impl().records.size();
}

// ---- Tween handles --------------------------------------------------------------------------

#define DINO_TWEEN_RECORD(r)                                                \
    Record* r = manager ? manager->impl().Live(slot, generation) : nullptr; \
    if (r == nullptr) return *this

bool Tween::IsActive() const {
    return manager != nullptr && manager->impl().Live(slot, generation) != nullptr;
}

bool Tween::IsPlaying() const {
    const Record* r = manager ? manager->impl().Live(slot, generation) : nullptr;
    return r != nullptr && !r->paused;
}

float Tween::Duration() const {
    const Record* r = manager ? manager->impl().Live(slot, generation) : nullptr;
    // One loop, without delay or loop count; for a sequence under construction it grows as items
    // are placed.
    return r != nullptr ? static_cast<float>(r->duration) : 0.0f;
}

Tween Tween::SetEase(Ease ease) {
    DINO_TWEEN_RECORD(r);
    r->ease = ease;
    return *this;
}

Tween Tween::SetDelay(float seconds) {
    DINO_TWEEN_RECORD(r);
    // The delay was added to the item's start time when it was placed; a later change would have
    // no effect there.
    if (r->nested) {
        Log::Warning("TWEEN: a tween's delay is fixed once it is in a sequence");
        return *this;
    }
    r->delay = std::max(0.0f, seconds);
    return *this;
}

Tween Tween::SetLoops(int count, LoopType type) {
    DINO_TWEEN_RECORD(r);
    if (r->nested) {
        Log::Warning("TWEEN: a tween's loops are fixed once it is in a sequence");
        return *this;
    }
    // Negative counts become -1, the endless marker, and 0 becomes 1.
    r->loops = count < 0 ? -1 : std::max(1, count);
    r->loopType = type;
    return *this;
}

Tween Tween::SetRelative(bool relative) {
    DINO_TWEEN_RECORD(r);
    r->relative = relative;
    return *this;
}

Tween Tween::SetId(int id) {
    DINO_TWEEN_RECORD(r);
    // A tween has one id: setting an int replaces a text id in matching, and the reverse.
    r->idKind = IdKind::Int;
    r->intId = id;
    return *this;
}

Tween Tween::SetId(std::string_view id) {
    DINO_TWEEN_RECORD(r);
    r->idKind = IdKind::Text;
    r->textId.assign(id);
    return *this;
}

Tween Tween::SetTarget(const void* target) {
    DINO_TWEEN_RECORD(r);
    r->target = target;
    return *this;
}

Tween Tween::SetLink(std::weak_ptr<void> aliveToken) {
    DINO_TWEEN_RECORD(r);
    // Tested before the move empties the token. An empty token clears the link; with linked set it
    // would read as a destroyed object.
    r->linked = !aliveToken.expired();
    r->token = std::move(aliveToken);
    return *this;
}

Tween Tween::SetLink(const GameObject& object) {
    return SetLink(object.AliveToken());
}

// Each event holds one callback, here and in the setters below: a second call replaces the first.
Tween Tween::OnStart(Callback callback) {
    DINO_TWEEN_RECORD(r);
    r->onStart = std::move(callback);
    return *this;
}

Tween Tween::OnUpdate(Callback callback) {
    DINO_TWEEN_RECORD(r);
    r->onUpdate = std::move(callback);
    return *this;
}

Tween Tween::OnStepComplete(Callback callback) {
    DINO_TWEEN_RECORD(r);
    r->onStepComplete = std::move(callback);
    return *this;
}

Tween Tween::OnComplete(Callback callback) {
    DINO_TWEEN_RECORD(r);
    r->onComplete = std::move(callback);
    return *this;
}

Tween Tween::OnKill(Callback callback) {
    DINO_TWEEN_RECORD(r);
    r->onKill = std::move(callback);
    return *this;
}

#undef DINO_TWEEN_RECORD

void Tween::Pause() {
    if (manager == nullptr) return;
    if (Record* r = manager->impl().Controllable(slot, generation)) r->paused = true;
}

void Tween::Play() {
    if (manager == nullptr) return;
    if (Record* r = manager->impl().Controllable(slot, generation)) r->paused = false;
}

void Tween::Kill(bool complete) {
    if (manager == nullptr) return;
    TweenManager::Impl& im = manager->impl();
    // An ended or nested tween stops here; a nested one goes when its sequence does.
    if (im.Controllable(slot, generation) == nullptr) return;
    TweenManager::Impl::DepthGuard guard(im);
    im.KillRecord(slot, complete, false);
}

// ---- Sequences ------------------------------------------------------------------------------

Sequence Sequence::Append(Tween tween) {
    return Place(true, 0.0, tween);
}

Sequence Sequence::Join(Tween tween) {
    if (manager == nullptr) return *this;
    const Record* s = manager->impl().Live(slot, generation);
    if (s == nullptr) return *this;
    // lastPlacedAt is 0 in an empty sequence; after an interval or callback it is the time that
    // one was placed at.
    return Place(false, s->lastPlacedAt, tween);
}

Sequence Sequence::Insert(float atTime, Tween tween) {
    return Place(false, std::max(0.0f, atTime), tween);
}

Sequence Sequence::Place(bool atEnd, double atTime, Tween tween) {
    if (manager == nullptr) return *this;
    TweenManager::Impl& im = manager->impl();
    Record* s = im.Buildable(slot, generation);
    if (s == nullptr) return *this;
    // Slots are numbered per manager, so a handle from another manager could name an unrelated
    // record here.
    Record* c = tween.manager == manager ? im.Live(tween.slot, tween.generation) : nullptr;
    // A tween in two sequences would be driven and released twice. A loop of sequences cannot form
    // either, as Buildable has already refused a nested s.
    if (c == nullptr || c == s || c->nested || c->started) {
        Log::Warning("TWEEN: only a new tween of the same manager, in no sequence yet, can join a sequence");
        return *this;
    }
    // An infinite item would push the sequence's duration to infinity, and nothing could be placed
    // after it.
    if (c->loops < 0) {
        Log::Warning("TWEEN: a tween that loops forever plays its loop once inside a sequence");
        c->loops = 1;
    }
    im.Place(slot, tween.slot, atEnd ? s->duration : atTime);
    return *this;
}

Sequence Sequence::AppendInterval(float seconds) {
    if (manager == nullptr) return *this;
    Record* s = manager->impl().Buildable(slot, generation);
    if (s == nullptr) return *this;
    // An interval adds no item; it lengthens the timeline, and a following Join starts together
    // with it.
    s->lastPlacedAt = s->duration;
    s->duration += std::max(0.0f, seconds);
    return *this;
}

Sequence Sequence::AppendCallback(Callback callback) {
    if (manager == nullptr) return *this;
    const Record* s = manager->impl().Live(slot, generation);
    if (s == nullptr) return *this;
    return InsertCallback(static_cast<float>(s->duration), std::move(callback));
}

Sequence Sequence::InsertCallback(float atTime, Callback callback) {
    if (manager == nullptr) return *this;
    Record* s = manager->impl().Buildable(slot, generation);
    if (s == nullptr) return *this;
    SequenceItem item;
    item.isCallback = true;
    item.at = std::max(0.0f, atTime);
    // Zero length, yet it can extend the sequence: a callback inserted at 5 makes a 3 s timeline
    // last 5 s.
    item.end = item.at;
    item.callback = std::move(callback);
    s->lastPlacedAt = item.at;
    TweenManager::Impl::InsertItem(*s, std::move(item));
    return *this;
}

}  // namespace engine
