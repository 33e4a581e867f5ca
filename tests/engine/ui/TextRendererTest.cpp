// Text: decoding and colour tags, line breaking and alignment on the real CJK font, and what a
// text puts on screen (skipped when the machine has no such font or no GL context).
#include "SkipOrFail.h"
#include "WorldFixture.h"
#include "engine/render/UiGlFixture.h"
#include "engine/ui/TextRenderer.h"
#include "engine/ui/UiText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using engine::ColoredChar;
using engine::TextAlign;
using engine::TextRenderer;
using engine::TextStyle;

// Grey differs from every tag colour used below, so a character that wrongly lost or gained a
// colour shows up.
const glm::vec4 kBase{0.5f, 0.5f, 0.5f, 1.0f};
const glm::vec4 kRed{1, 0, 0, 1};
const glm::vec4 kBlue{0, 0, 1, 1};

// Drops the colours so that the text can be compared in one step; the colours are then checked
// character by character.
std::u32string Codes(const std::vector<ColoredChar>& chars) {
    std::u32string s;
    for (const ColoredChar& c : chars)
        s += c.code;
    return s;
}

// A closing tag goes back to the enclosing colour and not to the base, as the nested case shows
// with red, blue, red. Eight digits carry alpha: 80 in hex is 128/255.
TEST(TextRichTextTest, ColourTagsColourExactlyTheCharactersTheyEnclose) {
    const struct {
        const char* text;
        std::u32string codes;
        std::vector<glm::vec4> colors;
    } cases[] = {
        {"a<color=#FF0000>b</color>c", U"abc", {kBase, kRed, kBase}},
        {"<color=blue>蓝</color>色", U"蓝色", {kBlue, kBase}},
        {"<color=#FF0000>r<color=blue>b</color>r</color>", U"rbr", {kRed, kBlue, kRed}},
        {"<color=\"#0000FF\">q</color>", U"q", {kBlue}},
        {"<color=#FF000080>h</color>", U"h", {{1, 0, 0, 128.0f / 255.0f}}},
        // Not tags: they stay as text in the base colour.
        {"<color=nothing>x", U"<color=nothing>x", std::vector<glm::vec4>(16, kBase)},
        {"</color>y", U"</color>y", std::vector<glm::vec4>(9, kBase)},
        {"<color=#12>z", U"<color=#12>z", std::vector<glm::vec4>(12, kBase)},
        {"<color=#FF0000 no end", U"<color=#FF0000 no end", std::vector<glm::vec4>(21, kBase)},
        // An unclosed tag colours to the end.
        {"<color=red>open", U"open", std::vector<glm::vec4>(4, kRed)},
    };
    for (const auto& c : cases) {
        const std::vector<ColoredChar> chars = TextRenderer::ParseRichText(c.text, kBase);
        // Must end the test on a mismatch: the loop indexes the expected colours by character, and
        // they match in number only when the text does.
        ASSERT_EQ(Codes(chars), c.codes) << c.text;
        for (std::size_t i = 0; i < chars.size(); ++i) {
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(chars[i].color[k], c.colors[i][k], 1e-3f) << c.text << " char " << i;
        }
    }
}

// With the third argument false the tags come through as ordinary characters.
TEST(TextRichTextTest, TagsAreTextWhenRichTextIsOff) {
    EXPECT_EQ(Codes(TextRenderer::ParseRichText("<color=red>a</color>", kBase, false)),
              U"<color=red>a</color>");
}

// A broken sequence gives one replacement character however many bytes belong to it: the overlong
// pair and the three-byte surrogate give one each. A good character after a broken lead byte is
// kept. The literals are split because a hex escape would otherwise swallow a following letter
// that is a hex digit.
TEST(TextRichTextTest, BrokenUtf8BecomesReplacementCharacters) {
    const struct {
        std::string bytes;
        std::u32string codes;
    } cases[] = {
        {"\xE6\x81\x90\xE9\xBE\x99", U"恐龙"},
        {"a\xFF"
         "b",
         U"a\uFFFDb"},
        {"\xE6\x81", U"\uFFFD"},  // cut short at the end
        {"\xE6"
         "A",
         U"\uFFFDA"},                         // a lead byte without its continuation
        {"\xC0\xAF", U"\uFFFD"},              // overlong '/'
        {"\xED\xA0\x80", U"\uFFFD"},          // a surrogate
        {"\xF0\x9F\xA6\x96", U"\U0001F996"},  // four bytes
    };
    for (const auto& c : cases)
        EXPECT_EQ(Codes(TextRenderer::ParseRichText(c.bytes, kBase)), c.codes);
}

TEST(TextRichTextTest, ColourValues) {
    EXPECT_EQ(TextRenderer::ParseColor("#00FF00"), glm::vec4(0, 1, 0, 1));
    // Colour names ignore case.
    EXPECT_EQ(TextRenderer::ParseColor("Red"), glm::vec4(1, 0, 0, 1));
    // Only six or eight hex digits pass, so four and seven are refused, and a name must match in
    // full: "reddish" is not red.
    for (const char* bad : {"", "#", "#GG0000", "#FF00", "#FF00000", "reddish"})
        EXPECT_FALSE(TextRenderer::ParseColor(bad).has_value()) << bad;
}

TEST(TextFontTest, ASettingNamingAFileWinsAndAMissingOneFallsBack) {
    testing_support::TempDir dir;
    const std::filesystem::path mine = dir.Write("Mine.ttf", "not checked here");
    std::string error;
    // The named file is returned because it exists; its contents are checked later, by Load.
    EXPECT_EQ(TextRenderer::FindFont(mine.string(), &error), mine);
    const auto fallback = TextRenderer::FindFont((dir.Path() / "missing.ttf").string(), &error);
    // Which branch runs depends on the fonts of the machine. Either another font is found, or the
    // error has to name the file that was asked for.
    if (fallback) {
        EXPECT_NE(*fallback, dir.Path() / "missing.ttf");
    } else {
        EXPECT_NE(error.find("missing.ttf"), std::string::npos) << error;
    }
}

TEST(TextFontTest, AFileThatIsNoFontDoesNotLoad) {
    testing_support::TempDir dir;
    TextRenderer text;
    std::string error;
    EXPECT_FALSE(text.Load(dir.Write("Bad.ttf", "garbage"), &error));
    EXPECT_FALSE(error.empty());
    // After a failed load the renderer can still be called and gives an empty layout.
    EXPECT_TRUE(text.Layout("abc", TextStyle{}).glyphs.empty());
}

// Finds and loads a real font for each test, so the checks below compare measured widths with each
// other and do not expect fixed pixel values.
class TextLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        auto font = TextRenderer::FindFont("", &error);
        // Nothing below can run without a font, and the next line reads *font, which is empty in
        // this case.
        if (!font) DINO_SKIP_OR_FAIL(error);
        ASSERT_TRUE(text.Load(*font, &error)) << error;
    }
    TextRenderer text;
};

TEST_F(TextLayoutTest, ChineseAndLatinGlyphsHaveInk) {
    TextStyle style;
    style.size = 20.0f;
    const engine::TextLayout layout = text.Layout("恐龙 Dino", style);
    ASSERT_EQ(layout.glyphs.size(), 6u);  // the space draws nothing
    EXPECT_EQ(layout.lineCount, 1);
    for (const engine::GlyphQuad& g : layout.glyphs) {
        EXPECT_GT(g.max.x, g.min.x);
        EXPECT_GT(g.max.y, g.min.y);
        // The atlas has coverage under the glyph's texels.
        int ink = 0;
        // The glyph's uv is in atlas texels, not in the range 0 to 1: x and y are the first
        // corner, z and w the far one. Pixels are stored row by row with one coverage value each,
        // hence y * width + x.
        for (int y = static_cast<int>(g.uv.y); y < static_cast<int>(g.uv.w); ++y) {
            for (int x = static_cast<int>(g.uv.x); x < static_cast<int>(g.uv.z); ++x)
                ink +=
                    text.Atlas().pixels[static_cast<std::size_t>(y) * text.Atlas().width + x] > 128 ? 1 : 0;
        }
        EXPECT_GT(ink, 0) << static_cast<std::uint32_t>(g.code);
    }
    // Glyphs run left to right.
    for (std::size_t i = 1; i < layout.glyphs.size(); ++i)
        EXPECT_GT(layout.glyphs[i].min.x, layout.glyphs[i - 1].min.x);
}

TEST_F(TextLayoutTest, WrappingBreaksBetweenChineseCharactersAndBetweenWordsOnly) {
    TextStyle style;
    style.size = 20.0f;
    const float han = text.Measure("龙", style).x;
    // Room for three characters and a half, so the nine characters fall into three lines of three.
    style.wrapWidth = han * 3.5f;
    const engine::TextLayout chinese = text.Layout("恐龙岛上的恐龙很多", style);
    EXPECT_EQ(chinese.lineCount, 3);
    EXPECT_LE(chinese.size.x, style.wrapWidth);

    // Cleared first because Measure takes the same style, and the old width could wrap the very
    // text being measured.
    style.wrapWidth = 0.0f;
    // One extra unit keeps rounding from breaking a line that should just fit.
    style.wrapWidth = text.Measure("island dino", style).x + 1.0f;
    const engine::TextLayout latin = text.Layout("island dino island dinosaurs", style);
    ASSERT_EQ(latin.lineCount, 3);  // "island dino" / "island" / "dinosaurs"
    // A word longer than the width is cut rather than lost.
    style.wrapWidth = text.Measure("dino", style).x;
    // The width holds only about four letters, yet all nine glyphs must come out, spread over
    // several lines.
    EXPECT_EQ(text.Layout("dinosaurs", style).glyphs.size(), 9u);
    // Explicit line breaks count, empty lines too.
    style.wrapWidth = 0.0f;
    EXPECT_EQ(text.Layout("a\n\nb", style).lineCount, 3);
}

TEST_F(TextLayoutTest, AlignmentPlacesLinesInTheBox) {
    TextStyle style;
    style.size = 16.0f;
    const glm::vec2 box{200.0f, 50.0f};
    const float width = text.Measure("Lv 12", style).x;
    // The expected left edges come from the text's own measured width, so they hold for whichever
    // font was found.
    const struct {
        TextAlign align;
        float left;
    } cases[] = {
        {TextAlign::Left, 0.0f}, {TextAlign::Center, (box.x - width) / 2}, {TextAlign::Right, box.x - width}};
    for (const auto& c : cases) {
        style.align = c.align;
        const engine::TextLayout layout = text.Layout("Lv 12", style, box);
        ASSERT_FALSE(layout.glyphs.empty());
        // The first glyph's ink starts near the pen (within its side bearing).
        EXPECT_NEAR(layout.glyphs.front().min.x, c.left, 3.0f) << static_cast<int>(c.align);
    }
    style.align = TextAlign::Left;
    for (const auto valign : {engine::TextVerticalAlign::Top, engine::TextVerticalAlign::Middle,
                              engine::TextVerticalAlign::Bottom}) {
        style.verticalAlign = valign;
        // H reaches up and g reaches below the baseline, so the two together span nearly the full
        // height of a line.
        const engine::TextLayout layout = text.Layout("Hg", style, box);
        // Both start at the opposite end of the box, so the loop narrows them to the highest and
        // lowest ink. As y points up, text at the top has a large value.
        float top = 0.0f, bottom = box.y;
        for (const auto& g : layout.glyphs) {
            top = std::max(top, g.max.y);
            bottom = std::min(bottom, g.min.y);
        }
        EXPECT_LE(top, box.y + 1.0f);
        EXPECT_GE(bottom, -1.0f);
        if (valign == engine::TextVerticalAlign::Top) {
            EXPECT_GT(top, box.y - 6.0f);
        }
        if (valign == engine::TextVerticalAlign::Bottom) {
            EXPECT_LT(bottom, 6.0f);
        }
        if (valign == engine::TextVerticalAlign::Middle) {
            // The wider tolerance allows for ink that is not centred within its line.
            EXPECT_NEAR((top + bottom) / 2, box.y / 2, 5.0f);
        }
    }
}

TEST_F(TextLayoutTest, AMissingGlyphTakesRoomWithoutBreakingTheText) {
    constexpr char32_t kUnassigned = 0x10FFFD;  // private use: no font has it
    ASSERT_FALSE(text.HasGlyph(kUnassigned));
    TextStyle style;
    // The four bytes are the UTF-8 form of kUnassigned. The literal is split so that the b is not
    // read as part of the last hex escape.
    const engine::TextLayout with = text.Layout(
        "a\xF4\x8F\xBF\xBD"
        "b",
        style);
    const engine::TextLayout without = text.Layout("ab", style);
    // At least two, because the missing character may or may not be drawn as a glyph of its own.
    // The checks on the first and last glyph work either way.
    ASSERT_GE(with.glyphs.size(), 2u);
    EXPECT_GT(with.size.x, without.size.x);
    EXPECT_EQ(with.glyphs.front().code, U'a');
    EXPECT_EQ(with.glyphs.back().code, U'b');
}

TEST_F(TextLayoutTest, ManySizesAndCharactersOutgrowTheFirstAtlasPage) {
    // Thousands of distinct glyphs: the atlas grows (and at worst starts over) but every layout
    // stays whole and inside the atlas.
    TextStyle style;
    std::string all;
    // Encodes each code point as three UTF-8 bytes, the form for 0x800 to 0xFFFF; 0x4E00 becomes
    // E4 B8 80.
    for (char32_t c = 0x4E00; c < 0x4E00 + 400; ++c) {
        all += static_cast<char>(0xE0 | (c >> 12));
        all += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        all += static_cast<char>(0x80 | (c & 0x3F));
    }
    for (float size : {24.0f, 40.0f, 64.0f}) {
        style.size = size;
        const engine::TextLayout layout = text.Layout(all, style);
        // Leaves room for up to ten of the 400 characters to be missing from the font.
        EXPECT_GE(layout.glyphs.size(), 390u);
        for (const auto& g : layout.glyphs) {
            // Compared with the atlas size after this layout, since the layout itself may have
            // made the atlas grow.
            ASSERT_LE(g.uv.z, text.Atlas().width);
            ASSERT_LE(g.uv.w, text.Atlas().height);
        }
    }
}

// On screen.

class TextOnScreenTest : public ui_testing::UiGlFixture {
  protected:
    void SetUp() override {
        UiGlFixture::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be checked here
        // before going on.
        if (IsSkipped() || HasFatalFailure()) return;
        if (!TextRenderer::Shared().IsLoaded()) DINO_SKIP_OR_FAIL("no CJK font on this machine");
    }

    // Adds a text centred on the screen in a box 4 units short of each edge. The tests below rely
    // on that margin.
    engine::UiText* AddText(const std::string& value, const glm::vec4& color, float size) {
        engine::GameObject* o = scene->CreateGameObject("Text", ScreenCanvas());
        o->GetTransform().SetLocalPosition({kWidth / 2.0f, kHeight / 2.0f, 0.0f});
        auto* text = o->AddComponent<engine::UiText>();
        text->text = value;
        text->size = {kWidth - 8.0f, kHeight - 8.0f};
        text->style.size = size;
        text->style.color = color;
        text->style.align = TextAlign::Center;
        text->style.verticalAlign = engine::TextVerticalAlign::Middle;
        return text;
    }
};

TEST_F(TextOnScreenTest, AChineseTextPutsPixelsOfItsColourInsideItsBox) {
    AddText("恐龙岛", {0, 1, 0, 1}, 24.0f);
    const engine::Image img = Draw();
    EXPECT_GT(Count(img, Greenish), 60);
    // Nothing outside the box it was centred in.
    EXPECT_EQ(Count(img, Greenish, 0, 0, kWidth, 4), 0);
    EXPECT_EQ(Count(img, Greenish, 0, kHeight - 4, kWidth, kHeight), 0);
}

TEST_F(TextOnScreenTest, ColourTagsColourTheRightCharacters) {
    // The base colour is green and both characters are tagged, so any green pixel would mean that
    // a tag was not applied.
    engine::UiText* text = AddText("<color=#FF0000>红</color><color=#0000FF>蓝</color>", {0, 1, 0, 1}, 30.0f);
    const engine::Image img = Draw();
    // Laid out again with the same text, style and box as the drawn one, so the glyph positions
    // match those on screen.
    const engine::TextLayout layout = TextRenderer::Shared().Layout(text->text, text->style, text->size);
    ASSERT_EQ(layout.glyphs.size(), 2u);
    // Where the two glyphs meet, on screen (the box is centred on the screen).
    const int split = static_cast<int>(4.0f + (layout.glyphs[0].max.x + layout.glyphs[1].min.x) / 2.0f);
    EXPECT_GT(Count(img, Reddish, 0, 0, split, kHeight), 20);
    // Red may reach the split column itself and blue the one before it; this one-column slack
    // allows for rounding of the split.
    EXPECT_EQ(Count(img, Reddish, split + 1, 0, kWidth, kHeight), 0);
    EXPECT_GT(Count(img, Bluish, split, 0, kWidth, kHeight), 20);
    EXPECT_EQ(Count(img, Bluish, 0, 0, split - 1, kHeight), 0);
    EXPECT_EQ(Count(img, Greenish), 0);
}

TEST_F(TextOnScreenTest, MissingGlyphsAndBrokenBytesStillDraw) {
    // A character no font has, then two broken bytes, between an a and a b that must still be
    // drawn.
    AddText(
        "a\xF4\x8F\xBF\xBD\xFF\xE6"
        "b",
        {0, 1, 0, 1}, 24.0f);
    const engine::Image img = Draw();
    EXPECT_GT(Count(img, Greenish), 10);
}

}  // namespace
