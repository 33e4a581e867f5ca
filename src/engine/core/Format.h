// Number and text formats shared by the whole program: the general number text, the
// one-decimal position text and "{0}"-style composite formats.
#pragma once

#include <glm/vec3.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

/// The shortest text of a 32-bit float with at most 7 significant digits and no trailing zeros
/// ("1.5", "100", "0.3333333"). Below 1E-04 or from 1E+07 up it uses an exponent ("1E-05",
/// "1.234568E+08"); zero (also negative zero) is "0".
std::string FormatGeneral(float value);
std::string FormatGeneral(double value);

/// "(12.3, 0.0, -5.0)": each component with exactly one decimal.
std::string FormatPosition(const glm::vec3& v);

/// One argument of a composite format.
using FormatArg = std::variant<std::int64_t, double, std::string>;

/// Fills "{index}" and "{index:spec}" items with the arguments. Specs: digit patterns
/// ("00", "0.0", "#.##"), "D2", "F1", "N0". "{{" and "}}" stand for braces. An item that names
/// a missing argument or has a bad spec is kept as written and logged as a warning.
std::string CompositeFormat(std::string_view format, std::span<const FormatArg> args);

namespace detail {
inline FormatArg ToFormatArg(std::string_view s) {
    return std::string(s);
}
inline FormatArg ToFormatArg(const std::string& s) {
    return s;
}
inline FormatArg ToFormatArg(const char* s) {
    return std::string(s);
}
inline FormatArg ToFormatArg(float v) {
    return static_cast<double>(v);
}
inline FormatArg ToFormatArg(double v) {
    return v;
}
template <typename T>
requires std::is_integral_v<T> FormatArg ToFormatArg(T v) {
    return static_cast<std::int64_t>(v);
}
}  // namespace detail

template <typename... Args>
std::string Format(std::string_view format, const Args&... args) {
    const std::vector<FormatArg> list{detail::ToFormatArg(args)...};
    return CompositeFormat(format, list);
}

}  // namespace engine
