// PopUpManager: the floating pop-up tips (damage, experience, coins, hunger, thirst). Until the
// screen UI exists it keeps the requested tips in a queue that the UI will drain and that tests
// and the automation driver read; every request is also announced through TipShown.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/TypeName.h"
#include "game/data/GameEnums.h"
#include "game/data/SingletonBase.h"

#include <glm/vec3.hpp>

#include <cstddef>
#include <deque>
#include <string>

namespace game {

// clang-format off
#define DINO_POP_UP_TYPE_VALUES(X) X(Damage, 0) X(BeDamage, 1) X(Exp, 2) X(Hunger, 3) X(Thirsty, 4) X(Coin, 5)
DINO_ENUM(PopUpType, DINO_POP_UP_TYPE_VALUES)
// clang-format on

struct PopUpTipRequest {
    PopUpType popUpType = PopUpType::Damage;
    std::string text;
    glm::vec3 worldPos{0.0f};
};

class PopUpManager : public MonoSingletonBase<PopUpManager> {
  public:
    DINO_TYPE_NAME(PopUpManager)

    /// The most tips kept waiting; older ones are dropped first.
    static constexpr std::size_t kMaxQueued = 64;

    void Init() override;
    /// Queues a tip of a kind with its text at a world position.
    void ShowPopUpTip(PopUpType popUpType, const std::string& text, const glm::vec3& worldPos);

    const std::deque<PopUpTipRequest>& Queue() const { return queue; }
    void ClearQueue() { queue.clear(); }
    /// Every request, as it is made.
    engine::Event<const PopUpTipRequest&> TipShown;

  private:
    std::deque<PopUpTipRequest> queue;
};

}  // namespace game
