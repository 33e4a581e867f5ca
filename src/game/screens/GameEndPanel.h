// GameEndPanel: the end-of-run summary: the player's species and level, creatures hunted,
// missions completed, coins earned, time survived (mm:ss, minutes uncapped) and distance moved.
// Restart begins a new run in place with the HUD; home begins it behind the start screen. Showing
// and hiding it, and restarting, are advert placements of their own.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/resources/PrefabFields.h"
#include "game/ui/BasePanel.h"

#include <string>

namespace engine {
class UiButton;
class UiText;
}  // namespace engine

namespace game {

class GameData;

class GameEndPanel : public BasePanel {
  public:
    DINO_TYPE_NAME(GameEndPanel)

    /// The panel initialised first; null before.
    static GameEndPanel* Instance();

    engine::UiText* title = nullptr;
    engine::UiText* dinosaurName = nullptr;
    engine::UiText* levelText = nullptr;
    engine::UiText* killTitle = nullptr;
    engine::UiText* killCountText = nullptr;
    engine::UiText* missionTitle = nullptr;
    engine::UiText* missionText = nullptr;
    engine::UiText* coinTitle = nullptr;
    engine::UiText* coinText = nullptr;
    engine::UiText* livetimeTitle = nullptr;
    engine::UiText* liveTimeText = nullptr;
    engine::UiText* moveTitle = nullptr;
    engine::UiText* moveText = nullptr;
    engine::UiText* restartBtnText = nullptr;
    engine::UiButton* restartBtn = nullptr;
    engine::UiButton* homeBtn = nullptr;

    ~GameEndPanel() override;

    void Init() override;
    /// Shows the run's figures.
    void Show() override;
    void Hide() override;

    /// A new run in place, on the HUD.
    void RestartOnClick();
    /// A new run behind the start screen.
    void ToHomeOnCick();

    /// The time text: whole seconds as "{0:00}:{1:00}" minutes and seconds ("62:05").
    static std::string LiveTimeText(float liveTime);
    /// A statistic as a number without trailing zeros ("0", "12", "2.5").
    static std::string CountText(float count);
    /// Distance moved, rounded down to whole units.
    static std::string MoveText(float moveLength);

    /// Prefab keys: the texts above by name and "restartBtn", "homeBtn" (buttons), each an object
    /// path in the panel.
    void ReadPrefabFields(engine::PrefabFields& fields);

  private:
    void Fill(const GameData& data);
};

}  // namespace game
