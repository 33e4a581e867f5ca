// SelfAnimalData: the player dinosaur's vitals, ranges and cool-downs; ids as text.
#pragma once

#include "engine/core/TypeName.h"
#include "game/data/AnimalData.h"

#include <string>
#include <vector>

namespace game {

// Passes itself to AnimalData as the template argument, so the base can reach this class's static
// Columns without a virtual call.
class SelfAnimalData : public AnimalData<SelfAnimalData> {
  public:
    DINO_TYPE_NAME(SelfAnimalData)

    SelfAnimalData();
    static const std::vector<ColumnSpec>& Columns();

    /// Maximum hunger.
    float GetHunger(const std::string& id);
    /// Maximum thirst.
    float GetThirsty(const std::string& id);
    // Text cell, the only reader declared in this class that does not return a float.
    std::string GetIconName(const std::string& id);
    float GetYellRange(const std::string& id);
    float GetDizzyRange(const std::string& id);
    float GetYellCoolTime(const std::string& id);
    // Both skills have the same four readers: range, angle, Ap and cool time. A change to one set
    // usually needs its twin.
    float GetSkill1Range(const std::string& id);
    float GetSkill1Angle(const std::string& id);
    float GetSkill1Ap(const std::string& id);
    float GetSkill1CoolTime(const std::string& id);
    float GetSkill2Range(const std::string& id);
    float GetSkill2Angle(const std::string& id);
    float GetSkill2Ap(const std::string& id);
    float GetSkill2CoolTime(const std::string& id);
    float GetSpeedUpCoolTime(const std::string& id);
};

}  // namespace game
