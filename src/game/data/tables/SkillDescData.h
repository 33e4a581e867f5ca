// SkillDescData: the texts of each skill for the introduction pages, by skill number.
#pragma once

#include "engine/core/TypeName.h"
#include "game/data/ICSVData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game {

class SkillDescData : public ICSVData<SkillDescData> {
  public:
    DINO_TYPE_NAME(SkillDescData)

    SkillDescData();
    static const std::vector<ColumnSpec>& Columns();

    std::string GetSkillName(std::int32_t id);
    std::string GetDesc1Name(std::int32_t id);
    std::string GetDesc2Name(std::int32_t id);
    std::string GetIconName(std::int32_t id);
};

}  // namespace game
