// SelfPropertyData: the three trainable properties, by PropertyType value.
#pragma once

#include "engine/core/TypeName.h"
#include "game/data/GameEnums.h"
#include "game/data/ICSVData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game {

class SelfPropertyData : public ICSVData<SelfPropertyData> {
  public:
    DINO_TYPE_NAME(SelfPropertyData)

    SelfPropertyData();
    static const std::vector<ColumnSpec>& Columns();

    std::string GetName(std::int32_t id);
    /// The icon's sprite name (column IconName).
    std::string GetSpriteName(std::int32_t id);
    /// What one property point adds.
    std::int32_t GetAddValue(std::int32_t id);

    std::string GetName(PropertyType type) { return GetName(static_cast<std::int32_t>(type)); }
    std::string GetSpriteName(PropertyType type) { return GetSpriteName(static_cast<std::int32_t>(type)); }
    std::int32_t GetAddValue(PropertyType type) { return GetAddValue(static_cast<std::int32_t>(type)); }
};

}  // namespace game
