/*
 * Turns comma-separated text into a keyed table and converts its cells on demand. InitData splits
 * the file, stores the cells and stops at the first fatal fault through FailLoad, which empties
 * the table. The typed getters go through Lookup and a parser; text that does not parse goes to
 * ReportCellFault, which logs it once, and the getter returns its fallback. ValidateAgainst walks
 * the split lines with the same parsers and leaves the table unchanged. Running InitData again
 * resets all of this state, including the marks of faults already reported.
 */
#include "game/data/ICSVData.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/world/World.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

namespace game {
namespace {

constexpr std::string_view kBlanks = " \t\r\n\v\f";

/// Splits at every separator, keeping empty pieces: n separators give n + 1 pieces.
std::vector<std::string> SplitAll(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        // Only ASCII letters are folded, whatever the locale; other bytes have to match exactly.
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

/// The text after an optional leading "+", which from_chars does not take; nothing for "+-1".
std::optional<std::string_view> DropPlus(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // from_chars takes a minus itself, so without this test "+-1" would read as -1. A lone "+"
        // is refused too.
        if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
    }
    return text;
}

/// The message of a cell that did not read as kind.
std::string ConversionFault(ColumnKind kind, std::string_view text, std::string_view typeName) {
    if (text.empty()) {
        // Only kinds for which an empty cell can be a fault have a message here; the others fall
        // through to the switch below.
        switch (kind) {
            case ColumnKind::StrictInt:
                return "empty cell, expected an integer";
            case ColumnKind::StrictFloat:
                return "empty cell, expected a number";
            case ColumnKind::Bool:
                return "empty cell, expected True or False";
            case ColumnKind::Enum:
                return fmt::format("empty cell, expected a {} name or number", typeName);
            case ColumnKind::IntList:
                return "empty cell, expected integers separated by \"|\"";
            default:
                break;
        }
    }
    switch (kind) {
        case ColumnKind::Int:
        case ColumnKind::StrictInt:
            return fmt::format("\"{}\" is not an integer", text);
        case ColumnKind::Float:
        case ColumnKind::StrictFloat:
            return fmt::format("\"{}\" is not a number", text);
        case ColumnKind::Bool:
            return fmt::format("\"{}\" is not True or False", text);
        case ColumnKind::Enum:
            return fmt::format("\"{}\" is not a {} name or number", text, typeName);
        case ColumnKind::IntList:
            return fmt::format("\"{}\" is not a list of integers separated by \"|\"", text);
        case ColumnKind::Text:
            break;
    }
    return {};
}

}  // namespace

std::string_view ColumnKindName(ColumnKind kind) {
    switch (kind) {
        case ColumnKind::Text:
            return "text";
        case ColumnKind::Int:
            return "int";
        case ColumnKind::Float:
            return "float";
        case ColumnKind::StrictInt:
            return "strict int";
        case ColumnKind::StrictFloat:
            return "strict float";
        case ColumnKind::Bool:
            return "bool";
        case ColumnKind::Enum:
            return "enum";
        case ColumnKind::IntList:
            return "int list";
    }
    return "?";
}

std::string_view TrimCsvBlanks(std::string_view text) {
    std::size_t begin = text.find_first_not_of(kBlanks);
    // Text of nothing but blanks gives an empty view. Otherwise the result points into the
    // caller's characters and lives only as long as they do.
    if (begin == std::string_view::npos) return {};
    std::size_t end = text.find_last_not_of(kBlanks);
    return text.substr(begin, end - begin + 1);
}

std::optional<std::int32_t> ParseCsvInt(std::string_view text) {
    std::optional<std::string_view> digits = DropPlus(TrimCsvBlanks(text));
    if (!digits || digits->empty()) return std::nullopt;
    std::int32_t value = 0;
    const char* end = digits->data() + digits->size();
    auto [ptr, ec] = std::from_chars(digits->data(), end, value, 10);
    // The whole text has to be used up: "12a" and "3.0" stop early and give nothing. A value
    // outside 32 bits, such as 2147483648, sets ec.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::optional<float> ParseCsvFloat(std::string_view text) {
    std::optional<std::string_view> number = DropPlus(TrimCsvBlanks(text));
    if (!number || number->empty()) return std::nullopt;
    float value = 0.0f;
    const char* end = number->data() + number->size();
    auto [ptr, ec] = std::from_chars(number->data(), end, value, std::chars_format::general);
    // from_chars also accepts "inf" and "nan", which isfinite turns away. The general format takes
    // exponents, so "1e3" reads as 1000.
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<bool> ParseCsvBool(std::string_view text) {
    std::string_view word = TrimCsvBlanks(text);
    if (EqualsIgnoreCase(word, "true")) return true;
    if (EqualsIgnoreCase(word, "false")) return false;
    return std::nullopt;
}

std::optional<std::vector<std::int32_t>> ParseCsvIntList(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::vector<std::int32_t> values;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('|', start);
        std::string_view piece =
            end == std::string_view::npos ? text.substr(start) : text.substr(start, end - start);
        std::optional<std::int32_t> value = ParseCsvInt(piece);
        // One bad piece voids the whole list. "1|2|" ends in an empty piece and gives nothing,
        // while "1| 2" gives 1 and 2 because each piece is trimmed.
        if (!value) return std::nullopt;
        values.push_back(*value);
        if (end == std::string_view::npos) return values;
        start = end + 1;
    }
}

// Applies the rules of the getters without reading through them, so a check leaves no log line or
// reported mark. Emptiness is tested before trimming: a cell holding one space is not empty, and
// fails for every kind but Text.
std::string CheckCsvCell(const ColumnSpec& column, std::string_view text) {
    bool ok = true;
    switch (column.kind) {
        case ColumnKind::Text:
            return {};
        case ColumnKind::Int:
            // Int and Float take an empty cell whatever emptyAllowed says, as GetPropertyToInt and
            // GetPropertyToFloat read it as 0.
            ok = text.empty() || ParseCsvInt(text).has_value();
            break;
        case ColumnKind::Float:
            ok = text.empty() || ParseCsvFloat(text).has_value();
            break;
        case ColumnKind::StrictInt:
            ok = (text.empty() && column.emptyAllowed) || ParseCsvInt(text).has_value();
            break;
        case ColumnKind::StrictFloat:
            ok = (text.empty() && column.emptyAllowed) || ParseCsvFloat(text).has_value();
            break;
        case ColumnKind::Bool:
            ok = (text.empty() && column.emptyAllowed) || ParseCsvBool(text).has_value();
            break;
        case ColumnKind::Enum:
            ok = (text.empty() && column.emptyAllowed) ||
                 (!text.empty() && column.accepts != nullptr && column.accepts(text));
            break;
        case ColumnKind::IntList:
            ok = (text.empty() && column.emptyAllowed) || ParseCsvIntList(text).has_value();
            break;
    }
    if (ok) return {};
    return ConversionFault(column.kind, text, column.typeName);
}

CsvTable::CsvTable() {
    // Room for usual key lengths up front, so that building keys seldom has to grow the buffer.
    // Nothing is loaded here; that is left to the derived class's constructor.
    keysb.reserve(64);
}

// Replaces the whole content, so pointers and references to cells, ids or the header from an
// earlier load are no longer valid after it. On failure the table is empty and the one fault is in
// errors.
bool CsvTable::InitData(const std::string& name) {
    DataTable.clear();
    idList.clear();
    levelArray.clear();
    rowLines.clear();
    errors.clear();
    reportedAbsent.clear();
    loadErrorCount = 0;
    DataRow = 0;
    loaded = false;
    // RefreshData passes fileName itself as name, so fileName must not be cleared with the state
    // above.
    fileName = name;
    tableName = name;

    const std::string resourcePath = std::string(path) + name;
    sourceFile = resourcePath;
    engine::Resources& resources = engine::World::Get().GetResources();
    std::optional<engine::TextAsset> asset = resources.LoadText(resourcePath, /*quiet=*/true);
    if (!asset) {
        FailLoad(
            DataError{resourcePath, 0, 0, fmt::format("file not found under {}", resources.Root().string())});
        return false;
    }
    sourceFile = asset->file.string();

    // Carriage-return line ends split at the CR (the LF that follows starts the next line and is
    // trimmed off the id); files without any CR split at the LF.
    std::vector<std::string> lines = SplitAll(asset->text, '\r');
    if (lines.size() < 2) lines = SplitAll(asset->text, '\n');

    levelArray.reserve(lines.size());
    for (const std::string& line : lines)
        levelArray.push_back(SplitAll(line, ','));

    // An empty file still has this line, with one empty field. It loads as a table without rows,
    // and its missing columns are logged at the end.
    const std::vector<std::string>& header = levelArray[0];
    const std::size_t columnCount = header.size();
    // Starts at every line after the header and drops by one for each skipped line. "id,hp", "1,5"
    // and "2,7", each ended by CR LF, split into 4 pieces: 3 here, then 2 once the trailing LF is
    // skipped.
    DataRow = static_cast<std::int32_t>(lines.size()) - 1;
    keysb.clear();

    for (std::size_t i = 1; i < levelArray.size(); ++i) {
        const std::vector<std::string>& fields = levelArray[i];
        const int lineNumber = static_cast<int>(i) + 1;
        // Only the first field decides: a lone LF (the tail of a CR LF) or nothing means no row.
        if (fields[0] == "\n" || fields[0].empty()) {
            --DataRow;
            continue;
        }
        std::string id(TrimCsvBlanks(fields[0]));
        // This test lets the loop below, and later ValidateAgainst, index a row by any header
        // column. The fault is placed at the first absent field: 3 fields under a header of 5 give
        // column 4. Extra fields pass here and are found by ValidateAgainst.
        if (fields.size() < columnCount) {
            FailLoad(DataError{sourceFile, lineNumber, static_cast<int>(fields.size()) + 1,
                               fmt::format("short row \"{}\": {} fields where the header has {}", id,
                                           fields.size(), columnCount)});
            return false;
        }
        // Field 0 is the id and gets no key of its own. Column "hp" in row "7" is stored as
        // "hp_7".
        for (std::size_t j = 1; j < columnCount; ++j) {
            keysb.clear();
            keysb.append(header[j]).append("_").append(id);
            const int columnNumber = static_cast<int>(j) + 1;
            auto [it, inserted] = DataTable.try_emplace(keysb, CsvCell{fields[j], lineNumber, columnNumber});
            if (inserted) continue;
            const CsvCell& first = it->second;
            std::string message;
            // A taken key has three causes. The same line means the same id, so two header names
            // are equal; the same column means two rows share an id. Otherwise the parts only join
            // alike: column "a" with id "1_2" and column "a_1" with id "2" both give "a_1_2".
            if (first.line == lineNumber) {
                message = fmt::format("duplicate column name \"{}\" in the header", header[j]);
                FailLoad(DataError{sourceFile, 1, columnNumber, std::move(message)});
            } else if (first.column == columnNumber) {
                message = fmt::format("duplicate id \"{}\" (first on line {})", id, first.line);
                FailLoad(DataError{sourceFile, lineNumber, 1, std::move(message)});
            } else {
                message = fmt::format("duplicate key \"{}\" (first at line {}, column {})", keysb, first.line,
                                      first.column);
                FailLoad(DataError{sourceFile, lineNumber, columnNumber, std::move(message)});
            }
            return false;
        }
        // Moved only now, since the keys and messages above still need id. idList and rowLines
        // grow together, so one index serves both.
        idList.push_back(std::move(id));
        rowLines.push_back(lineNumber);
    }
    keysb.clear();
    // Must be set before StructureFaults is called, because ValidateAgainst returns early on a
    // table that is not loaded.
    loaded = true;
    // The faults that spoil every read of a column or row are logged now, as the checker reports
    // them; cell faults are logged when a read meets them.
    for (const DataError& fault : StructureFaults())
        engine::Log::ErrorF("TABLE: [{}] {}", tableName, fault.ToString());
    return true;
}

void CsvTable::RefreshData() {
    // Before the first InitData there is no name to load again.
    if (fileName.empty()) return;
    InitData(fileName);
}

void CsvTable::FailLoad(DataError error) {
    // Rows stored before the fault go too, so readers never see half a table. This also ends the
    // life of the header and field references InitData holds, so it must return right after the
    // call. fileName stays, and RefreshData can try again.
    DataTable.clear();
    idList.clear();
    levelArray.clear();
    rowLines.clear();
    DataRow = 0;
    loaded = false;
    engine::Log::ErrorF("TABLE: [{}] {}; the table is left empty", tableName, error.ToString());
    errors.push_back(std::move(error));
    // Load faults stand at the front of errors; this count lets ValidateAgainst copy them without
    // the conversion faults that reads add later.
    loadErrorCount = errors.size();
}

const std::vector<std::string>& CsvTable::Header() const {
    static const std::vector<std::string> kNone;
    return levelArray.empty() ? kNone : levelArray[0];
}

bool CsvTable::HasColumn(std::string_view name) const {
    // ColumnOf counts from 1 and gives 0 for no match. The id column is left out of its search, so
    // its name gives false here.
    return ColumnOf(name) > 0;
}

int CsvTable::ColumnOf(std::string_view name) const {
    const std::vector<std::string>& header = Header();
    for (std::size_t j = 1; j < header.size(); ++j) {
        if (header[j] == name) return static_cast<int>(j) + 1;
    }
    return 0;
}

int CsvTable::LineOfRow(std::string_view id) const {
    // idList holds trimmed ids, so the argument is trimmed to match. Lookup does not trim, and
    // needs the id exactly as stored.
    std::string_view trimmed = TrimCsvBlanks(id);
    for (std::size_t i = 0; i < idList.size(); ++i) {
        if (idList[i] == trimmed) return rowLines[i];
    }
    return 0;
}

const CsvCell* CsvTable::Lookup(std::string_view name, std::string_view id) const {
    // Even const lookups write this shared buffer, so lookups in one table must not run on several
    // threads at once. The returned pointer holds until the next load.
    keysb.clear();
    keysb.append(name).append("_").append(id);
    auto it = DataTable.find(keysb);
    return it == DataTable.end() ? nullptr : &it->second;
}

const CsvCell* CsvTable::FindCell(std::string_view name, std::string_view id) const {
    return Lookup(name, id);
}

const std::string& CsvTable::GetProperty(std::string_view name, std::string_view id) {
    // Static, so that the reference returned for an absent cell outlives the call.
    static const std::string kEmpty;
    const CsvCell* cell = Lookup(name, id);
    return cell == nullptr ? kEmpty : cell->value;
}

DataError CsvTable::ErrorAt(std::string_view name, std::string_view id, std::string message) const {
    if (const CsvCell* cell = Lookup(name, id)) {
        return DataError{sourceFile, cell->line, cell->column, std::move(message)};
    }
    // Without a cell, the place falls back to the row's line, or to 0 and 0 for the file as a
    // whole when the row is unknown too.
    const int line = LineOfRow(id);
    return DataError{sourceFile, line, line > 0 ? ColumnOf(name) : 0, std::move(message)};
}

void CsvTable::ReportCellFault(const CsvCell* cell, std::string_view name, std::string_view id,
                               ColumnKind kind, std::string_view typeName) {
    std::string what;
    if (cell != nullptr) {
        // The mark sits on the cell, so a bad cell read every frame gives one log line. A reload
        // builds new cells and so allows a new report.
        if (cell->reported) return;
        cell->reported = true;
        what = ConversionFault(kind, cell->value, typeName);
    } else {
        std::string key = fmt::format("{}_{}", name, id);
        // An absent cell has nowhere to keep a mark, so its key is remembered in a set instead.
        if (!reportedAbsent.insert(key).second) return;
        what = ConversionFault(kind, "", typeName);
        what += LineOfRow(id) > 0 ? " (no such column)" : " (no such row)";
    }
    DataError error = ErrorAt(name, id, fmt::format("{} of row \"{}\": {}", name, id, what));
    engine::Log::ErrorF("TABLE: [{}] {}", tableName, error.ToString());
    errors.push_back(std::move(error));
}

std::int32_t CsvTable::GetPropertyToInt(std::string_view name, std::string_view id) {
    const CsvCell* cell = Lookup(name, id);
    // Absent and empty cells give 0 silently; only text that does not parse is reported.
    // GetStrictInt reports all three.
    if (cell == nullptr || cell->value.empty()) return 0;
    if (std::optional<std::int32_t> value = ParseCsvInt(cell->value)) return *value;
    ReportCellFault(cell, name, id, ColumnKind::Int);
    return 0;
}

float CsvTable::GetPropertyToFloat(std::string_view name, std::string_view id) {
    const CsvCell* cell = Lookup(name, id);
    if (cell == nullptr || cell->value.empty()) return 0.0f;
    if (std::optional<float> value = ParseCsvFloat(cell->value)) return *value;
    ReportCellFault(cell, name, id, ColumnKind::Float);
    return 0.0f;
}

std::int32_t CsvTable::GetStrictInt(std::string_view name, std::string_view id) {
    const CsvCell* cell = Lookup(name, id);
    if (cell != nullptr) {
        // An empty cell needs no test of its own: the parser gives nothing for it, and it is
        // reported like bad text.
        if (std::optional<std::int32_t> value = ParseCsvInt(cell->value)) return *value;
    }
    ReportCellFault(cell, name, id, ColumnKind::StrictInt);
    return 0;
}

float CsvTable::GetStrictFloat(std::string_view name, std::string_view id) {
    const CsvCell* cell = Lookup(name, id);
    if (cell != nullptr) {
        if (std::optional<float> value = ParseCsvFloat(cell->value)) return *value;
    }
    ReportCellFault(cell, name, id, ColumnKind::StrictFloat);
    return 0.0f;
}

bool CsvTable::GetBool(std::string_view name, std::string_view id) {
    const CsvCell* cell = Lookup(name, id);
    if (cell != nullptr) {
        if (std::optional<bool> value = ParseCsvBool(cell->value)) return *value;
    }
    ReportCellFault(cell, name, id, ColumnKind::Bool);
    return false;
}

std::vector<std::int32_t> CsvTable::GetIntList(std::string_view name, std::string_view id) {
    const CsvCell* cell = Lookup(name, id);
    if (cell != nullptr) {
        if (std::optional<std::vector<std::int32_t>> values = ParseCsvIntList(cell->value)) return *values;
    }
    ReportCellFault(cell, name, id, ColumnKind::IntList);
    return {};
}

std::vector<DataError> CsvTable::ValidateAgainst(const std::vector<ColumnSpec>& columns, bool cells) const {
    std::vector<DataError> found;
    // After a failed load these are the only faults returned, as there are no rows left to check.
    if (cells) found.assign(errors.begin(), errors.begin() + static_cast<std::ptrdiff_t>(loadErrorCount));
    if (!loaded) return found;

    const std::vector<std::string>& header = Header();
    struct Present {
        const ColumnSpec* spec;
        std::size_t index;
    };
    std::vector<Present> present;
    for (const ColumnSpec& column : columns) {
        const int number = ColumnOf(column.name);
        if (number > 0) {
            present.push_back({&column, static_cast<std::size_t>(number - 1)});
            continue;
        }
        std::string message =
            fmt::format("missing column \"{}\" ({})", column.name, ColumnKindName(column.kind));
        // A name that differs only in case still counts as missing; the search just adds a hint to
        // the message.
        for (std::size_t j = 1; j < header.size(); ++j) {
            if (EqualsIgnoreCase(header[j], column.name)) {
                message +=
                    fmt::format("; column {} is \"{}\", and names are case-sensitive", j + 1, header[j]);
                break;
            }
        }
        found.push_back(DataError{sourceFile, 1, 0, std::move(message)});
    }

    for (std::size_t i = 1; i < levelArray.size(); ++i) {
        const std::vector<std::string>& fields = levelArray[i];
        // The same test as in InitData, so both agree on which lines are rows. A first field of
        // one space passes it and is reported as a blank id below.
        if (fields[0] == "\n" || fields[0].empty()) continue;
        const int lineNumber = static_cast<int>(i) + 1;
        std::string_view id = TrimCsvBlanks(fields[0]);
        if (id.empty()) found.push_back(DataError{sourceFile, lineNumber, 1, "blank row id"});
        if (fields.size() > header.size()) {
            found.push_back(DataError{
                sourceFile, lineNumber, static_cast<int>(header.size()) + 1,
                fmt::format("row \"{}\" has {} fields where the header has {} (a comma inside a text?)", id,
                            fields.size(), header.size())});
        }
        for (const Present& column : present) {
            if (!cells) break;
            // The index is in range because a load with a row shorter than the header fails.
            std::string why = CheckCsvCell(*column.spec, fields[column.index]);
            if (why.empty()) continue;
            found.push_back(DataError{sourceFile, lineNumber, static_cast<int>(column.index) + 1,
                                      fmt::format("{} of row \"{}\": {}", column.spec->name, id, why)});
        }
    }
    return found;
}

}  // namespace game
