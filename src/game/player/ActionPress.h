// ActionPress: what pressing the yell and skill buttons does, for every input (the HUD's buttons,
// the keyboard, a controller, a script): the character's action, then its sound. The tail throw
// and the tread wait for their unlock level. The buttons' cool-downs belong to the HUD.
#pragma once

namespace game {

class CharacterMgr;

/// The yell; plays "roar" when the character started it. Answers whether it started.
bool PressYell(CharacterMgr& character);
/// Skill 1 (the tail throw, skill id 3): refused below its unlock level; plays "skill1".
bool PressThrowTail(CharacterMgr& character);
/// Skill 2 (the tread, skill id 4): refused below its unlock level; plays "skill2".
bool PressTread(CharacterMgr& character);

/// Skill ids of the skill table for the two skills.
inline constexpr int kThrowTailSkillId = 3;
inline constexpr int kTreadSkillId = 4;

}  // namespace game
