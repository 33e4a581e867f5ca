// DateTimeText: the text form of the local dates kept in the save record, "MM/dd/yyyy HH:mm:ss"
// (for example "03/01/2024 18:05:09"). The same code writes and reads it back.
#pragma once

#include "game/data/Util.h"

#include <optional>
#include <string>
#include <string_view>

namespace game {

/// "MM/dd/yyyy HH:mm:ss".
std::string FormatDateTime(const LocalDateTime& time);

/// Reads the text FormatDateTime writes (blanks around it allowed); nothing for any other text
/// or an impossible date such as 02/30.
std::optional<LocalDateTime> ParseDateTime(std::string_view text);

}  // namespace game
