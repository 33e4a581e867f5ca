/*
 * Runs the game scene: it starts the managers, holds the run's state and passes the frame ticks on
 * to them. Awake registers the instance, and Start adjusts the save, initialises the managers and
 * subscribes to the character's end request. From then on gameState decides which managers each
 * tick reaches. A death goes through GameEnd and a delayed ShowGameEnd to a panel, and Restart or
 * Reborn leads back to Live. The weak references to creatures and environment are empty until
 * InitManagers fills them, and the ticks skip them until then.
 */
#include "game/run/GameMgr.h"

#include "engine/physics/HeightfieldCollider.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/DelayedCalls.h"
#include "engine/time/FrameLoop.h"
#include "engine/world/World.h"
#include "game/core/EnvironmentMgr.h"
#include "game/core/GameData.h"
#include "game/core/GameExtension.h"
#include "game/core/GamePSPool.h"
#include "game/core/ResourcesManager.h"
#include "game/core/SceneNames.h"
#include "game/creatures/AnimalMgr.h"
#include "game/creatures/HpSliderManager.h"
#include "game/data/AtlasManager.h"
#include "game/data/BuildSetting.h"
#include "game/data/LocalizationManager.h"
#include "game/data/PlayerData.h"
#include "game/data/tables/DinosaurSkinData.h"
#include "game/platform/AdManager.h"
#include "game/platform/GiftCheckManager.h"
#include "game/platform/PlatformSetting.h"
#include "game/platform/TamoSdkUtil.h"
#include "game/player/CameraController.h"
#include "game/player/CameraFollow.h"
#include "game/player/CharacterMgr.h"
#include "game/player/MoveMgr.h"
#include "game/player/SelfAnimal.h"
#include "game/screens/LoadingPanel.h"
#include "game/ui/PopUpManager.h"
#include "game/ui/UIManager.h"

#include <string>

namespace game {

namespace {
// The key of the delayed call: GameEnd cancels and schedules under this same name.
constexpr std::string_view kShowGameEndCall = "ShowGameEnd";
}

// Also done in OnDestroy; repeated here so that an object destroyed without that call does not
// stay registered.
GameMgr::~GameMgr() {
    SceneInstance<GameMgr>::Release(this);
    SceneInstance<GameFlow>::Release(this);
}

void GameMgr::Awake() {
    engine::World& world = engine::World::Get();
    world.Loop().SetTargetFrameRate(kTargetFrameRate);
    BuildSetting& build = BuildSetting::Instance();
    // The advert bridge: the host addresses its advert answers to its object by name.
    TamoSdkUtil::GetInstance();
    build.DailyGiftTimes = GameExtension::GetDailyGiftTimes();
    // Registered twice: as GameMgr for code that needs the whole manager, and as GameFlow for code
    // that only knows the interface.
    SceneInstance<GameMgr>::Set(this);
    SceneInstance<GameFlow>::Set(this);
}

void GameMgr::OnDestroy() {
    // A pending ShowGameEnd captures this, so it must not outlive the object.
    engine::World::Get().Delayed().CancelInvoke(this);
    // The subscribed handler captures this as well. The source is held weakly because the
    // character manager may be destroyed first.
    if (CharacterMgr* source = gameEndSource.Get()) source->GameEndRequest.Unsubscribe(gameEndHandle);
    gameEndSource.Reset(nullptr);
    gameEndHandle = 0;
    SceneInstance<GameMgr>::Release(this);
    SceneInstance<GameFlow>::Release(this);
}

void GameMgr::Start() {
    // The unlock and the position check both change saved data, so they run before any manager's
    // Init.
    if (BuildSetting::Instance().isFree) UnlockFreeBuild();
    KeepSavedPositionsOnTheIsland();
    InitManagers();
    // Read after the unlock; otherwise its jump to level 15 would look like a level-up to Autosave
    // and trigger a save on the first live frame.
    savedLevel = PlayerData::Instance().PlayerLevel();
    sinceAutosave = 0.0f;
    // Drops an earlier subscription first, so that a second Start does not leave two handlers
    // calling GameEnd.
    if (CharacterMgr* source = gameEndSource.Get()) source->GameEndRequest.Unsubscribe(gameEndHandle);
    gameEndSource.Reset(CharacterMgr::Instance());
    if (CharacterMgr::Instance() != nullptr) {
        gameEndHandle = CharacterMgr::Instance()->GameEndRequest.Subscribe([this] { GameEnd(); });
    }
}

void GameMgr::KeepSavedPositionsOnTheIsland() {
    engine::GameObject* terrain = engine::World::Get().Scenes().Find(kTerrainName);
    const auto* ground = terrain != nullptr ? terrain->GetComponent<engine::HeightfieldCollider>() : nullptr;
    // Without the island's heightfield (a flat test ground) there is nothing to hold them to.
    if (ground == nullptr || !ground->IsValid()) return;
    // A position counts as on the island when the heightfield returns a height at its x and z;
    // kRebornPos is the replacement for the others.
    PlayerData::Instance().KeepPositionsOn(
        [ground](float x, float z) { return ground->WorldHeightAt(x, z).has_value(); },
        CharacterMgr::kRebornPos);
}

void GameMgr::UnlockFreeBuild() {
    PlayerData& save = PlayerData::Instance();
    save.SetPlayerLevel(15);
    // Emptied first, so the list does not keep old entries when this runs again at the next start.
    save.selfSkinInfo().skinUnlockList.clear();
    const auto skinCount = static_cast<int>(DinosaurSkinData::Instance().GetIDList().size());
    // Relies on the skin ids running from 1 without gaps: with five ids in the table, skins 1 to 5
    // are unlocked.
    for (int id = 1; id <= skinCount; ++id)
        save.UnlockSkin(id);
    for (int slot = 0; slot < 3; ++slot) {
        FriendDinosaurInfoParam info;
        info.animalId = 14;
        info.level = 10;
        info.curExp = 0;
        info.skinId = 1;
        save.AddFriend(slot, info);
    }
}

void GameMgr::Step(std::string_view name) {
    startUpStepEvent.Invoke(name);
}

// A step is announced even when its scene object is missing (CameraFollow, GamePSPool,
// LoadingPanel), so listeners of startUpStepEvent see the same sequence every time.
void GameMgr::InitManagers() {
    AdManager::Instance().Init();
    Step(AdManager::kTypeName);
    LocalizationManager::Instance().Init();
    Step(LocalizationManager::kTypeName);
    ResourcesManager::Instance().Init();
    Step(ResourcesManager::kTypeName);
    AtlasManager::Instance().Init();
    Step(AtlasManager::kTypeName);
    AnimalMgr& animals = AnimalMgr::Instance();
    animals.Init();
    animalMgr.Reset(&animals);
    Step(AnimalMgr::kTypeName);
    if (CameraFollow::Instance() != nullptr) CameraFollow::Instance()->Init();
    Step("CameraFollow");
    UIManager& ui = UIManager::Instance();
    // Cleared so that another scene start does not run ExitGame twice. This removes every other
    // subscriber too, so those must subscribe later than this.
    ui.exitGameEvent.Clear();
    ui.exitGameEvent.Subscribe([] { PlatformSetting::Instance().ExitGame(); });
    ui.Init();
    Step(UIManager::kTypeName);
    HpSliderManager::Instance().Init();
    Step(HpSliderManager::kTypeName);
    PopUpManager::Instance().Init();
    Step(PopUpManager::kTypeName);
    if (GamePSPool::Instance() != nullptr) GamePSPool::Instance()->Init();
    Step(GamePSPool::kTypeName);
    if (LoadingPanel::Instance() != nullptr) LoadingPanel::Instance()->StartLoadUISceneProgress();
    Step(LoadingPanel::kTypeName);
    EnvironmentMgr& environment = EnvironmentMgr::Instance();
    environment.Init();
    environmentMgr.Reset(&environment);
    Step(EnvironmentMgr::kTypeName);
    PlatformSetting::Instance().Init();
    Step(PlatformSetting::kTypeName);
    GiftCheckManager::Instance().Init();
    Step(GiftCheckManager::kTypeName);
    // Kept for UpdateFrame, which falls back to the singleton while this is still null.
    gameData = &GameData::Instance();
}

void GameMgr::GameStart() {
    gameState = State::Live;
    GameData::Instance().ResetData();
    // Makes the revive offer available again for the new run.
    AdManager::Instance().hasUseReborn = false;
}

void GameMgr::GameEnd() {
    gameState = State::End;
    engine::DelayedCalls& calls = engine::World::Get().Delayed();
    // Only one call stays pending, timed from the latest end: with requests at 0 and 0.4 s, the
    // panel comes at 1.4 s.
    calls.CancelInvoke(this, kShowGameEndCall);
    calls.Invoke(this, kShowGameEndCall, kShowGameEndDelay, [this] { ShowGameEnd(); });
}

void GameMgr::ShowGameEnd() {
    UIManager& ui = UIManager::Instance();
    // A run that has used its revive goes straight to the final panel. Otherwise the gift setting
    // picks which revive offer appears, and a missing entry counts as switched off.
    if (AdManager::Instance().hasUseReborn) {
        ui.ShowPanel(PanelType::GameEndPanel);
        return;
    }
    const auto& gifts = BuildSetting::Instance().giftEnableDict;
    const auto reborn = gifts.find(GiftType::RebornGift);
    if (reborn != gifts.end() && reborn->second) {
        ui.ShowPanel(PanelType::RebornGiftPanel);
    } else {
        ui.ShowPanel(PanelType::RebornPanel);
    }
}

void GameMgr::Restart() {
    gameState = State::Live;
    GameData::Instance().ResetData();
    if (CharacterMgr::Instance() != nullptr) CharacterMgr::Instance()->ReStart();
    AdManager::Instance().hasUseReborn = false;
}

// Unlike Restart, this keeps the run's statistics and does not touch hasUseReborn. The caller sets
// that flag, as BotPlayer does, or the offer would come up again at the next death.
void GameMgr::Reborn() {
    gameState = State::Live;
    if (CharacterMgr::Instance() != nullptr) CharacterMgr::Instance()->Reborn();
}

void GameMgr::GamePause() {
    gameState = State::Pause;
    // Ends a joystick movement still held, so that it does not carry over into the resumed game.
    if (MoveMgr::Instance() != nullptr) MoveMgr::Instance()->OnMoveEnd();
    AnimalMgr::Instance().GamePause();
}

void GameMgr::GameResume() {
    gameState = State::Live;
    AnimalMgr::Instance().GameResume();
}

void GameMgr::UpdateFrame(float dt) {
    // Live time grows only here, so pauses and the time after a death are not counted.
    if (gameState != State::Live) return;
    if (AnimalMgr* animals = animalMgr.Get()) animals->UpdateFrame(dt);
    (gameData != nullptr ? *gameData : GameData::Instance()).liveTime += dt;
}

// A true result also guarantees that the CharacterMgr exists, which LateUpdateFrame relies on when
// it calls it without a null check. The isDead test leaves out an end reached with the player
// still alive.
bool GameMgr::PlayerFalling() const {
    const CharacterMgr* character = CharacterMgr::Instance();
    return gameState == State::End && character != nullptr && character->GetSelfAnimal() != nullptr &&
           character->GetSelfAnimal()->isDead;
}

void GameMgr::FixedUpdateFrame(float fixdt) {
    // After a death the camera swings to the side of the fall (the only tick of the end state).
    if (PlayerFalling() && CameraFollow::Instance() != nullptr)
        CameraFollow::Instance()->FixedUpdateFrame(fixdt);
    // The camera is ticked at most once per step: the block above needs the End state and this one
    // needs Live.
    if (gameState != State::Live) return;
    if (CameraFollow::Instance() != nullptr) CameraFollow::Instance()->FixedUpdateFrame(fixdt);
    if (AnimalMgr* animals = animalMgr.Get()) animals->FixedUpdateFrame(fixdt);
    if (CharacterMgr::Instance() != nullptr) CharacterMgr::Instance()->FixedUpdateFrame(fixdt);
}

void GameMgr::LateUpdateFrame(float dt) {
    if (gameState == State::Pause) return;
    // Effects also run before the start and after the end; only a pause holds them.
    if (GamePSPool::Instance() != nullptr) GamePSPool::Instance()->LateUpdateFrame(dt);
    // The death clip plays on after the end: the body falls instead of freezing mid-step.
    if (PlayerFalling()) CharacterMgr::Instance()->LateUpdateFrame(dt);
    if (gameState != State::Live) return;
    if (AnimalMgr* animals = animalMgr.Get()) animals->LateUpdateFrame(dt);
    if (CameraController::Instance() != nullptr) CameraController::Instance()->LateUpdateFrame(dt);
    if (CharacterMgr::Instance() != nullptr) CharacterMgr::Instance()->LateUpdateFrame(dt);
    if (EnvironmentMgr* environment = environmentMgr.Get()) environment->LateUpdateFrame(dt);
    // Comes last, so the save holds the state after all the managers have finished this frame.
    Autosave(dt);
}

void GameMgr::Autosave(float dt) {
    sinceAutosave += dt;
    const int level = PlayerData::Instance().PlayerLevel();
    // Saves when the time is up or the level has risen. Either one resets both marks: a level-up
    // after 90 seconds saves at once, and the next timed save comes 120 seconds of play after
    // that.
    if (sinceAutosave < kAutosaveSeconds && level <= savedLevel) return;
    sinceAutosave = 0.0f;
    savedLevel = level;
    UIManager::Instance().SaveState();
}

}  // namespace game
