// Pop-up numbers: the look of each type, the queue that releases one tip per 0.3 s, the curve
// flight and its one-second end, the rising tips, and the strike's screen scale.
#include "PanelFixture.h"

#include "engine/resources/ObjectPool.h"
#include "engine/time/FrameLoop.h"
#include "engine/ui/UiText.h"
#include "game/data/LocalizationManager.h"
#include "game/data/Util.h"
#include "game/ui/PopUpManager.h"
#include "game/ui/PopUpTip.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

namespace ui_test {
namespace {

using game::PopUpDir;
using game::PopUpManager;
using game::PopUpType;

// The tests step the pop-up manager by hand and read its queue, its pool counts and the tips under
// its root. ShowPopUpTip takes an item from the pool and queues it inactive; the manager's
// UpdateFrame releases the front entry once its countdown is below zero. A released tip then moves
// in one of two ways: along a curve, driven by its own UpdateFrame with absolute times, or upwards
// by tweens that need the frame loop. Both ways end with the item back in the pool. LookFor and
// ScreenScaleFor are plain calculations, checked without the queue.
class PopUpManagerTest : public PanelFixture {
  protected:
    void SetUp() override {
        PanelFixture::SetUp();
        // The empty list writes no prefabs, but the call still has to come first: it builds the
        // world and the UI root, and until then there is no scene for the manager's Init.
        MakePanels({});
        // Pins the language, so the words fetched with GetText do not depend on a default or on an
        // earlier test.
        game::LocalizationManager::Instance().curLanguage = game::LanguageType::CN;
        popUps = &PopUpManager::Instance();
        popUps->Init();
    }
    // Counts the items taken from the pool, queued ones included, so it can be larger than the
    // number of tips ShownTips finds.
    std::size_t Spawned() { return popUps->uiItemPool->SpawnedCount(PopUpManager::kTipItem); }
    // Finds only active tips, which is how the tests tell a released tip from a queued one. If the
    // root object is gone, the list is empty.
    std::vector<game::PopUpTip*> ShownTips() {
        std::vector<game::PopUpTip*> out;
        if (engine::GameObject* root = popUps->tipRoot.Get())
            root->GetComponentsInChildren<game::PopUpTip>(out);
        return out;
    }

    PopUpManager* popUps = nullptr;
};

TEST_F(PopUpManagerTest, EachTypeHasItsTextColourScaleAndMotion) {
    // A start point away from the origin shows that the curve points are offsets from it: for type
    // 0, p1 is (400, 650, 0) and the end is (300, 100, 0).
    const glm::vec3 u(500.0f, 400.0f, 0.0f);
    auto word = [](const char* key) { return game::LocalizationManager::Instance().GetText(key); };
    // Without this check a missing word would pass unseen, since both sides of the comparison
    // would be just "+25".
    ASSERT_FALSE(word("经验值").empty()) << "the localization table has the experience word";
    // The type is a plain number so that a value outside the enum can be cast too. Zero points
    // mark the looks that rise and have no curve.
    struct Case {
        int type;
        std::string text;
        glm::vec4 color;
        float scale;
        PopUpDir dir;
        glm::vec3 p1, end;
    };
    const glm::vec3 zero(0.0f);
    const Case cases[] = {
        {0,
         "25",
         {1, 1, 1, 1},
         1.0f,
         PopUpDir::Left,
         u + glm::vec3(-100, 250, 0),
         u + glm::vec3(-200, -300, 0)},
        {1,
         "-25",
         {1, 0, 0, 1},
         1.0f,
         PopUpDir::Right,
         u + glm::vec3(100, 250, 0),
         u + glm::vec3(200, -300, 0)},
        {2,
         word("经验值") + "+25",
         {0.59607846f, 0.9647059f, 0.34117648f, 1},
         0.7f,
         PopUpDir::Up,
         zero,
         zero},
        {3, word("饥饿值") + "+25", {0.93333334f, 0.34509805f, 0.6f, 1}, 0.7f, PopUpDir::Up, zero, zero},
        {4, word("饥渴值") + "+25", {0.12156863f, 0.8117647f, 1.0f, 1}, 0.7f, PopUpDir::Up, zero, zero},
        {5, word("金币") + "+25", {1.0f, 0.8627451f, 0.101960786f, 1}, 0.7f, PopUpDir::Up, zero, zero},
        // A value outside the six: empty, white, full size, rising.
        {9, "", {1, 1, 1, 1}, 1.0f, PopUpDir::Up, zero, zero},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const game::PopUpLook look = PopUpManager::LookFor(static_cast<PopUpType>(c.type), "25", u);
        EXPECT_EQ(look.text, c.text);
        EXPECT_TRUE(glm::all(glm::epsilonEqual(look.color, c.color, 1e-6f)));
        EXPECT_EQ(look.scale, glm::vec3(c.scale));
        EXPECT_EQ(look.dir, c.dir);
        EXPECT_EQ(look.p1, c.p1);
        EXPECT_EQ(look.end, c.end);
    }
}

TEST_F(PopUpManagerTest, TipsQueuedTogetherShowOnePerThreeTenthsOfASecond) {
    // The countdown starts below zero, so the first tip is released on the next step, however
    // short that step is.
    popUps->showTimeOffset = -1.0f;  // a quiet spell before
    popUps->ShowPopUpTip(PopUpType::Exp, "40", glm::vec3(0.0f));
    popUps->ShowPopUpTip(PopUpType::Coin, "5", glm::vec3(0.0f));
    EXPECT_EQ(popUps->popUpTipQueue.size(), 2u);
    EXPECT_EQ(Spawned(), 2u) << "a queued tip keeps its item out of the pool";
    EXPECT_TRUE(ShownTips().empty()) << "queued tips wait inactive";

    popUps->UpdateFrame(0.15f);
    EXPECT_EQ(popUps->popUpTipQueue.size(), 1u) << "the first shows on the next frame";
    EXPECT_EQ(ShownTips().size(), 1u);
    popUps->UpdateFrame(0.15f);
    EXPECT_EQ(popUps->popUpTipQueue.size(), 1u);
    // Two steps of 0.15 after the first release make exactly 0.3, and a release needs a countdown
    // below zero, so the second tip waits for the extra 0.01 step.
    popUps->UpdateFrame(0.15f);
    EXPECT_EQ(popUps->popUpTipQueue.size(), 1u) << "0.3 s have passed, but the countdown is not below 0";
    popUps->UpdateFrame(0.01f);
    EXPECT_EQ(popUps->popUpTipQueue.size(), 0u);
    EXPECT_EQ(ShownTips().size(), 2u);

    // The countdown keeps running while the queue is empty: a late tip shows on the next frame.
    popUps->UpdateFrame(1.0f);
    popUps->ShowPopUpTip(PopUpType::Hunger, "10", glm::vec3(0.0f));
    popUps->UpdateFrame(0.01f);
    EXPECT_TRUE(popUps->popUpTipQueue.empty());
}

TEST_F(PopUpManagerTest, ADamageTakenTipReadsMinusInRedAndFliesRightAndDown) {
    popUps->showTimeOffset = -1.0f;
    popUps->ShowPopUpTip(PopUpType::BeDamage, "25", glm::vec3(0.0f));
    ASSERT_EQ(popUps->popUpTipQueue.size(), 1u);
    // Copied, because the release removes the entry from the queue; the copy's handle still leads
    // to the tip afterwards.
    const game::PopUpTipsParam queued = popUps->popUpTipQueue.front();
    EXPECT_EQ(queued.text, "-25");
    EXPECT_GT(queued.endPos.x, queued.startPos.x);
    EXPECT_LT(queued.endPos.y, queued.startPos.y);
    popUps->UpdateFrame(0.01f);
    game::PopUpTip* tip = queued.popUpTip.Get();
    ASSERT_NE(tip, nullptr);
    ASSERT_NE(tip->tipText, nullptr);
    EXPECT_EQ(tip->tipText->text, "-25");
    EXPECT_EQ(tip->tipText->style.color, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(tip->isInit);
}

TEST_F(PopUpManagerTest, ACurveTipFollowsItsCurveAndGoesBackAfterOneSecond) {
    popUps->showTimeOffset = -1.0f;
    popUps->ShowPopUpTip(PopUpType::Damage, "7", glm::vec3(0.0f));
    // The pointer is fetched before the release empties the queue. It stays usable to the end
    // because a despawned item is kept by the pool, so isInit can still be read.
    game::PopUpTip* tip = popUps->popUpTipQueue.front().popUpTip.Get();
    popUps->UpdateFrame(0.01f);
    ASSERT_TRUE(tip->isInit);
    const double start = tip->startTime;
    // Takes a point in time, not a step. The flight lasts one second, so 0.5 s after the start is
    // also 0.5 along the curve.
    tip->UpdateFrame(start + 0.5);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(tip->GetTransform().Position(),
                                           game::Util::BezierCurve(tip->startPos, tip->p1, tip->endPos, 0.5f),
                                           1e-3f)));
    tip->UpdateFrame(start + 1.0);
    EXPECT_TRUE(tip->Owner().ActiveSelf()) << "at exactly one second it still flies";
    EXPECT_EQ(Spawned(), 1u);
    tip->UpdateFrame(start + 1.01);
    EXPECT_FALSE(tip->isInit);
    EXPECT_EQ(Spawned(), 0u) << "back in the pool, short of the curve's end";
}

TEST_F(PopUpManagerTest, AGainRisesGrowsAndGoesBackAfterItsTwoTweens) {
    popUps->showTimeOffset = -1.0f;
    popUps->ShowPopUpTip(PopUpType::Exp, "40", glm::vec3(0.0f));
    game::PopUpTip* tip = popUps->popUpTipQueue.front().popUpTip.Get();
    const glm::vec3 start = popUps->popUpTipQueue.front().startPos;
    popUps->UpdateFrame(0.01f);
    // isInit marks a curve flight only; a rising tip leaves it false and is moved by tweens.
    EXPECT_FALSE(tip->isInit);
    EXPECT_EQ(tip->GetTransform().LocalScale(), glm::vec3(0.0f)) << "it grows from nothing";
    // Fifteen frames make 0.5 s, so a frame is 1/30 s. By then the first tween has lifted the tip
    // by 100 and grown it to its full scale of 0.7.
    world->Loop().RunFrames(15);  // 0.5 s
    EXPECT_NEAR(tip->GetTransform().Position().y, start.y + 100.0f, 1.0f);
    EXPECT_NEAR(tip->GetTransform().LocalScale().x, 0.7f, 1e-3f);
    // Eight more frames, about 0.27 s, fall inside the second tween, which explains the open range
    // between 100 and 300.
    world->Loop().RunFrames(8);
    const float midway = tip->GetTransform().Position().y;
    EXPECT_GT(midway, start.y + 100.0f);
    EXPECT_LT(midway, start.y + 300.0f);
    // That makes 32 frames in all, about 1.07 s, which is past the end of both tweens.
    world->Loop().RunFrames(9);
    EXPECT_EQ(Spawned(), 0u);
}

TEST_F(PopUpManagerTest, TheStrikeScaleGrowsWithTheDistanceFromSixteenByNine) {
    struct Case {
        float aspect;
        float scale;
    };
    // The scale is the larger aspect divided by the smaller, so it is never below 1: for 4:3,
    // 1.7778 / 1.3333 = 1.3333, and for the wider 2.1667, 2.1667 / 1.7778 = 1.21875.
    const Case cases[] = {
        {16.0f / 9.0f, 1.0f}, {4.0f / 3.0f, 1.3333334f}, {2.1666667f, 1.21875f}, {1.0f, 1.7777778f}};
    for (const Case& c : cases)
        EXPECT_NEAR(PopUpManager::ScreenScaleFor(c.aspect), c.scale, 1e-5f) << c.aspect;
}

}  // namespace
}  // namespace ui_test
