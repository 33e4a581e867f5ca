/*
 * Turns game events into floating tips and a strike effect. ShowPopUpTip takes an item from the
 * pool, works out its look and path in canvas units and queues it; UpdateFrame later starts the
 * queued tips one at a time. The player's events feed this through the handlers bound by
 * ListenToPlayer. Init must come first, as it finds the pool, the roots and the camera, and
 * RecylePopUpTip takes items back.
 */
#include "game/ui/PopUpManager.h"

#include "engine/core/Format.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/resources/ObjectPool.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiCanvas.h"
#include "engine/world/World.h"
#include "game/core/GamePSParam.h"
#include "game/core/GamePSPool.h"
#include "game/core/ResourcesManager.h"
#include "game/data/LocalizationManager.h"
#include "game/player/CharacterMgr.h"
#include "game/player/SelfAnimal.h"
#include "game/ui/UIRoot.h"

#include <glm/gtc/matrix_transform.hpp>

namespace game {
namespace {

// Converts 0 to 255 channels to 0 to 1 with full alpha: 255, 220, 26 gives about 1, 0.86, 0.1.
constexpr glm::vec4 Rgb255(float r, float g, float b) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
}

/// The canvas size of the UI root on the current screen (the screen's pixels without one).
glm::vec2 UICanvasSize(engine::GameObject* root) {
    const engine::Input& input = engine::World::Get().GetInput();
    const engine::UiCanvas* canvas =
        root != nullptr ? root->GetComponentInParent<engine::UiCanvas>() : nullptr;
    if (canvas == nullptr) return input.ScreenSize();
    return canvas->CanvasSize(input.ScreenWidth(), static_cast<int>(input.ScreenSize().y));
}

}  // namespace

float PopUpManager::ScreenScaleFor(float aspect) {
    if (aspect <= 0.0f) return 1.0f;
    // The larger ratio is used, so the scale never drops below 1: half the reference aspect and
    // twice the reference aspect both give 2.
    return aspect < kReferenceAspect ? kReferenceAspect / aspect : aspect / kReferenceAspect;
}

void PopUpManager::Init() {
    engine::World& world = engine::World::Get();
    ResourcesManager& resources = ResourcesManager::Instance();
    uiItemPool = resources.UIItemPool();
    // The pool is missing until ResourcesManager is initialised, so that is done here before the
    // template is added.
    if (uiItemPool == nullptr) {
        resources.Init();
        uiItemPool = resources.UIItemPool();
    }
    uiItemPool->AddTemplate(kTipItem, std::string(ResourcesManager::kUIItemFolder) + kTipItem);
    psCanvas.Reset(world.Scenes().Find("PSCanvas"));
    if (tipRoot.Get() == nullptr)
        tipRoot.Reset(world.Scenes().Find(std::string(kUIRootName) + "/" + kPopUpTipsName));
    if (mainCamera.Get() == nullptr) {
        if (engine::GameObject* camera = world.Scenes().FindWithTag("MainCamera"))
            mainCamera.Reset(camera->GetComponent<engine::Camera>());
    }
    const glm::vec2 screen = world.GetInput().ScreenSize();
    diffScreenScale = ScreenScaleFor(screen.y > 0.0f ? screen.x / screen.y : kReferenceAspect);
    screenScale = glm::vec3(diffScreenScale);
    popUpTipQueue.clear();
    requests.clear();
    showTimeOffset = 0.0f;
    // Init may run again; this drops the old subscriptions before binding to the current player.
    ListenToPlayer();
}

void PopUpManager::OnDestroy() {
    StopListening();
}

void PopUpManager::StopListening() {
    // The handles belong to this player's events, so they are used only while the player is still
    // alive.
    if (auto* self = dynamic_cast<SelfAnimal*>(player.Get())) {
        self->PopUpTip.Unsubscribe(tipHandle);
        self->BeAttackEffect.Unsubscribe(strikeHandle);
    }
    player.Reset(nullptr);
}

void PopUpManager::ListenToPlayer() {
    StopListening();
    SelfAnimal* self = CharacterMgr::Instance() != nullptr ? CharacterMgr::Instance()->GetSelfAnimal() : nullptr;
    if (self == nullptr) return;
    player.Reset(self);
    tipHandle = self->PopUpTip.Subscribe([this](SelfPopUp kind, const std::string& text, glm::vec3 at) {
        // Indexed by the numeric value of SelfPopUp, so the order must follow that enum, and a new
        // kind needs an entry here.
        static constexpr PopUpType kTypes[] = {PopUpType::BeDamage, PopUpType::Exp, PopUpType::Hunger,
                                               PopUpType::Thirsty};
        ShowPopUpTip(kTypes[static_cast<int>(kind)], text, at);
    });
    strikeHandle = self->BeAttackEffect.Subscribe([this] { ShowBeAttackPS(); });
}

glm::vec3 PopUpManager::WorldToUIPoint(const glm::vec3& worldPos) const {
    const engine::Camera* camera = mainCamera.Get();
    const glm::vec2 canvas = UICanvasSize(tipRoot.Get());
    if (camera == nullptr) return glm::vec3(canvas * 0.5f, 0.0f);
    const glm::vec2 screen = engine::World::Get().GetInput().ScreenSize();
    const float aspect = screen.y > 0.0f ? screen.x / screen.y : kReferenceAspect;
    const glm::mat4 viewProj = camera->ProjectionMatrix(aspect, camera->farClip) * camera->ViewMatrix();
    const glm::vec4 clip = viewProj * glm::vec4(worldPos, 1.0f);
    // A point level with or behind the camera has no usable projection, and dividing by w would
    // fail or mirror it, so the canvas centre is returned instead.
    if (clip.w <= 0.0f) return glm::vec3(canvas * 0.5f, 0.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // Maps -1..1 to 0..1 and then to the canvas: on a 1920 by 1080 canvas, (0, 0) gives (960, 540)
    // and (1, -1) gives (1920, 0).
    return {(ndc * 0.5f + 0.5f) * canvas, 0.0f};
}

// Works out text, colour and path from the unshifted UI point u. Damage and BeDamage curve to
// opposite sides: for u = (500, 400), Damage passes (400, 650) and ends at (300, 100), while
// BeDamage passes (600, 650) and ends at (700, 100). The gains only rise, so their p1 and end keep
// the defaults.
PopUpLook PopUpManager::LookFor(PopUpType popUpType, const std::string& text, const glm::vec3& u) {
    PopUpLook look;
    auto gain = [&](const char* word, glm::vec4 color) {
        look.text = engine::Format("{0}+{1}", LocalizationManager::Instance().GetText(word), text);
        look.color = color;
        look.scale = glm::vec3(0.7f);
        look.dir = PopUpDir::Up;
    };
    switch (popUpType) {
        case PopUpType::Damage:
            look.text = text;
            look.dir = PopUpDir::Left;
            look.p1 = u + glm::vec3(-100.0f, 250.0f, 0.0f);
            look.end = u + glm::vec3(-200.0f, -300.0f, 0.0f);
            break;
        case PopUpType::BeDamage:
            look.text = engine::Format("-{0}", text);
            look.color = {1.0f, 0.0f, 0.0f, 1.0f};
            look.dir = PopUpDir::Right;
            look.p1 = u + glm::vec3(100.0f, 250.0f, 0.0f);
            look.end = u + glm::vec3(200.0f, -300.0f, 0.0f);
            break;
        case PopUpType::Exp:
            gain("经验值", Rgb255(152, 246, 87));
            break;
        case PopUpType::Hunger:
            gain("饥饿值", Rgb255(238, 88, 153));
            break;
        case PopUpType::Thirsty:
            gain("饥渴值", Rgb255(31, 207, 255));
            break;
        case PopUpType::Coin:
            gain("金币", Rgb255(255, 220, 26));
            break;
    }
    return look;
}

void PopUpManager::ShowPopUpTip(PopUpType popUpType, const std::string& text, const glm::vec3& worldPos) {
    PopUpTipRequest request{popUpType, text, worldPos};
    // Drops the oldest request when full, so the list keeps the latest ones. Recording and
    // TipShown come before the pool is touched, so listeners hear of a tip even when no item can
    // be spawned.
    if (requests.size() >= kMaxRequests) requests.pop_front();
    requests.push_back(request);
    TipShown.Invoke(request);

    if (uiItemPool == nullptr) return;  // before Init: nothing to show with
    engine::GameObject* item = uiItemPool->Spawn(kTipItem, tipRoot.Get());
    if (item == nullptr) return;  // the pool said why
    PopUpTip* tip = item->GetComponent<PopUpTip>();
    if (tip == nullptr) {
        uiItemPool->Recycle(item);
        return;
    }
    // Keeps the item hidden while it waits in the queue.
    item->SetActive(false);
    // The path is fixed now, when the tip is requested, not when its turn comes. Only the start
    // gets the offsets; p1 and end are measured from u.
    const glm::vec3 u = WorldToUIPoint(worldPos);
    const glm::vec3 start = u + glm::vec3(xOffset, yOffset, 0.0f);
    PopUpLook look = LookFor(popUpType, text, u);
    popUpTipQueue.push_back(PopUpTipsParam{engine::WeakRef<PopUpTip>(tip), std::move(look.text), start,
                                           look.p1, look.end, look.color, look.dir, look.scale});
}

void PopUpManager::UpdateFrame(float dt) {
    // Keeps falling while the queue is empty, so a tip that arrives after a lull starts on the
    // next call with a positive dt. From 0, a frame of 0.02 gives -0.02 and lets one through; the
    // reset to kShowInterval then holds back the rest.
    showTimeOffset -= dt;
    if (popUpTipQueue.empty() || showTimeOffset >= 0.0f) return;
    PopUpTipsParam entry = std::move(popUpTipQueue.front());
    popUpTipQueue.pop_front();
    showTimeOffset = kShowInterval;
    PopUpTip* tip = entry.popUpTip.Get();
    // The entry has already left the queue and used up its interval, so a lost tip costs one turn.
    if (tip == nullptr) return;  // its object went with its scene
    tip->ShowPopUpTip(entry.text, entry.startPos, entry.p1, entry.endPos, entry.color, entry.animDir,
                      entry.scale, mainCamera.Get());
}

void PopUpManager::RecylePopUpTip(engine::GameObject& item) {
    // Only items the pool lists as spawned go back to it; others are just switched off.
    if (uiItemPool != nullptr && uiItemPool->IsSpawned(&item)) {
        uiItemPool->Recycle(&item);
    } else {
        item.SetActive(false);
    }
}

void PopUpManager::ShowBeAttackPS() {
    if (GamePSPool::Instance() == nullptr) return;
    // Uses the scale from the last Init, so a later change of screen size has no effect here until
    // Init runs again.
    GamePSPool::Instance()->PlayPS(GamePSParam(kStrikeEffect, 2.0f, psCanvas.Get(), 0.0f, glm::vec3(0.0f),
                                             screenScale, glm::vec3(0.0f)));
}

}  // namespace game
