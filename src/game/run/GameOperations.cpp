/*
 * Reads a running game into one JSON object and changes the player's level from outside normal
 * play. The snapshot is gathered from the frame loop and the game's singletons. A part whose
 * manager or player is absent leaves out its key, while the frame, statistics, save and settings
 * parts are written regardless. The level change goes to the saved record first and then to the
 * live animal, if there is one.
 */
#include "game/run/GameOperations.h"

#include "engine/time/FrameLoop.h"
#include "engine/world/World.h"
#include "game/core/EnvironmentMgr.h"
#include "game/core/GameData.h"
#include "game/creatures/AnimalMgr.h"
#include "game/creatures/EnemyAnimal.h"
#include "game/creatures/FriendAnimal.h"
#include "game/data/DataManager.h"
#include "game/data/GameEnums.h"
#include "game/data/PlayerData.h"
#include "game/data/SettingData.h"
#include "game/player/CharacterMgr.h"
#include "game/player/MoveMgr.h"
#include "game/player/SelfAnimal.h"
#include "game/run/GameMgr.h"

namespace game {
namespace {

nlohmann::json Vec(const glm::vec3& v) {
    // array() fixes the kind as a list in x, y, z order, with no guessing from the braces.
    return nlohmann::json::array({v.x, v.y, v.z});
}

SelfAnimal* Player() {
    // Null without a character manager as well as when the manager has no animal, so callers need
    // one check only.
    return CharacterMgr::Instance() ? CharacterMgr::Instance()->GetSelfAnimal() : nullptr;
}

bool IsRecruited(const EnemyAnimal& ea) {
    // Being a FriendAnimal is not enough: the flag must be set too, and a plain enemy fails the
    // cast and counts as not recruited.
    const auto* companion = dynamic_cast<const FriendAnimal*>(&ea);
    return companion != nullptr && companion->isFriend;
}

}  // namespace

void SetPlayerLevel(int level) {
    PlayerData::Instance().SetPlayerLevel(level);
    if (SelfAnimal* player = Player()) {
        // As a level-up would: the level, its statistics and the next requirement.
        player->InitLv();
        player->RefreshProperty();
        // Looked up from player->lv, so it has to follow InitLv.
        player->nextLvExp = static_cast<float>(DataManager::Instance().GetAnimalCurLvNeedExp(player->lv));
    }
}

nlohmann::json GameSnapshot(engine::World& world) {
    nlohmann::json snap;
    snap["frame"] = world.Loop().FrameCount();
    snap["time"] = world.Loop().Time();
    snap["gameState"] = GameMgr::Instance() ? std::string(EnumName(GameMgr::Instance()->gameState)) : "";
    if (EnvironmentMgr::HasInstance()) {
        auto& env = EnvironmentMgr::Instance();
        snap["dayPhase"] = {{"state", std::string(EnumName(env.curEnvironmentState))},
                            {"countTime", env.countTime},
                            {"brightness", env.changeParam}};
    }
    // A player implies a character manager, which is why character is used below without a null
    // check.
    if (SelfAnimal* p = Player()) {
        const engine::Transform& t = p->GetTransform();
        CharacterMgr* character = CharacterMgr::Instance();
        snap["player"] = {
            {"position", Vec(t.Position())},
            {"rotation", Vec(t.EulerAngles())},
            {"level", p->lv},
            {"experience", p->curExp()},
            {"nextLevelExperience", p->nextLvExp},
            {"inWater", p->isInWater()},
            {"waterDepth", MoveMgr::WaterDepthAt(t.Position().x, t.Position().z)},
            {"dead", p->isDead},
            {"running", character->IsRunning()},
            {"moving", MoveMgr::Instance() != nullptr && MoveMgr::Instance()->IsMoving()},
            {"vitals",
             {{"health", p->curHp()},
              {"maxHealth", p->maxHp},
              {"hunger", p->curHunger()},
              {"maxHunger", p->maxHunger},
              {"thirst", p->curThirsty()},
              {"maxThirst", p->maxThirsty},
              {"energy", p->curEnergy()},
              {"maxEnergy", p->maxEnergy}}},
        };
    }
    const GameData& stats = GameData::Instance();
    snap["stats"] = {{"killCount", stats.killCount},
                     {"missionCount", stats.missionCount},
                     {"coinCount", stats.coinCount},
                     {"liveTime", stats.liveTime},
                     {"moveLength", stats.moveLength}};
    if (AnimalMgr::HasInstance()) {
        int awake = 0, dead = 0, friends = 0;
        // The three tallies overlap: an awake friend adds to both awake and friends, so they need
        // not sum to the total.
        for (const EnemyAnimal* ea : AnimalMgr::Instance().GetEnemyAnimalList()) {
            awake += ea->isActive ? 1 : 0;
            dead += ea->isDead ? 1 : 0;
            friends += IsRecruited(*ea) ? 1 : 0;
        }
        // Dead ones waiting to respawn count too; fled ones in the queue are not dead.
        for (const EnemyAnimal* ea : AnimalMgr::Instance().GetWaitRebornAnimalList())
            dead += ea->isDead ? 1 : 0;
        const std::size_t active = AnimalMgr::Instance().GetEnemyAnimalList().size();
        const std::size_t queued = AnimalMgr::Instance().GetWaitRebornAnimalList().size();
        // With 12 creatures in the enemy list and 3 waiting, total is 15, active 12 and queued 3.
        // Active here means listed, whereas awake counts those with isActive set.
        snap["creatures"] = {{"total", active + queued}, {"active", active}, {"queued", queued},
                             {"awake", awake},           {"dead", dead},     {"friends", friends}};
    }
    // Parsed back from text so that the save nests as an object and not as one quoted string;
    // malformed text would throw here.
    snap["save"] = nlohmann::json::parse(PlayerData::Instance().ToJsonText());
    // The settings record in memory (what the next save point writes).
    snap["settings"] = nlohmann::json::parse(SettingData::Instance().ToJsonText());
    return snap;
}

}  // namespace game
