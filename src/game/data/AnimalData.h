// AnimalData: the columns shared by the animal tables (creatures, the player dinosaur, skills, map
// icons); row ids are text.
#pragma once

#include "game/data/ICSVData.h"

#include <string>
#include <vector>

namespace game {

template <typename T>
class AnimalData : public ICSVData<T> {
  public:
    std::string GetName(const std::string& id) { return this->GetProperty("Name", id); }
    /// Name of the model in the resources.
    std::string GetPrefabName(const std::string& id) { return this->GetProperty("PrefabName", id); }
    float GetAttackRange(const std::string& id) { return this->GetPropertyToFloat("AttackRange", id); }
    float GetAttackAngle(const std::string& id) { return this->GetPropertyToFloat("AttackAngle", id); }
    float GetWalkSpeed(const std::string& id) { return this->GetPropertyToFloat("WalkSpeed", id); }
    float GetRunSpeed(const std::string& id) { return this->GetPropertyToFloat("RunSpeed", id); }
    float GetAttackSpeed(const std::string& id) { return this->GetPropertyToFloat("AttackSpeed", id); }

    /// The seven shared columns followed by more, for a table's Columns().
    static std::vector<ColumnSpec> AnimalColumns(std::vector<ColumnSpec> more) {
        std::vector<ColumnSpec> columns = {
            ColumnSpec::Text("Name"),         ColumnSpec::Text("PrefabName"),
            ColumnSpec::Float("AttackRange"), ColumnSpec::Float("AttackAngle"),
            ColumnSpec::Float("WalkSpeed"),   ColumnSpec::Float("RunSpeed"),
            ColumnSpec::Float("AttackSpeed"),
        };
        for (ColumnSpec& column : more)
            columns.push_back(std::move(column));
        return columns;
    }
};

}  // namespace game
