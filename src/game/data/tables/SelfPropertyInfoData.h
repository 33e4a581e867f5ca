// SelfPropertyInfoData: the five shown properties, by PropertyInfoType value.
#pragma once

#include "engine/core/TypeName.h"
#include "game/data/GameEnums.h"
#include "game/data/ICSVData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game {

// Each text can be asked for by row id or by enum value; both ways reach the same cell.
class SelfPropertyInfoData : public ICSVData<SelfPropertyInfoData> {
  public:
    DINO_TYPE_NAME(SelfPropertyInfoData)

    SelfPropertyInfoData();
    static const std::vector<ColumnSpec>& Columns();

    std::string GetName(std::int32_t id);
    std::string GetDesc(std::int32_t id);

    // The cast selects the std::int32_t overload. Without it the call would match this overload
    // again and recurse without end.
    std::string GetName(PropertyInfoType type) { return GetName(static_cast<std::int32_t>(type)); }
    std::string GetDesc(PropertyInfoType type) { return GetDesc(static_cast<std::int32_t>(type)); }
};

}  // namespace game
