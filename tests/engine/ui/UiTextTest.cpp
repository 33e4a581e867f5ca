// UiText on the shared font: best fit picks the largest size that fits its box, and the cached
// layout follows every change of text, style and box.
#include "SkipOrFail.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/TextRenderer.h"
#include "engine/ui/UiText.h"

#include <gtest/gtest.h>

namespace {

// Fixture with one text component in an empty scene. The scene manager owns the object, and text
// is a plain pointer into it.
class UiTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Checked before anything is built, because both tests measure real glyphs of the shared
        // font.
        if (!engine::TextRenderer::Shared().IsLoaded()) DINO_SKIP_OR_FAIL("no CJK font on this machine");
        text = scenes.CreateEmptyScene("Ui").CreateGameObject("T")->AddComponent<engine::UiText>();
        text->pivot = {0, 0};
    }
    engine::SceneManager scenes;
    engine::UiText* text = nullptr;
};

// Best fit is checked from both sides against the renderer's own measure: the shown size must fit
// the box, and one unit more must overflow in width or height. The half-unit slack is the same in
// both checks, so a size can't pass or fail on rounding alone.
TEST_F(UiTextTest, BestFitTakesTheLargestSizeThatFits) {
    const struct {
        const char* text;
        glm::vec2 box;
        bool wrap;
    } cases[] = {
        {"Start", {300, 60}, false},
        {"开始游戏 Start the game", {200, 40}, false},
        {"长的说明文字会在宽度处换行。A long caption wraps at the width of its box.", {240, 120}, true},
    };
    for (const auto& c : cases) {
        text->text = c.text;
        text->size = c.box;
        text->wrap = c.wrap;
        text->bestFit = true;
        text->bestFitMin = 8;
        text->bestFitMax = 60;
        const float size = text->ShownSize();
        engine::TextStyle style = text->style;
        // Measure must wrap just as the component does, or the two sizes would not be comparable;
        // a width of 0 stands for no wrapping.
        style.wrapWidth = c.wrap ? c.box.x : 0.0f;
        style.size = size;
        const glm::vec2 fits = engine::TextRenderer::Shared().Measure(c.text, style);
        EXPECT_LE(fits.x, c.box.x + 0.5f) << c.text;
        EXPECT_LE(fits.y, c.box.y + 0.5f) << c.text;
        // At the cap of 60 there is no larger size to pick, so the overflow check would prove
        // nothing.
        if (size < 60.0f) {
            style.size = size + 1.0f;
            const glm::vec2 larger = engine::TextRenderer::Shared().Measure(c.text, style);
            EXPECT_TRUE(larger.x > c.box.x + 0.5f || larger.y > c.box.y + 0.5f)
                << c.text << ": one size up overflows";
        }
    }
    // Nothing fits: the smallest size, not less.
    text->text = "A text far too long for a box this small, whatever the size";
    // bestFit and its limits of 8 and 60 are still set from the loop's last pass.
    text->size = {20, 10};
    text->wrap = false;
    EXPECT_EQ(text->ShownSize(), 8.0f);
}

// Each step changes one input directly on the public fields, with no call to announce it, and then
// asks for the layout again. A layout kept from before the change would fail the comparison with
// the value saved just ahead of it.
TEST_F(UiTextTest, TheCachedLayoutFollowsEveryChange) {
    text->text = "Lv.1";
    text->size = {200, 40};
    const std::size_t glyphs = text->CurrentLayout().glyphs.size();
    EXPECT_EQ(glyphs, 4u);
    text->text = "Lv.10";
    EXPECT_EQ(text->CurrentLayout().glyphs.size(), 5u) << "a new text";
    const float width = text->CurrentLayout().size.x;
    // Doubling the size should about double the width; asking for 1.5 times leaves room for
    // rounding in the glyph widths.
    text->style.size *= 2.0f;
    EXPECT_GT(text->CurrentLayout().size.x, width * 1.5f) << "a new size";
    const float left = text->CurrentLayout().glyphs.front().min.x;
    text->style.align = engine::TextAlign::Right;
    EXPECT_GT(text->CurrentLayout().glyphs.front().min.x, left + 10.0f) << "a new alignment";
    const float right = text->CurrentLayout().glyphs.front().min.x;
    // The box grows by 200, which should carry right-aligned text about 200 along; the check asks
    // for half of that.
    text->size = {400, 40};
    EXPECT_GT(text->CurrentLayout().glyphs.front().min.x, right + 100.0f) << "a new box";
}

}  // namespace
