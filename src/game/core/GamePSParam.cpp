/*
 * Builds effect requests: the shorter constructors fill in defaults and delegate to the full one,
 * so the fields are set in a single place. The spawn state, such as the instance and the counters,
 * keeps its declared defaults until the pool plays the request.
 */
#include "game/core/GamePSParam.h"

#include <utility>

namespace game {

GamePSParam::GamePSParam(std::string name, float recycleTime, engine::GameObject* parent, float delay,
                         const glm::vec3& position, const glm::vec3& scale, const glm::vec3& rotate,
                         float animSpeed)
    : psName(std::move(name)),
      psParent(parent),
      recycleTime(recycleTime),
      delayTime(delay),
      animSpeed(animSpeed),
      m_pos(position),
      m_scale(scale),
      m_rotate(rotate) {}

GamePSParam::GamePSParam(std::string name, float recycleTime, engine::GameObject* parent, float delay,
                         const glm::vec3& position, const glm::vec3& scale, const glm::vec3& rotate)
    : GamePSParam(std::move(name), recycleTime, parent, delay, position, scale, rotate, 1.0f) {}

// With three arguments, the type of the third decides between a parent and a position.
GamePSParam::GamePSParam(std::string name, float recycleTime, engine::GameObject* parent)
    : GamePSParam(std::move(name), recycleTime, parent, 0.0f, glm::vec3(0.0f), glm::vec3(1.0f),
                  glm::vec3(0.0f), 1.0f) {}

GamePSParam::GamePSParam(std::string name, float recycleTime, const glm::vec3& position)
    : GamePSParam(std::move(name), recycleTime, nullptr, 0.0f, position, glm::vec3(1.0f), glm::vec3(0.0f),
                  1.0f) {}

// The fourth argument is the animation speed here, whereas in the longer forms it is the delay.
GamePSParam::GamePSParam(std::string name, float recycleTime, engine::GameObject* parent, float animSpeed)
    : GamePSParam(std::move(name), recycleTime, parent, 0.0f, glm::vec3(0.0f), glm::vec3(1.0f),
                  glm::vec3(0.0f), animSpeed) {}

}  // namespace game
