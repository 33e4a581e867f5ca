/*
 * Counts ticks and, once the interval is exceeded, divides them by the real time that passed; the
 * text gets the latest rate on each tick. The component is ticked from OnEnable to OnDisable.
 */
#include "game/ui/ShowFPS.h"

#include "engine/scene/GameObject.h"
#include "engine/time/FrameLoop.h"
#include "engine/ui/UiText.h"
#include "engine/world/World.h"

#include <fmt/format.h>

namespace game {

void ShowFPS::ReadPrefabFields(engine::PrefabFields& fields) {
    f_UpdateInterval = fields.Float("f_UpdateInterval", f_UpdateInterval);
}

void ShowFPS::Start() {
    labelRect = Owner().GetComponent<engine::UiText>();
    // The counter neither measures nor draws unless something enables it again.
    if (labelRect != nullptr) labelRect->SetEnabled(false);
    SetEnabled(false);
}

void ShowFPS::OnEnable() {
    // The pointer is null until Start has looked for the text.
    if (labelRect != nullptr) labelRect->SetEnabled(true);
    UIWidgetTicks::Instance().Add(*this, *this);
}

void ShowFPS::OnDisable() {
    UIWidgetTicks::Instance().Remove(*this);
}

void ShowFPS::CountFrame(double realTime) {
    ++i_Frames;
    // Dividing by the measured span, not by the set interval, keeps a late frame from distorting
    // the rate: 31 frames in 0.51 s give 60.78.
    if (realTime > f_LastInterval + f_UpdateInterval) {
        f_Fps = static_cast<float>(i_Frames / (realTime - f_LastInterval));
        i_Frames = 0;
        f_LastInterval = realTime;
    }
}

std::string ShowFPS::Label() const {
    return fmt::format("{:.2f}", f_Fps);
}

void ShowFPS::UIUpdate(float dt) {
    (void)dt;
    CountFrame(engine::World::Get().Loop().RealtimeSinceStartup());
    if (labelRect != nullptr) labelRect->text = Label();
}

}  // namespace game
