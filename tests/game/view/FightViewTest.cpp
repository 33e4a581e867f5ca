// A fight on screen: the head HP bar of a bitten creature reads through the follow camera and
// through the fight view, with the player's big head in front of it. Rendered on an offscreen GL
// context (skipped only when none can be made).
#include "engine/geometry/Heightmap.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/OffscreenGl.h"
#include "engine/resources/ImageFile.h"
#include "engine/scene/SceneManager.h"
#include "game/core/GameCoreFixture.h"
#include "game/creatures/AnimalMgr.h"
#include "game/creatures/EnemyAnimal.h"
#include "game/creatures/HeadHpSlider.h"
#include "game/player/CharacterMgr.h"
#include "game/player/SelfAnimal.h"
#include "game/run/GameMgr.h"
#include "game/run/GameScene.h"
#include "game/view/GameOnScreenFixture.h"
#include "game/view/HpBarView.h"
#include "game/view/SceneView.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

constexpr int kRaptor = 8;

class FightViewTest : public gamecore_test::GameOnScreenFixture<240, 136> {
  protected:
    /// The game under way with a raptor in biting reach ahead of the player, bitten once: its bar shows.
    game::EnemyAnimal* StageFight() {
        StartGameWithoutScreens();
        game::GameMgr::Instance()->GameStart();
        session->RunFrames(2);
        game::CharacterMgr* character = game::CharacterMgr::Instance();
        if (character == nullptr || !game::AnimalMgr::HasInstance()) return nullptr;
        const engine::Transform& t = character->Owner().GetTransform();
        glm::vec3 forward = t.Forward();
        forward.y = 0.0f;
        forward = glm::normalize(forward);
        game::MapAnimalSingleDataParam entry;
        entry.animalId = kRaptor;
        entry.pos = t.Position() + forward * 2.2f + glm::vec3(0.0f, 0.5f, 0.0f);
        entry.rotate = {0.0f, glm::degrees(std::atan2(-forward.x, -forward.z)), 0.0f};
        game::EnemyAnimal* raptor = game::AnimalMgr::Instance().SpawnAnimal(entry);
        if (raptor == nullptr) return nullptr;
        session->RunFrames(10);
        raptor->BeAttack(1.0f, character->Owner().GetComponentInChildren<game::SelfAnimal>(true));
        return raptor;
    }

    /// Frames of the game with the view and the bars following, as the windowed run does.
    void Run(game::SceneView& view, game::HpBarView& bars, int frames) {
        for (int i = 0; i < frames; ++i) {
            session->RunFrames(1);
            view.Update(*world);
            bars.Update(*world);
        }
    }

    engine::Image Draw() { return DrawFrame("fight"); }

    /// Pixels that change when the bar is hidden: how much of the bar reaches the screen.
    int BarPixels(game::HeadHpSlider& bar) {
        const engine::Image shown = Draw();
        bar.Owner().SetActive(false);
        const engine::Image hidden = Draw();
        bar.Owner().SetActive(true);
        int changed = 0;
        for (std::size_t i = 0; i + 3 < shown.rgba.size(); i += 4) {
            int d = 0;
            for (int c = 0; c < 3; ++c)
                d += std::abs(int(shown.rgba[i + c]) - int(hidden.rgba[i + c]));
            if (d > 60) ++changed;
        }
        return changed;
    }

    /// Roughly how many pixels the whole bar covers from the drawing camera, nothing in front.
    int BarArea(const game::HeadHpSlider& bar) {
        engine::Camera* camera = nullptr;
        for (engine::Camera* c : world->Scenes().FindComponents<engine::Camera>(false))
            if (camera == nullptr || c->depth < camera->depth) camera = c;
        if (camera == nullptr) return 0;
        const float distance =
            glm::length(bar.Owner().GetTransform().Position() - camera->Owner().GetTransform().Position());
        const float pixelsPerMetre =
            kHeight / (2.0f * distance * std::tan(glm::radians(camera->fieldOfView) * 0.5f));
        const float metres = game::HeadHpSlider::kScale;
        return static_cast<int>(game::HpBarView::kBarWidth * metres * pixelsPerMetre *
                                game::HpBarView::kBarHeight * metres * pixelsPerMetre);
    }
};

TEST_F(FightViewTest, TheBittenCreaturesBarReadsOverThePlayersHead) {
    struct Case {
        const char* name;
        game::ViewMode mode;
    };
    for (const Case& c : {Case{"player", game::ViewMode::Player}, Case{"fight", game::ViewMode::Fight}}) {
        SCOPED_TRACE(c.name);
        game::EnemyAnimal* raptor = StageFight();
        ASSERT_NE(raptor, nullptr);
        game::SceneView view(c.mode);
        game::HpBarView bars;
        Run(view, bars, 12);
        ASSERT_NE(raptor->hpSlider, nullptr);
        ASSERT_TRUE(raptor->hpSlider->IsShown());
        const int area = BarArea(*raptor->hpSlider);
        ASSERT_GT(area, 20) << "the bar is too small to tell";
        // Most of the bar is seen: the player's head does not cover it.
        EXPECT_GT(BarPixels(*raptor->hpSlider), area / 2) << "of about " << area;
        world->Scenes().UnloadAll();
        MakeGameWorld();
    }
}

}  // namespace
