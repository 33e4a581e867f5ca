// LoadingTipData: the tips shown on the loading screen, numbered 1 to N.
#pragma once

#include "engine/core/TypeName.h"
#include "game/data/ICSVData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game {

class LoadingTipData : public ICSVData<LoadingTipData> {
  public:
    DINO_TYPE_NAME(LoadingTipData)

    LoadingTipData();
    static const std::vector<ColumnSpec>& Columns();

    std::string GetDesc(std::int32_t id);
    /// The localized text of "Tips_" + n, n uniform from 1 to the row count.
    std::string GetRandomDesc();
    /// The key GetRandomDesc localizes: "Tips_" + n, n uniform from 1 to the row count.
    std::string GetRandomKey();
};

}  // namespace game
