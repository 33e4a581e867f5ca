// The UI atlases as the build packs them: every picture the tables and the screens name is
// there (in both languages where it has variants), the pictures lie inside their page without
// overlapping, the packer gives the same bytes twice, and a missing picture is logged by name.
#include "app/DataCheck.h"
#include "engine/core/Log.h"
#include "engine/resources/ImageFile.h"
#include "engine/resources/Resources.h"
#include "fixtures/WorldFixture.h"
#include "game/data/AtlasManager.h"
#include "game/data/LocalizationManager.h"
#include "game/data/tables/DinosaurSkinData.h"
#include "game/data/tables/EnemyAnimalData.h"
#include "game/data/tables/EnemyAnimalMapIconData.h"
#include "game/data/tables/GuideTextData.h"
#include "game/data/tables/PayData.h"
#include "game/data/tables/SelfAnimalData.h"
#include "game/data/tables/SelfPropertyData.h"
#include "game/data/tables/SkillDescData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

using engine::LogCapture;
using game::AtlasManager;
using game::AtlasType;
using game::LanguageType;
using game::LocalizationManager;
using testing_support::TempDir;

// Runs each test in a world that also reads the generated folder, with the atlas manager
// initialised from it. Tests that need no such setup use plain TEST cases further down.
class AtlasManagerTest : public testing_support::WorldFixture {
  protected:
    void SetUp() override {
        // The base setup has to come first, because the next line already uses world.
        WorldFixture::SetUp();
        world->GetResources().AddRoot(DINO_TEST_GENERATED_DIR);
        // Init comes after AddRoot, since it can load only from the roots the world knows by then;
        // with a root that holds no atlases, uiAtlas stays unloaded.
        AtlasManager::Instance().Init();
    }
    AtlasManager& Atlases() { return AtlasManager::Instance(); }
};

// One table column that holds picture names. The table is reached through a function, so
// Instance() is not called until the loop asks for it; table and column also serve as text in the
// failure messages.
struct SpriteColumn {
    const char* table;
    const char* column;
    std::function<game::CsvTable&()> get;
};

// Walks every row of the listed columns and looks its picture up in UIAtlas. A new table with a
// picture column is covered once it gets a line in this array.
TEST_F(AtlasManagerTest, EverySpriteTheTablesNameIsInTheUIAtlas) {
    const SpriteColumn columns[] = {
        {"EnemyAnimalData", "IconName",
         []() -> game::CsvTable& { return game::EnemyAnimalData::Instance(); }},
        {"SelfAnimalData", "IconName", []() -> game::CsvTable& { return game::SelfAnimalData::Instance(); }},
        {"SkillDescData", "IconName", []() -> game::CsvTable& { return game::SkillDescData::Instance(); }},
        {"EnemyAnimalMapIconData", "Icon",
         []() -> game::CsvTable& { return game::EnemyAnimalMapIconData::Instance(); }},
        {"DinosaurSkinData", "IconName",
         []() -> game::CsvTable& { return game::DinosaurSkinData::Instance(); }},
        {"SelfPropertyData", "IconName",
         []() -> game::CsvTable& { return game::SelfPropertyData::Instance(); }},
        {"GuideTextData", "RoleSprite", []() -> game::CsvTable& { return game::GuideTextData::Instance(); }},
        {"PayData", "SpriteName", []() -> game::CsvTable& { return game::PayData::Instance(); }},
    };
    for (const SpriteColumn& c : columns) {
        game::CsvTable& table = c.get();
        // A table that failed to load has no ids, and the row loop would then pass without
        // checking anything.
        ASSERT_FALSE(table.GetIDList().empty()) << c.table;
        for (const std::string& id : table.GetIDList()) {
            // A null cell means the column or the row cannot be found, which is different from an
            // empty cell. The assert stops here because the cell is dereferenced next.
            const game::CsvCell* cell = table.FindCell(c.column, id);
            ASSERT_NE(cell, nullptr) << c.table << " row " << id;
            // An empty cell is allowed and means that the row names no picture.
            if (cell->value.empty()) continue;
            EXPECT_NE(Atlases().GetSprite(AtlasType::UIAtlas, cell->value), nullptr)
                << c.table << "." << c.column << " row " << id << " names \"" << cell->value << "\"";
        }
    }
}

// Plain names are looked up as they stand. Localized names are looked up through
// LocalizationManager, once per language, and must not exist without their suffix.
TEST_F(AtlasManagerTest, EveryFixedSpriteIsThereInEachLanguage) {
    for (const game::FixedSpriteName& fixed : AtlasManager::FixedSpriteNames()) {
        if (!fixed.localized) {
            EXPECT_NE(Atlases().GetSprite(fixed.atlas, std::string(fixed.name)), nullptr) << fixed.name;
            continue;
        }
        // Find is called on the atlas itself here, so this expected miss does not go through
        // GetSprite, which logs missing pictures.
        EXPECT_EQ(Atlases().GetAtlas(fixed.atlas)->Find(fixed.name), nullptr)
            << fixed.name << " is asked for with a language suffix only";
        for (LanguageType language : {LanguageType::CN, LanguageType::EN}) {
            LocalizationManager::Instance().curLanguage = language;
            const engine::Sprite* sprite =
                LocalizationManager::Instance().GetSprite(fixed.atlas, std::string(fixed.name));
            ASSERT_NE(sprite, nullptr) << fixed.name << " in " << game::EnumName(language);
            // The name shows which variant was chosen: "logo" has to come back as "logo_CN" under
            // CN and as "logo_EN" under EN.
            EXPECT_EQ(sprite->name, std::string(fixed.name) + "_" + std::string(game::EnumName(language)));
        }
    }
}

TEST_F(AtlasManagerTest, LocalizedSpriteFollowsTheLanguage) {
    LocalizationManager& localization = LocalizationManager::Instance();
    localization.SetLanguage(LanguageType::CN);
    const engine::Sprite* chinese = localization.GetSprite(AtlasType::BigUIAtlas, "logo");
    localization.SetLanguage(LanguageType::EN);
    const engine::Sprite* english = localization.GetSprite(AtlasType::BigUIAtlas, "logo");
    ASSERT_NE(chinese, nullptr);
    ASSERT_NE(english, nullptr);
    EXPECT_EQ(chinese->name, "logo_CN");
    EXPECT_EQ(english->name, "logo_EN");
    // Compares addresses, so the sprite must point back to the manager's own atlas object and not
    // to a copy of it.
    EXPECT_EQ(chinese->atlas, &Atlases().bigAltas);
    EXPECT_EQ(localization.GetSprite(AtlasType::UIAtlas, "logo"), nullptr)
        << "the logo lives in the big atlas";
}

// A lookup that has to fail; name labels the case in the failure output.
struct MissingCase {
    const char* name;
    AtlasType atlas;
    const char* sprite;
};

TEST_F(AtlasManagerTest, MissingSpriteLogsItsNameAndAnswersNone) {
    // Two of these pictures do exist elsewhere: icon-jinbi is in UIAtlas but is asked for in the
    // other atlas, and libao is there only with a language suffix. The cast makes a value that
    // matches no atlas, and the lookup must still answer null.
    const MissingCase cases[] = {
        {"UnknownName", AtlasType::UIAtlas, "Icon_nothing"},
        {"WrongAtlas", AtlasType::BigUIAtlas, "icon-jinbi"},
        {"NameWithoutItsLanguage", AtlasType::UIAtlas, "libao"},
        {"AtlasTypeOutOfRange", static_cast<AtlasType>(7), "icon-jinbi"},
        {"EmptyName", AtlasType::UIAtlas, ""},
    };
    for (const MissingCase& c : cases) {
        // A new capture for every case, so a line logged for an earlier name cannot satisfy the
        // check for this one.
        LogCapture log;
        EXPECT_EQ(Atlases().GetSprite(c.atlas, c.sprite), nullptr) << c.name;
        EXPECT_TRUE(log.Contains(std::string("图集中没有 ") + c.sprite + " 这个图片")) << c.name;
    }
    LogCapture log;
    EXPECT_NE(Atlases().GetSprite(AtlasType::UIAtlas, "icon-jinbi"), nullptr);
    EXPECT_FALSE(log.Contains("图集中没有")) << "a found sprite logs nothing";
}

TEST_F(AtlasManagerTest, WithoutTheGeneratedAtlasesEverySpriteIsMissingButNothingBreaks) {
    TempDir empty;
    // Replaces the world made in SetUp, and with it the generated root added there. Init then has
    // to run again to look for the atlases in the empty folder.
    MakeWorld(empty.Path());
    LogCapture log;
    AtlasManager::Instance().Init();
    EXPECT_FALSE(AtlasManager::Instance().uiAtlas.IsLoaded());
    EXPECT_EQ(AtlasManager::Instance().GetSprite(AtlasType::UIAtlas, "icon-jinbi"), nullptr);
    EXPECT_TRUE(log.Contains("图集中没有 icon-jinbi 这个图片"));
}

// --- The packed pages -----------------------------------------------------------------------

struct Page {
    const char* name;
    AtlasType type;
};
// The two atlases that the page tests below walk through; a further atlas has to be added here to
// be checked by them.
constexpr Page kPages[] = {{"UIAtlas", AtlasType::UIAtlas}, {"BigUIAtlas", AtlasType::BigUIAtlas}};

// Checks the atlas description against the real PNG: the sizes must agree, every rectangle must
// lie inside the image, no two may overlap, and each must contain enough visible pixels.
TEST_F(AtlasManagerTest, SpritesLieInsideTheirPageWithoutOverlapAndShowSomething) {
    for (const Page& page : kPages) {
        const engine::SpriteAtlas& atlas = *Atlases().GetAtlas(page.type);
        ASSERT_TRUE(atlas.IsLoaded()) << page.name;
        std::string error;
        const auto image = engine::ReadPng(atlas.ImageFile(), &error);
        ASSERT_TRUE(image) << error;
        EXPECT_EQ(image->width, atlas.Width()) << page.name;
        EXPECT_EQ(image->height, atlas.Height()) << page.name;
        std::vector<const engine::Sprite*> sprites;
        for (const auto& [name, sprite] : atlas.Sprites())
            sprites.push_back(&sprite);
        ASSERT_FALSE(sprites.empty());
        // Each pair is compared once, because j starts after i: three sprites give the pairs 0-1,
        // 0-2 and 1-2.
        for (std::size_t i = 0; i < sprites.size(); ++i) {
            const engine::PixelRect& a = sprites[i]->rect;
            EXPECT_GE(a.x, 0);
            EXPECT_GE(a.y, 0);
            EXPECT_LE(a.x + a.width, image->width) << sprites[i]->name;
            EXPECT_LE(a.y + a.height, image->height) << sprites[i]->name;
            for (std::size_t j = i + 1; j < sprites.size(); ++j) {
                const engine::PixelRect& b = sprites[j]->rect;
                // Two rectangles are apart when one ends at or before the start of the other on
                // either axis. Touching edges are fine: x 0 with width 32 and a neighbour at x 32
                // give 32 <= 32.
                const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                                   b.y + b.height <= a.y;
                EXPECT_TRUE(apart) << sprites[i]->name << " overlaps " << sprites[j]->name;
            }
            // An icon that drew nothing (a broken source, a missing font) is fully transparent.
            int opaque = 0;
            for (int y = a.y; y < a.y + a.height; ++y) {
                // Pixels are stored row by row, four bytes each with alpha last. In a page 256
                // wide, the alpha of x 2, y 1 is at (256 + 2) * 4 + 3 = 1035. Each comparison adds
                // 0 or 1 to the count.
                for (int x = a.x; x < a.x + a.width; ++x)
                    opaque += image->rgba[(static_cast<std::size_t>(y) * image->width + x) * 4 + 3] > 128;
            }
            // More than a twentieth of the area must be visible. A 64 x 64 icon gives 4096 / 20 =
            // 204 in whole numbers, so it needs at least 205 such pixels.
            EXPECT_GT(opaque, a.width * a.height / 20) << sprites[i]->name << " is nearly empty";
        }
    }
}

TEST_F(AtlasManagerTest, NineSliceBordersFitTheirSprites) {
    int sliced = 0;
    for (const Page& page : kPages) {
        for (const auto& [name, sprite] : Atlases().GetAtlas(page.type)->Sprites()) {
            if (!sprite.IsSliced()) continue;
            ++sliced;
            // The opposite borders must leave at least one pixel between them to stretch: borders
            // of 12 and 12 fit a sprite 25 wide but not one 24 wide.
            EXPECT_LT(sprite.border.x + sprite.border.z, sprite.rect.width)
                << name << " has no stretchable middle";
            EXPECT_LT(sprite.border.y + sprite.border.w, sprite.rect.height)
                << name << " has no stretchable middle";
        }
    }
    // Without this the test would also pass if no sprite had borders at all.
    EXPECT_GT(sliced, 0) << "panels and buttons are drawn nine-sliced";
}

TEST(AtlasGenerator, ASecondRunGivesTheSameBytes) {
    const fs::path generated = DINO_TEST_GENERATED_DIR;
    // The file holds one value per line, in this order: the generator program, the icon folder and
    // the path of rsvg-convert. The three reads below depend on that order.
    std::ifstream pointer(generated / "Tools" / "AtlasGenerator.txt");
    std::string program, icons, rsvg;
    std::getline(pointer, program);
    std::getline(pointer, icons);
    std::getline(pointer, rsvg);
    // Also fails when the file cannot be opened, since getline then leaves the string empty.
    ASSERT_FALSE(program.empty()) << "the build writes Tools/AtlasGenerator.txt";
    TempDir again;
    std::string command =
        "\"" + program + "\" --icons \"" + icons + "\" --out \"" + again.Path().string() + "\"";
    // When the third line is empty or absent the option is left out, and the generator runs
    // without being told a path.
    if (!rsvg.empty()) command += " --rsvg-convert \"" + rsvg + "\"";
    // The command goes through the shell, so the paths are quoted in case they hold spaces. Only
    // standard output is discarded; error messages stay visible in the test log.
    ASSERT_EQ(std::system((command + " > /dev/null").c_str()), 0) << command;
    for (const char* file : {"UIAtlas.png", "UIAtlas.json", "BigUIAtlas.png", "BigUIAtlas.json"}) {
        const std::string built = testing_support::ReadText(generated / "Atlas" / file);
        // Two empty texts would compare equal, so the built file must have content before the
        // comparison means anything.
        ASSERT_FALSE(built.empty()) << file;
        // Compares inside EXPECT_TRUE, because EXPECT_EQ would print both contents on a mismatch,
        // raw PNG bytes included.
        EXPECT_TRUE(built == testing_support::ReadText(again.Path() / "Atlas" / file)) << file << " differs";
    }
    EXPECT_FALSE(fs::exists(again.Path() / "Atlas" / ".drawing")) << "the scratch folder is removed";
}

// Points the generator at a renderer path that does not exist, then expects a failing exit and a
// message naming the package to install.
TEST(AtlasGenerator, NamesThePackageWhenTheRendererIsMissing) {
    const fs::path generated = DINO_TEST_GENERATED_DIR;
    std::ifstream pointer(generated / "Tools" / "AtlasGenerator.txt");
    std::string program, icons;
    std::getline(pointer, program);
    std::getline(pointer, icons);
    TempDir out;
    const testing_support::CommandResult run = [&] {
        // popen with "r" reads standard output only, so 2>&1 is needed to catch messages written
        // to the error stream.
        const std::string command = "\"" + program + "\" --icons \"" + icons + "\" --out \"" +
                                    out.Path().string() + "\" --rsvg-convert /nonexistent/rsvg-convert 2>&1";
        testing_support::CommandResult result;
        FILE* pipe = popen(command.c_str(), "r");
        char buffer[512];
        while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr)
            result.output += buffer;
        // pclose returns a wait status and not the bare exit code: on Linux, exit code 1 comes
        // back as 256. Comparing with 0 is therefore the meaningful check. A pipe that never
        // opened counts as -1.
        result.exitCode = pipe != nullptr ? pclose(pipe) : -1;
        return result;
    }();
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.output.find("install the Debian package librsvg2-bin"), std::string::npos) << run.output;
}

// --- data-check -----------------------------------------------------------------------------

TEST(AtlasDataCheck, ReportsATableSpriteMissingFromTheAtlasAtItsCell) {
    TempDir dir;
    const fs::path root = dir.Path() / "resources";
    // Works on a full copy, so the shipped table stays as it is while the copy gets a wrong
    // picture name.
    fs::copy(testing_support::ShippedResources(), root, fs::copy_options::recursive);
    const fs::path table = root / "Data" / "CSV" / "DinosaurSkinData.csv";
    std::string text = testing_support::ReadText(table);
    // The commas on both sides make sure a whole cell is matched and not part of a longer name.
    // They are counted in the 13 characters replaced below: 11 for the name and 2 commas.
    const auto at = text.find(",Icon_skin_3,");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 13, ",Icon_skin_missing,");
    // The temporary stream closes at the end of this statement, so the new text is on disk before
    // the world below reads the table.
    std::ofstream(table, std::ios::binary) << text;

    TempDir data;
    engine::WorldConfig config;
    config.headless = true;
    config.resourceRoot = root;
    // The generated atlases are supplied here, so the renamed picture is the one that cannot be
    // found.
    config.extraResourceRoots.push_back(DINO_TEST_GENERATED_DIR);
    config.dataDir = data.Path();
    // RunDataCheck takes no arguments and works on the current world, so this object has to stay
    // alive until the report is made.
    engine::World world(std::move(config));
    const game::DataCheckReport report = game::RunDataCheck();
    std::vector<std::string> sprites;
    for (const auto& problem : report.problems) {
        if (problem.ToString().find("sprite") != std::string::npos) sprites.push_back(problem.ToString());
    }
    ASSERT_EQ(sprites.size(), 1u) << (sprites.empty() ? "no sprite problem" : sprites[0]);
    EXPECT_NE(
        sprites[0].find("DinosaurSkinData.csv:4:4: sprite \"Icon_skin_missing\" is not in Atlas/UIAtlas"),
        std::string::npos)
        << sprites[0];
}

// Uses the shipped resources without the generated root, so neither atlas can be found.
TEST(AtlasDataCheck, ReportsMissingAtlases) {
    TempDir data;
    engine::WorldConfig config;
    config.headless = true;
    config.resourceRoot = testing_support::ShippedResources();
    config.dataDir = data.Path();
    engine::World world(std::move(config));
    const game::DataCheckReport report = game::RunDataCheck();
    int missing = 0;
    for (const auto& problem : report.problems)
        missing += problem.ToString().find("the sprite atlas is missing") != std::string::npos;
    EXPECT_EQ(missing, 2) << "one line per atlas, and no line per sprite";
}

}  // namespace
