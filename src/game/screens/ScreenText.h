// ScreenText: the small text routines the screens share: escape sequences resolved as a
// regular-expression unescape does, and the localized text of a key. Numbers and "{0}"-style
// formats are engine/core/Format.h's.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace game {

/// Resolves backslash escapes: \n, \t, \r, \f, \v, \a, \e, \0, \xHH, \uHHHH (UTF-8 out); a
/// backslash before any other character leaves that character ("\\" gives "\", "\." gives ".").
/// A lone backslash at the end stays.
std::string UnescapeText(std::string_view text);

/// The localized text of key in the current language ("" when the table lacks it).
std::string Localized(const std::string& key);

}  // namespace game
