// The game's JSON documents and configs read from the resources: any bytes in their place load
// with warnings and defaults, never a crash; the spawn layout writes back as it read.
#include "FuzzSupport.h"

#include "game/creatures/MapAnimalData.h"
#include "game/data/BuildSetting.h"
#include "game/data/DesCode.h"
#include "game/data/GameScriptableObj.h"
#include "game/data/UIPanelData.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path root = [] {
        fuzz::QuietLog();
        return fuzz::FreshFolder("resources");
    }();
    static std::unique_ptr<engine::World> world = fuzz::MakeWorld(root, fuzz::FreshFolder("data"));
    const std::string_view bytes = fuzz::Bytes(data, size);
    for (const char* file : {"Config/GameScriptableObj.json", "Config/BuildSetting.json",
                             "Config/SecuritySetting.json", "Config/UIPanelData.json"})
        fuzz::WriteFile(root / file, bytes);

    (void)game::GameScriptableObj::Load();
    (void)game::BuildSetting::Load();
    game::UIPanelData::RefreshData();
    (void)game::UIPanelData::Instance().GetPanelLayerType(game::PanelType{});
    (void)game::DesCode::DefaultPassword();

    // The spawn layout: what it reads, written and read again, is the same layout.
    if (std::optional<game::MapAnimalDataParam> parsed = game::MapAnimalData::Parse(bytes)) {
        game::MapAnimalData& layout = game::MapAnimalData::Instance();
        layout.mapAnimalData = std::move(*parsed);
        const std::string written = layout.ToJsonText();
        std::optional<game::MapAnimalDataParam> again = game::MapAnimalData::Parse(written);
        if (!again) fuzz::Finding("the written spawn layout does not parse", written);
        layout.mapAnimalData = std::move(*again);
        const std::string rewritten = layout.ToJsonText();
        if (rewritten != written)
            fuzz::Finding("the spawn layout reads back different",
                          written + "\n--- read back as\n" + rewritten);
    }
    return 0;
}
