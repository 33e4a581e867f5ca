/*
 * Loads the settings when the object is built, brings the volumes into range, and serialises them
 * again for saving. Load ends in one of three ways: the file's values, the defaults written out as
 * a new file, or the defaults in memory only when a bad file cannot be moved away. Values are read
 * into a separate record first, so settingData is replaced as a whole.
 */
#include "game/data/SettingData.h"

#include "engine/core/JsonDocument.h"
#include "engine/core/Log.h"
#include "engine/platform/FileSystem.h"

#include <algorithm>
#include <utility>

namespace game {
namespace {

constexpr std::string_view kOwner = "SettingData";

}  // namespace

void SettingDataParam::Read(JsonFieldReader& reader) {
    Fields(*this, reader);
}

nlohmann::ordered_json SettingDataParam::ToJson() const {
    return JsonFieldWriter::Write(*this);
}

SettingData::SettingData() {
    Load();
}

void SettingData::Load() {
    const std::string fileName(kFileName);
    // With no file there is nothing to read or keep aside, so the defaults are written straight
    // away.
    if (!FileTool::IsFileExists(fileName)) {
        UseDefaults();
        return;
    }
    std::optional<std::string> text =
        InitData(fileName, /*isCreateAnotherData=*/true, /*isEncryptData=*/false);
    std::string why;
    if (!text) {
        why = "it cannot be read or decrypted";
    } else if (text->find_first_not_of(" \t\r\n") == std::string::npos) {
        why = "the file is empty";
    } else {
        engine::JsonFailure failure;
        const std::optional<nlohmann::json> json =
            engine::ParseJson(*text, &failure, engine::kSaveJsonLimits);
        if (json && json->is_object()) {
            SettingDataParam fresh;
            JsonFieldReader reader(kOwner, *json);
            fresh.Read(reader);
            reader.WarnUnknownKeys();
            int resets = reader.WrongTypes();
            for (auto [key, volume] :
                 {std::pair{"musicVol", &fresh.musicVol}, std::pair{"soundVol", &fresh.soundVol}}) {
                // A musicVol of 1.5 becomes 1 and -0.2 becomes 0; each adds to resets, just like a
                // value of the wrong type.
                const float kept = std::clamp(*volume, 0.0f, 1.0f);
                if (kept == *volume) continue;
                engine::Log::WarningF("DOC: [{}] key \"{}\" holds {}, outside 0..1; using {}", kOwner, key,
                                      *volume, kept);
                *volume = kept;
                ++resets;
            }
            // Keep the copy while the file still holds the old values; the next save replaces
            // them.
            if (resets > 0) KeepCopyOfResetValues(kOwner, resets);
            settingData = fresh;
            return;
        }
        why = json ? std::string("the document is not a JSON object") : failure.Text();
    }
    const std::filesystem::path file = FileTool::RootPath() + fileName;
    auto aside = engine::MoveAside(file);
    if (!aside) {
        engine::Log::ErrorF(
            "DOC: [{}] {}: {}, and it cannot be renamed aside; using the defaults without touching it",
            kOwner, file.string(), why);
        // UseDefaults is avoided here because it would write over the file that could not be
        // moved.
        settingData = SettingDataParam{};
        return;
    }
    engine::Log::WarningF("DOC: [{}] {} does not parse ({}); kept it as {} and started from the defaults",
                          kOwner, file.string(), why, aside->filename().string());
    UseDefaults();
}

void SettingData::UseDefaults() {
    // Must come before ToJsonText, which serialises this member.
    settingData = SettingDataParam{};
    InitData(std::string(kFileName), ToJsonText(), /*isEncryptData=*/false);
}

std::string SettingData::ToJsonText() const {
    return settingData.ToJson().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool SettingData::SaveData() {
    return SaveData(ToJsonText());
}

void SettingData::SetPlayerSettingQualityLevel(DevicesQualityLevel level) {
    settingData.forceSetQualityLevel = level;
    NotifySubscribers(QualityOnChange, kOwner, "QualityOnChange", level);
}

void SettingData::SetDetectQualityLevel(DevicesQualityLevel level) {
    // Tested before the detected level is stored below; the other way round, the first detection
    // would no longer be recognised. That first level also becomes the forced one and is
    // announced, while later detections leave the forced level alone.
    if (settingData.detectQualityLevel == DevicesQualityLevel::UnKnow) SetPlayerSettingQualityLevel(level);
    settingData.detectQualityLevel = level;
}

}  // namespace game
