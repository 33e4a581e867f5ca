// SpriteAtlas: reading atlas descriptions, answering sprites by name, and refusing bad entries
// without losing the good ones.
#include "WorldFixture.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/ui/SpriteAtlas.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::SpriteAtlas;
using testing_support::TempDir;

// coin has a pivot and an all-zero border, panel a border and no pivot, so the two together cover
// the given and the default case of each.
constexpr const char* kGood = R"({
  "image": "Small.png", "width": 256, "height": 128,
  "sprites": [
    {"name": "coin", "x": 2, "y": 4, "w": 64, "h": 32, "pivot": [0.5, 0.0], "border": [0, 0, 0, 0]},
    {"name": "panel", "x": 128, "y": 64, "w": 96, "h": 64, "border": [30, 20, 30, 24]}
  ]})";

TEST(SpriteAtlas, AnswersSpritesByNameWithRectUvPivotAndBorder) {
    TempDir dir;
    dir.Write("Atlas/Small.json", kGood);
    dir.Write("Atlas/Small.png", "not looked at here");
    engine::Resources resources(dir.Path());
    SpriteAtlas atlas;
    // The name has no extension: Load finds the .json for it and looks for the image in the same
    // folder. The image file holds plain text and loading still succeeds, so its contents are not
    // decoded at this point.
    ASSERT_TRUE(atlas.Load(resources, "Atlas/Small"));
    EXPECT_EQ(atlas.Width(), 256);
    EXPECT_EQ(atlas.Height(), 128);
    EXPECT_EQ(atlas.ImageFile(), dir.Path() / "Atlas" / "Small.png");
    EXPECT_EQ(atlas.Sprites().size(), 2u);

    const engine::Sprite* coin = atlas.Find("coin");
    ASSERT_NE(coin, nullptr);
    // Each sprite points back to its atlas, so the atlas must outlive and stay in place for anyone
    // who holds a sprite.
    EXPECT_EQ(coin->atlas, &atlas);
    EXPECT_EQ(coin->rect.x, 2);
    EXPECT_EQ(coin->rect.y, 4);
    EXPECT_EQ(coin->Size(), glm::vec2(64.0f, 32.0f));
    // The four values are the rectangle's edges over the image size, without a flip in y: left
    // 2/256, top 4/128, right (2 + 64)/256 and bottom (4 + 32)/128.
    EXPECT_FLOAT_EQ(coin->uv.x, 2.0f / 256.0f);
    EXPECT_FLOAT_EQ(coin->uv.y, 4.0f / 128.0f);
    EXPECT_FLOAT_EQ(coin->uv.z, 66.0f / 256.0f);
    EXPECT_FLOAT_EQ(coin->uv.w, 36.0f / 128.0f);
    EXPECT_EQ(coin->pivot, glm::vec2(0.5f, 0.0f));
    // The description does name a border, but all its sizes are zero, and that counts as not
    // sliced.
    EXPECT_FALSE(coin->IsSliced());

    const engine::Sprite* panel = atlas.Find("panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->pivot, glm::vec2(0.5f, 0.5f)) << "the pivot defaults to the centre";
    EXPECT_EQ(panel->border, glm::vec4(30.0f, 20.0f, 30.0f, 24.0f));
    EXPECT_TRUE(panel->IsSliced());
    // The right edge is 128 + 96 = 224, which is 32 short of the image width.
    EXPECT_FLOAT_EQ(panel->uv.z, 1.0f - 32.0f / 256.0f);

    EXPECT_EQ(atlas.Find("Coin"), nullptr) << "names are case-sensitive";
    EXPECT_EQ(atlas.Find(""), nullptr);
}

TEST(SpriteAtlas, MissingDescriptionIsAWarningAndAnEmptyAtlas) {
    TempDir dir;
    engine::Resources resources(dir.Path());
    // Has to exist before Load runs, as it is the record of what is logged while it lives.
    LogCapture log;
    SpriteAtlas atlas;
    EXPECT_FALSE(atlas.Load(resources, "Atlas/Nothing"));
    EXPECT_FALSE(atlas.IsLoaded());
    EXPECT_TRUE(atlas.Sprites().empty());
    EXPECT_EQ(atlas.Find("coin"), nullptr);
    // A missing description is a warning that carries the requested name, while a broken one
    // further down is an error.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Atlas/Nothing"));
}

TEST(SpriteAtlas, MissingImageKeepsTheSpritesAndSaysSo) {
    LogCapture log;
    SpriteAtlas atlas;
    // The load succeeds without the image: the rectangles and the uvs come from the sizes written
    // in the description, not from the picture.
    ASSERT_TRUE(atlas.LoadFromText(kGood, "/nonexistent-folder", "Atlas/Small"));
    EXPECT_NE(atlas.Find("coin"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "ATLAS: [Atlas/Small] image"));
}

// A second load swaps the whole set and does not merge. Sprites from the first text are gone even
// when no new one has their name, and the image size changes along with them.
TEST(SpriteAtlas, ReloadingReplacesEverySprite) {
    SpriteAtlas atlas;
    ASSERT_TRUE(atlas.LoadFromText(kGood, "", "first"));
    ASSERT_TRUE(atlas.LoadFromText(
        R"({"image": "B.png", "width": 64, "height": 64, "sprites": [{"name": "b", "x": 0, "y": 0, "w": 8, "h": 8}]})",
        "", "second"));
    EXPECT_EQ(atlas.Find("coin"), nullptr);
    EXPECT_NE(atlas.Find("b"), nullptr);
    EXPECT_EQ(atlas.Width(), 64);
}

// One text that must be refused as a whole. The name becomes part of the test's name, so it has to
// be unique and hold only letters, digits and underscores; logged is a piece of the expected
// error.
struct BrokenDescription {
    const char* name;
    const char* text;
    const char* logged;
};
// GoogleTest finds this by argument lookup when it prints a parameter, so it must stay in the
// type's namespace. Without it, a failure would show the raw bytes of the struct.
void PrintTo(const BrokenDescription& c, std::ostream* os) {
    *os << c.name;
}

class SpriteAtlasBrokenDescription : public ::testing::TestWithParam<BrokenDescription> {};

// A refusal at this level leaves no sprites behind and gives its reason as an error.
TEST_P(SpriteAtlasBrokenDescription, LoadsNothingAndLogsTheReason) {
    LogCapture log;
    SpriteAtlas atlas;
    EXPECT_FALSE(atlas.LoadFromText(GetParam().text, "", "Atlas/Broken"));
    EXPECT_TRUE(atlas.Sprites().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, GetParam().logged)) << GetParam().logged;
}

// A zero width brings the same message as a missing image, so one reason covers all the required
// fields. The "../a.png" case has valid sizes and is refused for its path alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteAtlasBrokenDescription,
    ::testing::Values(
        BrokenDescription{"NotJson", "{\"image\": ", "ATLAS: [Atlas/Broken] does not parse as JSON"},
        BrokenDescription{"NoImage", R"({"width": 8, "height": 8, "sprites": []})", "needs \"image\""},
        BrokenDescription{"ZeroWidth", R"({"image": "a.png", "width": 0, "height": 8, "sprites": []})",
                          "needs \"image\""},
        BrokenDescription{"ImageOutsideTheRoot",
                          R"({"image": "../a.png", "width": 8, "height": 8, "sprites": []})",
                          "image \"../a.png\" refused"},
        BrokenDescription{"NoSpriteList", R"({"image": "a.png", "width": 8, "height": 8})",
                          "needs a \"sprites\" list"}),
    [](const ::testing::TestParamInfo<BrokenDescription>& info) { return std::string(info.param.name); });

// One bad entry, given as a whole JSON object because the test splices it into a list. The logged
// text must be the start of the reason, since the check puts the sprite prefix directly in front
// of it.
struct BrokenSprite {
    const char* name;
    const char* entry;
    const char* logged;
};
void PrintTo(const BrokenSprite& c, std::ostream* os) {
    *os << c.name;
}

// A fixture of its own, since a parameterised fixture carries a single parameter type.
class SpriteAtlasBrokenSprite : public ::testing::TestWithParam<BrokenSprite> {};

// A bad entry between two good ones is skipped with its index; the others still answer.
TEST_P(SpriteAtlasBrokenSprite, IsSkippedAndTheOthersStay) {
    // The bad entry lands at index 1, counted from zero, which is the "sprite 1" the log must
    // name. The good entry after it shows that reading goes on past the bad one.
    const std::string text = std::string(R"({"image": "a.png", "width": 128, "height": 64, "sprites": [)") +
                             R"({"name": "first", "x": 0, "y": 0, "w": 16, "h": 16}, )" + GetParam().entry +
                             R"(, {"name": "last", "x": 16, "y": 0, "w": 16, "h": 16}]})";
    LogCapture log;
    SpriteAtlas atlas;
    // A bad sprite is logged as an error, but the load as a whole still succeeds.
    ASSERT_TRUE(atlas.LoadFromText(text, "", "Atlas/T"));
    EXPECT_NE(atlas.Find("first"), nullptr);
    EXPECT_NE(atlas.Find("last"), nullptr);
    // The exact count shows that the bad entry was not kept under some other name.
    EXPECT_EQ(atlas.Sprites().size(), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("ATLAS: [Atlas/T] sprite 1: ") + GetParam().logged))
        << GetParam().logged;
}

// The edge cases miss by one: 120 + 9 = 129 in an image 128 wide, and 60 + 5 = 65 in one 64 high.
// The wide border adds up to 6 + 6 = 12 on a sprite of 10. The duplicate has a valid rectangle and
// is refused for its name alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteAtlasBrokenSprite,
    ::testing::Values(
        BrokenSprite{"NoName", R"({"x": 0, "y": 0, "w": 4, "h": 4})", "needs a name"},
        BrokenSprite{"EmptyName", R"({"name": "", "x": 0, "y": 0, "w": 4, "h": 4})", "needs a name"},
        BrokenSprite{"FractionalRect", R"({"name": "b", "x": 0.5, "y": 0, "w": 4, "h": 4})",
                     "\"b\" needs whole"},
        BrokenSprite{"NegativeRect", R"({"name": "b", "x": -1, "y": 0, "w": 4, "h": 4})",
                     "\"b\" needs whole"},
        BrokenSprite{"ZeroSize", R"({"name": "b", "x": 0, "y": 0, "w": 0, "h": 4})", "\"b\" needs whole"},
        BrokenSprite{"PastTheRightEdge", R"({"name": "b", "x": 120, "y": 0, "w": 9, "h": 4})",
                     "\"b\" lies outside the 128 x 64 image"},
        BrokenSprite{"PastTheBottom", R"({"name": "b", "x": 0, "y": 60, "w": 4, "h": 5})",
                     "\"b\" lies outside"},
        BrokenSprite{"PivotNotAPair", R"({"name": "b", "x": 0, "y": 0, "w": 4, "h": 4, "pivot": [0.5]})",
                     "\"b\" pivot must be two numbers"},
        BrokenSprite{"BorderWiderThanTheSprite",
                     R"({"name": "b", "x": 0, "y": 0, "w": 10, "h": 10, "border": [6, 0, 6, 0]})",
                     "\"b\" border must be four sizes"},
        BrokenSprite{"NegativeBorder",
                     R"({"name": "b", "x": 0, "y": 0, "w": 10, "h": 10, "border": [0, -1, 0, 0]})",
                     "\"b\" border must be four sizes"},
        BrokenSprite{"DuplicateName", R"({"name": "first", "x": 40, "y": 0, "w": 4, "h": 4})",
                     "duplicate name \"first\"; the first is kept"}),
    [](const ::testing::TestParamInfo<BrokenSprite>& info) { return std::string(info.param.name); });

// The case above counts the sprites that remain; this one tells which of the two remained, as
// their rectangles start at 0 and at 32.
TEST(SpriteAtlas, DuplicateKeepsTheFirstRect) {
    SpriteAtlas atlas;
    LogCapture log;
    ASSERT_TRUE(atlas.LoadFromText(R"({"image": "a.png", "width": 64, "height": 64, "sprites": [
        {"name": "a", "x": 0, "y": 0, "w": 8, "h": 8}, {"name": "a", "x": 32, "y": 32, "w": 8, "h": 8}]})",
                                   "", "Atlas/D"));
    ASSERT_NE(atlas.Find("a"), nullptr);
    EXPECT_EQ(atlas.Find("a")->rect.x, 0);
}

}  // namespace
