// ScreenText: the small text routines the screens share: escape sequences resolved as a
// regular-expression unescape does, numbers printed without trailing zeros, "{0}"-style formats
// and the localized text of a key.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace game {

/// Resolves backslash escapes: \n, \t, \r, \f, \v, \a, \e, \0, \xHH, \uHHHH (UTF-8 out); a
/// backslash before any other character leaves that character ("\\" gives "\", "\." gives ".").
/// A lone backslash at the end stays.
std::string UnescapeText(std::string_view text);

/// A float as the shortest decimal that reads back the same, without trailing zeros: 87.5 prints
/// as "87.5", 90 as "90", -0 as "0".
std::string FormatNumber(float value);

/// Replaces "{0}", "{1}", ... by the arguments in order; a placeholder without an argument stays.
std::string FormatText(std::string_view format, std::initializer_list<std::string_view> args);

/// The localized text of key in the current language ("" when the table lacks it).
std::string Localized(const std::string& key);

}  // namespace game
