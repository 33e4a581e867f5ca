#include "app/automation/GameAutomation.h"

#include "engine/core/World.h"
#include "engine/input/GestureRecognizer.h"
#include "engine/time/FrameLoop.h"
#include "game/core/EnvironmentMgr.h"
#include "game/core/GameData.h"
#include "game/core/GameMgr.h"
#include "game/core/GameSession.h"
#include "game/data/DataManager.h"
#include "game/data/GameEnums.h"
#include "game/data/PlayerData.h"
#include "game/player/CharacterMgr.h"
#include "game/player/MoveMgr.h"
#include "game/player/SelfAnimal.h"

namespace app {
namespace {

nlohmann::json Vec(const glm::vec3& v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}

game::SelfAnimal* Player() {
    return game::CharacterMgr::Instance ? game::CharacterMgr::Instance->GetSelfAnimal() : nullptr;
}

}  // namespace

GameAutomation::GameAutomation(game::GameSession& session) : session(session) {
    // The joystick is held across frames: it moves the dinosaur in every input phase, as the
    // on-screen joystick does while a finger rests on it.
    session.SetInputSource([this](engine::Input&) {
        game::MoveMgr* move = game::MoveMgr::Instance;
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
    });
}

void GameAutomation::RunFrames(int frames) {
    session.RunFrames(frames);
}

float GameAutomation::FrameSeconds() const {
    return session.GetWorld().Loop().TargetFrameTime();
}

void GameAutomation::HoldJoystick(glm::vec2 value) {
    holding = true;
    axis = glm::clamp(value, glm::vec2(-1.0f), glm::vec2(1.0f));
}

void GameAutomation::ReleaseJoystick() {
    holding = false;
}

bool GameAutomation::DoAction(std::string_view action, std::string* reason) {
    game::CharacterMgr* character = game::CharacterMgr::Instance;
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

void GameAutomation::Swipe(glm::vec2 delta) {
    session.GetWorld().Gestures().Swipe.Invoke(delta);
}

void GameAutomation::Pinch(float distance) {
    session.GetWorld().Gestures().Pinch.Invoke(distance);
}

bool GameAutomation::SetState(std::string_view operation, std::string* error) {
    game::GameMgr* mgr = game::GameMgr::Instance;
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

bool GameAutomation::SetValue(std::string_view name, double value, std::string* error) {
    game::SelfAnimal* player = Player();
    const float v = static_cast<float>(value);
    if (name == "coins") {
        game::PlayerData::Instance().SetCoin(static_cast<int>(value));
        return true;
    }
    if (name == "level") {
        game::PlayerData::Instance().SetPlayerLevel(static_cast<int>(value));
        if (player != nullptr) {
            // As a level-up would: the level, its statistics and the next requirement.
            player->InitLv();
            player->RefreshProperty();
            player->nextLvExp =
                static_cast<float>(game::DataManager::Instance().GetAnimalCurLvNeedExp(player->lv));
        }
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

nlohmann::json GameAutomation::Snapshot() {
    engine::World& world = session.GetWorld();
    nlohmann::json snap;
    snap["frame"] = world.Loop().FrameCount();
    snap["time"] = world.Loop().Time();
    snap["gameState"] =
        game::GameMgr::Instance ? std::string(game::EnumName(game::GameMgr::Instance->gameState)) : "";
    if (game::EnvironmentMgr::HasInstance()) {
        auto& env = game::EnvironmentMgr::Instance();
        snap["dayPhase"] = {{"state", std::string(game::EnumName(env.curEnvironmentState))},
                            {"countTime", env.countTime},
                            {"brightness", env.changeParam}};
    }
    if (game::SelfAnimal* p = Player()) {
        const engine::Transform& t = p->GetTransform();
        game::CharacterMgr* character = game::CharacterMgr::Instance;
        snap["player"] = {
            {"position", Vec(t.Position())},
            {"rotation", Vec(t.EulerAngles())},
            {"level", p->lv},
            {"experience", p->curExp()},
            {"nextLevelExperience", p->nextLvExp},
            {"inWater", p->isInWater()},
            {"dead", p->isDead},
            {"running", character->IsRunning()},
            {"moving", game::MoveMgr::Instance != nullptr && game::MoveMgr::Instance->IsMoving()},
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
    const game::GameData& stats = game::GameData::Instance();
    snap["stats"] = {{"killCount", stats.killCount},
                     {"missionCount", stats.missionCount},
                     {"coinCount", stats.coinCount},
                     {"liveTime", stats.liveTime},
                     {"moveLength", stats.moveLength}};
    snap["save"] = nlohmann::json::parse(game::PlayerData::Instance().ToJsonText());
    return snap;
}

}  // namespace app
