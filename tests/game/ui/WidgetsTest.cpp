// The small UI widgets: tween animation, sprite animation, tab item, custom hit area, fps counter
// and the model preview holder.
#include "PanelFixture.h"

#include "engine/scene/Scene.h"
#include "engine/time/FrameLoop.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UiHitArea.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/data/LocalizationManager.h"
#include "game/ui/CustomButtonArea.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/ShowFPS.h"
#include "game/ui/TabItem.h"
#include "game/ui/TweenAnimation.h"
#include "game/ui/UGUISpriteAnimation.h"
#include "game/ui/UIModelController.h"

#include <gtest/gtest.h>

namespace ui_test {
namespace {

// Builds small scenes by hand and checks one widget at a time against expected numbers and states.
// The shared fixture starts with no panels, and its helpers create objects in the active scene and
// step the game and the UI together. Tests that depend on the engine's clock run whole frames,
// while the sprite animation and the fps counter are fed times directly, so their thresholds can
// be hit exactly. Widgets read their settings or neighbouring components at certain moments, such
// as on enabling, so the order of the setup lines matters in many tests.
class WidgetsTest : public PanelFixture {
  protected:
    void SetUp() override {
        PanelFixture::SetUp();
        MakePanels({});
    }
    engine::GameObject* Make(const char* name, engine::GameObject* parent = nullptr) {
        return world->Scenes().ActiveScene().CreateGameObject(name, parent);
    }
    // Runs the world and the UI in turn, one frame at a time, so the UI gets the delta of every
    // frame. Running all n world frames first would leave only the last delta to pass on.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world->Loop().RunFrames(1);
            ui->UpdateFrame(world->Loop().DeltaTime());
        }
    }
};

TEST_F(WidgetsTest, ATweenRunsForItsRandomisedTimeAndRestartsFromBeginWhenReenabled) {
    engine::GameObject* o = Make("Badge");
    // Inactive while the fields are filled in, so autoPlay first acts at the activation below,
    // with these settings and not the defaults.
    o->SetActive(false);
    auto* tween = o->AddComponent<game::TweenAnimation>();
    tween->autoPlay = true;
    tween->tweenType = game::TweenType::Scale;
    tween->begin = glm::vec3(0.5f);
    tween->end = glm::vec3(1.5f);
    tween->useTime = 1.0f;
    tween->useTimeRandomRange = 0.2f;
    // The duration is drawn anew by each Play, within 1.0 plus or minus 0.2 s. A single run could
    // land inside the bounds by luck, hence twenty.
    for (int run = 0; run < 20; ++run) {
        tween->Play();
        EXPECT_GE(tween->LastDuration(), 0.8f);
        EXPECT_LE(tween->LastDuration(), 1.2f);
    }
    // Without the random part the tween lasts exactly 1 s, which the frame counts below rely on.
    tween->useTimeRandomRange = 0.0f;
    o->SetActive(true);
    EXPECT_EQ(o->GetTransform().LocalScale(), glm::vec3(0.5f)) << "autoPlay starts from begin";
    // About half the tween: 0.5 + 0.5 * (1.5 - 0.5) = 1.0. The tolerance leaves room for about one
    // frame of movement.
    Frames(15);
    EXPECT_NEAR(o->GetTransform().LocalScale().x, 1.0f, 0.05f);
    o->SetActive(false);
    EXPECT_FALSE(world->Tweens().IsTweening(tween->TweenId())) << "deactivation kills it";
    // Kept to show that the kill neither lets the scale move on nor makes it jump to the end value
    // of 1.5.
    const glm::vec3 left = o->GetTransform().LocalScale();
    Frames(5);
    EXPECT_EQ(o->GetTransform().LocalScale(), left) << "killed without completing";
    o->SetActive(true);
    EXPECT_EQ(o->GetTransform().LocalScale(), glm::vec3(0.5f)) << "re-enabled: from begin again";
    // One frame more than the second should need, so rounding in the summed deltas cannot leave
    // the tween just short of its end.
    Frames(31);
    EXPECT_NEAR(o->GetTransform().LocalScale().x, 1.5f, 1e-4f);
}

TEST_F(WidgetsTest, ARotateTweenTurnsByItsEndFromItsBegin) {
    engine::GameObject* o = Make("Wheel");
    auto* tween = o->AddComponent<game::TweenAnimation>();
    tween->tweenType = game::TweenType::Rotate;
    tween->begin = {0.0f, 0.0f, 10.0f};
    // For a rotation the end is an amount to turn, not a target angle: 10 + 30 gives the 40
    // degrees expected below. The scale tween above treats its end as the final value.
    tween->end = {0.0f, 0.0f, 30.0f};
    tween->useTime = 0.5f;
    tween->Play();
    Frames(16);
    EXPECT_NEAR(o->GetTransform().LocalEulerAngles().z, 40.0f, 1e-3f);
}

class SpriteAnimationTest : public WidgetsTest {
  protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        for (int i = 0; i < 4; ++i) {
            frames[i].name = "frame" + std::to_string(i);
            // Each frame has its own width, 10 to 13, so the size check can tell which frame the
            // image was fitted to.
            frames[i].rect = {0, 0, 10 + i, 10};
        }
        engine::GameObject* o = Make("Flame");
        image = o->AddComponent<engine::UiImage>();
        anim = o->AddComponent<game::UGUISpriteAnimation>();
        for (auto& f : frames)
            anim->SpriteFrames.push_back(&f);
        anim->FPS = 5.0f;
    }
    /// Steps of 0.21 s: each is one frame change at 5 frames a second.
    int StepAndRead(int steps) {
        for (int i = 0; i < steps; ++i)
            anim->UIUpdate(0.21f);
        return anim->mCurFrame;
    }
    // The animation holds pointers into this array, which lets the tests compare the image's
    // sprite by address.
    engine::Sprite frames[4];
    engine::UiImage* image = nullptr;
    game::UGUISpriteAnimation* anim = nullptr;
};

TEST_F(SpriteAnimationTest, FrameStepsForwardBackwardLoopingOrNot) {
    struct Case {
        const char* name;
        bool loop;
        bool reverse;
        int steps;
        int frame;
        bool playing;
    };
    // Without looping, the stop comes on the step after the last frame, not on reaching it. Three
    // steps go 1, 2, 3 and the animation still plays; the fourth finds no next frame, stays on 3
    // and ends playback.
    const Case cases[] = {
        {"forward, no loop, four steps: stops on the last", false, false, 4, 3, false},
        {"forward, loop, four steps: wraps to 0", true, false, 4, 0, true},
        {"forward, three steps", false, false, 3, 3, true},
        {"reverse from 0 with loop: the last frame first", true, true, 1, 3, true},
        {"reverse from 0 without loop: stops on 0", false, true, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one animation and count from frame 0, yet the case before may have ended
        // on frame 3 or still be playing.
        anim->Stop();
        anim->Loop = c.loop;
        if (c.reverse) {
            anim->PlayReverse();
        } else {
            anim->Play();
        }
        EXPECT_EQ(StepAndRead(c.steps), c.frame);
        EXPECT_EQ(anim->IsPlaying, c.playing);
        EXPECT_EQ(image->sprite, &frames[c.frame]);
        EXPECT_EQ(image->size.x, frames[c.frame].Size().x) << "sized to the frame";
    }
}

TEST_F(SpriteAnimationTest, AFrameChangesOnlyOnceMoreThanItsTimeHasPassed) {
    anim->Play();
    // At 5 frames a second a frame lasts 0.2 s, and the comparison is strict, so the change needs
    // the extra 0.001 s that follows.
    anim->UIUpdate(0.2f);
    EXPECT_EQ(anim->mCurFrame, 0) << "exactly 1/FPS is not yet over";
    anim->UIUpdate(0.001f);
    EXPECT_EQ(anim->mCurFrame, 1);
    // The time left over is dropped, not carried into the next frame. This is why steps of 0.21 s
    // keep giving one change each, without the extra 0.01 s adding up.
    EXPECT_EQ(anim->mDelta, 0.0f);
    anim->Pause();
    // These 0.63 s would be three changes if the animation were running; paused, they must not
    // count, and after Resume it goes on from frame 1.
    StepAndRead(3);
    EXPECT_EQ(anim->mCurFrame, 1);
    anim->Resume();
    StepAndRead(1);
    EXPECT_EQ(anim->mCurFrame, 2);
    anim->Rewind();
    EXPECT_EQ(anim->mCurFrame, 0);
    EXPECT_TRUE(anim->IsPlaying);
    EXPECT_TRUE(anim->Foward);
}

// Records the requested index instead of switching pages, so a test sees both which tab was asked
// for and how many times.
class RecordingTabPanel : public game::BasePanel {
  public:
    void ChangeTab(int tabIndex) override { changed.push_back(tabIndex); }
    std::vector<int> changed;
};

TEST_F(WidgetsTest, ATabShowsOneLookAndAsksItsPanelToChangeTab) {
    auto* panel = Make("Panel")->AddComponent<RecordingTabPanel>();
    engine::GameObject* tabObject = Make("Tab2", &panel->Owner());
    // The test never hands the icons to the tab. It has them only after SetTabIndex, so these
    // children must exist before that call.
    engine::GameObject* on = Make("SelectIcon", tabObject);
    engine::GameObject* off = Make("UnSelectIcon", tabObject);
    auto* tab = tabObject->AddComponent<game::TabItem>();
    tab->SetTabState(true);
    EXPECT_TRUE(on->ActiveSelf() && off->ActiveSelf()) << "without icons known nothing changes";
    tab->SetTabIndex(2, panel);
    tab->SetTabState(true);
    EXPECT_TRUE(on->ActiveSelf());
    EXPECT_FALSE(off->ActiveSelf());
    tab->SetTabState(false);
    EXPECT_FALSE(on->ActiveSelf());
    EXPECT_TRUE(off->ActiveSelf());
    tab->TabOnClick();
    // Comparing the whole list also proves that one click makes exactly one request.
    EXPECT_EQ(panel->changed, (std::vector<int>{2}));

    // A tab with one icon only keeps none.
    engine::GameObject* lone = Make("Tab3", &panel->Owner());
    Make("SelectIcon", lone);
    auto* loneTab = lone->AddComponent<game::TabItem>();
    loneTab->SetTabIndex(3, panel);
    // The SelectIcon child does exist, but with its counterpart missing the tab keeps neither.
    EXPECT_EQ(loneTab->selectIcon, nullptr);
}

TEST_F(WidgetsTest, AHitAreaAnswersForItsShapeNotItsRectangle) {
    engine::GameObject* o = Make("Skill");
    auto* image = o->AddComponent<engine::UiImage>();
    image->size = {200.0f, 200.0f};
    auto* shape = o->AddComponent<engine::UiHitArea>();
    // A diamond inside the 200 x 200 square around the pivot.
    shape->shape = engine::UiHitShape::Polygon;
    shape->center = {0.0f, 0.0f};
    shape->points = {{0, -100}, {100, 0}, {0, 100}, {-100, 0}};
    // Added last, because it picks up the hit shape at the moment it is enabled.
    auto* area = o->AddComponent<game::CustomButtonArea>();
    ASSERT_EQ(area->collider2d, shape) << "takes its own object's shape when enabled";
    struct Case {
        glm::vec2 point;
        bool hit;
    };
    // A point is inside the diamond when |x| + |y| is at most 100. So (-90, -90), with a sum of
    // 180, misses although the square contains it, while (100, 0) is a corner of the diamond and
    // counts as a hit.
    const Case cases[] = {{{0, 0}, true},    {{50, 0}, true},  {{-90, -90}, false},  // a corner of the square
                          {{90, 90}, false}, {{100, 0}, true}, {{150, 0}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(area->IsRaycastLocationValid(c.point), c.hit) << c.point.x << ", " << c.point.y;
}

TEST_F(WidgetsTest, TheFpsCounterStartsOffAndMeasuresOverItsInterval) {
    engine::GameObject* o = Make("Fps");
    auto* fps = o->AddComponent<game::ShowFPS>();
    Frames(1);
    EXPECT_FALSE(fps->IsEnabled()) << "it disables itself when the scene starts";
    // Sets the start of the measuring interval by hand; the times passed to CountFrame below are
    // counted from it.
    fps->f_LastInterval = 10.0;
    // 25 frames a second: the twelfth frame is at exactly 0.48 s, the thirteenth past 0.5 s.
    for (int i = 1; i <= 12; ++i)
        fps->CountFrame(10.0 + i * 0.04);
    EXPECT_EQ(fps->f_Fps, 0.0f);
    // Frame 13 comes at 10.52, past the half second, so the rate becomes 13 / 0.52 = 25 and the
    // interval restarts there. Frames 14 and 15 are the two already counted in the new interval.
    for (int i = 13; i <= 15; ++i)
        fps->CountFrame(10.0 + i * 0.04);
    EXPECT_NEAR(fps->f_Fps, 25.0f, 1e-3f);
    EXPECT_EQ(fps->i_Frames, 2);
    EXPECT_NEAR(fps->f_LastInterval, 10.52, 1e-9);
    EXPECT_EQ(fps->Label(), "25.00");
}

TEST_F(WidgetsTest, TheModelPreviewShowsOnTheSkinPageAndTheEndScreenOnly) {
    engine::GameObject* holder = Make("UIModel");
    auto* preview = holder->AddComponent<game::UIModelController>();
    preview->Init();
    EXPECT_EQ(game::UIModelController::Instance, preview);
    preview->modelContainer = Make("Container", holder);
    preview->curSelectTrans = Make("SkinModel", preview->modelContainer);
    struct Case {
        game::PanelType panel;
        int page;
        bool shown;
    };
    // The property panel needs page 3, whereas the end screen shows the model on page 0. The last
    // row proves that page 3 alone is not enough.
    const Case cases[] = {{game::PanelType::PropertyPanel, 3, true},
                          {game::PanelType::PropertyPanel, 2, false},
                          {game::PanelType::GameEndPanel, 0, true},
                          {game::PanelType::GameUIPanel, 3, false}};
    for (const Case& c : cases) {
        // Hides the model first, so the outcome of the case before cannot decide this one.
        preview->Hide();
        preview->Show(c.panel, c.page);
        EXPECT_EQ(preview->curSelectTrans->ActiveSelf(), c.shown) << game::EnumName(c.panel) << " " << c.page;
    }
}

}  // namespace
}  // namespace ui_test

namespace ui_test {
namespace {

TEST_F(WidgetsTest, ALocalizedCaptionFollowsTheLanguageWhileShownAndCatchesUpWhenShownAgain) {
    game::LocalizationManager& loc = game::LocalizationManager::Instance();
    loc.Init();
    loc.SetLanguage(game::LanguageType::CN);
    const std::string cn = loc.GetText("开始游戏");
    loc.SetLanguage(game::LanguageType::EN);
    const std::string en = loc.GetText("开始游戏");
    // Back to CN, so both captions start in that language and the later switch to EN is a real
    // change.
    loc.SetLanguage(game::LanguageType::CN);
    ASSERT_FALSE(cn.empty());
    ASSERT_FALSE(en.empty());
    // If both languages gave the same text, the checks below could not tell an updated caption
    // from a stale one.
    ASSERT_NE(cn, en);

    engine::GameObject* shown = Make("StartCaption");
    auto* shownText = shown->AddComponent<engine::UiText>();
    auto* shownCaption = shown->AddComponent<game::LocalizedText>();
    shownCaption->key = "开始游戏";
    // The key is set only after the component was added, so the text has to be brought up to date
    // explicitly.
    shownCaption->Refresh();
    engine::GameObject* hidden = Make("HiddenCaption");
    auto* hiddenText = hidden->AddComponent<engine::UiText>();
    hidden->AddComponent<game::LocalizedText>()->key = "开始游戏";
    hidden->SetActive(true);
    // This caption gets no Refresh call: switching it off and on again is what fills in its text
    // from the key.
    hidden->SetActive(false);
    hidden->SetActive(true);
    EXPECT_EQ(hiddenText->text, cn);
    hidden->SetActive(false);

    loc.SetLanguage(game::LanguageType::EN);
    EXPECT_EQ(shownText->text, en) << "a shown caption changes with the language";
    EXPECT_EQ(hiddenText->text, cn) << "a hidden one keeps its old language";
    hidden->SetActive(true);
    EXPECT_EQ(hiddenText->text, en) << "and catches up when shown";

    // A picture per language.
    engine::GameObject* logo = Make("Logo");
    auto* image = logo->AddComponent<engine::UiImage>();
    auto* picture = logo->AddComponent<game::LocalizedSprite>();
    picture->atlas = game::AtlasType::BigUIAtlas;
    picture->sprite = "logo";
    // The atlases have to be ready before Refresh looks up the picture.
    game::AtlasManager::Instance().Init();
    picture->Refresh();
    ASSERT_NE(image->sprite, nullptr);
    // The picture is looked up as its base name plus the current language, still EN here: "logo"
    // becomes "logo_EN".
    EXPECT_EQ(image->sprite->name, "logo_EN");
    // No Refresh follows, so the active picture has to react to the language change by itself.
    loc.SetLanguage(game::LanguageType::CN);
    EXPECT_EQ(image->sprite->name, "logo_CN");
}

}  // namespace
}  // namespace ui_test
