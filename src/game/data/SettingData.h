// SettingData: the player's settings (volumes, graphics quality, camera mode) in their own
// document "SettingJsonData" in the writable directory. There is no built-in default: the first
// launch writes the construction defaults. A file that does not parse is renamed aside with a
// time stamp and the defaults are used (and written).
#pragma once

#include "engine/core/Event.h"
#include "engine/core/TypeName.h"
#include "game/data/GameEnums.h"
#include "game/data/IJsonData.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace game {

struct SettingDataParam {
    /// Volumes, 0 to 1.
    float musicVol = 1.0f;
    float soundVol = 1.0f;
    /// Quality detected for the device; stays UnKnow since no detection runs.
    DevicesQualityLevel detectQualityLevel = DevicesQualityLevel::UnKnow;
    /// Quality chosen by the player: the quality in force.
    DevicesQualityLevel forceSetQualityLevel = DevicesQualityLevel::High;
    CameraVisual cameraVisual = CameraVisual::Free;

    template <typename Self, typename V>
    static void Fields(Self& self, V& v) {
        v.Field("musicVol", self.musicVol);
        v.Field("soundVol", self.soundVol);
        v.Field("detectQualityLevel", self.detectQualityLevel);
        v.Field("forceSetQualityLevel", self.forceSetQualityLevel);
        v.Field("cameraVisual", self.cameraVisual);
    }

    /// Reads the document's fields; the caller warns about unknown keys.
    void Read(JsonFieldReader& reader);
    nlohmann::ordered_json ToJson() const;
};

class SettingData : public IJsonData<SettingData> {
  public:
    DINO_TYPE_NAME(SettingData)

    static constexpr std::string_view kFileName = "SettingJsonData";

    SettingData();

    /// The record.
    SettingDataParam settingData;
    /// Called with the player's quality each time it is set (also when unchanged).
    engine::Event<DevicesQualityLevel> QualityOnChange;
    /// Called with (music, sound) each time a volume is set; the sound manager applies them.
    engine::Event<float, float> VolumeOnChange;

    using IJsonData<SettingData>::SaveData;
    /// Serialises the record and rewrites the file; false when the write failed (logged).
    bool SaveData();
    /// The record as the compact JSON text SaveData writes.
    std::string ToJsonText() const;

    bool IsOpenMusic() const { return true; }
    bool IsOpenSound() const { return true; }

    /// Store a volume (clamped to 0..1), then call VolumeOnChange; saving is the caller's.
    void SetMusicVol(float value);
    void SetSoundVol(float value);

    DevicesQualityLevel PlayerSettingQualityLevel() const { return settingData.forceSetQualityLevel; }
    /// Stores the value, then calls QualityOnChange with it.
    void SetPlayerSettingQualityLevel(DevicesQualityLevel level);
    /// The quality the game applies.
    DevicesQualityLevel QualityLevel() const { return settingData.forceSetQualityLevel; }

    DevicesQualityLevel DetectQualityLevel() const { return settingData.detectQualityLevel; }
    /// The first detection (while the stored value is UnKnow) also becomes the player's quality.
    void SetDetectQualityLevel(DevicesQualityLevel level);

    /// Drops every QualityOnChange subscriber.
    void ChangeScene() { QualityOnChange.Clear(); }

  private:
    void Load();
    void UseDefaults();
};

}  // namespace game
