/*
 * Turns script commands into calls on a running game session and reads the game's state back as
 * JSON. Key and pointer events are queued as closures; the session's input source plays one of
 * them per input phase, then lets the desktop keyboard and the held joystick steer, so a queued
 * event reaches the game only when a frame runs. Frames run by this class go one at a time through
 * RunFrames, which also records how low the camera came. Commands look their game objects up again
 * on every call, and those that can fail answer false or -1 with a message.
 */
#include "app/automation/GameAutomation.h"

#include "app/DesktopInput.h"
#include "engine/platform/Key.h"
#include "engine/platform/Window.h"

#include "app/automation/UiDump.h"
#include "app/automation/UiPointer.h"
#include "engine/core/Format.h"
#include "engine/input/GestureRecognizer.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/HeightfieldCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Key.h"
#include "engine/time/FrameLoop.h"
#include "engine/world/World.h"
#include "game/core/EnvironmentMgr.h"
#include "game/core/GameData.h"
#include "game/core/SceneNames.h"
#include "game/creatures/AnimalMgr.h"
#include "game/creatures/EnemyAnimal.h"
#include "game/creatures/FriendAnimal.h"
#include "game/data/DataManager.h"
#include "game/data/GameEnums.h"
#include "game/data/GameScriptableObj.h"
#include "game/data/LocalizationManager.h"
#include "game/data/PlayerData.h"
#include "game/data/tables/EnemyAnimalData.h"
#include "game/platform/ScriptedAdHost.h"
#include "game/player/CameraFollow.h"
#include "game/player/CharacterMgr.h"
#include "game/player/MoveMgr.h"
#include "game/player/SelfAnimal.h"
#include "game/run/GameMgr.h"
#include "game/run/GameOperations.h"
#include "game/run/GameSession.h"
#include "game/ui/UIManager.h"

#include <algorithm>
#include <optional>

namespace app {
namespace {

nlohmann::json Vec(const glm::vec3& v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}

// Null when there is no character manager; otherwise the manager's own answer, so callers need a
// single null check.
game::SelfAnimal* Player() {
    return game::CharacterMgr::Instance() ? game::CharacterMgr::Instance()->GetSelfAnimal() : nullptr;
}

/// The population, once the game scene has made it.
game::AnimalMgr* Population() {
    // Instance() yields a reference and cannot report absence, so HasInstance is asked first.
    return game::AnimalMgr::HasInstance() ? &game::AnimalMgr::Instance() : nullptr;
}

/// Height of the island's ground at (x, z), or none off the island: a sample of the island's
/// heightfield, on the triangles the collision uses (a probe ray kilometres long missed points).
std::optional<float> GroundHeight(engine::World& world, float x, float z) {
    engine::GameObject* terrain = world.Scenes().Find(game::kTerrainName);
    // A missing terrain object and a terrain without the collider both end as a null pointer, so
    // one test below covers the two.
    const auto* ground = terrain != nullptr ? terrain->GetComponent<engine::HeightfieldCollider>() : nullptr;
    if (ground == nullptr || !ground->IsValid()) return std::nullopt;
    return ground->WorldHeightAt(x, z);
}

// Being a FriendAnimal is not enough: its isFriend flag must be set as well. A creature of another
// type gives a null cast and counts as not recruited.
bool IsRecruited(const game::EnemyAnimal& ea) {
    const auto* companion = dynamic_cast<const game::FriendAnimal*>(&ea);
    return companion != nullptr && companion->isFriend;
}

std::string GroundText(float x, float z) {
    return "no island ground at " + engine::FormatGeneral(x) + " " + engine::FormatGeneral(z);
}

}  // namespace

// The callback captures this, so this object must still exist whenever the session runs an input
// phase.
GameAutomation::GameAutomation(game::GameSession& session) : session(session) {
    session.SetInputSource([this](engine::Input& input) {
        // The queued event goes first, so steering in the same phase already comes after it. The
        // joystick comes last, which makes its move the final one sent from here.
        FeedInput(input);
        // The desktop keyboard's held keys steer as in the window (its own Poll does this there).
        if (ownKeyboard) ownKeyboard->Steer(input);
        DriveJoystick();
    });
}

// Plays at most one closure per call, which is what puts a key's down and up into different input
// phases. The closure is moved out and removed before it runs, so the queue no longer holds it if
// it queues more events itself.
void GameAutomation::FeedInput(engine::Input& input) {
    if (pendingInput.empty()) return;
    auto feed = std::move(pendingInput.front());
    pendingInput.pop_front();
    feed(input);
}

// An unknown name fails before anything is queued. Otherwise the press is complete in the sense of
// down and up, and the call itself advances the game by two frames.
bool GameAutomation::PressKey(std::string_view name, std::string* error) {
    const std::optional<engine::Key> key = engine::KeyFromName(name);
    if (!key) {
        *error = "not a key";
        return false;
    }
    // Through the desktop keyboard (the window's own when there is one): the key reaches the input
    // and does what the player's would (drink through the drink check, yell with its roar, F12).
    if (keyboard == nullptr) {
        // Made on the first key of a run without a lent keyboard, then kept: from that moment the
        // input source also calls its Steer in every phase. A keyboard given through SetKeyboard
        // is not owned here.
        if (!ownKeyboard) ownKeyboard = std::make_unique<DesktopInput>(session);
        keyboard = ownKeyboard.get();
    }
    // The event is built later, inside the input phase. The key and type are therefore captured by
    // value, since this function's locals are not meant to be read then, while keyboard is read
    // through this at that time.
    auto send = [this](engine::Key k, engine::WindowEventType type) {
        return [this, k, type](engine::Input& input) {
            engine::WindowEvent e;
            e.type = type;
            e.key = k;
            keyboard->HandleEvent(input, e);
        };
    };
    pendingInput.push_back(send(*key, engine::WindowEventType::KeyDown));
    pendingInput.push_back(send(*key, engine::WindowEventType::KeyUp));
    // One frame for the down and one for the up. Closures already waiting are played first: with
    // one left over, these two frames play that one and the down, and the up goes out in the next
    // frame.
    RunFrames(2);
    return true;
}

// Needs the UI manager to be there and its panels loaded, for hiding as well as showing. Hide
// ignores the type, which may then be empty; every other op word is taken as a show.
bool GameAutomation::Panel(std::string_view op, std::string_view type, std::string* error) {
    if (!game::UIManager::HasInstance() || !game::UIManager::Instance().IsLoaded()) {
        *error = "the panels are still loading";
        return false;
    }
    game::UIManager& ui = game::UIManager::Instance();
    if (op == "hide") {
        ui.HidePanel();
        return true;
    }
    const std::optional<game::PanelType> panel = game::EnumFromName<game::PanelType>(type);
    // None is a member of the enum, so its name could be found by the lookup; it is refused just
    // like an unknown word.
    if (!panel || *panel == game::PanelType::None) {
        *error = "\"" + std::string(type) + "\" is not a panel type";
        return false;
    }
    ui.ShowPanel(*panel);
    return true;
}

// Works only when the world's host is the scripted one; for any other host the cast gives null.
// The words enabled and answer are tested first, and whatever remains is looked up as an answer
// mode.
bool GameAutomation::Advert(std::string_view op, std::string_view arg, std::string* error) {
    auto* host = dynamic_cast<game::ScriptedAdHost*>(&session.GetWorld().Host());
    if (host == nullptr) {
        *error = "this run's host app is not the scripted one";
        return false;
    }
    if (op == "enabled") {
        // Only the exact word true switches adverts on; any other argument switches them off.
        host->enabled = arg == "true";
    } else if (op == "answer") {
        // Zero answered requests count as an error, so a script that answers before the game has
        // asked stops there instead of going on with a wrong assumption.
        if (host->AnswerPending(arg == "watched") == 0) {
            *error = "no advert request is waiting for an answer";
            return false;
        }
    } else if (const auto answer = game::ScriptedAdHost::AnswerFromName(op)) {
        host->answer = *answer;
    } else {
        *error = "unknown advert answer";
        return false;
    }
    return true;
}

bool GameAutomation::Language(std::string_view name, std::string* error) {
    const std::optional<game::LanguageType> language = game::EnumFromName<game::LanguageType>(name);
    if (!language) {
        *error = "\"" + std::string(name) + "\" is not a language";
        return false;
    }
    game::LocalizationManager::Instance().SetLanguage(*language);
    return true;
}

nlohmann::json GameAutomation::Ui() {
    return DumpUi(session.GetWorld());
}

bool GameAutomation::UiPointer(std::string_view op, const std::string& path, glm::vec2 delta, float seconds,
                               std::string* error) {
    engine::World& world = session.GetWorld();
    std::string why;
    // The path is looked up for every operation, so a release also fails when no object is found;
    // only the pressable test is skipped for it.
    engine::GameObject* object = FindUiObject(world, path, &why);
    if (object == nullptr) {
        *error = why;
        return false;
    }
    // A release ends what a press began, wherever the object went meanwhile.
    if (op != "release" && !IsUiPressable(world, *object, &why)) {
        *error = path + " is not pressable: " + why;
        return false;
    }
    // Gives DeliverPointer the two things it needs from this class: a way to append events to the
    // same queue the keys use, and a way to run frames. The frames go through RunFrames, so the
    // camera is sampled during a long hold or drag too.
    UiPointerDriver driver{
        [this](std::function<void(engine::Input&)> feed) { pendingInput.push_back(std::move(feed)); },
        [this](int frames) { RunFrames(frames); }};
    return DeliverPointer(world, *object, op, delta, seconds, driver, error);
}

// Defined here because the header only forward-declares DesktopInput, and destroying the
// unique_ptr to it needs the complete type.
GameAutomation::~GameAutomation() = default;

// Sends the start once, the axis in every phase while held, and the end once. A hold over three
// phases and then a release gives one OnMoveStart, three OnMove and one OnMoveEnd; after that the
// calls do nothing until the next hold.
void GameAutomation::DriveJoystick() {
    // The joystick is held across frames: it moves the dinosaur in every input phase, as the
    // on-screen joystick does while a finger rests on it.
    game::MoveMgr* move = game::MoveMgr::Instance();
    // Leaves holding and started as they are, so a hold asked for before the move manager exists
    // begins in the first phase that finds one.
    if (move == nullptr) return;
    if (holding) {
        if (!started) {
            move->OnMoveStart();
            started = true;
        }
        move->OnMove(axis);
    } else if (started) {
        move->OnMoveEnd();
        started = false;
    }
}

void GameAutomation::RunFrames(int frames) {
    // One frame at a time: the camera's height over the ground is sampled after every frame.
    for (int i = 0; i < frames; ++i) {
        // Asking the session for all frames in one call would leave a single sample at the end and
        // miss a dip in between. A count of zero or less runs nothing.
        session.RunFrames(1);
        SampleCamera();
    }
}

// The camera's height minus the surface height at the same x and z: a camera at 12 over a surface
// at 9.5 gives 2.5, and a negative result means it is below the surface. None without a follow
// camera or where no surface is found.
std::optional<float> GameAutomation::CameraClearance() const {
    const game::CameraFollow* follow = game::CameraFollow::Instance();
    if (follow == nullptr) return std::nullopt;
    const glm::vec3 at = follow->GetTransform().Position();
    const std::optional<float> surface = game::CameraFollow::SurfaceHeightAt(at.x, at.z);
    if (!surface) return std::nullopt;
    return at.y - *surface;
}

// Counts a frame only while the game is Live and a clearance can be measured, so cameraSamples may
// be smaller than the number of frames run. The record is not reset on a restart and spans the
// life of this object.
void GameAutomation::SampleCamera() {
    game::GameMgr* mgr = game::GameMgr::Instance();
    if (mgr == nullptr || mgr->gameState != game::GameState::Live) return;
    if (const std::optional<float> clearance = CameraClearance()) {
        // With nothing recorded yet, the first clearance is compared with itself and becomes the
        // minimum. Samples of 3.0, 1.5 and 2.0 leave 1.5.
        lowestCameraClearance = std::min(lowestCameraClearance.value_or(*clearance), *clearance);
        ++cameraSamples;
    }
}

// RunScript hands this to WaitFrames to turn a wait into a number of frames.
float GameAutomation::FrameSeconds() const {
    return session.GetWorld().Loop().TargetFrameTime();
}

// Only stores the axis; the move goes out in the next input phase. Each component is clamped by
// itself, so (2, 0.5) becomes (1, 0.5) and a diagonal (1, 1) keeps its length above 1. A second
// call while held changes the direction without a new move start.
void GameAutomation::HoldJoystick(glm::vec2 value) {
    holding = true;
    axis = glm::clamp(value, glm::vec2(-1.0f), glm::vec2(1.0f));
}

// The end is sent by DriveJoystick in the next input phase. A new hold released before any phase
// has run sends nothing at all, because started is still false.
void GameAutomation::ReleaseJoystick() {
    holding = false;
}

// Attack, eat, drink and recruit report nothing back here and count as accepted once called. Yell,
// run and the two skills return the character's own answer; a refusal from them leaves reason
// empty, which RunScript allows for when it prints the note.
bool GameAutomation::DoAction(std::string_view action, std::string* reason) {
    game::CharacterMgr* character = game::CharacterMgr::Instance();
    if (character == nullptr) {
        *reason = "the player character is not in the scene";
        return false;
    }
    if (action == "attack") {
        character->Attack();
    } else if (action == "eat") {
        character->Eat();
    } else if (action == "drink") {
        character->Drink();
    } else if (action == "recruit") {
        character->MakeFriend();
    } else if (action == "yell") {
        return character->Yell();
    } else if (action == "run") {
        return character->Run();
    } else if (action == "skill1") {
        return character->Skill1();
    } else if (action == "skill2") {
        return character->Skill2();
    } else {
        *reason = "unknown action";
        return false;
    }
    return true;
}

// Raises the gesture event directly instead of queueing touches, so no frame has to run for it to
// be sent.
void GameAutomation::Swipe(glm::vec2 delta) {
    session.GetWorld().Gestures().Swipe.Invoke(delta);
}

void GameAutomation::Pinch(float distance) {
    session.GetWorld().Gestures().Pinch.Invoke(distance);
}

// True means only that the game manager was called. Whether the current state suits the operation
// is not checked here.
bool GameAutomation::SetState(std::string_view operation, std::string* error) {
    game::GameMgr* mgr = game::GameMgr::Instance();
    if (mgr == nullptr) {
        *error = "the game manager is not in the scene yet";
        return false;
    }
    if (operation == "start")
        mgr->GameStart();
    else if (operation == "end")
        mgr->GameEnd();
    else if (operation == "pause")
        mgr->GamePause();
    else if (operation == "resume")
        mgr->GameResume();
    else if (operation == "restart")
        mgr->Restart();
    else if (operation == "reborn")
        mgr->Reborn();
    else {
        *error = "unknown state operation";
        return false;
    }
    return true;
}

// Coins, active distance and level do not go through the dinosaur, so they are handled before the
// null check and can be set while it is absent. No range is checked here; values are passed on as
// given.
bool GameAutomation::SetValue(std::string_view name, double value, std::string* error) {
    game::SelfAnimal* player = Player();
    const float v = static_cast<float>(value);
    if (name == "coins") {
        // The cast drops the fraction: 12.9 sets 12 coins. The level is cut in the same way.
        game::PlayerData::Instance().SetCoin(static_cast<int>(value));
        return true;
    }
    if (name == "activeDistance") {
        game::GameScriptableObj::Instance().animalActiveDistance = v;
        return true;
    }
    if (name == "level") {
        game::SetPlayerLevel(static_cast<int>(value));
        return true;
    }
    if (player == nullptr) {
        *error = "the player dinosaur is not in the scene yet";
        return false;
    }
    if (name == "hunger")
        player->SetCurHunger(v);
    else if (name == "thirst")
        player->SetCurThirsty(v);
    else if (name == "energy")
        player->SetCurEnergy(v);
    else if (name == "health")
        player->SetCurHp(v);
    else if (name == "experience")
        player->SetCurExp(v);
    else {
        *error = "unknown value";
        return false;
    }
    return true;
}

// No frame runs between the two calls, so no game time passes while the session is paused.
void GameAutomation::Background() {
    session.Pause(true);
    session.Pause(false);
}

// Extends the game's own snapshot. The camera part is left out without a follow camera and the ads
// part without a scripted host, so an assert on such a path fails as having no value.
nlohmann::json GameAutomation::Snapshot() {
    nlohmann::json snap = game::GameSnapshot(session.GetWorld());
    if (const game::CameraFollow* follow = game::CameraFollow::Instance()) {
        // When there is no clearance, or none was ever sampled, the keys stay in place with a JSON
        // null.
        const std::optional<float> clearance = CameraClearance();
        snap["camera"] = {{"position", Vec(follow->GetTransform().Position())},
                          {"clearance", clearance ? nlohmann::json(*clearance) : nlohmann::json()},
                          {"lowestClearance",
                           lowestCameraClearance ? nlohmann::json(*lowestCameraClearance) : nlohmann::json()},
                          {"samples", cameraSamples},
                          {"fightBlend", follow->FightBlend()},
                          {"deathBlend", follow->DeathBlend()}};
    }
    snap["ui"] = Ui();
    if (const auto* host = dynamic_cast<const game::ScriptedAdHost*>(&session.GetWorld().Host())) {
        // The last request and last check are null while their lists are empty, since back() may
        // not be called on an empty list.
        snap["ads"] = {{"answer", std::string(game::ScriptedAdHost::AnswerName(host->answer))},
                       {"enabled", host->enabled},
                       {"requests", host->Requests()},
                       {"lastRequest", host->Requests().empty() ? nlohmann::json()
                                                                : nlohmann::json(host->Requests().back())},
                       {"pending", host->PendingRequests()},
                       {"enabledChecks", host->EnabledChecks()},
                       {"lastEnabledCheck", host->EnabledChecks().empty()
                                                ? nlohmann::json()
                                                : nlohmann::json(host->EnabledChecks().back())}};
    }
    return snap;
}

// All checks come before the spawn, so a refused call adds no creature. The answer is zero or more
// on success.
int GameAutomation::SpawnCreature(int kind, float x, float z, float yaw, std::string* error) {
    game::AnimalMgr* animals = Population();
    if (game::GameMgr::Instance() == nullptr || animals == nullptr) {
        *error = "the island's creatures are not there yet";
        return -1;
    }
    // An empty prefab name is how the table shows that it has no such kind.
    if (game::EnemyAnimalData::Instance().GetPrefabName(std::to_string(kind)).empty()) {
        *error = "no creature of kind " + std::to_string(kind);
        return -1;
    }
    const std::optional<float> ground = GroundHeight(session.GetWorld(), x, z);
    if (!ground) {
        *error = GroundText(x, z);
        return -1;
    }
    game::MapAnimalSingleDataParam entry;
    entry.animalId = kind;
    entry.pos = {x, *ground, z};
    entry.rotate = {0.0f, yaw, 0.0f};
    game::EnemyAnimal* ea = animals->SpawnAnimal(entry);
    if (ea == nullptr) {
        *error = "creature of kind " + std::to_string(kind) + " could not be made (see the log)";
        return -1;
    }
    const auto& population = animals->GetPopulation();
    // The id is the index in the population, so the third entry gets 2. Creatures lists the same
    // number under id, which lets a script match the two.
    return static_cast<int>(std::find(population.begin(), population.end(), ea) - population.begin());
}

bool GameAutomation::PutPlayer(float x, float z, float yaw, std::string* error) {
    game::CharacterMgr* character = game::CharacterMgr::Instance();
    if (character == nullptr) {
        *error = "the player character is not in the scene";
        return false;
    }
    // Looked up before the player is touched, so a point off the island leaves position and facing
    // unchanged.
    const std::optional<float> ground = GroundHeight(session.GetWorld(), x, z);
    if (!ground) {
        *error = GroundText(x, z);
        return false;
    }
    engine::Transform& root = character->Owner().GetTransform();
    root.SetRotation(engine::Transform::EulerToQuaternion({0.0f, yaw, 0.0f}));
    if (engine::CharacterController* capsule = character->Character()) {
        // The capsule's bottom a skin's width above the ground.
        const float pivotAboveFeet = capsule->Height() * 0.5f - capsule->Center().y;
        // The capsule is moved by its pivot, so the distance from pivot to feet is added. Height 2
        // with centre y 0 puts the pivot 1 above the feet: on ground at 5 with a skin of 0.1 it
        // goes to 6.1. With centre y 1 the pivot is at the feet and goes to 5.1.
        capsule->SetPosition({x, *ground + pivotAboveFeet + capsule->SkinWidth(), z});
    } else {
        root.SetPosition({x, *ground, z});
    }
    return true;
}

bool GameAutomation::Screenshot(const std::string& file, std::string* error) {
    // Without a writer the base class refuses and supplies the message about the missing window.
    if (!pictureWriter) return AutomationTarget::Screenshot(file, error);
    return pictureWriter(file, error);
}

// Before the game scene has made its population the answer is an empty array, not an error.
nlohmann::json GameAutomation::Creatures() {
    nlohmann::json list = nlohmann::json::array();
    game::AnimalMgr* animals = Population();
    if (animals == nullptr) return list;
    game::EnemyAnimalData& table = game::EnemyAnimalData::Instance();
    const auto& population = animals->GetPopulation();
    // The index is kept as the id even when entries are skipped, so ids can have gaps: if entry 1
    // is left out, the list shows 0 and 2.
    for (std::size_t i = 0; i < population.size(); ++i) {
        const game::EnemyAnimal& ea = *population[i];
        const bool queued = animals->IsQueued(&ea);
        // A companion body back in the pool is no longer a creature of the island.
        if (!queued && !animals->IsActiveListed(&ea)) continue;
        list.push_back({{"id", i},
                        {"kind", ea.id_int},
                        {"name", table.GetPrefabName(ea.id)},
                        {"state", game::StateTypeName(ea.curStateType)},
                        {"position", Vec(ea.Owner().GetTransform().Position())},
                        {"health", ea.curHp()},
                        {"maxHealth", ea.maxHp},
                        {"level", ea.lv},
                        {"active", ea.isActive},
                        {"dead", ea.isDead},
                        {"queued", queued},
                        {"friend", IsRecruited(ea)}});
    }
    return list;
}

}  // namespace app
