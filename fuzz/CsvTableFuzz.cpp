// The CSV table loader: any bytes as a table file load or fail with a data error, and every cell
// reads as every column kind without a crash.
#include "FuzzSupport.h"

#include "engine/core/TypeName.h"
#include "game/data/GameEnums.h"
#include "game/data/ICSVData.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// Each input overwrites one CSV file under a scratch resource root, then the table reloads it,
// validates itself and has its cells read back through the typed getters. The root and the world
// are static, so the first call builds them and later inputs reuse them. The constructor already
// loads "Fuzz", so the world and the file must both exist before Instance() is called.
class FuzzTable : public game::ICSVData<FuzzTable> {
  public:
    DINO_TYPE_NAME(FuzzTable)
    FuzzTable() { InitData("Fuzz"); }

    static const std::vector<game::ColumnSpec>& Columns() {
        static const std::vector<game::ColumnSpec> columns = {
            game::ColumnSpec::Text("Name"),         game::ColumnSpec::Int("Count"),
            game::ColumnSpec::Float("Speed"),       game::ColumnSpec::StrictInt("Level"),
            game::ColumnSpec::StrictFloat("Range"), game::ColumnSpec::Bool("Flag"),
            game::ColumnSpec::IntList("Ids"),       game::ColumnSpec::Enum<game::EnemyAnimalType>("Type"),
        };
        return columns;
    }

    /// Reads every cell of every row as each column kind.
    void ReadAll() {
        const std::vector<std::string> ids = GetIDList();
        for (const std::string& id : ids) {
            // The columns come from Header(), not Columns(), and the declared kind is ignored, so
            // the number, list and enum readers also meet cells meant as text.
            for (const std::string& column : Header()) {
                (void)GetProperty(column, id);
                (void)GetPropertyToInt(column, id);
                (void)GetPropertyToFloat(column, id);
                (void)GetStrictInt(column, id);
                (void)GetStrictFloat(column, id);
                (void)GetBool(column, id);
                (void)GetIntList(column, id);
                (void)GetEnum<game::EnemyAnimalType>(column, id);
                (void)GetEnumOr<game::EnemyAnimalType>(column, id, game::EnemyAnimalType{});
                (void)FindCell(column, id);
            }
        }
    }

    using CsvTable::InitData;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path root = [] {
        fuzz::QuietLog();
        return fuzz::FreshFolder("resources");
    }();
    static std::unique_ptr<engine::World> world = fuzz::MakeWorld(root, fuzz::FreshFolder("data"));

    fuzz::WriteFile(root / "Data/CSV/Fuzz.csv", fuzz::Bytes(data, size));
    FuzzTable& table = FuzzTable::Instance();
    // Construction loads the table only when the object is made, so this explicit reload is what
    // brings in the bytes just written.
    const bool loaded = table.InitData("Fuzz");
    // Rejecting the input is a valid outcome; only a rejection that records no error aborts the
    // run.
    if (!loaded && table.Errors().empty()) fuzz::Finding("a table failed to load without a data error");
    (void)table.Validate();
    // This runs after a failed load too, so the getters must cope with whatever such a load leaves
    // in the table.
    table.ReadAll();
    return 0;
}
