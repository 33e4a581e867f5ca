// The CSV table loader: line splitting, skipped rows, ids, lookups, conversions, data errors with
// their places, the singleton access and the column checks.
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "fixtures/WorldFixture.h"
#include "game/data/ICSVData.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using game::ColumnSpec;
using game::DataError;
using testing::ElementsAre;
using testing::HasSubstr;

/// A table over "Data/CSV/Probe" whose protected reads are opened for the tests.
class ProbeTable : public game::ICSVData<ProbeTable> {
  public:
    DINO_TYPE_NAME(ProbeTable)
    ProbeTable() { InitData("Probe"); }

    // The shape that both the load and Validate check the file against: a header without Speed is
    // logged as a missing float column. Tests that use other headers still pass their Errors()
    // checks, because a missing column is logged at load but not recorded in the table.
    static const std::vector<ColumnSpec>& Columns() {
        static const std::vector<ColumnSpec> columns = {
            ColumnSpec::Text("Name"),
            ColumnSpec::Float("Speed"),
        };
        return columns;
    }

    using CsvTable::DataTable;
    using CsvTable::GetBool;
    using CsvTable::GetEnum;
    using CsvTable::GetEnumOr;
    using CsvTable::GetIntList;
    using CsvTable::GetProperty;
    using CsvTable::GetStrictFloat;
    using CsvTable::GetStrictInt;
    using CsvTable::InitData;
    using CsvTable::levelArray;
};

// The tests share one path: write Probe.csv into a temporary directory, build a World over it, and
// let the first Instance() call read the file. Tests that need a second state either rewrite the
// file and call RefreshData, or call Load again and take the new reference.
class CsvTableTest : public testing_support::WorldFixture {
  protected:
    /// A fresh World whose resources hold only Data/CSV/Probe.csv with this text.
    ProbeTable& Load(const std::string& text) {
        // The text has to be on disk before Instance() runs, because the first access reads the
        // file and later ones do not read it again.
        resources.Write("Data/CSV/Probe.csv", text);
        MakeWorld(resources.Path());
        return ProbeTable::Instance();
    }
    /// A fresh World without the file.
    void MakeEmptyWorld() { MakeWorld(resources.Path()); }

    // Stays writable after a load, so a test can change Probe.csv under a loaded table and check
    // when the change becomes visible.
    testing_support::TempDir resources;
};

// Puts the line end after the last line too. Three lines joined with "\n" therefore split into
// four pieces, the last one empty, which is what the levelArray check counts on.
std::string Lines(const std::vector<std::string>& lines, const std::string& end) {
    std::string text;
    for (const std::string& line : lines)
        text += line + end;
    return text;
}

// Two rows with two cells besides the id, so a full load stores 2 x 2 = 4 cells. Speed is "2.5" in
// one row and "1" in the other, so a test can have a value that reads as a float but not as an
// integer.
const std::vector<std::string> kRexTri = {"ID,Name,Speed", "1,Rex,2.5", "2,Tri,1"};

// ---------------------------------------------------------------------------------------------
// Line ends

struct LineEndCase {
    // Becomes the last part of the generated test name, so it must be unique within the suite and
    // made of letters, digits and underscores.
    const char* name;
    std::string text;
};

class CsvLineEndTest : public CsvTableTest, public testing::WithParamInterface<LineEndCase> {};

// One two-row table is given in each line-end style, and the ids, cells and counts must come out
// the same. A missing final line end must not lose the last row, and blank lines at the end must
// not add one.
TEST_P(CsvLineEndTest, GivesTheSameRowsWhateverTheLineEnds) {
    ProbeTable& table = Load(GetParam().text);
    EXPECT_TRUE(table.IsLoaded());
    EXPECT_THAT(table.GetIDList(), ElementsAre("1", "2"));
    EXPECT_EQ(table.GetDataRow(), 2);
    // Cells are keyed as column name, underscore, id. The count is asserted first because at()
    // throws on a missing key, which would hide the real reason for the failure.
    ASSERT_EQ(table.DataTable.count("Name_1"), 1u);
    EXPECT_EQ(table.DataTable.at("Name_1").value, "Rex");
    ASSERT_EQ(table.DataTable.count("Speed_2"), 1u);
    EXPECT_EQ(table.DataTable.at("Speed_2").value, "1");  // no CR or LF left on the last cell
    // Name and Speed of two rows; the id column itself is not stored as a cell.
    EXPECT_EQ(table.DataTable.size(), 4u);
    EXPECT_FLOAT_EQ(table.GetPropertyToFloat("Speed", "1"), 2.5f);
    EXPECT_TRUE(table.Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Loader, CsvLineEndTest,
    testing::Values(LineEndCase{"CrLf", Lines(kRexTri, "\r\n")}, LineEndCase{"Lf", Lines(kRexTri, "\n")},
                    LineEndCase{"CrOnly", Lines(kRexTri, "\r")},
                    LineEndCase{"CrLfNoFinalEnd", "ID,Name,Speed\r\n1,Rex,2.5\r\n2,Tri,1"},
                    LineEndCase{"LfNoFinalEnd", "ID,Name,Speed\n1,Rex,2.5\n2,Tri,1"},
                    LineEndCase{"LfTrailingBlankLines", Lines(kRexTri, "\n") + "\n\n"},
                    LineEndCase{"CrLfTrailingBlankLines", Lines(kRexTri, "\r\n") + "\r\n\r\n"},
                    LineEndCase{"Utf8Bom", "\xEF\xBB\xBF" + Lines(kRexTri, "\n")}),
    [](const testing::TestParamInfo<LineEndCase>& info) { return std::string(info.param.name); });

// Row "2" is the third line of the file and Speed the third column, both counted from one. Error
// places use the same counting, so a maintainer can go straight from a message to the cell.
TEST_F(CsvTableTest, LinesAreNumberedFromOneWithTheHeaderAsLineOne) {
    ProbeTable& table = Load(Lines(kRexTri, "\r\n"));
    const game::CsvCell* cell = table.FindCell("Speed", "2");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->line, 3);
    EXPECT_EQ(cell->column, 3);
    // Header, two rows and one empty piece make four.
    EXPECT_EQ(table.levelArray.size(), 4u);  // the piece after the last line end is kept, but no row
}

// ---------------------------------------------------------------------------------------------
// Skipped rows and ids

struct RowCase {
    const char* name;
    std::string text;
    // The expected ids after trimming, in file order; their number is also the expected row count.
    std::vector<std::string> ids;
};

class CsvRowTest : public CsvTableTest, public testing::WithParamInterface<RowCase> {};

// The skip looks at the first field before it is trimmed. ",Ghost,9" has an empty first field and
// is dropped although it has cells, while "  ,Blank,3" has two blanks there, so it is kept and its
// id is trimmed to "".
TEST_P(CsvRowTest, OnlyTheFirstFieldDecidesWhetherALineIsARow) {
    ProbeTable& table = Load(GetParam().text);
    EXPECT_TRUE(table.IsLoaded());
    EXPECT_EQ(table.GetIDList(), GetParam().ids);
    EXPECT_EQ(table.GetDataRow(), static_cast<int>(GetParam().ids.size()));
    EXPECT_TRUE(table.Errors().empty());
}

// A file with only a header, and even an empty file, counts as loaded: no rows and no recorded
// error. That differs from a file that does not exist, which leaves IsLoaded() false.
INSTANTIATE_TEST_SUITE_P(
    Loader, CsvRowTest,
    testing::Values(
        RowCase{"EmptyFirstFieldSkipsTheLineEvenWithCells",
                "ID,Name,Speed\n1,Rex,2\n,Ghost,9\n2,Tri,1\n",
                {"1", "2"}},
        RowCase{"EmptyLineInTheMiddle", "ID,Name,Speed\n1,Rex,2\n\n2,Tri,1\n", {"1", "2"}},
        RowCase{"EmptyLineInTheMiddleCrLf", "ID,Name,Speed\r\n1,Rex,2\r\n\r\n2,Tri,1\r\n", {"1", "2"}},
        RowCase{"BlankFirstFieldIsARowWithAnEmptyId", "ID,Name,Speed\n1,Rex,2\n  ,Blank,3\n", {"1", ""}},
        RowCase{"IdsAreTrimmed", "ID,Name,Speed\n 7 ,Seven,1\n\t8\t,Eight,2\n", {"7", "8"}},
        RowCase{"TextIds", "ID,Name,Speed\nRex_Big,Rex,2\n等级,Lv,1\n", {"Rex_Big", "等级"}},
        RowCase{"HeaderOnly", "ID,Name,Speed\n", {}}, RowCase{"EmptyFile", "", {}}),
    [](const testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

// Trimming the two blanks gives the id "", and a lookup with that same empty id has to find the
// row's cells.
TEST_F(CsvTableTest, ABlankIdRowIsReachedWithTheEmptyId) {
    ProbeTable& table = Load("ID,Name,Speed\n1,Rex,2\n  ,Blank,3\n");
    EXPECT_EQ(table.GetProperty("Name", ""), "Blank");
}

// The load trims ids and nothing else. The header " Name" keeps its blank, so "Name" finds no
// column, and the cell keeps the blanks on both sides of Rex.
TEST_F(CsvTableTest, CellsAndColumnNamesAreUsedExactlyAsWritten) {
    ProbeTable& table = Load("ID, Name,Speed\n1, Rex ,2\n");
    EXPECT_EQ(table.GetProperty(" Name", "1"), " Rex ");
    EXPECT_EQ(table.GetProperty("Name", "1"), "");
    EXPECT_EQ(table.GetProperty(" Name", " 1"), "");  // the caller's id is not trimmed
}

// With these lenient reads an unknown row or column is an ordinary miss: it gives "" or 0 and
// leaves no error. The strict reads further down record an error for the same situation.
TEST_F(CsvTableTest, MissingCellsReadAsEmptyAndZeroWithoutAnError) {
    ProbeTable& table = Load(Lines(kRexTri, "\n"));
    EXPECT_EQ(table.GetProperty("Name", "3"), "");
    EXPECT_FLOAT_EQ(table.GetPropertyToFloat("Speed", "3"), 0.0f);
    EXPECT_EQ(table.GetPropertyToInt("Speed", 3), 0);
    EXPECT_EQ(table.GetProperty("Colour", "1"), "");
    EXPECT_EQ(table.GetPropertyToInt("Colour", 1), 0);
    EXPECT_TRUE(table.Errors().empty());
}

// An empty cell is not treated as an unparsable number here. GetStrictInt and GetStrictFloat do
// report it, so swapping one family of reads for the other changes which tables produce errors.
TEST_F(CsvTableTest, EmptyCellsReadAsZero) {
    ProbeTable& table = Load("ID,Name,Speed\n1,,\n");
    EXPECT_EQ(table.GetProperty("Name", "1"), "");
    EXPECT_EQ(table.GetPropertyToInt("Speed", "1"), 0);
    EXPECT_FLOAT_EQ(table.GetPropertyToFloat("Speed", "1"), 0.0f);
    EXPECT_TRUE(table.Errors().empty());
}

// An integer id stands for its decimal text, so 1 and "1" reach the same row. The id -1 matches no
// row here and reads as empty, like any other miss.
TEST_F(CsvTableTest, IntAndTextIdsFindTheSameCell) {
    ProbeTable& table = Load(Lines(kRexTri, "\r\n"));
    EXPECT_EQ(table.GetProperty("Name", 1), "Rex");
    EXPECT_EQ(table.GetProperty("Name", 1), table.GetProperty("Name", "1"));
    EXPECT_EQ(table.GetPropertyToInt("Speed", 2), table.GetPropertyToInt("Speed", "2"));
    EXPECT_FLOAT_EQ(table.GetPropertyToFloat("Speed", 1), table.GetPropertyToFloat("Speed", "1"));
    EXPECT_EQ(table.GetProperty("Name", -1), "");
}

// The fourth field has no column name to be stored under, so only Name and Speed of row 1 are
// kept. The row does not fail the load; Validate is where the extra field is reported.
TEST_F(CsvTableTest, ExtraFieldsBeyondTheHeaderAreIgnoredByTheLoad) {
    ProbeTable& table = Load("ID,Name,Speed\n1,Rex,2,surplus\n");
    EXPECT_TRUE(table.IsLoaded());
    EXPECT_EQ(table.GetProperty("Speed", "1"), "2");
    EXPECT_EQ(table.DataTable.size(), 2u);
}

// ---------------------------------------------------------------------------------------------
// Load errors: the table is left empty and the error names file, line and column

struct LoadErrorCase {
    const char* name;
    std::string text;
    int line;
    int column;
    // Only a part of the expected message; the place is compared separately through line and
    // column.
    const char* message;
};

class CsvLoadErrorTest : public CsvTableTest, public testing::WithParamInterface<LoadErrorCase> {};

TEST_P(CsvLoadErrorTest, AbortsTheLoadAndNamesThePlace) {
    const LoadErrorCase& c = GetParam();
    // The capture has to exist before Load, since the error is logged while the file is being
    // read.
    engine::LogCapture log;
    ProbeTable& table = Load(c.text);

    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(table.GetDataRow(), 0);
    EXPECT_TRUE(table.GetIDList().empty());
    EXPECT_TRUE(table.DataTable.empty());
    EXPECT_EQ(table.GetProperty("Name", "1"), "");

    std::vector<DataError> errors = table.Errors();
    // Exactly one error, because the load stops at the first fault. The assertion also guards the
    // errors[0] reads below.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0].file, testing::EndsWith("Data/CSV/Probe.csv"));
    EXPECT_EQ(errors[0].line, c.line);
    EXPECT_EQ(errors[0].column, c.column);
    EXPECT_THAT(errors[0].message, HasSubstr(c.message));

    // For DuplicateId this is ":4:1: ", the text that joins the file name to the message in the
    // log.
    const std::string place = ":" + std::to_string(c.line) + ":" + std::to_string(c.column) + ": ";
    EXPECT_EQ(log.CountContaining("TABLE: [Probe]"), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, place + errors[0].message));
}

INSTANTIATE_TEST_SUITE_P(
    Loader, CsvLoadErrorTest,
    testing::Values(LoadErrorCase{"DuplicateId", "ID,Name,Speed\n1,Rex,2\n2,Tri,1\n1,Rex2,3\n", 4, 1,
                                  "duplicate id \"1\" (first on line 2)"},
                    LoadErrorCase{"DuplicateIdAfterTrimming", "ID,Name,Speed\r\n1,Rex,2\r\n 1 ,Rex2,3\r\n", 3,
                                  1, "duplicate id \"1\""},
                    LoadErrorCase{"ShortRow", "ID,Name,Speed\n1,Rex,2\n2,Tri\n", 3, 3,
                                  "short row \"2\": 2 fields where the header has 3"},
                    LoadErrorCase{"ShortRowCrOnly", "ID,Name,Speed\r1,Rex\r", 2, 3, "short row"},
                    LoadErrorCase{"ShortBlankIdRow", "ID,Name,Speed\n1,Rex,2\n \n", 3, 2, "short row"},
                    LoadErrorCase{"DuplicateColumnName", "ID,Name,Name\n1,Rex,Tri\n", 1, 3,
                                  "duplicate column name \"Name\""},
                    LoadErrorCase{"CollidingKeys", "ID,Name,Name_x\nx_1,Rex,a\n1,Tri,b\n", 3, 3,
                                  "duplicate key \"Name_x_1\" (first at line 2, column 2)"}),
    [](const testing::TestParamInfo<LoadErrorCase>& info) { return std::string(info.param.name); });

TEST_F(CsvTableTest, AMissingFileLeavesTheTableEmptyWithAnError) {
    engine::LogCapture log;
    MakeEmptyWorld();
    ProbeTable& table = ProbeTable::Instance();
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(table.GetDataRow(), 0);
    ASSERT_EQ(table.Errors().size(), 1u);
    const DataError& error = table.Errors()[0];
    EXPECT_EQ(error.file, "Data/CSV/Probe");
    EXPECT_EQ(error.line, 0);
    EXPECT_THAT(error.message, HasSubstr("file not found"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "TABLE: [Probe] Data/CSV/Probe: file not found"));
    // Validate passes on the load error alone. Checking the columns of an empty table as well
    // would add misleading findings for Name and Speed.
    EXPECT_EQ(table.Validate().size(), 1u);
}

// RefreshData has to clear the old error as well as read the new text; otherwise a repaired table
// would go on reporting a duplicate id that is no longer there.
TEST_F(CsvTableTest, RefreshAfterAFailedLoadLoadsTheRepairedFile) {
    ProbeTable& table = Load("ID,Name,Speed\n1,Rex,2\n1,Rex,2\n");
    // Without this the test could pass on a first load that had never failed.
    ASSERT_FALSE(table.IsLoaded());
    resources.Write("Data/CSV/Probe.csv", Lines(kRexTri, "\n"));
    table.RefreshData();
    EXPECT_TRUE(table.IsLoaded());
    EXPECT_THAT(table.GetIDList(), ElementsAre("1", "2"));
    EXPECT_TRUE(table.Errors().empty());
}

// ---------------------------------------------------------------------------------------------
// Unparsable numbers: 0, and one recorded and logged error per cell

TEST_F(CsvTableTest, AnUnparsableNumberReadsZeroAndIsReportedOncePerCell) {
    engine::LogCapture log;
    ProbeTable& table = Load("ID,Name,Speed\n1,Rex,fast\n2,Tri,2.5\n");
    // Six reads of one cell, as float and as integer, with a text id and with an integer id, share
    // a single report. The float read comes first, so the message that stays says "is not a
    // number".
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(table.GetPropertyToFloat("Speed", "1"), 0.0f);
        EXPECT_EQ(table.GetPropertyToInt("Speed", 1), 0);
    }
    EXPECT_EQ(table.GetPropertyToInt("Speed", 2), 0);  // "2.5" is not an integer

    std::vector<DataError> errors = table.Errors();
    // One error for Speed of row 1 and one for Speed of row 2, in the order in which the cells
    // were first read. Both columns of the class are in the header, so the load adds no log line
    // to the count further down.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].line, 2);
    EXPECT_EQ(errors[0].column, 3);
    EXPECT_THAT(errors[0].message, HasSubstr("Speed of row \"1\": \"fast\" is not a number"));
    EXPECT_EQ(errors[1].line, 3);
    EXPECT_THAT(errors[1].message, HasSubstr("\"2.5\" is not an integer"));
    EXPECT_EQ(log.CountContaining("TABLE: [Probe]"), 2u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Probe.csv:2:3: Speed of row \"1\""));
    // The table itself stays loaded; the good cells still read.
    EXPECT_FLOAT_EQ(table.GetPropertyToFloat("Speed", 2), 2.5f);
}

// Blanks and tabs around a number are ignored and one leading plus is accepted. "1e2" is valid
// only for the float read, and 2147483647 is the largest value the integer read can return.
TEST_F(CsvTableTest, NumbersAllowSignsAndBlanksAround) {
    ProbeTable& table = Load("ID,A,B,C\n1, -12 ,+3,\t0.25 \n2,1e2,-.5,2147483647\n");
    EXPECT_EQ(table.GetPropertyToInt("A", 1), -12);
    EXPECT_EQ(table.GetPropertyToInt("B", 1), 3);
    EXPECT_FLOAT_EQ(table.GetPropertyToFloat("C", 1), 0.25f);
    EXPECT_FLOAT_EQ(table.GetPropertyToFloat("A", 2), 100.0f);
    EXPECT_FLOAT_EQ(table.GetPropertyToFloat("B", 2), -0.5f);
    EXPECT_EQ(table.GetPropertyToInt("C", 2), 2147483647);
    EXPECT_TRUE(table.Errors().empty());
}

// ---------------------------------------------------------------------------------------------
// Conversion helpers

struct IntCase {
    const char* text;
    // Left empty for a text that must be refused, which keeps a refusal apart from a valid 0.
    std::optional<std::int32_t> value;
};

// Both ends of the 32-bit range are probed: -2147483648 is accepted, while 2147483648 is one too
// large and is refused instead of wrapping or being capped. The whole trimmed text must be the
// number, so "12a" and "1 2" fail, and so does a second sign as in "+-3".
TEST(CsvConversionTest, ParseIntTakesDecimal32BitIntegersOnly) {
    const IntCase cases[] = {
        {"42", 42},
        {" -7 ", -7},
        {"+3", 3},
        {"0", 0},
        {"-0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", {}},
        {"+-3", {}},
        {"++3", {}},
        {"3.0", {}},
        {"", {}},
        {"  ", {}},
        {"0x10", {}},
        {"1e3", {}},
        {"12a", {}},
        {"1 2", {}},
        {"+", {}},
        {"-", {}},
    };
    // The quotes in the failure text make blank and empty inputs visible.
    for (const IntCase& c : cases)
        EXPECT_EQ(game::ParseCsvInt(c.text), c.value) << '"' << c.text << '"';
}

struct FloatCase {
    const char* text;
    std::optional<float> value;
};

// "1,5" must fail in every locale, since reading it as 1 or 1.5 would silently change game data.
// "nan" and "inf" are refused as words, and "1e50" because it lies beyond the largest float, about
// 3.4e38.
TEST(CsvConversionTest, ParseFloatUsesAPointWhateverTheLocale) {
    const FloatCase cases[] = {
        {"2.5", 2.5f}, {" -0.25 ", -0.25f}, {"+1", 1.0f}, {"1e3", 1000.0f}, {".5", 0.5f}, {"5.", 5.0f},
        {"7", 7.0f},   {"1,5", {}},         {"abc", {}},  {"nan", {}},      {"inf", {}},  {"1e50", {}},
        {"", {}},      {" ", {}},           {"2.5f", {}}, {"0x1p3", {}},    {"--1", {}},
    };
    for (const FloatCase& c : cases) {
        std::optional<float> value = game::ParseCsvFloat(c.text);
        // Both sides must agree on having a value before either is dereferenced below. The float
        // comparison then works on plain values and allows for rounding.
        ASSERT_EQ(value.has_value(), c.value.has_value()) << '"' << c.text << '"';
        if (value) {
            EXPECT_FLOAT_EQ(*value, *c.value) << '"' << c.text << '"';
        }
    }
}

// Only the two words count, in any letter case and with blanks around them. "1" and "0" are
// refused, so a number column read as a bool by mistake is noticed.
TEST(CsvConversionTest, ParseBoolTakesTrueAndFalseInAnyCase) {
    const std::pair<const char*, std::optional<bool>> cases[] = {
        {"True", true}, {"false", false}, {" TRUE ", true}, {"fAlSe\t", false}, {"yes", {}},
        {"1", {}},      {"0", {}},        {"", {}},         {"Tru", {}},        {"True1", {}},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(game::ParseCsvBool(text), value) << '"' << text << '"';
}

// Each piece between bars goes by the integer rules, blanks included, and one bad piece refuses
// the whole list instead of dropping that piece. "3|" and "3||5" fail because they contain an
// empty piece.
TEST(CsvConversionTest, ParseIntListSplitsAtBarsAndRejectsAnyBadPiece) {
    using List = std::vector<std::int32_t>;
    // Here {} is an optional without a value, not an empty list: an empty text is refused and does
    // not mean "no entries".
    const std::pair<const char*, std::optional<List>> cases[] = {
        {"3|5", List{3, 5}},
        {"0", List{0}},
        {" 3 | 5 ", List{3, 5}},
        {"1|2|3|4", List{1, 2, 3, 4}},
        {"-1|+2", List{-1, 2}},
        {"", {}},
        {"3|", {}},
        {"|3", {}},
        {"3||5", {}},
        {"3|x", {}},
        {"3,5", {}},
        {"2.5|1", {}},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(game::ParseCsvIntList(text), value) << '"' << text << '"';
}

// ---------------------------------------------------------------------------------------------
// Strict reads through a table

class CsvStrictTest : public CsvTableTest {
  protected:
    // Row by row the table holds good cells, empty cells, bad cells, good cells with blanks or
    // enum numbers, and further accepted spellings. Row N stands on line N + 1, and the columns
    // run from Count as 2 to List as 7; the places expected in the fault cases follow from that.
    void SetUp() override {
        CsvTableTest::SetUp();
        table = &Load(
            "ID,Count,Cost,Flag,Kind,Dir,List\n"
            "1,5,9.5,True,Eat,,3|5\n"
            "2,,,,,,\n"
            "3,five,cheap,yes,eat,Up,3|x\n"
            "4, 7 , 1.25 , false ,1,Left,0\n"
            "5,1,1,TRUE,7,4,1\n");
    }
    // Not owned: it refers to the table that Load returned in SetUp, so a test that loads again
    // must take the new reference.
    ProbeTable* table = nullptr;
};

// Rows 1, 4 and 5 are read with the same getters that the fault cases use. Blanks around numbers,
// bools and list entries do no harm, and an enum cell may hold a name or a number. The check at
// the end makes sure that none of these spellings leaves an error behind.
TEST_F(CsvStrictTest, GoodCellsReadAsTheirKind) {
    EXPECT_EQ(table->GetStrictInt("Count", "1"), 5);
    EXPECT_FLOAT_EQ(table->GetStrictFloat("Cost", "1"), 9.5f);
    EXPECT_TRUE(table->GetBool("Flag", "1"));
    EXPECT_EQ(table->GetEnum<game::MissionType>("Kind", "1"), game::MissionType::Eat);
    EXPECT_EQ(table->GetIntList("List", "1"), (std::vector<std::int32_t>{3, 5}));

    EXPECT_EQ(table->GetStrictInt("Count", "4"), 7);
    EXPECT_FLOAT_EQ(table->GetStrictFloat("Cost", "4"), 1.25f);
    EXPECT_FALSE(table->GetBool("Flag", "4"));
    EXPECT_EQ(table->GetEnum<game::MissionType>("Kind", "4"), game::MissionType::Eat);  // by number
    EXPECT_EQ(table->GetEnumOr<game::DialogDir>("Dir", "4", game::DialogDir::Mid), game::DialogDir::Left);
    EXPECT_EQ(table->GetEnumOr<game::DialogDir>("Dir", "5", game::DialogDir::Mid), game::DialogDir::Mid);
    EXPECT_EQ(table->GetIntList("List", "4"), (std::vector<std::int32_t>{0}));
    EXPECT_TRUE(table->GetBool("Flag", "5"));
    EXPECT_TRUE(table->Errors().empty());
}

// Dir is empty in row 1, and row 99 does not exist; GetEnumOr takes both as "not given". A cell
// that is filled but wrong is still an error, as the "Up" case below shows.
TEST_F(CsvStrictTest, AnEmptyCellWithADefaultReadsTheDefaultWithoutAnError) {
    EXPECT_EQ(table->GetEnumOr<game::DialogDir>("Dir", "1", game::DialogDir::Mid), game::DialogDir::Mid);
    EXPECT_EQ(table->GetEnumOr<game::DialogDir>("Dir", "99", game::DialogDir::Right), game::DialogDir::Right);
    EXPECT_TRUE(table->Errors().empty());
}

struct StrictFaultCase {
    const char* name;
    // Does the read and checks the returned fallback itself, because the return type differs from
    // getter to getter. The loop then checks what was recorded and logged.
    std::function<void(ProbeTable&)> read;
    int line;
    int column;
    const char* message;
};

// The fallback is 0, false, an empty list or the enum value passed in, so the caller can go on
// after a bad cell. The place is as exact as the table allows: the empty Count of row 2 is at 3:2,
// an unknown column still gives the row's line with column 0, and an unknown row gives 0:0.
TEST_F(CsvStrictTest, EmptyOrBadCellsGiveTheFallbackAndOneErrorAtTheirPlace) {
    const StrictFaultCase cases[] = {
        {"empty int", [](ProbeTable& t) { EXPECT_EQ(t.GetStrictInt("Count", "2"), 0); }, 3, 2,
         "Count of row \"2\": empty cell, expected an integer"},
        {"bad int", [](ProbeTable& t) { EXPECT_EQ(t.GetStrictInt("Count", "3"), 0); }, 4, 2,
         "\"five\" is not an integer"},
        {"empty float", [](ProbeTable& t) { EXPECT_EQ(t.GetStrictFloat("Cost", "2"), 0.0f); }, 3, 3,
         "empty cell, expected a number"},
        {"bad float", [](ProbeTable& t) { EXPECT_EQ(t.GetStrictFloat("Cost", "3"), 0.0f); }, 4, 3,
         "\"cheap\" is not a number"},
        {"empty bool", [](ProbeTable& t) { EXPECT_FALSE(t.GetBool("Flag", "2")); }, 3, 4,
         "empty cell, expected True or False"},
        {"bad bool", [](ProbeTable& t) { EXPECT_FALSE(t.GetBool("Flag", "3")); }, 4, 4,
         "\"yes\" is not True or False"},
        {"empty enum",
         [](ProbeTable& t) {
             // The third argument of GetEnum is what to return on failure, and an empty cell still
             // counts as one. GetEnumOr would give its default here without an error.
             EXPECT_EQ(t.GetEnum<game::MissionType>("Kind", "2", game::MissionType::Kill),
                       game::MissionType::Kill);
         },
         3, 5, "empty cell, expected a MissionType name or number"},
        {"enum names are case-sensitive",
         [](ProbeTable& t) { EXPECT_EQ(t.GetEnum<game::MissionType>("Kind", "3"), game::MissionType::Kill); },
         4, 5, "\"eat\" is not a MissionType name or number"},
        {"bad enum with default",
         [](ProbeTable& t) {
             EXPECT_EQ(t.GetEnumOr<game::DialogDir>("Dir", "3", game::DialogDir::Mid), game::DialogDir::Mid);
         },
         4, 6, "\"Up\" is not a DialogDir name or number"},
        {"empty list", [](ProbeTable& t) { EXPECT_TRUE(t.GetIntList("List", "2").empty()); }, 3, 7,
         "empty cell, expected integers separated by \"|\""},
        {"bad list", [](ProbeTable& t) { EXPECT_TRUE(t.GetIntList("List", "3").empty()); }, 4, 7,
         "\"3|x\" is not a list of integers"},
        {"absent row", [](ProbeTable& t) { EXPECT_EQ(t.GetStrictInt("Count", "42"), 0); }, 0, 0,
         "(no such row)"},
        {"absent column", [](ProbeTable& t) { EXPECT_FALSE(t.GetBool("Colour", "1")); }, 2, 0,
         "(no such column)"},
    };
    // All cases read from the one table made in SetUp, so its errors pile up. Each round therefore
    // compares with the count before its own reads and looks at the last entry only.
    for (const StrictFaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so the count of one below covers this case's two reads and
        // nothing earlier.
        engine::LogCapture log;
        const std::size_t before = table->Errors().size();
        c.read(*table);
        c.read(*table);  // a second read of the same cell reports nothing new
        std::vector<DataError> errors = table->Errors();
        ASSERT_EQ(errors.size(), before + 1);
        EXPECT_EQ(errors.back().line, c.line);
        EXPECT_EQ(errors.back().column, c.column);
        EXPECT_THAT(errors.back().message, HasSubstr(c.message));
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
        EXPECT_TRUE(log.Contains("TABLE: [Probe] "));
    }
}

// Kind of row 5 is "7". The read passes the number through without an error; it is the column
// check in Validate that reports such a value.
TEST_F(CsvStrictTest, ANumberThatNamesNoValueStillReadsAsThatNumber) {
    EXPECT_EQ(static_cast<int>(table->GetEnum<game::MissionType>("Kind", "5")), 7);
    EXPECT_TRUE(table->Errors().empty());
}

// ---------------------------------------------------------------------------------------------
// Singleton access

TEST_F(CsvTableTest, TheFirstAccessLoadsOnceAndLaterAccessesReturnTheSameTable) {
    // Load makes the first access here, so rows 1 and 2 are in memory before the file is changed.
    // Neither JustInit nor another Instance() call may replace them; only RefreshData does.
    ProbeTable& first = Load(Lines(kRexTri, "\n"));
    first.JustInit();
    resources.Write("Data/CSV/Probe.csv", "ID,Name,Speed\n9,Nine,1\n");
    ProbeTable& second = ProbeTable::Instance();
    EXPECT_EQ(&first, &second);
    EXPECT_THAT(second.GetIDList(), ElementsAre("1", "2"));  // not read again

    second.RefreshData();
    EXPECT_THAT(second.GetIDList(), ElementsAre("9"));
    // Row 1 is gone after the refresh: the new content replaces the old cells and is not merged
    // into them.
    EXPECT_EQ(second.GetProperty("Name", "1"), "");
    EXPECT_EQ(second.GetDataRow(), 1);
}

// The reference is taken before the refresh and shows the new ids afterwards, so the list is
// refilled in place. Code that loops over it must not call RefreshData inside the loop, as the
// elements change under it.
TEST_F(CsvTableTest, GetIdListIsTheLiveList) {
    ProbeTable& table = Load(Lines(kRexTri, "\n"));
    const std::vector<std::string>& ids = table.GetIDList();
    resources.Write("Data/CSV/Probe.csv", "ID,Name,Speed\n9,Nine,1\n");
    table.RefreshData();
    EXPECT_THAT(ids, ElementsAre("9"));
}

// The table belongs to the current World and not to the process. Otherwise the second Load would
// still return the rows "1" and "2" of the first.
TEST_F(CsvTableTest, EveryWorldLoadsItsOwnTable) {
    Load(Lines(kRexTri, "\n"));
    ProbeTable& fresh = Load("ID,Name,Speed\n5,Five,1\n");
    EXPECT_THAT(fresh.GetIDList(), ElementsAre("5"));
}

// ---------------------------------------------------------------------------------------------
// Validate

TEST_F(CsvTableTest, ValidateReportsMissingColumnsAndBadCellsAtTheirPlaces) {
    ProbeTable& table = Load(
        "ID,Unlocklevel,Count,Flag,Kind,Dir,List,Name\n"
        "1,2,5,True,Eat,,3|5,Rex\n"
        "2,x,,maybe,Jump,Mid,3|,Tri\n"
        "  ,3,1,False,7,Left,1,Blank\n"
        "4,4,1,False,1,Up,1,Rex,Tri\n");
    // UnlockLevel and Unlocklevel are both listed on purpose: the first differs from the header
    // only in case and must give the hint, the second matches and has its cells checked.
    const std::vector<ColumnSpec> columns = {
        ColumnSpec::Int("UnlockLevel"),
        ColumnSpec::Int("Unlocklevel"),
        ColumnSpec::StrictInt("Count"),
        ColumnSpec::Bool("Flag"),
        ColumnSpec::Enum<game::MissionType>("Kind"),
        ColumnSpec::EnumOr<game::DialogDir>("Dir", game::DialogDir::Mid),
        ColumnSpec::IntList("List"),
        ColumnSpec::Text("Name"),
        ColumnSpec::Text("Title"),
    };
    // Started after Load, since the load itself logs the missing Speed column and the over-long
    // row; started earlier, the capture would not be empty.
    engine::LogCapture log;
    std::vector<DataError> errors = table.ValidateAgainst(columns);
    EXPECT_EQ(log.records.size(), 0u);    // Validate logs nothing
    EXPECT_TRUE(table.Errors().empty());  // and records nothing

    struct Expected {
        int line;
        int column;
        const char* message;
    };
    const Expected expected[] = {
        {1, 0,
         "missing column \"UnlockLevel\" (int); column 2 is \"Unlocklevel\", and names are case-sensitive"},
        {1, 0, "missing column \"Title\" (text)"},
        {3, 2, "Unlocklevel of row \"2\": \"x\" is not an integer"},
        {3, 3, "Count of row \"2\": empty cell, expected an integer"},
        {3, 4, "Flag of row \"2\": \"maybe\" is not True or False"},
        {3, 5, "Kind of row \"2\": \"Jump\" is not a MissionType name or number"},
        {3, 7, "List of row \"2\": \"3|\" is not a list of integers separated by \"|\""},
        {4, 1, "blank row id"},
        {4, 5, "Kind of row \"\": \"7\" is not a MissionType name or number"},
        {5, 9, "row \"4\" has 9 fields where the header has 8 (a comma inside a text?)"},
        {5, 6, "Dir of row \"4\": \"Up\" is not a DialogDir name or number"},
    };
    // Guards the indexing of expected in the loop below.
    ASSERT_EQ(errors.size(), std::size(expected));
    for (std::size_t i = 0; i < errors.size(); ++i) {
        SCOPED_TRACE(errors[i].ToString());
        EXPECT_THAT(errors[i].file, testing::EndsWith("Probe.csv"));
        EXPECT_EQ(errors[i].line, expected[i].line);
        EXPECT_EQ(errors[i].column, expected[i].column);
        EXPECT_EQ(errors[i].message, expected[i].message);
    }
}

TEST_F(CsvTableTest, TheLoadLogsMissingColumnsAndOverLongRowsAsTheCheckerReportsThem) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> logged;  // empty: a table of the right shape logs nothing
    };
    const Case cases[] = {
        {"right shape", Lines(kRexTri, "\n"), {}},
        {"missing column", "ID,Name\n1,Rex\n", {"Probe.csv:1: missing column \"Speed\" (float)"}},
        {"over-long row",
         "ID,Name,Speed\n1,Rex,2.5\n2,Tri,1,extra\n",
         {"Probe.csv:3:4: row \"2\" has 4 fields where the header has 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        ProbeTable& table = Load(c.text);
        EXPECT_TRUE(table.IsLoaded());
        // The exact count shows that nothing else is logged, which also covers the well-formed
        // table with zero.
        EXPECT_EQ(log.Count(engine::LogLevel::Error), c.logged.size());
        for (const std::string& line : c.logged)
            EXPECT_TRUE(log.Contains(engine::LogLevel::Error, line)) << line;
        // Logged, not recorded: the checker's Validate reports each once.
        EXPECT_EQ(table.Validate().size(), c.logged.size());
    }
}

// Validate uses Columns() of ProbeTable. It checks the cells itself, so "quick" under Speed is
// found although no test code has read that cell.
TEST_F(CsvTableTest, ValidateUsesTheClassColumnsAndPassesAGoodTable) {
    ProbeTable& table = Load(Lines(kRexTri, "\r\n"));
    EXPECT_TRUE(table.Validate().empty());
    ProbeTable& bad = Load("ID,Name,Speed\n1,Rex,quick\n");
    std::vector<DataError> errors = bad.Validate();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, 2);
    EXPECT_EQ(errors[0].column, 3);
}

TEST_F(CsvTableTest, ValidateOfAFailedLoadGivesTheLoadError) {
    ProbeTable& table = Load("ID,Name,Speed\n1,Rex,2\n1,Rex,2\n");
    std::vector<DataError> errors = table.Validate();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, 3);
    EXPECT_THAT(errors[0].message, HasSubstr("duplicate id"));
}

// The place is filled in as far as row and column are known: both give 3:3, an unknown column
// leaves the line of the row, and an unknown row leaves only the file, even though the column Name
// exists.
TEST_F(CsvTableTest, ErrorAtPlacesCrossTableFindings) {
    ProbeTable& table = Load(Lines(kRexTri, "\n"));
    DataError atCell = table.ErrorAt("Speed", "2", "unknown creature");
    EXPECT_EQ(atCell.line, 3);
    EXPECT_EQ(atCell.column, 3);
    DataError atRow = table.ErrorAt("Colour", "2", "no colour");
    EXPECT_EQ(atRow.line, 3);
    EXPECT_EQ(atRow.column, 0);
    DataError atFile = table.ErrorAt("Name", "7", "no row 7");
    EXPECT_EQ(atFile.line, 0);
    EXPECT_THAT(atCell.ToString(), testing::EndsWith("Probe.csv:3:3: unknown creature"));
    EXPECT_THAT(atRow.ToString(), testing::EndsWith("Probe.csv:3: no colour"));
}

TEST(DataErrorTest, ToStringLeavesOutZeroPlaces) {
    // The outer parentheses keep the commas inside the braces from being taken as separators
    // between macro arguments.
    EXPECT_EQ((DataError{"a.csv", 7, 2, "bad"}.ToString()), "a.csv:7:2: bad");
    EXPECT_EQ((DataError{"a.csv", 7, 0, "bad"}.ToString()), "a.csv:7: bad");
    EXPECT_EQ((DataError{"a.csv", 0, 0, "bad"}.ToString()), "a.csv: bad");
}

}  // namespace
