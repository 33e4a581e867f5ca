// LocalizationData: every shown text, keyed by text key, one column per LanguageType ("CN", "EN").
#pragma once

#include "engine/core/TypeName.h"
#include "game/data/GameEnums.h"
#include "game/data/ICSVData.h"

#include <string>
#include <vector>

namespace game {

class LocalizationData : public ICSVData<LocalizationData> {
  public:
    DINO_TYPE_NAME(LocalizationData)

    LocalizationData();
    static const std::vector<ColumnSpec>& Columns();

    /// The text of key in language; "" when the key or the language column is absent.
    std::string GetText(const std::string& key, LanguageType language);
};

}  // namespace game
