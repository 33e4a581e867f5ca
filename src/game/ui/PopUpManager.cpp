#include "game/ui/PopUpManager.h"

namespace game {

void PopUpManager::Init() {
    queue.clear();
}

void PopUpManager::ShowPopUpTip(PopUpType popUpType, const std::string& text, const glm::vec3& worldPos) {
    PopUpTipRequest request{popUpType, text, worldPos};
    if (queue.size() >= kMaxQueued) queue.pop_front();
    queue.push_back(request);
    TipShown.Invoke(request);
}

}  // namespace game
