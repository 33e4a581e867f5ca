// Reading JSON text the game did not write itself (saves, settings, prefs, configs, prefabs,
// documents): the text must stay within a size and a nesting depth before it is parsed, every
// failure of the parser is answered (a number too large for a double included), and a value is
// shown in a message by its first characters without writing out the whole of it.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct JsonLimits {
    /// Largest text, in bytes.
    std::size_t maxBytes = 16u << 20;
    /// Deepest nesting of lists and objects (the root object is depth 1).
    int maxDepth = 64;
};

/// Limits of what the player's own files need (save record, settings, prefs).
inline constexpr JsonLimits kSaveJsonLimits{1u << 20, 32};

/// Why a text was not read.
struct JsonFailure {
    std::string what;
    /// Where the parser stopped (1-based); 0 when the failure has no place (a bound, an overflow).
    int line = 0;
    int column = 0;
    /// "line 3 column 7: <what>", or what alone.
    std::string Text() const;
};

/// The first bound text breaks ("is 2000000 bytes, more than the 1048576 allowed"), or "".
std::string CheckJsonLimits(std::string_view text, const JsonLimits& limits);

/// Line and column (1-based) of a byte offset of text.
void LineAndColumn(std::string_view text, std::size_t offset, int* line, int* column);

/// Parses text within limits. Nothing, and why in failure, when it breaks a bound or does not
/// parse; never throws for any text.
template <typename Json = nlohmann::json>
std::optional<Json> ParseJson(std::string_view text, JsonFailure* failure, const JsonLimits& limits = {},
                              bool ignoreComments = false) {
    JsonFailure local;
    JsonFailure& out = failure != nullptr ? *failure : local;
    out = JsonFailure{};
    out.what = CheckJsonLimits(text, limits);
    if (!out.what.empty()) return std::nullopt;
    try {
        return Json::parse(text, nullptr, /*allow_exceptions=*/true, ignoreComments);
    } catch (const typename Json::parse_error& e) {
        out.what = e.what();
        LineAndColumn(text, e.byte, &out.line, &out.column);
    } catch (const typename Json::exception& e) {
        out.what = e.what();
    } catch (const std::bad_alloc&) {
        out.what = "too large to hold in memory";
    }
    return std::nullopt;
}

/// The start of a value as JSON text, at most maxChars characters (then "..."); a huge list,
/// object or text is never written out whole.
template <typename Json>
std::string JsonPreview(const Json& value, std::size_t maxChars = 40);

namespace detail {

template <typename Json>
void AppendPreview(const Json& value, std::size_t limit, std::string& out) {
    if (out.size() > limit) return;
    if (value.is_object()) {
        out += '{';
        bool first = true;
        for (auto it = value.begin(); it != value.end() && out.size() <= limit; ++it) {
            if (!first) out += ',';
            first = false;
            out += Json(std::string(it.key().substr(0, limit)))
                       .dump(-1, ' ', false, Json::error_handler_t::replace);
            out += ':';
            AppendPreview(*it, limit, out);
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        bool first = true;
        for (auto it = value.begin(); it != value.end() && out.size() <= limit; ++it) {
            if (!first) out += ',';
            first = false;
            AppendPreview(*it, limit, out);
        }
        out += ']';
    } else if (value.is_string()) {
        const auto& text = value.template get_ref<const typename Json::string_t&>();
        out += Json(text.substr(0, limit + 1)).dump(-1, ' ', false, Json::error_handler_t::replace);
    } else {
        out += value.dump();
    }
}

}  // namespace detail

template <typename Json>
std::string JsonPreview(const Json& value, std::size_t maxChars) {
    std::string out;
    detail::AppendPreview(value, maxChars, out);
    if (out.size() > maxChars) out = out.substr(0, maxChars > 3 ? maxChars - 3 : 0) + "...";
    return out;
}

}  // namespace engine
