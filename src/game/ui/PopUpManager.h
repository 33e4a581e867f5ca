// PopUpManager: the floating numbers of the game (damage dealt and taken, experience, hunger and
// thirst refilled, coins). A tip's world position is turned into a point of the UI, its text,
// colour, size and motion are chosen by its type, and it is queued; the release step shows at
// most one queued tip every 0.3 s, so that a burst (a kill gives experience and coins at once)
// is spread over time. It also plays the full-screen strike when the player is hit.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/TypeName.h"
#include "engine/scene/GameObject.h"
#include "game/data/GameEnums.h"
#include "game/data/SingletonBase.h"
#include "game/ui/PopUpTip.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstddef>
#include <deque>
#include <string>

namespace engine {
class Camera;
class ObjectPool;
}  // namespace engine

namespace game {

// clang-format off
#define DINO_POP_UP_TYPE_VALUES(X) X(Damage, 0) X(BeDamage, 1) X(Exp, 2) X(Hunger, 3) X(Thirsty, 4) X(Coin, 5)
DINO_ENUM(PopUpType, DINO_POP_UP_TYPE_VALUES)
// clang-format on

/// One ShowPopUpTip call, as it was made (kept for tests and the automation snapshot).
struct PopUpTipRequest {
    PopUpType popUpType = PopUpType::Damage;
    std::string text;
    glm::vec3 worldPos{0.0f};
};

/// One queued tip.
struct PopUpTipsParam {
    engine::WeakRef<PopUpTip> popUpTip;
    std::string text;
    glm::vec3 startPos{0.0f};
    glm::vec3 p1{0.0f};
    glm::vec3 endPos{0.0f};
    glm::vec4 color{1.0f};
    PopUpDir animDir = PopUpDir::Up;
    glm::vec3 scale{1.0f};
};

/// What a tip of a type looks like and how it moves, from its point U on the UI.
struct PopUpLook {
    std::string text;
    glm::vec4 color{1.0f};
    glm::vec3 scale{1.0f};
    PopUpDir dir = PopUpDir::Up;
    glm::vec3 p1{0.0f};
    glm::vec3 end{0.0f};
};

class PopUpManager : public MonoSingletonBase<PopUpManager> {
  public:
    DINO_TYPE_NAME(PopUpManager)

    static constexpr float kShowInterval = 0.3f;
    static constexpr const char* kTipItem = "PopUpTip";
    static constexpr const char* kStrikeEffect = "TX_Strike";
    static constexpr float kReferenceAspect = 1.7777778f;
    /// The most requests kept in the record.
    static constexpr std::size_t kMaxRequests = 64;

    engine::ObjectPool* uiItemPool = nullptr;
    /// The world camera (the object tagged "MainCamera" when none is set).
    engine::WeakRef<engine::Camera> mainCamera;
    /// Parent of the shown tips: the UI root (its canvas units are the UI's world space).
    engine::WeakRef<engine::GameObject> tipRoot;
    float xOffset = 0.0f;
    float yOffset = 0.0f;
    std::deque<PopUpTipsParam> popUpTipQueue;
    float showTimeOffset = 0.0f;
    engine::WeakRef<engine::GameObject> psCanvas;
    float diffScreenScale = 1.0f;
    glm::vec3 screenScale{1.0f};

    void Init() override;
    /// Queues a tip of a type with its text at a world position.
    void ShowPopUpTip(PopUpType popUpType, const std::string& text, const glm::vec3& worldPos);
    /// The full-screen strike effect.
    void ShowBeAttackPS();
    /// The release step, each frame.
    void UpdateFrame(float dt);
    void RecylePopUpTip(engine::GameObject& item);

    /// The look of a tip of a type for text at the UI point u (localized words in the current language).
    static PopUpLook LookFor(PopUpType popUpType, const std::string& text, const glm::vec3& u);
    /// The strike's scale for a screen aspect: at least 1, growing with the distance from 16:9.
    static float ScreenScaleFor(float aspect);
    /// The UI point of a world position: the world camera's screen point in canvas units.
    glm::vec3 WorldToUIPoint(const glm::vec3& worldPos) const;

    /// The requests made (at most kMaxRequests, oldest first).
    const std::deque<PopUpTipRequest>& Requests() const { return requests; }
    void ClearRequests() { requests.clear(); }
    engine::Event<const PopUpTipRequest&> TipShown;

  protected:
    void OnDestroy() override;

  private:
    /// The player's hits and gains become tips, its hits the strike.
    void ListenToPlayer();
    void StopListening();

    std::deque<PopUpTipRequest> requests;
    engine::WeakRef<engine::Component> player;
    engine::EventHandle tipHandle = 0;
    engine::EventHandle strikeHandle = 0;
};

}  // namespace game
