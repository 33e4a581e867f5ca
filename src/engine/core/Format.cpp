/*
 * Turns numbers, strings and positions into text, and fills numbered items such as "{0}" or
 * "{1:0.00}" in a format string. CompositeFormat scans the string and hands each item's argument
 * and spec to FormatItem, which chooses the general form, a letter format or a digit pattern. A
 * spec that cannot be used comes back as false, and CompositeFormat then logs a warning and leaves
 * the item as written. Letter formats with decimals, patterns and positions all round through
 * Fixed, so they treat negative zero alike.
 */
#include "engine/core/Format.h"

#include "engine/core/Log.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>

namespace engine {
namespace {

// Sets the exponent aside so that its zeros survive: "2.500E+10" becomes "2.5E+10". Text without a
// dot is left alone, or "100" would shrink to "1".
std::string StripTrailingZeros(std::string text) {
    const auto exp = text.find_first_of("eE");
    std::string mantissa = exp == std::string::npos ? text : text.substr(0, exp);
    const std::string exponent = exp == std::string::npos ? "" : text.substr(exp);
    if (mantissa.find('.') != std::string::npos) {
        while (!mantissa.empty() && mantissa.back() == '0')
            mantissa.pop_back();
        if (!mantissa.empty() && mantissa.back() == '.') mantissa.pop_back();
    }
    return mantissa + exponent;
}

// Rounds to a fixed number of decimals: -0.04 with one decimal gives "0.0".
std::string Fixed(double value, int decimals) {
    std::string text = fmt::format("{:.{}f}", value, decimals);
    // "-0.0" reads as a fault to a player; a rounded zero is plain zero.
    if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return text;
}

std::string GroupThousands(const std::string& digits) {
    // digits: optional '-', integer part, optional fraction.
    std::size_t start = digits[0] == '-' ? 1 : 0;
    std::size_t dot = digits.find('.');
    std::size_t intEnd = dot == std::string::npos ? digits.size() : dot;
    std::string out = digits.substr(0, start);
    for (std::size_t i = start; i < intEnd; ++i) {
        out += digits[i];
        // Digits still to come in the integer part. A comma goes in when they form whole groups of
        // three, so "-1234567.50" becomes "-1,234,567.50"; none follows the last digit.
        std::size_t left = intEnd - i - 1;
        if (left > 0 && left % 3 == 0) out += ',';
    }
    out += digits.substr(intEnd);
    return out;
}

// A string sets ok to false. Integers beyond 2^53 may lose their last digits here, so the D format
// reads the integer from the argument itself.
double AsNumber(const FormatArg& arg, bool* ok) {
    *ok = true;
    if (auto i = std::get_if<std::int64_t>(&arg)) return static_cast<double>(*i);
    if (auto d = std::get_if<double>(&arg)) return *d;
    *ok = false;
    return 0.0;
}

// Custom digit pattern such as "00", "0.0", "#.##", "000.00".
bool ApplyPattern(double value, std::string_view spec, std::string* out) {
    // Only the first dot splits the pattern; a second one lands in the fraction and is refused
    // there.
    std::size_t dot = spec.find('.');
    std::string_view intPart = spec.substr(0, dot);
    std::string_view fracPart = dot == std::string_view::npos ? std::string_view{} : spec.substr(dot + 1);
    int minInt = 0;
    for (char c : intPart) {
        if (c == '0')
            ++minInt;
        else if (c != '#')
            return false;
    }
    // maxFrac sets the rounding, minFrac how many decimals stay even when they are zero.
    int minFrac = 0, maxFrac = 0;
    for (char c : fracPart) {
        if (c == '0') {
            ++minFrac;
            ++maxFrac;
        } else if (c == '#') {
            ++maxFrac;
        } else {
            return false;
        }
    }
    // With "00.0#", 3.5 is first written as "3.50"; the optional zero is dropped and the integer
    // part padded, giving "03.5".
    std::string text = Fixed(value, maxFrac);
    bool negative = text[0] == '-';
    // The sign comes off so that padding goes behind it: -5 with "000" gives "-005".
    if (negative) text.erase(0, 1);
    std::size_t tdot = text.find('.');
    std::string ip = text.substr(0, tdot);
    std::string fp = tdot == std::string::npos ? "" : text.substr(tdot + 1);
    while (static_cast<int>(fp.size()) > minFrac && !fp.empty() && fp.back() == '0')
        fp.pop_back();
    // Without a '0' before the dot a lone zero is left out, so 0.25 with "#.##" gives ".25".
    if (ip == "0" && minInt == 0) ip.clear();
    while (static_cast<int>(ip.size()) < minInt)
        ip.insert(ip.begin(), '0');
    std::string result = ip;
    if (!fp.empty()) result += "." + fp;
    // Zero with "#" has lost all its digits by now and still needs one.
    if (result.empty()) result = "0";
    if (negative && result.find_first_not_of("0.") != std::string::npos) result.insert(result.begin(), '-');
    *out = result;
    return true;
}

// On false, out is left untouched. A string argument ignores its spec, even one that would be
// refused for a number.
bool FormatItem(const FormatArg& arg, std::string_view spec, std::string* out) {
    if (spec.empty()) {
        if (auto s = std::get_if<std::string>(&arg))
            *out = *s;
        else if (auto i = std::get_if<std::int64_t>(&arg))
            *out = std::to_string(*i);
        else
            *out = FormatGeneral(std::get<double>(arg));
        return true;
    }
    bool numeric = false;
    double value = AsNumber(arg, &numeric);
    if (!numeric) {
        *out = std::get<std::string>(arg);
        return true;
    }
    const char kind = spec[0];
    if (kind == 'D' || kind == 'd' || kind == 'F' || kind == 'f' || kind == 'N' || kind == 'n') {
        int precision = -1;
        if (spec.size() > 1) {
            char* end = nullptr;
            std::string digits(spec.substr(1));
            long p = std::strtol(digits.c_str(), &end, 10);
            // Refuses trailing characters, as in "F2x", and limits the precision to 0..20.
            if (*end != '\0' || p < 0 || p > 20) return false;
            precision = static_cast<int>(p);
        }
        if (kind == 'D' || kind == 'd') {
            // D is for integers only; a double is refused, not rounded.
            if (!std::holds_alternative<std::int64_t>(arg)) return false;
            const std::int64_t v = std::get<std::int64_t>(arg);
            // Negate in unsigned arithmetic: the lowest int64 has no positive counterpart.
            const std::uint64_t magnitude =
                v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
            // The precision counts digits without the sign: -7 with "D3" gives "-007".
            std::string digits = std::to_string(magnitude);
            while (precision > 0 && static_cast<int>(digits.size()) < precision)
                digits.insert(digits.begin(), '0');
            *out = (v < 0 ? "-" : "") + digits;
            return true;
        }
        // Two decimals when the spec names none, so 1234.5 with "N" gives "1,234.50".
        std::string fixed = Fixed(value, precision < 0 ? 2 : precision);
        *out = (kind == 'N' || kind == 'n') ? GroupThousands(fixed) : fixed;
        return true;
    }
    return ApplyPattern(value, spec, out);
}

}  // namespace

// Keeps seven significant digits, so 1234567.8 gives "1234568". Comparing with 0.0 also catches
// negative zero, which would otherwise keep its sign.
std::string FormatGeneral(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0.0) return "0";
    // Upper-case exponent with at least two digits ("1E-05", "1.234568E+08"), as the "{0}"
    // formats write it.
    return StripTrailingZeros(fmt::format("{:.7G}", value));
}

// Seven digits hide the noise of widening: 0.1f still prints as "0.1".
std::string FormatGeneral(float value) {
    return FormatGeneral(static_cast<double>(value));
}

std::string FormatPosition(const glm::vec3& v) {
    return "(" + Fixed(v.x, 1) + ", " + Fixed(v.y, 1) + ", " + Fixed(v.z, 1) + ")";
}

std::string CompositeFormat(std::string_view format, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(format.size() + 16);
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '{') {
            if (i + 1 < format.size() && format[i + 1] == '{') {
                out += '{';
                ++i;
                continue;
            }
            // The first closing brace ends the item, so a spec cannot contain one. With none left,
            // the rest of the text is copied as it stands.
            const std::size_t close = format.find('}', i);
            if (close == std::string_view::npos) {
                out.append(format.substr(i));
                break;
            }
            const std::string_view item = format.substr(i + 1, close - i - 1);
            const std::size_t colon = item.find(':');
            const std::string_view indexText = item.substr(0, colon);
            const std::string_view spec =
                colon == std::string_view::npos ? std::string_view{} : item.substr(colon + 1);
            std::size_t index = 0;
            // At most three digits, so an accepted index cannot overflow; longer text is already
            // invalid whatever the loop adds up.
            bool valid = !indexText.empty() && indexText.size() < 4;
            for (char d : indexText) {
                if (d < '0' || d > '9')
                    valid = false;
                else
                    index = index * 10 + static_cast<std::size_t>(d - '0');
            }
            std::string piece;
            // The range check must come before args[index] is read.
            if (valid && index < args.size() && FormatItem(args[index], spec, &piece)) {
                out += piece;
            } else {
                Log::WarningF("FORMAT: item {{{}}} of \"{}\" has no argument or a bad format", item, format);
                out.append(format.substr(i, close - i + 1));
            }
            // Continues after the closing brace, so text inserted from an argument is not scanned
            // for items.
            i = close;
        } else if (c == '}') {
            // A single closing brace is kept as text, and a doubled one gives one.
            out += '}';
            if (i + 1 < format.size() && format[i + 1] == '}') ++i;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace engine
