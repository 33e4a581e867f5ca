// A pop-up number on screen: a gain tip rises over the interface as it plays.
#include "game/view/GameOnScreenFixture.h"

#include "engine/render/Camera.h"
#include "engine/resources/ImageFile.h"
#include "game/ui/PopUpManager.h"
#include "game/ui/UIManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

class PopUpRenderTest : public gamecore_test::GameOnScreenFixture<320, 180> {
  protected:
    engine::Image Draw() { return DrawFrame("popup"); }
    /// Mean height (pixels from the bottom) of the pixels in the experience tip's green.
    static std::optional<float> GreenHeight(const engine::Image& img) {
        double sum = 0;
        int n = 0;
        for (int y = 0; y < img.height; ++y) {
            for (int x = 0; x < img.width; ++x) {
                const std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
                if (p[1] > 150 && p[0] > 90 && p[0] < 200 && p[2] < 140) {
                    sum += img.height - 1 - y;
                    ++n;
                }
            }
        }
        if (n < 5) return std::nullopt;
        return static_cast<float>(sum / n);
    }
};

TEST_F(PopUpRenderTest, AGainTipRisesAsItPlays) {
    if (IsSkipped()) return;
    StartGame();
    for (int i = 0; i < 90 && !game::UIManager::Instance().IsLoaded(); ++i)
        session->RunFrames(1);
    ASSERT_TRUE(game::UIManager::Instance().IsLoaded());
    session->RunFrames(40);                   // the loading screen's fill
    game::UIManager::Instance().HidePanel();  // the start screen's greens would mix with the tip's
    game::PopUpManager& popUps = game::PopUpManager::Instance();
    popUps.mainCamera.Reset(nullptr);  // the tip starts at the screen's centre
    popUps.ShowPopUpTip(game::PopUpType::Exp, "40", glm::vec3(0.0f));
    session->RunFrames(8);
    const std::optional<float> early = GreenHeight(Draw());
    session->RunFrames(14);
    const std::optional<float> late = GreenHeight(Draw());
    ASSERT_TRUE(early.has_value()) << "the tip is drawn";
    ASSERT_TRUE(late.has_value()) << "the tip is still drawn";
    // 100 units then 300 units up a 1080-unit screen: 180 pixels high, it climbs several pixels.
    EXPECT_GT(*late, *early + 5.0f);
    session->RunFrames(20);
    EXPECT_FALSE(GreenHeight(Draw()).has_value()) << "back in the pool after its two tweens";
}

}  // namespace
