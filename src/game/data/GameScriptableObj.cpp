/*
 * Fills the gameplay tuning object from its asset and hands out one shared copy per World. The
 * first Instance call makes the World's singleton store create a Holder, whose member initializer
 * runs Load; later calls get the same object.
 */
#include "game/data/GameScriptableObj.h"

#include "engine/world/World.h"
#include "game/data/ConfigReader.h"

namespace game {

struct GameScriptableObj::Holder {
    DINO_TYPE_NAME(GameScriptableObj)
    GameScriptableObj value = GameScriptableObj::Load();
};

GameScriptableObj& GameScriptableObj::Instance() {
    // Callers share one mutable object, so a write through this reference is seen by later callers
    // in the same World.
    return engine::World::Get().Singletons().GetOrCreate<Holder>().value;
}

GameScriptableObj GameScriptableObj::Load(std::string_view assetPath) {
    // s starts with the class's initializers, and each read passes the field's present value as
    // its fallback: without a runSpeed key, runSpeed stays 12.
    GameScriptableObj s;
    ConfigReader reader = ConfigReader::Load(assetPath);
    s.animalActiveDistance = reader.ReadFloat("animalActiveDistance", s.animalActiveDistance);
    s.modelScale = reader.ReadFloat("modelScale", s.modelScale);
    s.deathTime = reader.ReadFloat("deathTime", s.deathTime);
    s.dizzyTime = reader.ReadFloat("dizzyTime", s.dizzyTime);
    s.walkSpeed = reader.ReadFloat("walkSpeed", s.walkSpeed);
    s.runSpeed = reader.ReadFloat("runSpeed", s.runSpeed);
    s.rotateSpeed = reader.ReadFloat("rotateSpeed", s.rotateSpeed);
    s.cameraFollowSpeed = reader.ReadFloat("cameraFollowSpeed", s.cameraFollowSpeed);
    s.cameraLookAtDelta = reader.ReadVec3("cameraLookAtDelta", s.cameraLookAtDelta);
    s.cameraDistance = reader.ReadVec3("cameraDistance", s.cameraDistance);
    s.cameraDragDistanceMin = reader.ReadVec3("cameraDragDistanceMin", s.cameraDragDistanceMin);
    s.cameraDragDistanceMax = reader.ReadVec3("cameraDragDistanceMax", s.cameraDragDistanceMax);
    s.cameraSwipeSpeed = reader.ReadFloat("cameraSwipeSpeed", s.cameraSwipeSpeed);
    s.dayTime = reader.ReadFloat("dayTime", s.dayTime);
    s.dayToNightTime = reader.ReadFloat("dayToNightTime", s.dayToNightTime);
    s.nightTime = reader.ReadFloat("nightTime", s.nightTime);
    s.nightToDayTime = reader.ReadFloat("nightToDayTime", s.nightToDayTime);
    // Stays after the reads, when each known key has been asked for.
    reader.WarnUnknownKeys();
    return s;
}

}  // namespace game
