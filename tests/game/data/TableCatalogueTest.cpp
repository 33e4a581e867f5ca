// The table classes: each reads its own file and columns with the conversions its rows need, and
// the derived lookups (random missions and tips, model names, map icons, guide steps, offers).
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/world/World.h"
#include "fixtures/WorldFixture.h"
#include "game/data/LocalizationManager.h"
#include "game/data/tables/AnimatorData.h"
#include "game/data/tables/AnimatorEventData.h"
#include "game/data/tables/AudioData.h"
#include "game/data/tables/DinosaurSkinData.h"
#include "game/data/tables/EnemyAnimalData.h"
#include "game/data/tables/EnemyAnimalMapIconData.h"
#include "game/data/tables/FriendData.h"
#include "game/data/tables/GuideTextData.h"
#include "game/data/tables/LoadingTipData.h"
#include "game/data/tables/LocalizationData.h"
#include "game/data/tables/MissionData.h"
#include "game/data/tables/PayData.h"
#include "game/data/tables/SelfAnimalData.h"
#include "game/data/tables/SelfPropertyData.h"
#include "game/data/tables/SelfPropertyInfoData.h"
#include "game/data/tables/SkillData.h"
#include "game/data/tables/SkillDescData.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using game::ColumnKind;
using game::ColumnSpec;
using game::DataError;
using testing::ElementsAre;
using testing::HasSubstr;

using Ints = std::vector<std::int32_t>;

// Holds functions and not tables, so the list can be built without a World. The instance function
// may be called only once a World exists.
struct TableEntry {
    const char* name;
    const std::vector<ColumnSpec>& (*columns)();
    game::CsvTable& (*instance)();
};

template <typename T>
TableEntry Entry(const char* name) {
    // A lambda without captures converts to a plain function pointer. It returns the concrete
    // table as its CsvTable base, which lets one loop handle all the classes.
    return {name, &T::Columns, []() -> game::CsvTable& { return T::Instance(); }};
}

const std::vector<TableEntry>& Catalogue() {
    // Built once and shared by all tests. That works across Worlds because no entry holds a table,
    // only the way to reach the current one. A new table class has to be added here to be covered
    // by the three tests that walk the list.
    static const std::vector<TableEntry> entries = {
        Entry<game::EnemyAnimalData>("EnemyAnimalData"),
        Entry<game::SelfAnimalData>("SelfAnimalData"),
        Entry<game::SkillData>("SkillData"),
        Entry<game::SkillDescData>("SkillDescData"),
        Entry<game::MissionData>("MissionData"),
        Entry<game::DinosaurSkinData>("DinosaurSkinData"),
        Entry<game::SelfPropertyData>("SelfPropertyData"),
        Entry<game::SelfPropertyInfoData>("SelfPropertyInfoData"),
        Entry<game::LoadingTipData>("LoadingTipData"),
        Entry<game::FriendData>("FriendData"),
        Entry<game::LocalizationData>("LocalizationData"),
        Entry<game::EnemyAnimalMapIconData>("EnemyAnimalMapIconData"),
        Entry<game::GuideTextData>("GuideTextData"),
        Entry<game::PayData>("PayData"),
        Entry<game::AnimatorData>("AnimatorData"),
        Entry<game::AnimatorEventData>("AnimatorEventData"),
        Entry<game::AudioData>("AudioData"),
    };
    return entries;
}

/// A cell text that reads as the column says.
std::string SampleCell(const ColumnSpec& column) {
    switch (column.kind) {
        case ColumnKind::Text:
            return "x";
        case ColumnKind::Int:
            return "2";
        case ColumnKind::Float:
            return "1.5";
        case ColumnKind::StrictInt:
            return "3";
        case ColumnKind::StrictFloat:
            return "0.5";
        case ColumnKind::Bool:
            return "True";
        case ColumnKind::IntList:
            return "1|2";
        // Enum columns differ in their values, so the numbers 0 to 31 are tried and the first one
        // the column accepts is used. If none fits, the "?" goes into the row and should show up
        // as a validation error.
        case ColumnKind::Enum:
            for (int n = 0; n < 32; ++n) {
                if (column.accepts(std::to_string(n))) return std::to_string(n);
            }
            return "?";
    }
    return "?";
}

class TableCatalogueTest : public testing_support::WorldFixture {
  protected:
    // Takes the bare table name and adds the folder and extension under which the tables are
    // looked up. A file written after Use() needs another Use() to be certain of being read.
    void Write(const std::string& table, const std::string& text) {
        resources.Write("Data/CSV/" + table + ".csv", text);
    }
    /// A fresh World over the files written so far.
    void Use() { MakeWorld(resources.Path()); }

    testing_support::TempDir resources;
};

// Puts the separator between the parts only, so a row has exactly as many cells as the header has
// names. No parts give an empty text.
std::string Joined(const std::vector<std::string>& parts, char separator) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) text += separator;
        text += parts[i];
    }
    return text;
}

// ---------------------------------------------------------------------------------------------
// Every class

TEST_F(TableCatalogueTest, EveryTableClassLoadsItsOwnFileAndAcceptsARowWrittenToItsColumns) {
    // All files are written first, then one World is made over them, and only then are the tables
    // opened. This way each class has to pick its own file from among the others.
    for (const TableEntry& entry : Catalogue()) {
        // The ID column is not part of Columns(), so it is added by hand in front of both lines.
        std::vector<std::string> header = {"ID"};
        std::vector<std::string> row = {"1"};
        for (const ColumnSpec& column : entry.columns()) {
            header.push_back(column.name);
            row.push_back(SampleCell(column));
        }
        Write(entry.name, Joined(header, ',') + "\n" + Joined(row, ',') + "\n");
    }
    Use();
    for (const TableEntry& entry : Catalogue()) {
        SCOPED_TRACE(entry.name);
        game::CsvTable& table = entry.instance();
        EXPECT_TRUE(table.IsLoaded());
        EXPECT_EQ(table.TableName(), entry.name);
        EXPECT_EQ(table.GetDataRow(), 1);
        // Validate() goes through the whole table, so a cell that does not suit its column is
        // reported even though no getter was called.
        for (const DataError& error : table.Validate())
            ADD_FAILURE() << error.ToString();
    }
}

// Needs no World, because it looks at the column lists only and never asks for an instance.
TEST(TableColumnsTest, EveryClassNamesEachColumnOnceAndEveryEnumHasAValidator) {
    for (const TableEntry& entry : Catalogue()) {
        SCOPED_TRACE(entry.name);
        std::set<std::string> names;
        for (const ColumnSpec& column : entry.columns()) {
            EXPECT_FALSE(column.name.empty());
            // insert() reports false in second when the name was already in the set, which is how
            // a column listed twice is caught.
            EXPECT_TRUE(names.insert(column.name).second) << column.name;
            if (column.kind == ColumnKind::Enum) {
                EXPECT_NE(column.accepts, nullptr) << column.name;
                EXPECT_FALSE(column.typeName.empty()) << column.name;
            }
        }
    }
}

// The shipped data is authored alongside the code; this test fails until every table is complete.
TEST_F(TableCatalogueTest, EveryShippedTableLoadsWithoutErrors) {
    // Makes the World over the real resources in place of the test's own empty directory.
    MakeWorld(testing_support::ShippedResources());
    for (const TableEntry& entry : Catalogue()) {
        SCOPED_TRACE(entry.name);
        game::CsvTable& table = entry.instance();
        EXPECT_TRUE(table.IsLoaded());
        EXPECT_GT(table.GetDataRow(), 0);
        for (const DataError& error : table.Validate())
            ADD_FAILURE() << error.ToString();
    }
}

TEST_F(TableCatalogueTest, AMissingTableIsEmptyAndReportedNotFatal) {
    // The capture starts before the table is first asked for, since the missing file is reported
    // on loading.
    engine::LogCapture log;
    Use();
    // Nothing was written, so the resource directory has no tables. The instance still exists and
    // its getters answer with their defaults, so callers need no check of their own.
    game::GuideTextData& guides = game::GuideTextData::Instance();
    EXPECT_EQ(guides.GetDataRow(), 0);
    EXPECT_EQ(guides.GetDialogDir(101), game::DialogDir::Mid);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "TABLE: [GuideTextData] Data/CSV/GuideTextData: file not found"));
    EXPECT_EQ(game::EnemyAnimalData::Instance().GetEnemyAnimalId("bawanglong"), "1");
}

// ---------------------------------------------------------------------------------------------
// Animal tables

TEST_F(TableCatalogueTest, EnemyAnimalDataReadsCreaturesByTextId) {
    // The enum column takes names and numbers alike: "1" in row 8 reads as Aggressive. Rows 8 and
    // 18 share a model but differ in type, so each value has to come from the row asked for and
    // not from the model.
    Write("EnemyAnimalData",
          "ID,Name,PrefabName,AttackRange,AttackAngle,WalkSpeed,RunSpeed,AttackSpeed,EnemyAnimalType,"
          "PatrolRange,"
          "IconName,RotateSpeed\n"
          "3,Grazer,shicaolong,1.5,60,2,5,1,Neutral,10,icon_grazer,90\n"
          "8,Raptor,xunmenglong,2,90,3,9,1.5,1,20,icon_raptor,180\n"
          "18,Raptor2,xunmenglong,2,90,3,9,1.5,Escape,20,icon_raptor,180\n");
    Use();
    game::EnemyAnimalData& table = game::EnemyAnimalData::Instance();
    EXPECT_EQ(table.GetName("3"), "Grazer");
    EXPECT_EQ(table.GetPrefabName("8"), "xunmenglong");
    EXPECT_FLOAT_EQ(table.GetAttackRange("3"), 1.5f);
    EXPECT_FLOAT_EQ(table.GetAttackAngle("8"), 90.0f);
    EXPECT_FLOAT_EQ(table.GetRunSpeed("8"), 9.0f);
    EXPECT_FLOAT_EQ(table.GetAttackSpeed("18"), 1.5f);
    EXPECT_EQ(table.GetEnemyAnimalType("3"), game::EnemyAnimalType::Neutral);
    EXPECT_EQ(table.GetEnemyAnimalType("8"), game::EnemyAnimalType::Aggressive);
    EXPECT_EQ(table.GetEnemyAnimalType("18"), game::EnemyAnimalType::Escape);
    EXPECT_FLOAT_EQ(table.GetPatrolRange("8"), 20.0f);
    EXPECT_EQ(table.GetIconName("3"), "icon_grazer");
    EXPECT_FLOAT_EQ(table.GetRotateSpeed("3"), 90.0f);
    EXPECT_FLOAT_EQ(table.GetChaseRange("3"), 0.0f);  // column absent: 0
    EXPECT_TRUE(table.Errors().empty());
}

TEST_F(TableCatalogueTest, GetEnemyAnimalIdFindsTheFirstRowOfAModelOrAnswersOne) {
    Write("EnemyAnimalData",
          "ID,Name,PrefabName\n"
          "3,Grazer,shicaolong\n"
          "8,Raptor,xunmenglong\n"
          "18,Raptor2,xunmenglong\n");
    Use();
    game::EnemyAnimalData& table = game::EnemyAnimalData::Instance();
    // Rows 8 and 18 both use this model, and the one that comes first in the file wins.
    EXPECT_EQ(table.GetEnemyAnimalId("xunmenglong"), "8");
    EXPECT_EQ(table.GetEnemyAnimalId("shicaolong"), "3");
    // An unknown model, an empty one and one in different case all answer "1". This is a fixed
    // fallback and not a lookup: the table above has no row 1.
    EXPECT_EQ(table.GetEnemyAnimalId("dragon"), "1");
    EXPECT_EQ(table.GetEnemyAnimalId(""), "1");
    EXPECT_EQ(table.GetEnemyAnimalId("Shicaolong"), "1");
}

TEST_F(TableCatalogueTest, SelfAnimalDataReadsTheSharedAndOwnColumns) {
    Write("SelfAnimalData",
          "ID,Name,PrefabName,AttackRange,AttackAngle,WalkSpeed,RunSpeed,AttackSpeed,Hunger,Thirsty,Skill2Ap,"
          "SpeedUpCoolTime\n"
          "1,Rex,bawanglong,3.5,120,4,10,1.2,100,80,2.5,15\n");
    Use();
    game::SelfAnimalData& table = game::SelfAnimalData::Instance();
    EXPECT_EQ(table.GetName("1"), "Rex");
    EXPECT_EQ(table.GetPrefabName("1"), "bawanglong");
    EXPECT_FLOAT_EQ(table.GetAttackRange("1"), 3.5f);
    EXPECT_FLOAT_EQ(table.GetWalkSpeed("1"), 4.0f);
    EXPECT_FLOAT_EQ(table.GetHunger("1"), 100.0f);
    EXPECT_FLOAT_EQ(table.GetThirsty("1"), 80.0f);
    EXPECT_FLOAT_EQ(table.GetSkill2Ap("1"), 2.5f);
    EXPECT_FLOAT_EQ(table.GetSpeedUpCoolTime("1"), 15.0f);
    // The file has no column for this value, so it reads as 0 instead of failing.
    EXPECT_FLOAT_EQ(table.GetYellRange("1"), 0.0f);
}

TEST_F(TableCatalogueTest, SkillUnlocksAtItsLevel) {
    Write("SkillData", "ID,SkillName,SkillCoolTime,SkillUnlockLevel\n1,Roar,8.5,1\n2,Charge,12,5\n");
    Use();
    game::SkillData& table = game::SkillData::Instance();
    EXPECT_EQ(table.GetSkillName(2), "Charge");
    EXPECT_FLOAT_EQ(table.GetCoolTime(1), 8.5f);
    EXPECT_EQ(table.GetSkillUnlockLevel(2), 5);
    // Skill 2 unlocks at level 5, and the level itself counts: 4 is too low, while 5 and 6 are
    // enough.
    EXPECT_FALSE(table.GetSkillIsUnlock(2, 4));
    EXPECT_TRUE(table.GetSkillIsUnlock(2, 5));
    EXPECT_TRUE(table.GetSkillIsUnlock(2, 6));
    EXPECT_TRUE(table.GetSkillIsUnlock(1, 1));
}

TEST_F(TableCatalogueTest, MapIconParamIsFilledFromTheIconRow) {
    // The rows mix the forms a cell may take: flags in different case and with spaces around them,
    // a category given by name or by number, and an empty tooltip. Row 5 is broken on purpose in
    // two cells, Category and IsRotate.
    Write("EnemyAnimalMapIconData",
          "ID,Name,Category,Icon,IsRotate,IsShowToolTip,ToolTip,IconScale,IsBlinking\n"
          "3,Grazer,shicaolong,map_grazer,False,true,食草龙,1.2, TRUE \n"
          "14,Rex,14,map_rex,True,FALSE,,0.8,false\n"
          "5,Bad,dragon,map_x,maybe,True,,1,False\n");
    Use();
    game::EnemyAnimalMapIconData& table = game::EnemyAnimalMapIconData::Instance();

    game::MapIconParam grazer = table.GetMapIconParam(3);
    EXPECT_EQ(grazer.category, game::MapIconType::shicaolong);
    EXPECT_EQ(grazer.textureIcon, "map_grazer");
    EXPECT_FALSE(grazer.isRotate);
    EXPECT_TRUE(grazer.isShowToolTip);
    EXPECT_EQ(grazer.toolTip, "食草龙");
    EXPECT_FLOAT_EQ(grazer.iconScale, 1.2f);
    EXPECT_TRUE(grazer.isBlinking);

    game::MapIconParam rex = table.GetMapIconParam(14);
    EXPECT_EQ(rex.category, game::MapIconType::bawanglong);  // by number
    EXPECT_TRUE(rex.isRotate);
    EXPECT_FALSE(rex.isShowToolTip);
    EXPECT_EQ(rex.toolTip, "");
    EXPECT_FALSE(rex.isBlinking);
    // Still empty although row 5 is broken: errors are recorded when a cell is read, and that row
    // has not been read yet.
    EXPECT_TRUE(table.Errors().empty());

    EXPECT_EQ(table.GetName(3), "Grazer");
    EXPECT_EQ(table.GetName(std::string("14")), "Rex");  // the shared text-id getter

    engine::LogCapture log;
    // A broken cell does not stop the rest. The category falls back to self and the flag to false,
    // and each adds an error of its own.
    game::MapIconParam bad = table.GetMapIconParam(5);
    EXPECT_EQ(bad.category, game::MapIconType::self);
    EXPECT_FALSE(bad.isRotate);
    std::vector<DataError> errors = table.Errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].line, 4);
    EXPECT_EQ(errors[0].column, 3);
    EXPECT_THAT(errors[0].message, HasSubstr("\"dragon\" is not a MapIconType"));
    EXPECT_EQ(errors[1].column, 5);
    EXPECT_EQ(log.CountContaining("TABLE: [EnemyAnimalMapIconData]"), 2u);
}

// ---------------------------------------------------------------------------------------------
// Missions

class MissionDataTest : public TableCatalogueTest {
  protected:
    // Writes rows numbered from 1, each naming the following id as its successor. The last one
    // therefore names a row that does not exist, which is harmless to tests that only count rows
    // or read descriptions. The comma at the end of each line leaves Event empty.
    void WriteMissions(int rows) {
        std::string text =
            "ID,NextMissionId,TargetCount,TargetAnimalId,Desc,MissionType,RewardIdArr,RewardCountArr,Event\n";
        for (int id = 1; id <= rows; ++id) {
            text += std::to_string(id) + "," + std::to_string(id + 1) + ",1,0,d,Kill,1,10,\n";
        }
        Write("MissionData", text);
    }
};

TEST_F(MissionDataTest, ReadsTargetsRewardsAndTheChain) {
    Write("MissionData",
          "ID,NextMissionId,TargetCount,TargetAnimalId,Desc,MissionType,RewardIdArr,RewardCountArr,Event\n"
          "1,2,3|5,3|5,Two kinds,Kill,1|2,100|20,\n"
          "2,,1,0,Any,Eat,1,50,ShowArrow\n"
          "3,0,2,4,By number,1,1,10,\n");
    Use();
    game::MissionData& table = game::MissionData::Instance();
    // Targets and counts are separate lists matched by position: animal 3 has to be met three
    // times and animal 5 five times. A single number reads as a list of one.
    EXPECT_EQ(table.GetTargetAnimalID(1), (Ints{3, 5}));
    EXPECT_EQ(table.GetTargetAnimalID(2), (Ints{0}));
    EXPECT_EQ(table.GetTargetCount(1), (Ints{3, 5}));
    EXPECT_EQ(table.GetNextMissionID(1), 2);
    // An empty successor reads as 0, the same value row 3 states outright, and is not an error.
    EXPECT_EQ(table.GetNextMissionID(2), 0);
    EXPECT_EQ(table.GetMissionType(1), game::MissionType::Kill);
    EXPECT_EQ(table.GetMissionType(2), game::MissionType::Eat);
    EXPECT_EQ(table.GetMissionType(3), game::MissionType::Eat);
    EXPECT_EQ(table.GetRewardIdArr(1), (Ints{1, 2}));
    EXPECT_EQ(table.GetRewardCountArr(1), (Ints{100, 20}));
    EXPECT_EQ(table.GetDesc(3), "By number");
    EXPECT_EQ(table.GetEvent(2), "ShowArrow");
    EXPECT_TRUE(table.Errors().empty());

    // Asking for a row that does not exist gives an empty list and records an error, so the error
    // list goes from empty to exactly one entry.
    EXPECT_TRUE(table.GetTargetCount(99).empty());
    ASSERT_EQ(table.Errors().size(), 1u);
    EXPECT_THAT(table.Errors()[0].message, HasSubstr("TargetCount of row \"99\""));
}

TEST_F(MissionDataTest, GetDescListSplitsTheLocalizedDescriptionAtBars) {
    WriteMissions(3);
    // The descriptions come from these texts, found by "missionDesc_" and the mission's id. The
    // Desc cell of the mission row, which is just "d" here, plays no part.
    Write("LocalizationData",
          "ID,CN,EN\n"
          "missionDesc_1,杀死3只食草龙|吃掉2只巨蜥,Kill 3 grazers|Eat 2 lizards\n"
          "missionDesc_2,喝水,Drink\n"
          "missionDesc_3,|,|\n");
    Use();
    game::MissionData& table = game::MissionData::Instance();
    EXPECT_THAT(table.GetDescList(1), ElementsAre("杀死3只食草龙", "吃掉2只巨蜥"));
    EXPECT_THAT(table.GetDescList(2), ElementsAre("喝水"));
    // A lone bar separates two empty pieces, and both are kept, so the number of pieces is one
    // more than the number of bars.
    EXPECT_THAT(table.GetDescList(3), ElementsAre("", ""));
    EXPECT_THAT(table.GetDescList(9), ElementsAre(""));  // no text: one empty line
    // Only the language field is changed and nothing is reloaded, so the language has to be read
    // at each call.
    game::LocalizationManager::Instance().curLanguage = game::LanguageType::EN;
    EXPECT_THAT(table.GetDescList(1), ElementsAre("Kill 3 grazers", "Eat 2 lizards"));
}

TEST_F(MissionDataTest, RandomMissionIsFromNineToTheRowCountLessOne) {
    WriteMissions(12);
    Use();
    std::map<int, int> seen;
    // With three possible values, 600 draws make it practically impossible to miss one, so the
    // test can demand all of them.
    for (int i = 0; i < 600; ++i)
        ++seen[game::MissionData::Instance().GetRandomMissionID()];
    // Twelve rows give 9, 10 and 11. The upper end is left out, so the last row is never drawn.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen.begin()->first, 9);
    EXPECT_EQ(seen.rbegin()->first, 11);
}

// With five rows the range would end before it starts. The answer is then 9, although the table
// has no such row, so a caller cannot take the result as proof that the mission exists.
TEST_F(MissionDataTest, RandomMissionOfAShortTableIsNine) {
    WriteMissions(5);
    Use();
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(game::MissionData::Instance().GetRandomMissionID(), 9);
}

// ---------------------------------------------------------------------------------------------
// Skins, properties, friends, texts

TEST_F(TableCatalogueTest, SkinsListTheirIdsInFileOrderWithPriceAndCurrency) {
    Write("DinosaurSkinData",
          "ID,Name,UnlockPrice,IconName,CostType\n1,Default,0,skin_1,Coin\n2,Lava,5000,skin_2,1\n3,Ice,88,"
          "skin_3,Jewel\n");
    Use();
    game::DinosaurSkinData& table = game::DinosaurSkinData::Instance();
    // The ids come back as text and in the order of the file, while the other getters here take
    // them as numbers.
    EXPECT_THAT(table.GetIDList(), ElementsAre("1", "2", "3"));
    EXPECT_EQ(table.GetName(2), "Lava");
    EXPECT_EQ(table.GetUnlockPrice(2), 5000);
    EXPECT_EQ(table.GetIconName(3), "skin_3");
    EXPECT_EQ(table.GetCostTtye(1), game::CostType::Coin);
    // The cell holds "1", which reads as Jewel and not as Coin.
    EXPECT_EQ(table.GetCostTtye(2), game::CostType::Jewel);
    EXPECT_EQ(table.GetCostTtye(3), game::CostType::Jewel);
}

TEST_F(TableCatalogueTest, PropertiesAreReadByTheirTypes) {
    // The enum value picks the row by its number: Atk reads row 2 and Energy row 3. The second
    // table works the same way, with Thirsty reading row 4, and its gap between the ids 1 and 4
    // does no harm.
    Write("SelfPropertyData",
          "ID,Name,IconName,AddValue\n1,生命,prop_hp,50\n2,攻击,prop_atk,5\n3,体力,prop_energy,10\n");
    Write("SelfPropertyInfoData", "ID,Name,Desc\n1,生命,hp\n4,口渴,thirst\n");
    Use();
    game::SelfPropertyData& properties = game::SelfPropertyData::Instance();
    EXPECT_EQ(properties.GetAddValue(game::PropertyType::Atk), 5);
    EXPECT_EQ(properties.GetSpriteName(game::PropertyType::Energy), "prop_energy");
    EXPECT_EQ(properties.GetName(1), "生命");
    game::SelfPropertyInfoData& infos = game::SelfPropertyInfoData::Instance();
    EXPECT_EQ(infos.GetDesc(game::PropertyInfoType::Thirsty), "thirst");
    EXPECT_EQ(infos.GetName(game::PropertyInfoType::Hp), "生命");
}

TEST_F(TableCatalogueTest, FriendSlotsReadTheLowerCaseUnlocklevelColumn) {
    Write("FriendData", "ID,Unlocklevel\n1,3\n2,6\n3,10\n");
    Use();
    EXPECT_EQ(game::FriendData::Instance().GetUnlockLevel(2), 6);
    EXPECT_TRUE(game::FriendData::Instance().Validate().empty());

    // The same rows with only one letter of the header changed. Column names are matched exactly,
    // so the column now counts as missing.
    Write("FriendData", "ID,UnlockLevel\n1,3\n2,6\n3,10\n");
    // A new World is needed to read the changed file, since the table already loaded belongs to
    // the old one.
    Use();
    game::FriendData& table = game::FriendData::Instance();
    EXPECT_EQ(table.GetUnlockLevel(2), 0);
    std::vector<DataError> errors = table.Validate();
    // A missing column is one error on the header line, not one for each of the three rows, and
    // the getter answers 0.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, 1);
    EXPECT_THAT(errors[0].message, HasSubstr("missing column \"Unlocklevel\""));
}

TEST_F(TableCatalogueTest, LocalizationTextsArePerLanguageColumn) {
    Write("LocalizationData", "ID,CN,EN\n等级,等级,Lv\nRebornDesc,复活,Revive\nOnlyCN,只有中文,\n");
    Use();
    game::LocalizationData& table = game::LocalizationData::Instance();
    EXPECT_EQ(table.GetText("等级", game::LanguageType::CN), "等级");
    EXPECT_EQ(table.GetText("等级", game::LanguageType::EN), "Lv");
    EXPECT_EQ(table.GetText("RebornDesc", game::LanguageType::EN), "Revive");
    // An empty translation stays empty and is not replaced by the Chinese text.
    EXPECT_EQ(table.GetText("OnlyCN", game::LanguageType::EN), "");
    EXPECT_EQ(table.GetText("Missing", game::LanguageType::CN), "");
    // A language outside the enum has no column and gives an empty text, like an unknown key.
    EXPECT_EQ(table.GetText("等级", static_cast<game::LanguageType>(5)), "");
}

TEST_F(TableCatalogueTest, RandomTipIsOneOfTheRowsNumberedFromOne) {
    Write("LoadingTipData", "ID,Desc\n1,a\n2,b\n3,c\n4,d\n5,e\n");
    std::string texts = "ID,CN,EN\n";
    // Writes texts for 0 to 6 although the tip table has only five rows. Tips_0 and Tips_6 are
    // there to be noticed if the draw ever goes one too low or one too high.
    for (int n = 0; n <= 6; ++n)
        texts += "Tips_" + std::to_string(n) + ",tip" + std::to_string(n) + ",en\n";
    Write("LocalizationData", texts);
    Use();
    std::map<std::string, int> seen;
    for (int i = 0; i < 500; ++i)
        ++seen[game::LoadingTipData::Instance().GetRandomDesc()];
    std::vector<std::string> drawn;
    for (const auto& [text, count] : seen)
        drawn.push_back(text);
    // The map keeps its keys sorted, so the tips arrive in a fixed order however they were drawn.
    // With five tips, 500 draws are ample to see each of them.
    EXPECT_THAT(drawn, ElementsAre("tip1", "tip2", "tip3", "tip4", "tip5"));
    // This getter returns the table's own cell, while the random one returns the localized text.
    EXPECT_EQ(game::LoadingTipData::Instance().GetDesc(4), "d");
}

// ---------------------------------------------------------------------------------------------
// Guide steps

class GuideTextDataTest : public TableCatalogueTest {
  protected:
    void SetUp() override {
        TableCatalogueTest::SetUp();
        // Row 101 fills every column and writes its enums by name, 103 writes some of them by
        // number, 102 leaves nearly everything empty, and 104 has nothing but its id.
        Write("GuideTextData",
              "ID,RoleSprite,Event,ClickAction,ShowType,MaskType,IsShowBG,DialogDir,NextID,GuideText,"
              "AwardPropID,"
              "AwardPropCount,RoleDir,ClickType\n"
              "101,role_a,ShowArrow,HideArrow,Clone,Circle,1,Left,102,txt,3,5,Right,Button\n"
              "102,,,,,,2,,,,,,,FullScreen\n"
              "103,,,,Mask,Rect,0,3,0,,,,Left,1\n"
              "104,,,,,,,,,,,,,\n");
        // Only step 101 has a localized text, so a step without one can be checked as well.
        Write("LocalizationData", "ID,CN,EN\nGuide_101,点击这里,Tap here\n");
        Use();
    }
};

TEST_F(GuideTextDataTest, ReadsEveryColumnOfAStep) {
    game::GuideTextData& table = game::GuideTextData::Instance();
    EXPECT_EQ(table.GetRoleSprite(101), "role_a");
    EXPECT_EQ(table.GetEvent(101), "ShowArrow");
    EXPECT_EQ(table.GetClickAction(101), "HideArrow");
    EXPECT_EQ(table.GetShowType(101), game::ShowType::Clone);
    EXPECT_TRUE(table.HaveShowType(101));
    EXPECT_EQ(table.GetMaskType(101), game::MaskType::Circle);
    EXPECT_TRUE(table.GetIsShowBG(101));
    EXPECT_EQ(table.GetDialogDir(101), game::DialogDir::Left);
    EXPECT_EQ(table.GetNextID(101), 102);
    // This is the raw cell. The text shown to the player comes from the localization table and is
    // checked with GetGuideInfo.
    EXPECT_EQ(table.GetGuideText(101), "txt");
    EXPECT_EQ(table.GetAwardPropID(101), 3);
    EXPECT_EQ(table.GetAwardPropCount(101), 5);
    EXPECT_EQ(table.GetRoleDir(101), game::RoleDir::Right);
    EXPECT_EQ(table.GetClickType(101), game::ClickType::Button);
    EXPECT_EQ(table.GetDialogDir(103), game::DialogDir::Bottom);  // by number
    EXPECT_EQ(table.GetClickType(103), game::ClickType::Button);
    EXPECT_FALSE(table.GetIsShowBG(103));
    EXPECT_TRUE(table.Errors().empty());
}

// In these columns an empty cell is a normal way to say "default", so reading them must not record
// an error. ClickType is the exception and is filled in for this row.
TEST_F(GuideTextDataTest, EmptyCellsReadAsTheirDefaults) {
    game::GuideTextData& table = game::GuideTextData::Instance();
    EXPECT_EQ(table.GetDialogDir(102), game::DialogDir::Mid);
    EXPECT_EQ(table.GetRoleDir(102), game::RoleDir::None);
    EXPECT_EQ(table.GetShowType(102), game::ShowType::None);
    EXPECT_FALSE(table.HaveShowType(102));
    EXPECT_EQ(table.GetMaskType(102), game::MaskType::None);
    EXPECT_FALSE(table.GetIsShowBG(102));  // 2 is not 1
    EXPECT_EQ(table.GetNextID(102), 0);
    EXPECT_EQ(table.GetRoleSprite(102), "");
    EXPECT_TRUE(table.Errors().empty());
}

TEST_F(GuideTextDataTest, AnEmptyClickTypeIsAnErrorAndReadsFullScreen) {
    game::GuideTextData& table = game::GuideTextData::Instance();
    // The value is still usable, so a guide step with this mistake can go on, but the read is
    // recorded as an error.
    EXPECT_EQ(table.GetClickType(104), game::ClickType::FullScreen);
    ASSERT_EQ(table.Errors().size(), 1u);
    EXPECT_EQ(table.Errors()[0].line, 5);
    EXPECT_EQ(table.Errors()[0].column, 14);
    // Validating the whole table finds this one cell only, so the other empty cells in rows 102 to
    // 104 are accepted.
    EXPECT_EQ(table.Validate().size(), 1u);
}

TEST_F(GuideTextDataTest, GuideInfoCarriesTheStepTheTargetAndTheLocalizedText) {
    engine::GameObject* box = world->Scenes().ActiveScene().CreateGameObject("AttackButton");
    game::GuideInfo info = game::GuideTextData::Instance().GetGuideInfo(101, box);
    EXPECT_EQ(info.guideID, 101);
    EXPECT_EQ(info.trans, box);
    // Comes from the text Guide_101 and not from the row's GuideText cell, which holds "txt".
    EXPECT_EQ(info.guideText, "点击这里");
    EXPECT_EQ(info.roleSprite, "role_a");
    EXPECT_EQ(info.startEvent, "ShowArrow");
    EXPECT_EQ(info.clickEvent, "HideArrow");
    EXPECT_EQ(info.showType, game::ShowType::Clone);
    EXPECT_EQ(info.maskType, game::MaskType::Circle);
    EXPECT_TRUE(info.isShowBG);
    EXPECT_EQ(info.dialogDir, game::DialogDir::Left);
    // The row names 102 as its successor, but GetGuideInfo does not carry it over. Code that needs
    // the next step has to ask GetNextID.
    EXPECT_EQ(info.nextID, 0);

    // A step may have no target object: the null is passed through and the rest is filled in as
    // usual.
    game::GuideInfo plain = game::GuideTextData::Instance().GetGuideInfo(102, nullptr);
    EXPECT_EQ(plain.trans, nullptr);
    EXPECT_EQ(plain.guideText, "");
    EXPECT_EQ(plain.dialogDir, game::DialogDir::Mid);
    EXPECT_FALSE(plain.isShowBG);
}

// ---------------------------------------------------------------------------------------------
// Offers and the tables the game does not read

TEST_F(TableCatalogueTest, PayOffersReadStrictCellsAndByPayType) {
    // Row 1 is complete. Row 2 has an empty PayCode, the word abc as ContentId and an empty Cost,
    // which these strict number columns do not accept.
    Write("PayData",
          "ID,PayCode,IOSPayCode,ContentId,Desc,Cost,IsOperatePay,DetailDesc,SpriteName,PayType,BuyBtName,"
          "Title\n"
          "1,1001,ios.reborn,11,复活礼包,6.5,True,detail,gift_reborn,ZhiZunYueKa,购买,Title1\n"
          "2,,ios.x,abc,d2,,false,,,2,Buy,T2\n");
    Use();
    game::PayData& table = game::PayData::Instance();
    EXPECT_EQ(table.GetPayCode(1), 1001);
    EXPECT_EQ(table.GetIOSPayCode(1), "ios.reborn");
    EXPECT_EQ(table.GetContentId(1), 11);
    EXPECT_FLOAT_EQ(table.GetCost(1), 6.5f);
    // The getters also take a PayType in place of a row number: ZhiZunYueKa leads to row 1 here
    // and ZhongJiYouHui to row 2.
    EXPECT_FLOAT_EQ(table.GetCost(game::PayType::ZhiZunYueKa), 6.5f);
    // The price as text has no trailing zeros: 6.5 and not 6.500000.
    EXPECT_EQ(table.GetCostStr(1), "6.5");
    EXPECT_TRUE(table.GetIsOperatePay(1));
    EXPECT_FALSE(table.GetIsOperatePay(2));
    EXPECT_EQ(table.GetDetailDesc(1), "detail");
    EXPECT_EQ(table.GetIconSpritName(1), "gift_reborn");
    EXPECT_EQ(table.GetPayType(1), game::PayType::ZhiZunYueKa);
    EXPECT_EQ(table.GetPayType(game::PayType::ZhongJiYouHui), game::PayType::ZhongJiYouHui);
    EXPECT_EQ(table.GetDesc(game::PayType::ZhongJiYouHui), "d2");
    EXPECT_EQ(table.GetPayBtName(game::PayType::ZhiZunYueKa), "购买");
    EXPECT_EQ(table.GetTitle(2), "T2");
    // Row 2 has been read by now, but only in its sound columns, so nothing has been recorded yet.
    EXPECT_TRUE(table.Errors().empty());

    // Each of these three reads answers 0 and records one error. The columns reported are 2, 4 and
    // 6, counted with ID. Looking the row up by PayType records the error just as the row number
    // does.
    EXPECT_EQ(table.GetPayCode(2), 0);
    EXPECT_EQ(table.GetContentId(2), 0);
    EXPECT_FLOAT_EQ(table.GetCost(game::PayType::ZhongJiYouHui), 0.0f);
    std::vector<DataError> errors = table.Errors();
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0].column, 2);
    EXPECT_EQ(errors[1].column, 4);
    EXPECT_EQ(errors[2].column, 6);
}

TEST_F(TableCatalogueTest, AnimationAndAudioTablesReadTheirStrictColumns) {
    Write("AnimatorData", "ID,ModelName,AnimationName,FirstFrame,LastFrame,Loop\n1,juxi,Walk,91,139,True\n");
    // The cells include a trailing zero and a negative number, and both have to pass the strict
    // conversion.
    Write("AnimatorEventData",
          "ID,ModelName,AnimationName,FunctionName,Time,FloatParameter,IntParameter,StringParameter\n"
          "1,juxi,Attack,Attack,0.50,1.5,-2,bite\n");
    Write("AudioData", "ID,Name,Category,Item,SubItem,LoopMode\n1,bgm,Music,bgm,Audio/Music/bgm,true\n");
    Use();
    game::AnimatorData& clips = game::AnimatorData::Instance();
    EXPECT_EQ(clips.GetModelName(1), "juxi");
    EXPECT_EQ(clips.GetAnimationName(1), "Walk");
    EXPECT_EQ(clips.GetFirstFrame(1), 91);
    EXPECT_EQ(clips.GetLastFrame(1), 139);
    EXPECT_TRUE(clips.GetLoop(1));
    game::AnimatorEventData& events = game::AnimatorEventData::Instance();
    EXPECT_EQ(events.GetFunctionName(1), "Attack");
    EXPECT_FLOAT_EQ(events.GetTime(1), 0.5f);
    EXPECT_FLOAT_EQ(events.GetFloatParameter(1), 1.5f);
    EXPECT_EQ(events.GetIntParameter(1), -2);
    EXPECT_EQ(events.GetStringParameter(1), "bite");
    game::AudioData& audio = game::AudioData::Instance();
    EXPECT_EQ(audio.GetCategory(1), "Music");
    // The path is returned as written in the cell, without opening any resource, so the file it
    // names need not exist for this test.
    EXPECT_EQ(audio.GetSubItem(1), "Audio/Music/bgm");
    EXPECT_TRUE(audio.GetLoopMode(1));
    EXPECT_EQ(audio.GetName(1), "bgm");
    EXPECT_EQ(audio.GetItem(1), "bgm");
}

TEST_F(TableCatalogueTest, SkillDescriptionsAreText) {
    Write("SkillDescData",
          "ID,SkillName,Desc1,Desc2,IconName\n1,吼叫,SkillDesc1_1,SkillDesc2_1,skill_roar\n");
    Use();
    game::SkillDescData& table = game::SkillDescData::Instance();
    EXPECT_EQ(table.GetSkillName(1), "吼叫");
    // The cell is handed back as it stands. The getter does not look up a text for it, so that is
    // left to the caller.
    EXPECT_EQ(table.GetDesc1Name(1), "SkillDesc1_1");
    EXPECT_EQ(table.GetDesc2Name(1), "SkillDesc2_1");
    EXPECT_EQ(table.GetIconName(1), "skill_roar");
}

}  // namespace
