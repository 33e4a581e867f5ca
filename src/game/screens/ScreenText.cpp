#include "game/screens/ScreenText.h"

#include "game/data/LocalizationManager.h"

#include <charconv>
#include <cstdint>
#include <vector>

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
    if (at + static_cast<std::size_t>(count) > text.size()) return -1;
    long value = 0;
    for (int i = 0; i < count; ++i) {
        const int digit = HexDigit(text[at + static_cast<std::size_t>(i)]);
        if (digit < 0) return -1;
        value = value * 16 + digit;
    }
    return value;
}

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
                out += '\0';
                break;
            case 'x':
            case 'u': {
                const int digits = e == 'x' ? 2 : 4;
                const long code = ReadHex(text, i + 1, digits);
                if (code < 0) {
                    out += e;
                } else {
                    AppendUtf8(out, static_cast<std::uint32_t>(code));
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

std::string FormatNumber(float value) {
    if (value == 0.0f) return "0";
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

std::string FormatText(std::string_view format, std::initializer_list<std::string_view> args) {
    const std::vector<std::string_view> list(args);
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '{') {
            const std::size_t close = format.find('}', i);
            if (close != std::string_view::npos && close > i + 1) {
                int index = -1;
                const auto parsed = std::from_chars(format.data() + i + 1, format.data() + close, index);
                if (parsed.ec == std::errc() && parsed.ptr == format.data() + close && index >= 0 &&
                    static_cast<std::size_t>(index) < list.size()) {
                    out += list[static_cast<std::size_t>(index)];
                    i = close;
                    continue;
                }
            }
        }
        out += format[i];
    }
    return out;
}

std::string Localized(const std::string& key) {
    return LocalizationManager::Instance().GetText(key);
}

}  // namespace game
