/*
 * Looks up a text by key and language, using the language's enum name as the column name.
 */
#include "game/data/tables/LocalizationData.h"

namespace game {

LocalizationData::LocalizationData() {
    InitData("LocalizationData");
}

// Taking the names from EnumName keeps them equal to those GetText asks for.
const std::vector<ColumnSpec>& LocalizationData::Columns() {
    static const std::vector<ColumnSpec> columns = {
        ColumnSpec::Text(std::string(EnumName(LanguageType::CN))),
        ColumnSpec::Text(std::string(EnumName(LanguageType::EN))),
    };
    return columns;
}

std::string LocalizationData::GetText(const std::string& key, LanguageType language) {
    return GetProperty(EnumName(language), key);
}

}  // namespace game
