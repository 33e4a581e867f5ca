/*
 * Owns the lists of creatures in the scene and drives them each frame. CreateBody takes a body
 * from the animal pool, and the spawn methods set it up and put it in the active list, which
 * receives the update, pause, level and shadow calls. WaitForReborn and Reborn move a creature
 * between that list and the waiting list, which gets only the rebirth tick. Creatures may make
 * such moves while a list is being walked: ForEach records its position in walks, and RemoveFrom
 * corrects it. List changes must therefore go through these methods.
 */
#include "game/creatures/AnimalMgr.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/core/ResourcesManager.h"
#include "game/creatures/EnemyAnimal.h"
#include "game/creatures/MapAnimalData.h"
#include "game/data/SettingData.h"
#include "game/data/tables/EnemyAnimalData.h"
#include "game/data/tables/EnemyAnimalMapIconData.h"
#include "game/map/MapIcon.h"
#include "game/player/CharacterMgr.h"
#include "game/player/SelfAnimal.h"

#include <algorithm>
#include <string>

namespace game {

AnimalMgr::~AnimalMgr() = default;

void AnimalMgr::OnDestroy() {
    Unsubscribe();
}

void AnimalMgr::Unsubscribe() {
    // HasInstance comes first so that tearing down the scene does not call Instance() on settings
    // that no longer exist.
    if (qualityHandle != 0 && SettingData::HasInstance())
        SettingData::Instance().QualityOnChange.Unsubscribe(qualityHandle);
    qualityHandle = 0;
    // The weak reference gives null once the player is gone, and then there is no event left to
    // unsubscribe from.
    if (SelfAnimal* player = levelSource.Get(); player != nullptr && levelHandle != 0)
        player->RefreshAllAnimalLv.Unsubscribe(levelHandle);
    levelHandle = 0;
    levelSource.Reset(nullptr);
}

void AnimalMgr::Init() {
    CreateAllAnimal();
    SettingData& settings = SettingData::Instance();
    // A repeated Init drops its earlier subscription first; otherwise one quality change would run
    // QualityChange twice.
    if (qualityHandle != 0) settings.QualityOnChange.Unsubscribe(qualityHandle);
    // Through a weak reference: the settings record outlives the scene that holds this manager.
    qualityHandle = settings.QualityOnChange.Subscribe(
        [self = engine::WeakRef<AnimalMgr>(this)](DevicesQualityLevel level) {
            if (AnimalMgr* mgr = self.Get()) mgr->QualityChange(level);
        });
}

void AnimalMgr::CreateAllAnimal() {
    enemyAnimalList.clear();
    waitRebornAnimalList.clear();

    // The player first: its own set-up brings the saved companions back through this manager,
    // so they stand first in the active list.
    playerTrans = nullptr;
    playerAnimal = nullptr;
    if (CharacterMgr* character = CharacterMgr::Instance()) {
        if (SelfAnimal* self = character->GetSelfAnimal()) {
            playerAnimal = self;
            playerTrans = &self->Owner().GetTransform();
            // Must be set before character->Init() below, because restoring companions comes back
            // through CreateFriendAnimal.
            self->SetCompanionSpawner(this);
            // Also covers a repeated call with the same player, which would otherwise refresh
            // every level twice per event.
            if (SelfAnimal* old = levelSource.Get(); old != nullptr && levelHandle != 0)
                old->RefreshAllAnimalLv.Unsubscribe(levelHandle);
            levelHandle = self->RefreshAllAnimalLv.Subscribe([mgr = engine::WeakRef<AnimalMgr>(this)] {
                if (AnimalMgr* m = mgr.Get()) m->RefreshAllAnimalLv();
            });
            levelSource.Reset(self);
        }
        character->Init();
    }

    const MapAnimalDataParam& layout = MapAnimalData::Instance().mapAnimalData;
    // Room for everyone in either list: moves between them never allocate.
    enemyAnimalList.reserve(enemyAnimalList.size() + MapAnimalData::Instance().AnimalCount());
    waitRebornAnimalList.reserve(enemyAnimalList.capacity());
    population.reserve(population.size() + MapAnimalData::Instance().AnimalCount());
    for (std::size_t g = 0; g < layout.AnimalGroupList.size(); ++g) {
        const MapAnimalGroupDataParam& group = layout.AnimalGroupList[g];
        for (std::size_t e = 0; e < group.AnimalList.size(); ++e) {
            const MapAnimalSingleDataParam& entry = group.AnimalList[e];
            EnemyAnimal* animal = CreateBody(entry.animalId);
            if (animal == nullptr) {
                engine::Log::WarningF("CREATURES: [{}] group {} entry {}: no creature of id {}; skipped",
                                      MapAnimalData::kFileName, g, e, entry.animalId);
                // One bad layout entry costs only its own creature; the rest of the group is still
                // created.
                continue;
            }
            AddSpawned(animal, entry);
        }
    }

    checkTimeCount = 0.0f;
    // The first check runs at once, so creatures do not wait a whole checkTimeStep for it.
    CheckAnimalDistance();
}

// Yields a body with its icon set up, or null with nothing kept from the pool. The creature is not
// initialised and stands in neither the active nor the waiting list yet; that is left to the
// caller.
EnemyAnimal* AnimalMgr::CreateBody(int animalId) {
    const std::string prefabName = EnemyAnimalData::Instance().GetPrefabName(std::to_string(animalId));
    if (prefabName.empty()) return nullptr;
    engine::GameObject* body = ResourcesManager::Instance().LoadPoolEnemyAnimal(prefabName, &Owner());
    if (body == nullptr) return nullptr;  // the pool said why
    EnemyAnimal* animal = body->GetComponent<EnemyAnimal>();
    if (animal == nullptr) {
        engine::Log::WarningF("CREATURES: [EnemyAnimal/{}] the body has no EnemyAnimal; returned to the pool",
                              prefabName);
        ResourcesManager::Instance().RecyclePoolAnimale(body);
        return nullptr;
    }
    // The pool can hand out the same body again, so the search keeps each creature in population
    // once.
    if (std::find(population.begin(), population.end(), animal) == population.end())
        population.push_back(animal);
    // A body back from the pool keeps the icon component it was given the first time.
    MapIcon* icon = body->GetComponent<MapIcon>();
    if (icon == nullptr) icon = body->AddComponent<MapIcon>();
    MapIconParam param = EnemyAnimalMapIconData::Instance().GetMapIconParam(animalId);
    param.animal = animal;
    icon->Init(param);
    return animal;
}

Animal* AnimalMgr::Player() {
    // Before Init (a bare scene) the character in the scene is the player all the same.
    if (playerAnimal == nullptr && CharacterMgr::Instance() != nullptr) {
        if (SelfAnimal* self = CharacterMgr::Instance()->GetSelfAnimal()) {
            playerAnimal = self;
            playerTrans = &self->Owner().GetTransform();
        }
    }
    return playerAnimal;
}

void AnimalMgr::AddSpawned(EnemyAnimal* animal, const MapAnimalSingleDataParam& entry) {
    animal->Init(entry);
    // The player is registered after Init and before the creature is listed, so no list walk meets
    // it half set up.
    if (Animal* player = Player()) animal->RegisterPlayer(player);
    enemyAnimalList.push_back(animal);
}

EnemyAnimal* AnimalMgr::SpawnAnimal(const MapAnimalSingleDataParam& entry) {
    EnemyAnimal* animal = CreateBody(entry.animalId);
    if (animal == nullptr) {
        engine::Log::WarningF("CREATURES: no creature of id {}; nothing spawned", entry.animalId);
        return nullptr;
    }
    AddSpawned(animal, entry);
    return animal;
}

FriendAnimal* AnimalMgr::CreateFriendAnimal(int animalId) {
    EnemyAnimal* animal = CreateBody(animalId);
    if (animal == nullptr) {
        engine::Log::WarningF("CREATURES: no companion body of id {}; the companion is not restored",
                              animalId);
        return nullptr;
    }
    // Any creature id may arrive here, but only a body whose component is a FriendAnimal can be a
    // companion. Others go back to the pool before they reach a list.
    auto* friendAnimal = dynamic_cast<FriendAnimal*>(animal);
    if (friendAnimal == nullptr) {
        engine::Log::WarningF("CREATURES: creature id {} is not recruitable; the companion is not restored",
                              animalId);
        ResourcesManager::Instance().RecyclePoolAnimale(&animal->Owner());
        return nullptr;
    }
    animal->Owner().SetActive(true);
    friendAnimal->Init(animalId);
    if (Animal* player = Player()) friendAnimal->RegisterPlayer(player);
    enemyAnimalList.push_back(friendAnimal);
    return friendAnimal;
}

// Visits a list that the visitor itself may change. The end is fixed at the start, so creatures
// appended during the walk wait for the next one. Walks may nest, each with its own entry in
// walks.
template <typename F>
void AnimalMgr::ForEach(std::vector<EnemyAnimal*>& list, F&& visit) {
    DINO_ASSERT(walkDepth < kMaxWalkDepth && "creature list walks nest too deep");
    // Where the assert does not halt the program, a walk beyond the limit is skipped instead of
    // taking an entry past it.
    if (walkDepth >= kMaxWalkDepth) return;
    Walk& walk = walks[walkDepth++];
    walk = Walk{&list, 0, static_cast<std::ptrdiff_t>(list.size())};
    // The index is signed because removing the first element during its own visit sets it to -1,
    // and the increment then brings it back to 0.
    for (; walk.index < walk.end; ++walk.index)
        visit(*list[static_cast<std::size_t>(walk.index)]);
    --walkDepth;
}

bool AnimalMgr::RemoveFrom(std::vector<EnemyAnimal*>& list, EnemyAnimal* ea) {
    auto it = std::find(list.begin(), list.end(), ea);
    if (it == list.end()) return false;
    const std::ptrdiff_t at = it - list.begin();
    list.erase(it);
    // Every open walk over this list is corrected, not just the innermost. Say A, B, C are walked
    // and B removes itself at index 1: index becomes 0 and end 2, so the increment leads to C, now
    // at place 1.
    for (std::size_t k = 0; k < walkDepth; ++k) {
        Walk& walk = walks[k];
        if (walk.list != &list) continue;
        // The ones behind the removed one move up a place: so does the walk.
        if (at <= walk.index) --walk.index;
        // An element appended after the walk began lies at or beyond end, so removing it leaves
        // end alone.
        if (at < walk.end) --walk.end;
    }
    return true;
}

bool AnimalMgr::IsActiveListed(const EnemyAnimal* ea) const {
    return std::find(enemyAnimalList.begin(), enemyAnimalList.end(), ea) != enemyAnimalList.end();
}

bool AnimalMgr::IsQueued(const EnemyAnimal* ea) const {
    return std::find(waitRebornAnimalList.begin(), waitRebornAnimalList.end(), ea) !=
           waitRebornAnimalList.end();
}

void AnimalMgr::UpdateFrame(float dt) {
    ++updateFrameCount;
    ForEach(enemyAnimalList, [dt](EnemyAnimal& ea) { ea.OnUpdate(dt); });
}

void AnimalMgr::FixedUpdateFrame(float fixdt) {
    ++fixedUpdateFrameCount;
    ForEach(enemyAnimalList, [fixdt](EnemyAnimal& ea) { ea.OnFixedUpdate(fixdt); });
}

void AnimalMgr::LateUpdateFrame(float dt) {
    ++lateUpdateFrameCount;
    ForEach(enemyAnimalList, [dt](EnemyAnimal& ea) { ea.OnLateUpdate(dt); });
    checkTimeCount += dt;
    if (checkTimeCount >= checkTimeStep) {
        // Time beyond the step is dropped, so one long frame causes a single check. With a step of
        // 0.5 and frames of 0.2, it comes on every third frame.
        checkTimeCount = 0.0f;
        CheckAnimalDistance();
    }
    // Walked last, so a creature that began waiting during the walks above gets its first rebirth
    // tick in this same frame.
    ForEach(waitRebornAnimalList, [dt](EnemyAnimal& ea) { ea.WaitForRebornUpdateFrame(dt); });
}

void AnimalMgr::CheckAnimalDistance() {
    ForEach(enemyAnimalList, [](EnemyAnimal& ea) { ea.CheckPlayerDistance(); });
}

void AnimalMgr::RefreshAllAnimalLv() {
    ForEach(enemyAnimalList, [](EnemyAnimal& ea) { ea.RefreshLv(); });
}

void AnimalMgr::GamePause() {
    isPaused = true;
    ForEach(enemyAnimalList, [](EnemyAnimal& ea) { ea.GamePause(); });
}

void AnimalMgr::GameResume() {
    isPaused = false;
    ForEach(enemyAnimalList, [](EnemyAnimal& ea) { ea.GameResume(); });
}

void AnimalMgr::WaitForReborn(EnemyAnimal* ea) {
    if (ea == nullptr) return;
    RemoveFrom(enemyAnimalList, ea);
    // A second entry would tick the creature twice per frame, so repeated calls leave just one.
    if (!IsQueued(ea)) waitRebornAnimalList.push_back(ea);
}

void AnimalMgr::Reborn(EnemyAnimal* ea) {
    if (ea == nullptr) return;
    RemoveFrom(waitRebornAnimalList, ea);
    // The creature rejoins at the end of the list, not at its former place.
    if (!IsActiveListed(ea)) enemyAnimalList.push_back(ea);
}

// Takes the creature out of both lists, even in the middle of a walk, but neither destroys its
// body nor returns it to the pool.
void AnimalMgr::Forget(EnemyAnimal* ea) {
    if (ea == nullptr) return;
    RemoveFrom(enemyAnimalList, ea);
    RemoveFrom(waitRebornAnimalList, ea);
}

void AnimalMgr::QualityChange(DevicesQualityLevel level) {
    const bool shadows = level == DevicesQualityLevel::High;
    if (CharacterMgr::Instance() != nullptr) {
        // The player is not in enemyAnimalList, so its shadow is switched separately. Only the
        // High level turns shadows on.
        if (SelfAnimal* player = CharacterMgr::Instance()->GetSelfAnimal()) player->ControlShadow(shadows);
    }
    ForEach(enemyAnimalList, [shadows](EnemyAnimal& ea) { ea.ControlShadow(shadows); });
}

}  // namespace game
