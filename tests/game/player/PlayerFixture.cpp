/*
 * Builds a small, known world for the player tests, so that they can check exact numbers. SetUp
 * writes three CSV tables into the fixture's temporary root, makes the world from that root, then
 * adds the shipped resources and registers the player components. The helpers rely on that order:
 * SpawnPlayer builds the player out of those components, and AddVictim and AddBox create objects
 * in the same scene. Each helper syncs the physics transforms last, so that a query made straight
 * afterwards finds the new object where it was put.
 */
#include "PlayerFixture.h"

#include "engine/resources/Resources.h"
#include "game/player/CharacterMgr.h"
#include "game/player/PlayerCharacter.h"
#include "game/player/PlayerComponents.h"

namespace player_test {

namespace {

// Reach 4, half-angle 45; yell 20, stun 8; skill 1: 6 / 90 / 2.5; skill 2: 9 / 60 / 4; gauges 100.
const char* kSelfAnimalData =
    "ID,Name,PrefabName,AttackRange,AttackAngle,WalkSpeed,RunSpeed,AttackSpeed,Hunger,Thirsty,IconName,"
    "YellRange,"
    "DizzyRange,YellCoolTime,Skill1Range,Skill1Angle,Skill1Ap,Skill1CoolTime,Skill2Range,Skill2Angle,"
    "Skill2Ap,"
    "Skill2CoolTime,SpeedUpCoolTime\n"
    "1,Rex,bawanglong,4,45,5,12,1,100,100,Icon_bawanglong,20,8,10,6,90,2.5,8,9,60,4,15,10\n";

// Within a model the clips share one frame line without gaps: Idle ends at 90 and Walk starts at
// 91. Changing the length of one clip means shifting the rows after it.
const char* kAnimatorData =
    "ID,ModelName,AnimationName,FirstFrame,LastFrame,Loop\n"
    "1,bawanglong,Idle,0,90,True\n"
    "2,bawanglong,Walk,91,124,True\n"
    "3,bawanglong,WalkBack,125,164,True\n"
    "4,bawanglong,Run,165,183,True\n"
    "5,bawanglong,TurnLeft,184,217,True\n"
    "6,bawanglong,TurnRight,218,251,True\n"
    "7,bawanglong,Attack,252,282,False\n"
    "8,bawanglong,Eat,283,343,False\n"
    "9,bawanglong,Drink,344,419,False\n"
    "10,bawanglong,Yell,420,474,False\n"
    "11,bawanglong,Skill1,475,520,False\n"
    "12,bawanglong,Skill2,521,569,False\n"
    "13,bawanglong,Dizzy,570,660,False\n"
    "14,bawanglong,Die,661,721,False\n"
    "15,juxi,Idle,0,84,True\n"
    "16,juxi,Walk,85,115,True\n"
    "17,juxi,Run,116,131,True\n"
    "18,juxi,Attack,132,156,False\n"
    "19,juxi,Dizzy,157,247,False\n"
    "20,juxi,Die,248,293,False\n";

// The rows of a clip stand in order of time: a start at 0.03, the action itself, and an end at
// 0.90. The trailing comma leaves StringParameter empty.
const char* kAnimatorEventData =
    "ID,ModelName,AnimationName,FunctionName,Time,FloatParameter,IntParameter,StringParameter\n"
    "1,bawanglong,Attack,AttackStart,0.03,0.0,0,\n"
    "2,bawanglong,Attack,Attack,0.45,0.0,0,\n"
    "3,bawanglong,Attack,AttackEnd,0.90,0.0,0,\n"
    "4,bawanglong,Eat,EatStart,0.03,0.0,0,\n"
    "5,bawanglong,Eat,Eat,0.40,0.0,0,\n"
    "6,bawanglong,Eat,EatEnd,0.90,0.0,0,\n"
    "7,bawanglong,Drink,DrinkStart,0.03,0.0,0,\n"
    "8,bawanglong,Drink,Drink,0.60,0.0,0,\n"
    "9,bawanglong,Drink,DrinkEnd,0.90,0.0,0,\n"
    "10,bawanglong,Yell,YellStart,0.03,0.0,0,\n"
    "11,bawanglong,Yell,Yell,0.30,0.0,0,\n"
    "12,bawanglong,Yell,YellEnd,0.90,0.0,0,\n"
    "13,bawanglong,Skill1,Skill1Start,0.03,0.0,0,\n"
    "14,bawanglong,Skill1,Skill1Effect,0.50,0.0,0,\n"
    "15,bawanglong,Skill1,Skill1End,0.90,0.0,0,\n"
    "16,bawanglong,Skill2,SKill2Start,0.03,0.0,0,\n"
    "17,bawanglong,Skill2,SKill2Effect,0.55,0.0,0,\n"
    "18,bawanglong,Skill2,SKill2End,0.90,0.0,0,\n"
    "19,juxi,Attack,AttackStart,0.03,0.0,0,\n"
    "20,juxi,Attack,Attack,0.40,0.0,0,\n"
    "21,juxi,Attack,AttackEnd,0.90,0.0,0,\n";

}  // namespace

void PlayerFixture::SetUp() {
    tableRoot.Write("Data/CSV/SelfAnimalData.csv", kSelfAnimalData);
    tableRoot.Write("Data/CSV/AnimatorData.csv", kAnimatorData);
    tableRoot.Write("Data/CSV/AnimatorEventData.csv", kAnimatorEventData);
    MakeWorld(tableRoot.Path());
    world->GetResources().AddRoot(testing_support::ShippedResources());
    game::RegisterPlayerComponents(world->Components());
}

void PlayerFixture::TearDown() {
    // The pointer does not own the player, which belongs to the scene, so it is dropped before the
    // base class tears down.
    player = nullptr;
    WorldFixture::TearDown();
}

engine::GameObject* PlayerFixture::SpawnPlayer(const glm::vec3& position) {
    player = game::BuildPlayerCharacter(GetScene());
    // The position is set before Init, so that Init already runs with the player in its place.
    player->GetTransform().SetPosition(position);
    game::CharacterMgr::Instance()->Init();
    Physics().SyncTransforms();
    return player;
}

CountingAnimal* PlayerFixture::AddVictim(const glm::vec3& position, float radius, int layer) {
    engine::GameObject* object = GetScene().CreateGameObject("Victim");
    object->SetLayer(layer);
    object->GetTransform().SetPosition(position);
    object->AddComponent<engine::SphereCollider>(Physics(), radius);
    auto* animal = object->AddComponent<CountingAnimal>();
    // The maximum comes first, so that the 100 written next is within it.
    animal->maxHp = 100.0f;
    animal->SetCurHp(100.0f);
    Physics().SyncTransforms();
    return animal;
}

engine::GameObject* PlayerFixture::AddBox(const std::string& name, const glm::vec3& centre,
                                          const glm::vec3& size, int layer, const std::string& tag) {
    engine::GameObject* object = GetScene().CreateGameObject(name);
    object->SetLayer(layer);
    object->SetTag(tag);
    object->GetTransform().SetPosition(centre);
    // The size is in full edge lengths: a box 4 high centred 1.4 below the feet has its top 0.6
    // above them.
    object->AddComponent<engine::BoxCollider>(Physics(), size);
    Physics().SyncTransforms();
    return object;
}

}  // namespace player_test
