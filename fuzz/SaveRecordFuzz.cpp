// The player save record: any bytes left as the saved copy load (or are kept aside) without a
// crash, and what the game then writes reads back as the same record, byte for byte.
#include "FuzzSupport.h"

#include "game/data/PlayerData.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (fuzz::QuietLog(), true);
    (void)quiet;
    const std::filesystem::path dataDir = fuzz::FreshFolder("data");
    fuzz::WriteFile(dataDir / std::string(game::PlayerData::kFileName), fuzz::Bytes(data, size));

    std::string written;
    bool saved = false;
    {
        auto world = fuzz::MakeWorld(fuzz::ShippedResources(), dataDir);
        game::PlayerData& record = game::PlayerData::Instance();
        written = record.ToJsonText();
        saved = record.SaveData();
    }
    if (!saved) fuzz::Finding("the save record could not be written to a plain folder");
    // The next launch reads what this one wrote.
    auto world = fuzz::MakeWorld(fuzz::ShippedResources(), dataDir);
    const std::string reread = game::PlayerData::Instance().ToJsonText();
    if (reread != written)
        fuzz::Finding("the saved record reads back different", written + "\n--- read back as\n" + reread);
    return 0;
}
