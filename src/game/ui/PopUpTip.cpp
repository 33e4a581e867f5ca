/*
 * Shows one number with one of two motions, chosen by its direction. Left and Right store a curve
 * and set isInit, and the per-frame tick then moves the tip until the flight time is over. The
 * other direction hands the motion to chained tweens and leaves isInit false, so the tick passes
 * it by. Both motions end in Recyle, which gives the object back through PopUpManager.
 */
#include "game/ui/PopUpTip.h"

#include "engine/scene/GameObject.h"
#include "engine/time/FrameLoop.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiText.h"
#include "engine/world/World.h"
#include "game/data/Util.h"
#include "game/ui/PopUpManager.h"

namespace game {

void PopUpTip::ReadPrefabFields(engine::PrefabFields& fields) {
    fields.Ref("tipText", tipText);
}

void PopUpTip::Awake() {
    if (tipText != nullptr) return;
    tipText = Owner().GetComponent<engine::UiText>();
    if (tipText != nullptr) return;
    tipText = Owner().AddComponent<engine::UiText>();
    tipText->size = {400.0f, 64.0f};
    tipText->style.size = 48.0f;
    tipText->style.align = engine::TextAlign::Center;
    tipText->style.verticalAlign = engine::TextVerticalAlign::Middle;
}

void PopUpTip::OnEnable() {
    UIWidgetTicks::Instance().Add(*this, *this);
}

void PopUpTip::OnDisable() {
    UIWidgetTicks::Instance().Remove(*this);
}

void PopUpTip::ShowPopUpTip(const std::string& msg, const glm::vec3& uiPos, const glm::vec3& curveP1,
                            const glm::vec3& curveEnd, const glm::vec4& textColor, PopUpDir dir,
                            const glm::vec3& scale, engine::Camera* mainCamera) {
    (void)mainCamera;  // the tips draw on the UI root's screen canvas, which needs no camera
    engine::World& world = engine::World::Get();
    if (tipText != nullptr) {
        tipText->text = msg;
        tipText->style.color = textColor;
    }
    engine::Transform& t = GetTransform();
    t.SetPosition(uiPos);
    t.SetLocalScale(scale);
    Owner().SetActive(true);
    if (dir == PopUpDir::Left || dir == PopUpDir::Right) {
        startPos = uiPos;
        p1 = curveP1;
        endPos = curveEnd;
        isInit = true;
    } else {
        engine::TweenManager& tweens = world.Tweens();
        // A rising tip grows from nothing, so the scale set above lasts only for curve flights;
        // here it becomes the target of the tween.
        t.SetLocalScale(glm::vec3(0.0f));
        const glm::vec3 local = t.LocalPosition();
        // Both rises count from the same local start, read after the tip was placed: 100 units up
        // after 0.5 s, 300 after 1 s.
        tweens.LocalMove(t, local + glm::vec3(0.0f, 100.0f, 0.0f), 0.5f);
        tweens.Scale(t, scale, 0.5f).OnComplete([this, local] {
            engine::World::Get()
                .Tweens()
                .LocalMove(GetTransform(), local + glm::vec3(0.0f, 300.0f, 0.0f), 0.5f)
                .OnComplete([this] { Recyle(); });
        });
    }
    startTime = world.Loop().Time();
}

void PopUpTip::UIUpdate(float dt) {
    (void)dt;
    UpdateFrame(engine::World::Get().Loop().Time());
}

void PopUpTip::UpdateFrame(double now) {
    if (!isInit) return;
    const auto t = static_cast<float>(now - startTime);
    if (t > kFlightTime) {
        Recyle();
        return;
    }
    // The seconds since the start serve directly as the curve parameter, which fits because the
    // flight lasts 1 s: 0.25 s after the start the parameter is 0.25.
    GetTransform().SetPosition(Util::BezierCurve(startPos, p1, endPos, t));
}

void PopUpTip::Recyle() {
    // Running tweens must end before the object is handed back, or they would go on moving and
    // scaling it in its next use.
    engine::World::Get().Tweens().Kill(&GetTransform());
    // Cleared so that a later use as a rising tip is not pulled along the old curve.
    isInit = false;
    if (PopUpManager::HasInstance()) {
        PopUpManager::Instance().RecylePopUpTip(Owner());
    } else {
        Owner().SetActive(false);
    }
}

}  // namespace game
