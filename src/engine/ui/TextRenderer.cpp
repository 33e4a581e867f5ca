/*
 * Lays out UTF-8 text as coloured glyph quads, rasterising characters with FreeType into one
 * shared 8-bit atlas on demand. Layout decodes the text with ParseRichText, gets a glyph per
 * visible character from GlyphFor, breaks lines, then places quads in a y-up box. GlyphFor caches
 * by character and pixel size and may empty a full atlas, which moves glyphs; the resets counter
 * records this, so Layout can repeat its pass and callers can spot outdated layouts through
 * LayoutGeneration. A font must be loaded before glyphs are requested, which Layout checks.
 */
#include "engine/ui/TextRenderer.h"

#include "engine/core/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <system_error>
#include <unordered_map>

namespace engine {
namespace {

// The atlas width stays fixed and only the height grows, doubling from 256 up to 2048.
constexpr int kAtlasWidth = 1024;
constexpr int kAtlasStartHeight = 256;
constexpr int kAtlasMaxHeight = 2048;
constexpr int kMinPixelSize = 4;
constexpr int kMaxPixelSize = 160;
constexpr char32_t kReplacement = 0xFFFD;

std::uint64_t GlyphKey(char32_t code, int pixelSize) {
    // The size sits in the upper 32 bits, so one character at two sizes gives two entries: 'A'
    // (0x41) at 16 pixels has the key 0x1000000041.
    return (static_cast<std::uint64_t>(pixelSize) << 32) | static_cast<std::uint64_t>(code);
}

/// Characters a line may break before or after without a space (CJK scripts and punctuation).
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}

/// Decodes one UTF-8 sequence at text[i]; moves i past it.
char32_t DecodeUtf8(std::string_view text, std::size_t& i) {
    // Does not check the index: i must be inside the text on entry, and the loop below tests the
    // length before it reads each further byte.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    int extra = 0;
    char32_t code = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        code = lead & 0x07;
    } else {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        // A sequence cut short: the bytes so far are one bad character; what follows is kept.
        if (i + k >= text.size() || (byte(i + k) & 0xC0) != 0x80) {
            // For the bytes E4 BD 41 this stops at k = 2: one replacement character comes out and
            // the next call decodes 41 as 'A'.
            i += k;
            return kReplacement;
        }
        // Each continuation byte adds six bits: E4 BD A0 goes 0x4, 0x13D, 0x4F60.
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    i += extra + 1;
    // Overlong forms, surrogates and values past the last plane are not characters.
    static constexpr char32_t kMinForLength[4] = {0, 0x80, 0x800, 0x10000};
    // Tested after i has moved, so a rejected sequence is consumed whole: C0 80 decodes to 0,
    // below the 0x80 minimum for two bytes, and gives one replacement character.
    if (code < kMinForLength[extra] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return kReplacement;
    return code;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

struct TextRenderer::Glyph {
    int x = 0, y = 0, width = 0, height = 0;  ///< in the atlas
    int left = 0, top = 0;                    ///< bitmap offset from the pen, y up
    float advance = 0.0f;
    bool missing = false;
};

// The FreeType handles and the caches that depend on them. The face has a single current size, so
// glyph loading must go through SetSize first. The shelf fields mark where the next bitmap goes;
// they start at 1, which keeps glyphs off the opaque texel at (0, 0).
struct TextRenderer::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int currentSize = 0;
    std::unordered_map<std::uint64_t, Glyph> glyphs;
    struct Metrics {
        float ascender = 0.0f, lineHeight = 0.0f;
    };
    std::unordered_map<int, Metrics> metrics;
    // Shelf packing.
    int shelfX = 1, shelfY = 1, shelfHeight = 0;
    // Counts how often glyph positions became invalid, by a new font or a full atlas. Growing the
    // atlas does not count, as positions survive it.
    std::uint64_t resets = 0;

    // The face belongs to the library, so it must be released first.
    ~Impl() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }

    void SetSize(int px) {
        if (currentSize == px) return;
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
        currentSize = px;
        // Metrics are recorded once per size, while the face is set to it. FreeType gives them in
        // 1/64 pixel: 960 becomes 15.
        if (!metrics.count(px)) {
            const FT_Size_Metrics& m = face->size->metrics;
            metrics[px] = {static_cast<float>(m.ascender) / 64.0f, static_cast<float>(m.height) / 64.0f};
        }
    }
};

const std::vector<std::filesystem::path>& TextRenderer::DefaultFontPaths() {
    static const std::vector<std::filesystem::path> paths = {
        "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
        "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
        "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
        "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
        "/usr/share/fonts/truetype/arphic/uming.ttc",
    };
    return paths;
}

// A setting that is not a regular file does not end the search: it is noted for the message and
// the default paths follow in order. The error_code overload keeps filesystem errors from
// throwing, and error is written only when nothing is found.
std::optional<std::filesystem::path> TextRenderer::FindFont(const std::string& setting, std::string* error) {
    std::error_code ec;
    std::string tried;
    if (!setting.empty()) {
        if (std::filesystem::is_regular_file(setting, ec)) return std::filesystem::path(setting);
        tried = setting + " (the setting)";
    }
    for (const std::filesystem::path& p : DefaultFontPaths()) {
        if (std::filesystem::is_regular_file(p, ec)) return p;
        tried += (tried.empty() ? "" : ", ") + p.string();
    }
    if (error)
        *error =
            "no font with Chinese glyphs found (install fonts-wqy-microhei or set DINO_FONT to a .ttf/.ttc "
            "file); tried " +
            tried;
    return std::nullopt;
}

TextRenderer& TextRenderer::Shared() {
    static TextRenderer shared;
    static bool tried = false;
    if (!tried) {
        // Set before the attempt, so a failed search or load is logged once and not repeated on
        // later calls. The renderer returned then has no font, and its Layout gives empty results.
        tried = true;
        const char* setting = std::getenv("DINO_FONT");
        std::string error;
        if (auto font = FindFont(setting ? setting : "", &error)) {
            if (!shared.Load(*font, &error)) Log::Error("TEXT: " + error);
        } else {
            Log::Error("TEXT: " + error + "; no text is drawn");
        }
    }
    return shared;
}

// The atlas exists before any font is loaded, so its opaque texel is available even if loading
// fails.
TextRenderer::TextRenderer() : impl(std::make_unique<Impl>()) {
    atlas.width = kAtlasWidth;
    atlas.height = kAtlasStartHeight;
    atlas.pixels.assign(static_cast<std::size_t>(atlas.width) * atlas.height, 0);
    // One opaque texel at the top-left corner: solid quads can sample it.
    atlas.pixels[0] = 255;
}

TextRenderer::~TextRenderer() = default;

bool TextRenderer::Load(const std::filesystem::path& fontFile, std::string* error) {
    // The library is started once and reused by later loads.
    if (impl->library == nullptr && FT_Init_FreeType(&impl->library) != 0) {
        if (error) *error = "FreeType did not start";
        return false;
    }
    // Opened into a local first: if this fails, the previous font and its cached glyphs stay in
    // use.
    FT_Face face = nullptr;
    if (FT_New_Face(impl->library, fontFile.c_str(), 0, &face) != 0) {
        if (error) *error = "cannot open the font " + fontFile.string();
        return false;
    }
    if (impl->face) FT_Done_Face(impl->face);
    impl->face = face;
    // The size belongs to the old face; zero makes the next SetSize apply it to the new one and
    // measure again.
    impl->currentSize = 0;
    impl->glyphs.clear();
    impl->metrics.clear();
    ++impl->resets;
    impl->shelfX = impl->shelfY = 1;
    impl->shelfHeight = 0;
    std::fill(atlas.pixels.begin(), atlas.pixels.end(), 0);
    atlas.pixels[0] = 255;
    ++atlas.version;
    return true;
}

// A stored layout is valid only while this number stays the same; after a change its uv may point
// at other glyphs.
std::uint64_t TextRenderer::LayoutGeneration() const {
    return impl->resets;
}

bool TextRenderer::IsLoaded() const {
    return impl->face != nullptr;
}

bool TextRenderer::HasGlyph(char32_t code) const {
    return impl->face != nullptr && FT_Get_Char_Index(impl->face, code) != 0;
}

// Needs a loaded face. The returned pointer survives later insertions, as unordered_map does not
// move its elements, but not a reset, which any later call may cause.
const TextRenderer::Glyph* TextRenderer::GlyphFor(char32_t code, int pixelSize) {
    const std::uint64_t key = GlyphKey(code, pixelSize);
    if (auto it = impl->glyphs.find(key); it != impl->glyphs.end()) return &it->second;
    impl->SetSize(pixelSize);
    Glyph g;
    FT_UInt index = FT_Get_Char_Index(impl->face, code);
    g.missing = index == 0;
    // A missing character draws as the font's own box (glyph 0), never nothing at all.
    if (FT_Load_Glyph(impl->face, index, FT_LOAD_RENDER) != 0 &&
        (index == 0 || FT_Load_Glyph(impl->face, 0, FT_LOAD_RENDER) != 0)) {
        // The empty glyph is cached too, so a character that cannot be rendered is not tried again
        // on each use.
        return &impl->glyphs.emplace(key, g).first->second;
    }
    const FT_GlyphSlot slot = impl->face->glyph;
    const FT_Bitmap& bmp = slot->bitmap;
    g.advance = static_cast<float>(slot->advance.x) / 64.0f;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(bmp.width);
    g.height = static_cast<int>(bmp.rows);
    // Only 8-bit grey bitmaps match the atlas format byte for byte. Others, and empty ones such as
    // the space, keep their advance but get no pixels.
    if (g.width > 0 && g.height > 0 && bmp.pixel_mode == FT_PIXEL_MODE_GRAY) {
        // Opens a new shelf when the glyph and its one-texel gap do not fit: at shelfX 1010 a 20
        // wide glyph needs 1031 of 1024. The gap keeps neighbours from bleeding into each other
        // when the texture is filtered.
        if (impl->shelfX + g.width + 1 > atlas.width) {
            impl->shelfX = 1;
            impl->shelfY += impl->shelfHeight + 1;
            impl->shelfHeight = 0;
        }
        while (impl->shelfY + g.height + 1 > atlas.height) {
            if (atlas.height >= kAtlasMaxHeight) {
                // Full: start over; the layout in progress asks for its glyphs again.
                impl->glyphs.clear();
                impl->shelfX = impl->shelfY = 1;
                impl->shelfHeight = 0;
                std::fill(atlas.pixels.begin(), atlas.pixels.end(), 0);
                atlas.pixels[0] = 255;
                // Tells Layout that quads made earlier in its pass refer to erased places. The
                // current glyph is then stored at the start of the emptied atlas.
                ++impl->resets;
                break;
            }
            atlas.height *= 2;
            // With the width unchanged, existing rows keep their offsets and the new rows are
            // appended as zeros.
            atlas.pixels.resize(static_cast<std::size_t>(atlas.width) * atlas.height, 0);
        }
        g.x = impl->shelfX;
        g.y = impl->shelfY;
        for (int row = 0; row < g.height; ++row) {
            // Rows are stepped by pitch, FreeType's byte stride, which may differ from the width.
            const unsigned char* src = bmp.buffer + static_cast<std::ptrdiff_t>(row) * bmp.pitch;
            std::memcpy(&atlas.pixels[static_cast<std::size_t>(g.y + row) * atlas.width + g.x], src,
                        static_cast<std::size_t>(g.width));
        }
        impl->shelfX += g.width + 1;
        // The tallest glyph sets where the next shelf starts.
        impl->shelfHeight = std::max(impl->shelfHeight, g.height);
        ++atlas.version;
    } else {
        g.width = g.height = 0;
    }
    return &impl->glyphs.emplace(key, g).first->second;
}

// Accepts #RRGGBB, #RRGGBBAA or a listed name in any letter case; anything else gives nullopt,
// which makes ParseRichText show the tag as text.
std::optional<glm::vec4> TextRenderer::ParseColor(std::string_view value) {
    if (!value.empty() && value[0] == '#') {
        if (value.size() != 7 && value.size() != 9) return std::nullopt;
        float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        // Runs three times for 7 characters and four for 9, so alpha stays 1 unless given.
        // "#FF8000" gives 1, 128/255 and 0.
        for (std::size_t c = 0; c * 2 + 1 < value.size(); ++c) {
            const int hi = HexDigit(value[1 + c * 2]), lo = HexDigit(value[2 + c * 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            channels[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return glm::vec4(channels[0], channels[1], channels[2], channels[3]);
    }
    struct Named {
        std::string_view name;
        glm::vec4 color;
    };
    static constexpr Named kNames[] = {
        {"white", {1, 1, 1, 1}},
        {"black", {0, 0, 0, 1}},
        {"red", {1, 0, 0, 1}},
        {"green", {0, 0.5f, 0, 1}},
        {"lime", {0, 1, 0, 1}},
        {"blue", {0, 0, 1, 1}},
        {"yellow", {1, 0.92f, 0.016f, 1}},
        {"cyan", {0, 1, 1, 1}},
        {"magenta", {1, 0, 1, 1}},
        {"orange", {1, 0.65f, 0, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"purple", {0.5f, 0, 0.5f, 1}},
        {"brown", {0.65f, 0.16f, 0.16f, 1}},
    };
    for (const Named& n : kNames) {
        // Sizes are compared first because std::equal is bounded only by value and would read past
        // a shorter name.
        if (n.name.size() == value.size() &&
            std::equal(value.begin(), value.end(), n.name.begin(),
                       [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }))
            return n.color;
    }
    return std::nullopt;
}

// Keeps a stack of colours, so a closing tag restores the enclosing one. An opening tag with an
// unknown colour or no '>', and a closing tag with nothing open, fall through and come out as
// ordinary characters.
std::vector<ColoredChar> TextRenderer::ParseRichText(std::string_view text, const glm::vec4& baseColor,
                                                     bool rich) {
    std::vector<ColoredChar> out;
    // The byte count is an upper limit, as each decoded character uses at least one byte.
    out.reserve(text.size());
    std::vector<glm::vec4> stack;
    constexpr std::string_view kOpen = "<color=", kClose = "</color>";
    std::size_t i = 0;
    while (i < text.size()) {
        if (rich && text[i] == '<') {
            const std::string_view rest = text.substr(i);
            if (rest.substr(0, kClose.size()) == kClose && !stack.empty()) {
                stack.pop_back();
                i += kClose.size();
                continue;
            }
            if (rest.substr(0, kOpen.size()) == kOpen) {
                const std::size_t end = rest.find('>');
                if (end != std::string_view::npos) {
                    std::string_view value = rest.substr(kOpen.size(), end - kOpen.size());
                    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                        value = value.substr(1, value.size() - 2);
                    if (auto color = ParseColor(value)) {
                        stack.push_back(*color);
                        i += end + 1;
                        continue;
                    }
                }
            }
        }
        const char32_t code = DecodeUtf8(text, i);
        // The innermost tag replaces the base colour but is still multiplied by its alpha, so
        // faded text fades its coloured parts too: tag alpha 0.5 under base alpha 0.5 gives 0.25.
        out.push_back({code, stack.empty() ? baseColor : stack.back() * glm::vec4(1, 1, 1, baseColor.a)});
    }
    return out;
}

TextLayout TextRenderer::Layout(std::string_view text, const TextStyle& style, glm::vec2 boxSize) {
    TextLayout layout;
    if (!IsLoaded() || text.empty()) return layout;
    const std::vector<ColoredChar> chars = ParseRichText(text, style.color, style.richText);
    // Glyphs are rasterised at whole sizes within the limits and scale makes up the rest: size 200
    // uses 160 pixel glyphs at scale 1.25.
    const int px = std::clamp(static_cast<int>(std::lround(style.size)), kMinPixelSize, kMaxPixelSize);
    const float scale = style.size / static_cast<float>(px);

    // If the atlas was reset during the first pass, quads may hold old positions, so everything is
    // built once more. There are at most two passes.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::uint64_t resetsBefore = impl->resets;
        layout = TextLayout{};
        // Copies, not pointers: a full glyph atlas starts over and drops the cached entries.
        std::vector<std::optional<Glyph>> glyphs(chars.size());
        std::vector<float> advances(chars.size(), 0.0f);
        // Fetched even for text without spaces: going through GlyphFor also guarantees that the
        // metrics for px, read below, have been recorded.
        const float spaceAdvance = GlyphFor(U' ', px)->advance * scale;
        for (std::size_t i = 0; i < chars.size(); ++i) {
            const char32_t c = chars[i].code;
            // Skipped characters keep their slot with a zero advance, so glyphs and advances stay
            // parallel to chars.
            if (c == U'\n') continue;
            if (c == U'\t') {
                advances[i] = spaceAdvance * 4.0f;
                continue;
            }
            if (c < 0x20 || c == 0x7F) continue;  // other control characters take no room
            glyphs[i] = *GlyphFor(c, px);
            advances[i] = glyphs[i]->advance * scale;
        }
        // Break into lines: [begin, end) ranges.
        struct Line {
            std::size_t begin, end;
            float width;
        };
        std::vector<Line> lines;
        const auto isSpace = [&](std::size_t k) { return chars[k].code == U' ' || chars[k].code == U'\t'; };
        // Trailing blanks are cut from the line and its width, so they do not shift centred or
        // right-aligned text. Leading blanks stay.
        const auto pushLine = [&](std::size_t begin, std::size_t end) {
            std::size_t last = end;
            while (last > begin && isSpace(last - 1))
                --last;
            float w = 0.0f;
            for (std::size_t k = begin; k < last; ++k)
                w += advances[k];
            lines.push_back({begin, last, w});
        };
        std::size_t lineStart = 0, lastBreak = 0;
        float x = 0.0f;
        for (std::size_t i = 0; i < chars.size(); ++i) {
            const char32_t c = chars[i].code;
            if (c == U'\n') {
                pushLine(lineStart, i);
                lineStart = lastBreak = i + 1;
                x = 0.0f;
                continue;
            }
            // Marks i as a possible line start: the first character after blanks, or either side
            // of a CJK character.
            if (i > lineStart && (isSpace(i - 1) || IsCjk(c) || IsCjk(chars[i - 1].code)) && !isSpace(i))
                lastBreak = i;
            // Blanks never cause a wrap; they hang past the edge and are trimmed. Requiring i >
            // lineStart leaves at least one character per line, even when wrapWidth is narrower
            // than it.
            if (style.wrapWidth > 0.0f && !isSpace(i) && i > lineStart && x + advances[i] > style.wrapWidth) {
                // Without a break point the word itself is split at i. With wrapWidth 50 and every
                // advance 12, "ab cd" overflows at d (48 + 12), breaks at 3, and c starts the new
                // line with x = 12.
                const std::size_t at = lastBreak > lineStart ? lastBreak : i;
                pushLine(lineStart, at);
                lineStart = lastBreak = at;
                x = 0.0f;
                for (std::size_t k = at; k < i; ++k)
                    x += advances[k];
            }
            x += advances[i];
        }
        // Always adds a last line, empty if the text ends in a newline, so lines.size() - 1 below
        // cannot wrap around.
        pushLine(lineStart, chars.size());

        const Impl::Metrics& m = impl->metrics[px];
        const float lineHeight = m.lineHeight * scale, ascender = m.ascender * scale;
        const float step = lineHeight * style.lineSpacing;
        // Spacing applies between lines only: line height 20, spacing 1.5 and three lines give 20
        // + 2 * 30 = 80.
        const float height = lineHeight + step * static_cast<float>(lines.size() - 1);
        float width = 0.0f;
        for (const Line& l : lines)
            width = std::max(width, l.width);
        // y points up, so top is the upper edge of the text: in a box 100 high, text 80 high
        // starts at 100, 90 or 80 for top, middle and bottom.
        float top = boxSize.y;
        if (style.verticalAlign == TextVerticalAlign::Middle) top = boxSize.y * 0.5f + height * 0.5f;
        if (style.verticalAlign == TextVerticalAlign::Bottom) top = height;
        for (std::size_t li = 0; li < lines.size(); ++li) {
            const Line& line = lines[li];
            float pen = 0.0f;
            if (style.align == TextAlign::Center) pen = (boxSize.x - line.width) * 0.5f;
            if (style.align == TextAlign::Right) pen = boxSize.x - line.width;
            const float baseline = top - ascender - step * static_cast<float>(li);
            for (std::size_t k = line.begin; k < line.end; ++k) {
                const std::optional<Glyph>& g = glyphs[k];
                if (g && g->width > 0) {
                    GlyphQuad q;
                    q.code = chars[k].code;
                    q.color = chars[k].color;
                    // top - height is the bitmap's lower edge relative to the baseline, negative
                    // for descenders: top 10 and height 13 reach 3 below it.
                    q.min = {pen + static_cast<float>(g->left) * scale,
                             baseline + static_cast<float>(g->top - g->height) * scale};
                    q.max = q.min +
                            glm::vec2(static_cast<float>(g->width), static_cast<float>(g->height)) * scale;
                    // In texels, not 0..1, so quads stay valid when the atlas grows taller.
                    q.uv = {g->x, g->y, g->x + g->width, g->y + g->height};
                    layout.glyphs.push_back(q);
                }
                pen += advances[k];
            }
        }
        layout.size = {width, height};
        layout.lineCount = static_cast<int>(lines.size());
        if (impl->resets == resetsBefore) break;
    }
    return layout;
}

glm::vec2 TextRenderer::Measure(std::string_view text, const TextStyle& style) {
    // Runs a full layout, so measuring also loads glyphs and can reset the atlas. The size depends
    // on the lines, not on the box.
    return Layout(text, style).size;
}

}  // namespace engine
