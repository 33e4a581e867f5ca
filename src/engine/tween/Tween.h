// Tween and Sequence: handles to the pooled tweens of a TweenManager. A handle names a record by
// slot and generation, so one kept after its tween ended is harmless: it reads as inactive and
// every call on it does nothing. Handles must not outlive their manager.
#pragma once

#include "engine/tween/Ease.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class GameObject;
class TweenManager;

/// Restart: every loop runs from the start to the end. Yoyo: every other loop runs back.
/// Incremental: every loop starts where the last ended and adds the same change again.
enum class LoopType { Restart, Yoyo, Incremental };

/// What Kill, Complete, Pause, Play and IsTweening look for: an int id, a text id or a target.
class TweenKey {
  public:
    enum class Kind { Int, Text, Target };

    TweenKey(int id) : kind(Kind::Int), intId(id) {}
    TweenKey(const char* id) : kind(Kind::Text), textId(id) {}
    TweenKey(std::string_view id) : kind(Kind::Text), textId(id) {}
    TweenKey(const std::string& id) : kind(Kind::Text), textId(id) {}
    TweenKey(const void* target) : kind(Kind::Target), target(target) {}

    Kind KeyKind() const { return kind; }
    int IntId() const { return intId; }
    std::string_view TextId() const { return textId; }
    const void* Target() const { return target; }

  private:
    Kind kind;
    int intId = 0;
    std::string_view textId;
    const void* target = nullptr;
};

class Tween {
  public:
    using Callback = std::function<void()>;

    Tween() = default;

    /// Still playing, paused or waiting for its delay: not yet ended or killed.
    bool IsActive() const;
    /// Active and not paused.
    bool IsPlaying() const;
    /// Seconds of one loop (a sequence: its laid-out length).
    float Duration() const;

    // Settings: made before the tween's first tick (a relative end or a delay set later changes
    // nothing). Each returns the handle, for chaining.
    Tween SetEase(Ease ease);
    Tween SetDelay(float seconds);
    /// count: 1 plays once, -1 loops forever.
    Tween SetLoops(int count, LoopType type = LoopType::Restart);
    /// The end is an offset from the value found when the tween starts.
    Tween SetRelative(bool relative = true);
    Tween SetId(int id);
    Tween SetId(std::string_view id);
    Tween SetTarget(const void* target);
    /// Killed quietly, without callbacks, once the token expires (its object was destroyed).
    Tween SetLink(std::weak_ptr<void> aliveToken);
    Tween SetLink(const GameObject& object);

    /// When the delay is over and the tween first moves.
    Tween OnStart(Callback callback);
    /// After every change of the value.
    Tween OnUpdate(Callback callback);
    /// At the end of every loop.
    Tween OnStepComplete(Callback callback);
    /// At the end of the last loop, or when killed with complete.
    Tween OnComplete(Callback callback);
    /// When the tween goes away for any reason but a destroyed target.
    Tween OnKill(Callback callback);

    void Pause();
    void Play();
    /// complete: jump to the end value and call OnComplete first.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }

  protected:
    friend class TweenManager;
    friend class Sequence;
    Tween(TweenManager* manager, std::uint32_t slot, std::uint32_t generation)
        : manager(manager), slot(slot), generation(generation) {}

    TweenManager* manager = nullptr;
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
};

/// A timeline of tweens, intervals and callbacks, played as one tween (loops, delay, id, kill).
/// Build it before its first tick; a tween put into a sequence is driven by the sequence only.
class Sequence : public Tween {
  public:
    Sequence() = default;

    /// Places the tween at the end of the timeline.
    Sequence Append(Tween tween);
    /// Places the tween at the start of the last item placed.
    Sequence Join(Tween tween);
    Sequence Insert(float atTime, Tween tween);
    Sequence AppendInterval(float seconds);
    Sequence AppendCallback(Callback callback);
    Sequence InsertCallback(float atTime, Callback callback);

  private:
    friend class TweenManager;
    Sequence(TweenManager* manager, std::uint32_t slot, std::uint32_t generation)
        : Tween(manager, slot, generation) {}
    /// atEnd: at the end of the timeline, else at atTime.
    Sequence Place(bool atEnd, double atTime, Tween tween);
};

}  // namespace engine
