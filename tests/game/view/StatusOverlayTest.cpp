// The window's status overlay: hidden until F1 asks for it (the HUD shows the player's state),
// while the warning that the progress cannot be saved shows whether the panel does or not.
#include "game/core/GameCoreFixture.h"

#include "engine/scene/GameObject.h"
#include "game/data/PlayerData.h"
#include "game/run/GameMgr.h"
#include "game/ui/UIManager.h"
#include "game/view/StatusOverlay.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace gamecore_test {
namespace {

class StatusOverlayTest : public GameCoreFixture {};

TEST_F(StatusOverlayTest, StartsHiddenAndAFailedSaveShowsWithOrWithoutThePanel) {
    StartGame();
    game::GameMgr::Instance()->GameStart();
    game::StatusOverlay overlay;
    overlay.Update(*world);
    ASSERT_NE(overlay.Root(), nullptr) << "built in the game scene";
    engine::GameObject* panel = overlay.Root()->FindChild("Panel");
    engine::GameObject* warning = overlay.Root()->FindChild("Unsaved");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(warning, nullptr);
    EXPECT_FALSE(overlay.IsShown());
    EXPECT_FALSE(panel->ActiveInHierarchy());
    EXPECT_FALSE(warning->ActiveInHierarchy());

    // A folder where the save should be: the next save point fails.
    const std::filesystem::path file = DataDir() / "PlayerData";
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    game::PlayerData::Instance().SetCoin(12);
    session->Pause(true);
    ASSERT_TRUE(game::UIManager::Instance().ProgressUnsaved());
    for (bool shown : {false, true, false}) {
        SCOPED_TRACE(shown ? "panel shown" : "panel hidden");
        overlay.SetShown(shown);
        overlay.Update(*world);
        EXPECT_EQ(panel->ActiveInHierarchy(), shown);
        EXPECT_TRUE(warning->ActiveInHierarchy());
    }
    std::filesystem::remove(file);
    session->Pause(true);
    overlay.Update(*world);
    EXPECT_FALSE(warning->ActiveInHierarchy()) << "saved again";
}

}  // namespace
}  // namespace gamecore_test
