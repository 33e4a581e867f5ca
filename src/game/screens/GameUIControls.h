// GameUIControls: the HUD's control rules that need no scene: the running cool-downs of the skill
// buttons, the direction mark's angle, and the daily-gift reset test. GameUIPanel drives them.
#pragma once

#include "engine/scene/GameObject.h"
#include "game/data/Util.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class UiImage;
class UiKitButton;
}  // namespace engine

namespace game {

/// One running cool-down: the button stays locked and the mask shows the time left.
struct CoolTimeParam {
    CoolTimeParam(engine::UiKitButton* button, float coolTime, engine::UiImage* mask,
                  std::function<void()> action);

    engine::WeakRef<engine::UiKitButton> button;
    float curCoolTime = 0.0f;  ///< seconds left
    float oldCoolTime = 0.0f;  ///< the full time
    engine::WeakRef<engine::UiImage> mask;
    std::function<void()> accomplishAc;
};

/// Starts a cool-down: locks the button, shows the mask full and appends the entry.
void AddCoolTime(std::vector<CoolTimeParam>& list, engine::UiKitButton* button, engine::UiImage* mask,
                 float coolTime, std::function<void()> action = {});
/// One frame of every running cool-down, last entry first: the time left drops by dt and the mask
/// follows; an entry whose time went below 0 (exactly 0 is not enough) frees its button, hides its
/// mask, runs its action and leaves the list.
void StepCoolTimes(std::vector<CoolTimeParam>& list, float dt);
/// Locks again every cooling button that was set free meanwhile (the HUD comes back).
void RelockCoolingButtons(std::vector<CoolTimeParam>& list);

/// The direction mark's angle in degrees for a joystick axis: linear in the axis, 0 at full left,
/// 90 at full up, 180 at full right, 270 at full down.
float CalculaAngle(glm::vec2 pos);
/// The mark's Euler angles for an axis: (180, 0, CalculaAngle + 90).
glm::vec3 JoystickDirEuler(glm::vec2 pos);

/// Whether the daily gift count starts again: no last login, one that is not a date, or a date
/// on another day than now.
bool DailyGiftResets(const std::optional<std::string>& lastLogin, const LocalDateTime& now);

/// A gauge's caption: the value rounded down, "/", the maximum without trailing zeros.
std::string GaugeText(float value, float maxValue);

}  // namespace game
