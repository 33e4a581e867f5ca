#include "game/screens/ScreenText.h"

#include "game/data/LocalizationManager.h"

#include <cstdint>

namespace game {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/// Reads count hex digits at text[at]; -1 when they are not all there.
long ReadHex(std::string_view text, std::size_t at, int count) {
    // Checking the whole length first keeps the loop's reads inside the text.
    if (at + static_cast<std::size_t>(count) > text.size()) return -1;
    long value = 0;
    for (int i = 0; i < count; ++i) {
        const int digit = HexDigit(text[at + static_cast<std::size_t>(i)]);
        if (digit < 0) return -1;
        // Each digit shifts the value by four bits: "41" gives 4, then 4 * 16 + 1 = 65, the letter
        // A.
        value = value * 16 + digit;
    }
    return value;
}

// Three bytes are enough, as four hex digits reach at most 0xFFFF. For 0xE9 the two-byte branch
// gives 0xC3 and 0xA9.
void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

std::string UnescapeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const char e = text[++i];
        switch (e) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'f':
                out += '\f';
                break;
            case 'v':
                out += '\v';
                break;
            case 'a':
                out += '\a';
                break;
            case 'e':
                out += '\x1B';
                break;
            case '0':
                // Adds a real zero byte; std::string keeps it, but code reading the result as a C
                // string stops there.
                out += '\0';
                break;
            case 'x':
            case 'u': {
                const int digits = e == 'x' ? 2 : 4;
                const long code = ReadHex(text, i + 1, digits);
                if (code < 0) {
                    // The index stays on the letter, so what follows is read as ordinary text:
                    // "\x4G" comes out as "x4G".
                    out += e;
                } else {
                    AppendUtf8(out, static_cast<std::uint32_t>(code));
                    // Lands on the last digit; the loop's own increment then steps past it.
                    i += static_cast<std::size_t>(digits);
                }
                break;
            }
            default:
                out += e;
                break;
        }
    }
    return out;
}

std::string Localized(const std::string& key) {
    return LocalizationManager::Instance().GetText(key);
}

}  // namespace game
