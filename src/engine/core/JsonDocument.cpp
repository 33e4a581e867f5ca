/*
 * Bounds a JSON text by its byte count and bracket depth in one scan without parsing it, and turns
 * byte offsets into line and column. ParseJson runs the bound check first, so a text that is too
 * big or too deep never reaches the parser, and it uses the same offset conversion for parse
 * errors.
 */
#include "engine/core/JsonDocument.h"

#include <fmt/format.h>

namespace engine {

std::string JsonFailure::Text() const {
    if (line <= 0) return what;
    return fmt::format("line {} column {}: {}", line, column, what);
}

std::string CheckJsonLimits(std::string_view text, const JsonLimits& limits) {
    if (text.size() > limits.maxBytes)
        return fmt::format("is {} bytes, more than the {} allowed", text.size(), limits.maxBytes);
    // Brackets inside texts do not nest; a bracket inside a comment counts, which errs on the
    // safe side.
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limits.maxDepth) {
                int line = 0, column = 0;
                LineAndColumn(text, i + 1, &line, &column);
                return fmt::format(
                    "nests lists and objects deeper than the {} levels allowed (line {} column {})",
                    limits.maxDepth, line, column);
            }
        } else if (c == ']' || c == '}') {
            // A stray closing bracket must not push depth below zero, or later openings would be
            // undercounted.
            if (depth > 0) --depth;
        }
    }
    return {};
}

void LineAndColumn(std::string_view text, std::size_t offset, int* line, int* column) {
    // The parser counts the byte it stopped on from 1.
    offset = std::min(offset, text.size());
    int l = 1, c = 1;
    for (std::size_t i = 0; i + 1 < offset; ++i) {
        if (text[i] == '\n') {
            ++l;
            c = 1;
        } else {
            ++c;
        }
    }
    *line = l;
    *column = c;
}

}  // namespace engine
