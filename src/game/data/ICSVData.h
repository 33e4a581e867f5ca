// ICSVData: the comma-separated tables built into the app ("Data/CSV/" + name). The header line names
// the columns; every further line is one row whose first field is its id. Every cell is kept as text
// under the key column + "_" + id and converted on each read.
// Faults in a file are DataErrors naming file, line and column: logged as "TABLE: [Name] ...", kept in
// Errors(), and answered with the fallback (empty text, 0, false, empty list, the column's default).
// A table never throws and never crashes the game.
#pragma once

#include "game/data/DataError.h"
#include "game/data/GameEnums.h"
#include "game/data/SingletonBase.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace game {

/// One cell's text and where it stands in its file (1-based line and field number).
struct CsvCell {
    std::string value;
    int line = 0;
    int column = 0;
    mutable bool reported = false;  // a conversion fault of this cell was logged already
};

/// How the cells of a column are read.
enum class ColumnKind {
    Text,         ///< as written
    Int,          ///< 32-bit integer; empty reads 0
    Float,        ///< float with a decimal point; empty reads 0
    StrictInt,    ///< 32-bit integer; empty is a fault
    StrictFloat,  ///< float; empty is a fault
    Bool,         ///< "True" / "False", any case; empty is a fault
    Enum,         ///< name or number of an enumeration value; empty is a fault unless it has a default
    IntList,      ///< strict integers separated by "|"; empty is a fault
};

std::string_view ColumnKindName(ColumnKind kind);

/// One column of a table class: its name, how it is read, and whether an empty cell is allowed.
struct ColumnSpec {
    std::string name;
    ColumnKind kind = ColumnKind::Text;
    bool emptyAllowed = true;
    std::string emptyMeans;                            ///< what an allowed empty cell reads as
    bool (*accepts)(std::string_view text) = nullptr;  ///< Enum: the text names a defined value
    std::string_view typeName;                         ///< Enum: the enumeration's name

    static ColumnSpec Text(std::string name) { return Make(std::move(name), ColumnKind::Text, true, ""); }
    static ColumnSpec Int(std::string name) { return Make(std::move(name), ColumnKind::Int, true, "0"); }
    static ColumnSpec Float(std::string name) { return Make(std::move(name), ColumnKind::Float, true, "0"); }
    static ColumnSpec StrictInt(std::string name) {
        return Make(std::move(name), ColumnKind::StrictInt, false, "");
    }
    static ColumnSpec StrictFloat(std::string name) {
        return Make(std::move(name), ColumnKind::StrictFloat, false, "");
    }
    static ColumnSpec Bool(std::string name) { return Make(std::move(name), ColumnKind::Bool, false, ""); }
    static ColumnSpec IntList(std::string name) {
        return Make(std::move(name), ColumnKind::IntList, false, "");
    }
    /// A required enumeration column.
    template <typename E>
    static ColumnSpec Enum(std::string name);
    /// An enumeration column whose empty cell reads as emptyValue.
    template <typename E>
    static ColumnSpec EnumOr(std::string name, E emptyValue);

  private:
    static ColumnSpec Make(std::string name, ColumnKind kind, bool emptyAllowed, std::string emptyMeans) {
        ColumnSpec column;
        column.name = std::move(name);
        column.kind = kind;
        column.emptyAllowed = emptyAllowed;
        column.emptyMeans = std::move(emptyMeans);
        return column;
    }
};

/// Blanks (space, tab, CR, LF, VT, FF) removed from both ends.
std::string_view TrimCsvBlanks(std::string_view text);
/// Decimal 32-bit integer: optional sign, blanks around allowed.
std::optional<std::int32_t> ParseCsvInt(std::string_view text);
/// Finite 32-bit float with a point as decimal separator whatever the locale; blanks around allowed.
std::optional<float> ParseCsvFloat(std::string_view text);
/// "True" or "False" in any case, blanks around allowed.
std::optional<bool> ParseCsvBool(std::string_view text);
/// Strict integers separated by "|", in order; nothing for an empty text or a bad piece.
std::optional<std::vector<std::int32_t>> ParseCsvIntList(std::string_view text);
/// Whether text is the name or the number of a named value of E (blanks around allowed).
template <typename E>
bool IsEnumCellText(std::string_view text) {
    std::optional<E> value = ParseEnum<E>(TrimCsvBlanks(text));
    return value.has_value() && EnumIsDefined<E>(static_cast<std::int32_t>(*value));
}
/// Why text does not read as the column says; empty when it does.
std::string CheckCsvCell(const ColumnSpec& column, std::string_view text);

template <typename E>
ColumnSpec ColumnSpec::Enum(std::string name) {
    ColumnSpec column = Make(std::move(name), ColumnKind::Enum, false, "");
    column.accepts = &IsEnumCellText<E>;
    column.typeName = EnumNames<E>::kEnumName;
    return column;
}

template <typename E>
ColumnSpec ColumnSpec::EnumOr(std::string name, E emptyValue) {
    ColumnSpec column = Make(std::move(name), ColumnKind::Enum, true, std::string(EnumName(emptyValue)));
    column.accepts = &IsEnumCellText<E>;
    column.typeName = EnumNames<E>::kEnumName;
    return column;
}

/// A numeric row id written as decimal text without allocating.
class IdText {
  public:
    explicit IdText(std::int32_t id) {
        auto result = std::to_chars(buffer, buffer + sizeof(buffer), id);
        length = static_cast<std::size_t>(result.ptr - buffer);
    }
    operator std::string_view() const { return {buffer, length}; }

  private:
    char buffer[12];
    std::size_t length = 0;
};

/// The untyped table: loading, lookups, conversions and checks. Table classes derive from
/// ICSVData<T> (or AnimalData<T>), which adds the singleton access and the class's column list.
class CsvTable {
  public:
    /// Folder of the tables inside the built-in resources.
    static constexpr std::string_view path = "Data/CSV/";

    CsvTable();
    virtual ~CsvTable() = default;
    CsvTable(const CsvTable&) = delete;
    CsvTable& operator=(const CsvTable&) = delete;

    /// Number of data rows (skipped lines not counted).
    virtual std::int32_t GetDataRow() const { return DataRow; }
    /// The row ids in file order, trimmed; the live list, not a copy.
    virtual const std::vector<std::string>& GetIDList() const { return idList; }

    /// The cell as a 32-bit integer; a missing or empty cell gives 0, bad text a logged fault and 0.
    std::int32_t GetPropertyToInt(std::string_view name, std::string_view id);
    std::int32_t GetPropertyToInt(std::string_view name, std::int32_t id) {
        return GetPropertyToInt(name, IdText(id));
    }
    /// The cell as a float; a missing or empty cell gives 0, bad text a logged fault and 0.
    float GetPropertyToFloat(std::string_view name, std::string_view id);
    float GetPropertyToFloat(std::string_view name, std::int32_t id) {
        return GetPropertyToFloat(name, IdText(id));
    }

    /// Does nothing: calling it through Instance() makes the table load.
    void JustInit() {}
    /// Loads the same file again, in place.
    virtual void RefreshData();

    /// The table's name in log lines (its file name).
    const std::string& TableName() const { return tableName; }
    /// The file the rows came from (the resource path when it was not found).
    const std::string& SourceFile() const { return sourceFile; }
    /// Whether the last load succeeded.
    bool IsLoaded() const { return loaded; }
    /// The header's column names (the id column first); empty when the load failed.
    const std::vector<std::string>& Header() const;
    bool HasColumn(std::string_view name) const;
    /// The cell of column name in row id with its place, or null.
    const CsvCell* FindCell(std::string_view name, std::string_view id) const;

    /// Every fault met so far: those of the load, then conversion faults as reads meet them.
    const std::vector<DataError>& Errors() const { return errors; }
    /// A fault placed at the cell of column name in row id (at the row, or the file, when absent);
    /// for checks that span tables.
    DataError ErrorAt(std::string_view name, std::string_view id, std::string message) const;
    /// Checks the table against its class's columns: the load faults, then every listed column
    /// present in the header, every row as long as the header (no more), a non-blank id, and every
    /// cell readable as its column says. Logs nothing and records nothing.
    virtual std::vector<DataError> Validate() const = 0;
    /// cells false: only the faults of the table's shape (missing columns, over-long rows, blank
    /// ids), without the load faults.
    std::vector<DataError> ValidateAgainst(const std::vector<ColumnSpec>& columns, bool cells = true) const;
    /// The faults of the table's shape against its class's columns (none for a plain table).
    virtual std::vector<DataError> StructureFaults() const { return {}; }

  protected:
    /// Loads "Data/CSV/" + fileName; false (table left empty, fault logged) when it cannot.
    bool InitData(const std::string& fileName);

    /// The text of column name in row id; "" when absent.
    virtual const std::string& GetProperty(std::string_view name, std::string_view id);
    virtual const std::string& GetProperty(std::string_view name, std::int32_t id) {
        return GetProperty(name, IdText(id));
    }

    // Strict reads: an empty or bad cell is a logged fault (once per cell) and gives the fallback.
    std::int32_t GetStrictInt(std::string_view name, std::string_view id);
    float GetStrictFloat(std::string_view name, std::string_view id);
    bool GetBool(std::string_view name, std::string_view id);
    std::vector<std::int32_t> GetIntList(std::string_view name, std::string_view id);
    /// A required enumeration cell; fallback on an empty or bad cell.
    template <typename E>
    E GetEnum(std::string_view name, std::string_view id, E fallback = E{});
    /// An enumeration cell whose empty (or missing) cell reads as emptyValue.
    template <typename E>
    E GetEnumOr(std::string_view name, std::string_view id, E emptyValue);

    /// Every cell under the key column + "_" + id.
    std::unordered_map<std::string, CsvCell> DataTable;
    /// The file split into lines, each line into fields; the header at index 0.
    std::vector<std::vector<std::string>> levelArray;
    /// The row ids in file order, trimmed.
    std::vector<std::string> idList;
    /// Number of data rows.
    std::int32_t DataRow = 0;
    /// Reused to build lookup keys, so a lookup does not allocate.
    mutable std::string keysb;

  private:
    const CsvCell* Lookup(std::string_view name, std::string_view id) const;
    void FailLoad(DataError error);
    /// Logs and records a conversion fault once per cell (or once per absent key).
    void ReportCellFault(const CsvCell* cell, std::string_view name, std::string_view id, ColumnKind kind,
                         std::string_view typeName = {});
    int LineOfRow(std::string_view id) const;
    int ColumnOf(std::string_view name) const;

    std::string fileName;
    std::string tableName;
    std::string sourceFile;
    bool loaded = false;
    std::vector<int> rowLines;  // file line of each entry of idList
    std::vector<DataError> errors;
    std::size_t loadErrorCount = 0;
    std::unordered_set<std::string> reportedAbsent;
};

template <typename E>
E CsvTable::GetEnum(std::string_view name, std::string_view id, E fallback) {
    const CsvCell* cell = Lookup(name, id);
    if (cell != nullptr && !cell->value.empty()) {
        if (std::optional<E> value = ParseEnum<E>(TrimCsvBlanks(cell->value))) return *value;
    }
    ReportCellFault(cell, name, id, ColumnKind::Enum, EnumNames<E>::kEnumName);
    return fallback;
}

template <typename E>
E CsvTable::GetEnumOr(std::string_view name, std::string_view id, E emptyValue) {
    const CsvCell* cell = Lookup(name, id);
    if (cell == nullptr || cell->value.empty()) return emptyValue;
    if (std::optional<E> value = ParseEnum<E>(TrimCsvBlanks(cell->value))) return *value;
    ReportCellFault(cell, name, id, ColumnKind::Enum, EnumNames<E>::kEnumName);
    return emptyValue;
}

/// Base of every table class: T declares DINO_TYPE_NAME(T), a public constructor that calls
/// InitData(its file name), and a static Columns() listing every column it reads.
template <typename T>
class ICSVData : public SingletonBase<T>, public CsvTable {
  public:
    std::vector<DataError> Validate() const override { return ValidateAgainst(T::Columns()); }
    std::vector<DataError> StructureFaults() const override { return ValidateAgainst(T::Columns(), false); }
};

}  // namespace game
