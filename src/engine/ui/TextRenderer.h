// TextRenderer: lays out UTF-8 text (Chinese and Latin) as glyph quads over a glyph atlas. Glyphs
// are rasterised with FreeType on first use, per pixel size, into one 8-bit coverage image the UI
// batch uploads when its version changes. Rich text: <color=#RRGGBB>, <color=#RRGGBBAA> and
// <color=name> ... </color>, nested; anything that is not a well-formed tag stays literal text.
// Lines break at '\n' and, with a wrap width, between words or between any two CJK characters.
// No GL here: layouts can be measured and tested without a context.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class TextAlign { Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };

struct TextStyle {
    float size = 24.0f;  ///< font size in pixels (canvas units)
    glm::vec4 color{1.0f};
    TextAlign align = TextAlign::Left;
    TextVerticalAlign verticalAlign = TextVerticalAlign::Top;
    /// Lines longer than this break (0: only at '\n').
    float wrapWidth = 0.0f;
    float lineSpacing = 1.0f;
    bool richText = true;
};

/// One character of a text after decoding and colour tags.
struct ColoredChar {
    char32_t code = 0;
    glm::vec4 color{1.0f};
};

struct GlyphQuad {
    char32_t code = 0;
    glm::vec2 min{0.0f}, max{0.0f};  ///< in box units, y up
    /// Atlas texels (not normalised, so a growing atlas keeps them right): x0, y0 at the quad's
    /// top-left, x1, y1 at its bottom-right, y counting down from the atlas's first row.
    glm::vec4 uv{0.0f};
    glm::vec4 color{1.0f};
};

struct TextLayout {
    std::vector<GlyphQuad> glyphs;  ///< visible glyphs only (no spaces)
    glm::vec2 size{0.0f};           ///< width of the widest line, height of all lines
    int lineCount = 0;
};

/// The glyph atlas image: one coverage byte per pixel, rows from the top.
struct GlyphAtlasImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    /// Changes whenever pixels change (the GL side re-uploads then).
    std::uint64_t version = 0;
};

class TextRenderer {
  public:
    /// Where a CJK font is looked for when no setting names one (Debian package paths).
    static const std::vector<std::filesystem::path>& DefaultFontPaths();
    /// The font to use: the setting when it names a readable file, else the first default path
    /// that exists. Without one: nullopt and a message naming what was tried.
    static std::optional<std::filesystem::path> FindFont(const std::string& setting, std::string* error);

    /// The process-wide text renderer, loaded on first use from the font named by the DINO_FONT
    /// environment variable or the default paths (logs "TEXT: ..." once when there is none).
    static TextRenderer& Shared();

    TextRenderer();
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    /// Opens the font (the first face of a collection); false and a reason on failure.
    bool Load(const std::filesystem::path& fontFile, std::string* error);
    bool IsLoaded() const;

    /// Lays the text out in a box of boxSize (y up, origin at its bottom-left), aligned in it
    /// as the style says; a zero box aligns around its origin. An unloaded renderer lays out
    /// nothing.
    TextLayout Layout(std::string_view text, const TextStyle& style, glm::vec2 boxSize = glm::vec2(0.0f));
    /// The size Layout would report.
    glm::vec2 Measure(std::string_view text, const TextStyle& style);

    const GlyphAtlasImage& Atlas() const { return atlas; }
    /// Changes when glyphs already placed move (the atlas filled up and started over, or a new
    /// font): layouts made before then must be made again. Growing the atlas keeps them.
    std::uint64_t LayoutGeneration() const;
    /// Whether the font has a glyph for the character (false: it draws as the font's box).
    bool HasGlyph(char32_t code) const;

    /// UTF-8 to characters with their colours (tags applied when rich); bad bytes become U+FFFD.
    static std::vector<ColoredChar> ParseRichText(std::string_view text, const glm::vec4& baseColor,
                                                  bool rich = true);
    /// "#RRGGBB", "#RRGGBBAA" or a colour name (white, black, red, green, blue, yellow, cyan,
    /// magenta, orange, grey/gray, purple, brown, lime).
    static std::optional<glm::vec4> ParseColor(std::string_view value);

  private:
    struct Glyph;
    struct Impl;
    const Glyph* GlyphFor(char32_t code, int pixelSize);

    std::unique_ptr<Impl> impl;
    GlyphAtlasImage atlas;
};

}  // namespace engine
