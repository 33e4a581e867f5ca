// TweenManager: tweens of floats, vectors, colours and Transforms, with eases, delays, loops,
// relative ends, punches, sequences, callbacks, ids and targets. Its owner calls Tick once per
// frame; records are pooled, so a Tick allocates nothing.
//
//     tweens.LocalMove(item, {0, 100, 0}, 0.5f).SetEase(Ease::OutQuad).OnComplete([&] { ... });
//     tweens.To([&] { return alpha; }, [&](float a) { alpha = a; }, 0.0f, 1.0f).SetDelay(0.5f).SetId(7);
//     tweens.Kill(&item);  // every tween of that Transform (or its GameObject)
#pragma once

#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

class Transform;

class TweenManager {
  public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    /// Moves every playing tween on by dt seconds. Tweens made during the tick wait for the next.
    void Tick(float dt);

    // Getter and setter pairs; the start value is read when the tween starts. Colours are RGBA
    // glm::vec4 values.
    Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
    Tween To(std::function<glm::vec2()> getter, std::function<void(const glm::vec2&)> setter,
             const glm::vec2& end, float duration);
    Tween To(std::function<glm::vec3()> getter, std::function<void(const glm::vec3&)> setter,
             const glm::vec3& end, float duration);
    Tween To(std::function<glm::vec4()> getter, std::function<void(const glm::vec4&)> setter,
             const glm::vec4& end, float duration);
    /// A shake by `punch` around the start value that returns to it. vibrato: swings per second;
    /// elasticity 0..1: how far it swings back past the start.
    Tween Punch(std::function<glm::vec3()> getter, std::function<void(const glm::vec3&)> setter,
                const glm::vec3& punch, float duration, int vibrato = 10, float elasticity = 1.0f);

    // Transform tweens: their target is the Transform, they also answer to its GameObject, and
    // they are killed quietly when the object is destroyed.
    Tween LocalMove(Transform& transform, const glm::vec3& end, float duration);
    Tween LocalMoveX(Transform& transform, float end, float duration);
    Tween LocalMoveY(Transform& transform, float end, float duration);
    Tween LocalMoveZ(Transform& transform, float end, float duration);
    /// World position.
    Tween Move(Transform& transform, const glm::vec3& end, float duration);
    /// To local Euler angles (degrees) by the shortest way; relative: adds the angles, so a
    /// relative (0, 360, 0) turns once around.
    Tween LocalRotate(Transform& transform, const glm::vec3& endDegrees, float duration);
    Tween LocalRotateQuaternion(Transform& transform, const glm::quat& end, float duration);
    Tween Scale(Transform& transform, const glm::vec3& end, float duration);
    Tween Scale(Transform& transform, float end, float duration);
    Tween PunchPosition(Transform& transform, const glm::vec3& punch, float duration, int vibrato = 10,
                        float elasticity = 1.0f);
    Tween PunchScale(Transform& transform, const glm::vec3& punch, float duration, int vibrato = 10,
                     float elasticity = 1.0f);
    /// punch: local Euler angles in degrees.
    Tween PunchRotation(Transform& transform, const glm::vec3& punch, float duration, int vibrato = 10,
                        float elasticity = 1.0f);

    Sequence CreateSequence();

    /// Kills every tween (or sequence holding a tween) with that id or target; with complete,
    /// each first jumps to its end and calls OnComplete. Returns how many were killed.
    int Kill(TweenKey key, bool complete = false);
    int Complete(TweenKey key) { return Kill(key, true); }
    int Pause(TweenKey key) { return SetPaused(key, true); }
    int Play(TweenKey key) { return SetPaused(key, false); }
    bool IsTweening(TweenKey key) const;
    int KillAll(bool complete = false);

    /// Tweens and sequences alive at the top level.
    std::size_t ActiveCount() const;
    /// Records made so far (alive or waiting for reuse).
    std::size_t PoolSize() const;

    /// The ease of new tweens (sequences start Linear); OutQuad unless changed.
    void SetDefaultEase(Ease ease) { defaultEase = ease; }
    Ease DefaultEase() const { return defaultEase; }

  private:
    friend class Tween;
    friend class Sequence;
    struct Impl;

    Tween MakeHandle(std::uint32_t slot);
    Tween TransformTween(Transform& transform, int access, int mode, const glm::vec4& param,
                         unsigned axisMask, float duration);
    Tween PunchTransform(Transform& transform, int access, const glm::vec3& punch, float duration,
                         int vibrato, float elasticity);
    int SetPaused(const TweenKey& key, bool paused);

    Impl& impl() { return *pimpl; }
    const Impl& impl() const { return *pimpl; }

    std::unique_ptr<Impl> pimpl;
    Ease defaultEase = Ease::OutQuad;
};

}  // namespace engine
