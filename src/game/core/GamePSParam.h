// GamePSParam: one effect request for the effect pool — which effect, where, after what delay and
// for how long. The caller keeps it when it wants to recycle the effect itself; a recycled
// request can be played again.
#pragma once

#include <glm/vec3.hpp>

#include <memory>
#include <string>

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace game {

class ParticleEffect;

class GamePSParam {
  public:
    /// Every argument given.
    GamePSParam(std::string name, float recycleTime, engine::GameObject* parent, float delay,
                const glm::vec3& position, const glm::vec3& scale, const glm::vec3& rotate, float animSpeed);
    /// Animation speed 1.
    GamePSParam(std::string name, float recycleTime, engine::GameObject* parent, float delay,
                const glm::vec3& position, const glm::vec3& scale, const glm::vec3& rotate);
    /// Under parent, at its origin, at once.
    GamePSParam(std::string name, float recycleTime, engine::GameObject* parent);
    /// Where the pool puts it (no parent), at a local position, at once.
    GamePSParam(std::string name, float recycleTime, const glm::vec3& position);
    /// Under parent, at its origin, at once, with an animation speed.
    GamePSParam(std::string name, float recycleTime, engine::GameObject* parent, float animSpeed);

    std::string psName;
    engine::GameObject* psParent = nullptr;
    /// Lifetime in seconds after the start; negative: lives until recycled explicitly.
    float recycleTime = -1.0f;
    /// Delay in seconds before the start; -1 once started.
    float delayTime = 0.0f;
    /// The pooled instance, once spawned.
    engine::GameObject* psTrans = nullptr;
    /// Expires when psTrans is destroyed (its parent went away); set by the pool.
    std::weak_ptr<void> psAlive;
    ParticleEffect* ps = nullptr;
    engine::Animator* anim = nullptr;
    float animSpeed = 1.0f;
    glm::vec3 m_pos{0.0f};
    glm::vec3 m_scale{1.0f};
    /// Euler angles in degrees.
    glm::vec3 m_rotate{0.0f};
    float recycleCountTime = 0.0f;
    float delayCountTime = 0.0f;
};

}  // namespace game
