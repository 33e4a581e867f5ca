/*
 * Lets the character decide whether a press takes effect: the sound plays and true is returned
 * only after its action reports that it started.
 */
#include "game/player/ActionPress.h"

#include "game/audio/AudioManager.h"
#include "game/data/PlayerData.h"
#include "game/data/tables/SkillData.h"
#include "game/player/CharacterMgr.h"

namespace game {

namespace {

bool Unlocked(int skillId) {
    return PlayerData::Instance().PlayerLevel() >= SkillData::Instance().GetSkillUnlockLevel(skillId);
}

}  // namespace

bool PressYell(CharacterMgr& character) {
    if (!character.Yell()) return false;
    AudioManager::Instance().PlaySound(SoundName::roar);
    return true;
}

bool PressThrowTail(CharacterMgr& character) {
    // The level is checked first, so below it Skill1 is never called and the character's state is
    // untouched by the press.
    if (!Unlocked(kThrowTailSkillId) || !character.Skill1()) return false;
    AudioManager::Instance().PlaySound(SoundName::skill1);
    return true;
}

bool PressTread(CharacterMgr& character) {
    if (!Unlocked(kTreadSkillId) || !character.Skill2()) return false;
    AudioManager::Instance().PlaySound(SoundName::skill2);
    return true;
}

}  // namespace game
