// The settings document and the preference store: any bytes left as their saved files load
// without a crash, and what the game writes back reads back the same.
#include "FuzzSupport.h"

#include "engine/platform/Prefs.h"
#include "game/data/SettingData.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (fuzz::QuietLog(), true);
    (void)quiet;
    const std::filesystem::path dataDir = fuzz::FreshFolder("data");
    const std::string_view bytes = fuzz::Bytes(data, size);
    fuzz::WriteFile(dataDir / std::string(game::SettingData::kFileName), bytes);

    std::string written;
    {
        auto world = fuzz::MakeWorld(fuzz::ShippedResources(), dataDir);
        game::SettingData& settings = game::SettingData::Instance();
        written = settings.ToJsonText();
        if (!settings.SaveData()) fuzz::Finding("the settings could not be written to a plain folder");
    }
    {
        auto world = fuzz::MakeWorld(fuzz::ShippedResources(), dataDir);
        const std::string reread = game::SettingData::Instance().ToJsonText();
        if (reread != written)
            fuzz::Finding("the saved settings read back different",
                          written + "\n--- read back as\n" + reread);
    }

    // The same bytes as the preference store.
    const std::filesystem::path prefsFile = dataDir / "fuzz.prefs";
    fuzz::WriteFile(prefsFile, bytes);
    engine::Prefs prefs(prefsFile);
    (void)prefs.GetString("key");
    (void)prefs.GetInt("key");
    (void)prefs.GetFloat("key");
    prefs.SetInt("fuzz", 7);
    if (!prefs.Save()) fuzz::Finding("the preferences could not be written to a plain folder");
    engine::Prefs again(prefsFile);
    if (again.GetInt("fuzz") != 7) fuzz::Finding("the preferences lost a value across a save");
    return 0;
}
