/*
 * Drives the game by filling the engine loop's hooks with this object's own methods. The loop
 * calls back for host messages, input, physics steps, the frame and what follows it, and each
 * callback passes the work on to the managers that exist at that moment. Begin registers what the
 * scenes need and loads the first one; the Run methods then advance the loop. Since the hooks hold
 * a pointer to the session, its destructor clears them.
 */
#include "game/run/GameSession.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/HostActivity.h"
#include "engine/resources/ObjectPool.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/FrameLoop.h"
#include "engine/ui/EventSystem.h"
#include "engine/world/World.h"
#include "game/core/HostMessageReceiver.h"
#include "game/run/GameMgr.h"
#include "game/run/GameScene.h"
#include "game/ui/PopUpManager.h"
#include "game/ui/UIComponents.h"
#include "game/ui/UIManager.h"

#include <cmath>
#include <string>
#include <vector>

namespace game {

GameSession::GameSession(engine::World& world) : world(world) {
    engine::FrameHooks& hooks = world.Loop().Hooks();
    // Each lambda captures this, so the session must stay at one address while the hooks are set;
    // copying is deleted in the class.
    hooks.hostMessages = [this] { DeliverHostMessages(); };
    hooks.input = [this] { InputPhase(); };
    hooks.fixedStep = [this](float dt) { FixedStep(dt); };
    hooks.frame = [this](float dt) { Frame(dt); };
    hooks.afterFrame = [this](float dt) { AfterFrame(dt); };
}

GameSession::~GameSession() {
    // Empties the whole set, so the loop cannot call into a destroyed session.
    world.Loop().Hooks() = engine::FrameHooks{};
}

void GameSession::Begin() {
    // A second call does nothing, which keeps types and scenes from being registered twice.
    if (begun) return;
    begun = true;
    RegisterGameComponents(world.Components());
    UseGameAtlases(world);
    RegisterGameScenes(world.Scenes());
    world.Scenes().LoadScene(kStartSceneName);
}

void GameSession::RunFrames(int count) {
    world.Loop().RunFrames(count);
}

void GameSession::RunSeconds(float seconds) {
    const float frameTime = world.Loop().TargetFrameTime();
    // A hair of slack so that 1.0 s at 30 fps is 30 frames, not 31.
    const int frames = static_cast<int>(std::ceil(seconds / frameTime - 1e-4f));
    if (frames > 0) RunFrames(frames);
}

void GameSession::Pause(bool paused) {
    UIManager::Instance().OnApplicationPause(paused);
}

bool GameSession::Quit() {
    // Must run before the question below, so that the answer covers the save made on quitting.
    UIManager::Instance().OnApplicationQuit();
    return !UIManager::Instance().ProgressUnsaved();
}

void GameSession::DeliverHostMessages() {
    engine::HostMessage message;
    std::vector<HostMessageReceiver*> receivers;
    // Empties the queue in one go; a message that cannot be delivered is logged and the next one
    // is still handled.
    while (world.Host().PollMessage(&message)) {
        engine::GameObject* target = world.Scenes().Find(message.objectName);
        if (target == nullptr) {
            engine::Log::Warning("HOST: no object \"" + message.objectName + "\" for message \"" +
                                 message.operation + "\"; dropped");
            continue;
        }
        // Receivers are gathered before the first is called, so a handler that adds or removes
        // components cannot upset the index loop.
        receivers.clear();
        for (std::size_t i = 0; i < target->ComponentCount(); ++i) {
            if (auto* receiver = dynamic_cast<HostMessageReceiver*>(target->ComponentAt(i))) {
                receivers.push_back(receiver);
            }
        }
        if (receivers.empty()) {
            engine::Log::Warning("HOST: object \"" + message.objectName + "\" takes no message \"" +
                                 message.operation + "\"; dropped");
            continue;
        }
        for (HostMessageReceiver* receiver : receivers)
            receiver->OnHostMessage(message.operation, message.text);
    }
}

void GameSession::InputPhase() {
    engine::Input& input = world.GetInput();
    input.BeginFrame();
    // The source feeds the new frame after BeginFrame and before dispatch, so its touches reach
    // the controls in the same frame.
    if (inputSource) inputSource(input);
    input.DispatchControls();
}

void GameSession::FixedStep(float dt) {
    // The game's steering and moves first, so the step simulates what they asked for.
    if (GameMgr::Instance() != nullptr) GameMgr::Instance()->FixedUpdateFrame(dt);
    world.Physics().Step(dt);
}

void GameSession::Frame(float dt) {
    if (GameMgr::Instance() != nullptr) GameMgr::Instance()->UpdateFrame(dt);
    // The UI runs in every game state: menus, pauses and the end screens.
    if (UIManager::HasInstance()) UIManager::Instance().UpdateFrame(dt);
    if (PopUpManager::HasInstance()) PopUpManager::Instance().UpdateFrame(dt);
}

void GameSession::AfterFrame(float dt) {
    // The manager's late tick precedes the pools, UI events and audio, so these see the state it
    // leaves.
    if (GameMgr::Instance() != nullptr) GameMgr::Instance()->LateUpdateFrame(dt);
    world.Pools().Tick(dt);
    world.Events().Tick(dt);
    world.Audio().Update(dt);
}

}  // namespace game
