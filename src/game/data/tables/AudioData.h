// AudioData: the named sounds and music items with their category and file, by number.
#pragma once

#include "engine/core/TypeName.h"
#include "game/data/ICSVData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game {

class AudioData : public ICSVData<AudioData> {
  public:
    DINO_TYPE_NAME(AudioData)

    AudioData();
    static const std::vector<ColumnSpec>& Columns();

    std::string GetName(std::int32_t id);
    std::string GetCategory(std::int32_t id);
    std::string GetItem(std::int32_t id);
    std::string GetSubItem(std::int32_t id);
    bool GetLoopMode(std::int32_t id);
};

}  // namespace game
