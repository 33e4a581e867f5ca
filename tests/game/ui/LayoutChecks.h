// LayoutChecks: what a player would see as a broken layout, found in a laid-out interface.
// - TextOverflows: every shown text whose laid-out lines (with its own wrapping and best fit, on
//   the shared font) need more room than its box.
// - ControlFaults: every shown control (button, toggle, slider, drop-down, joystick, kit button) that lies
//   partly off the screen, or that overlaps another shown control which is neither its parent
//   nor its child.
// Both name the objects by their path below the given top objects. Call the event system's
// UpdateLayout for the screen size first.
#pragma once

#include "engine/input/VirtualJoystick.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiBatch.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiJoystick.h"
#include "engine/ui/UiKitButton.h"
#include "engine/ui/UiSelectable.h"
#include "engine/ui/UiText.h"
#include "game/ui/LocalizedText.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace layout_checks {

/// "Top/Child/Leaf" from top (included) down to object.
inline std::string PathBelow(const engine::GameObject& object, const engine::GameObject& top) {
    std::string path = object.Name();
    for (const engine::GameObject* o = object.Parent(); o != nullptr && &object != &top; o = o->Parent()) {
        path = o->Name() + "/" + path;
        if (o == &top) break;
    }
    return path;
}

inline std::string Size(glm::vec2 s) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.0fx%.0f", s.x, s.y);
    return buffer;
}

/// The shown texts below top that need more room than their box: one line each, naming the
/// path, the caption key (or "no key"), the text and both sizes, prefixed by label.
inline std::vector<std::string> TextOverflows(engine::GameObject& top, const std::string& label) {
    std::vector<std::string> out;
    std::vector<engine::UiText*> texts;
    top.GetComponentsInChildren(texts);
    for (const engine::UiText* text : texts) {
        if (text->text.empty() || !text->IsEnabled()) continue;
        const glm::vec2 box = text->Rect().Size();
        const glm::vec2 need = text->CurrentLayout().size;
        // Half a unit of slack, as best fit allows itself.
        if (need.x <= box.x + 0.5f && need.y <= box.y + 0.5f) continue;
        const game::LocalizedText* localized = text->Owner().GetComponent<game::LocalizedText>();
        const std::string key = localized != nullptr ? "key \"" + localized->key + "\"" : "no key";
        out.push_back(label + ": " + PathBelow(text->Owner(), top) + " (" + key + ") \"" + text->text +
                      "\" needs " + Size(need) + " at size " +
                      std::to_string(static_cast<int>(text->ShownSize())) + ", its box is " + Size(box));
    }
    return out;
}

/// A control found on screen: its object and its box in screen pixels (cut to its mask).
struct ShownControl {
    engine::GameObject* object = nullptr;
    const engine::GameObject* top = nullptr;
    engine::UiRect rect;
};

/// The box of an object on its screen canvas, cut to the mask above it; nullopt when it is not
/// laid out, fully masked away, or fully transparent.
inline std::optional<engine::UiRect> VisibleRect(const engine::EventSystem& events,
                                                 const engine::GameObject& object) {
    std::optional<engine::UiRect> rect = events.ScreenRect(object);
    if (!rect) return std::nullopt;
    auto* self = const_cast<engine::GameObject*>(&object);
    if (const engine::UiCanvas* canvas = self->GetComponentInParent<engine::UiCanvas>()) {
        const engine::UiCanvas& root = canvas->Root();
        if (const engine::UiNode* node = root.NodeOf(&object)) {
            if (node->alpha <= 0.01f) return std::nullopt;
            if (node->clipped) {
                const glm::ivec2 s = root.LayoutScreen();
                const float scale = root.ScaleFactor(s.x, s.y);
                rect->min = glm::max(rect->min, node->clip.min * scale);
                rect->max = glm::min(rect->max, node->clip.max * scale);
                if (rect->min.x >= rect->max.x || rect->min.y >= rect->max.y) return std::nullopt;
            }
        }
    }
    if (rect->Size().x <= 0.5f || rect->Size().y <= 0.5f) return std::nullopt;
    return rect;
}

/// Every shown control below the tops.
inline std::vector<ShownControl> ShownControls(const engine::EventSystem& events,
                                               const std::vector<engine::GameObject*>& tops) {
    std::vector<ShownControl> out;
    for (engine::GameObject* top : tops) {
        std::vector<engine::UiSelectable*> selectables;
        top->GetComponentsInChildren(selectables);
        for (engine::UiSelectable* s : selectables) {
            if (!s->IsEnabled()) continue;
            if (const auto rect = VisibleRect(events, s->Owner())) out.push_back({&s->Owner(), top, *rect});
        }
        // The HUD's joystick and action buttons are controls too.
        std::vector<engine::UiJoystick*> uiSticks;
        top->GetComponentsInChildren(uiSticks);
        for (engine::UiJoystick* stick : uiSticks) {
            if (!stick->IsEnabled()) continue;
            if (const auto rect = VisibleRect(events, stick->Owner()))
                out.push_back({&stick->Owner(), top, *rect});
        }
        std::vector<engine::UiKitButton*> kitButtons;
        top->GetComponentsInChildren(kitButtons);
        for (engine::UiKitButton* button : kitButtons) {
            if (!button->IsEnabled()) continue;
            if (const auto rect = VisibleRect(events, button->Owner()))
                out.push_back({&button->Owner(), top, *rect});
        }
        std::vector<engine::VirtualJoystick*> sticks;
        top->GetComponentsInChildren(sticks);
        for (engine::VirtualJoystick* stick : sticks) {
            if (!stick->IsEnabled() || !stick->isActive) continue;
            // Its rectangle when it has one in the layout, else its circle's box.
            std::optional<engine::UiRect> rect = VisibleRect(events, stick->Owner());
            if (!rect)
                rect = engine::UiRect{stick->centre - glm::vec2(stick->radius),
                                      stick->centre + glm::vec2(stick->radius)};
            out.push_back({&stick->Owner(), top, *rect});
        }
    }
    return out;
}

inline bool IsAncestor(const engine::GameObject* maybeAncestor, const engine::GameObject* object) {
    for (const engine::GameObject* o = object->Parent(); o != nullptr; o = o->Parent())
        if (o == maybeAncestor) return true;
    return false;
}

/// The layout faults of the shown controls below the tops on a width x height screen: one line
/// each, prefixed by label. Overlaps smaller than a pixel either way are touching edges.
inline std::vector<std::string> ControlFaults(const engine::EventSystem& events,
                                              const std::vector<engine::GameObject*>& tops, int width,
                                              int height, const std::string& label) {
    std::vector<std::string> out;
    const std::vector<ShownControl> controls = ShownControls(events, tops);
    const auto name = [](const ShownControl& c) { return PathBelow(*c.object, *c.top); };
    const auto box = [](const engine::UiRect& r) {
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "[%.0f,%.0f .. %.0f,%.0f]", r.min.x, r.min.y, r.max.x, r.max.y);
        return std::string(buffer);
    };
    for (const ShownControl& c : controls) {
        if (c.rect.min.x < -1.0f || c.rect.min.y < -1.0f || c.rect.max.x > width + 1.0f ||
            c.rect.max.y > height + 1.0f)
            out.push_back(label + ": " + name(c) + " lies partly off the screen " + box(c.rect));
    }
    for (std::size_t i = 0; i < controls.size(); ++i) {
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const ShownControl& a = controls[i];
            const ShownControl& b = controls[j];
            if (a.object == b.object || IsAncestor(a.object, b.object) || IsAncestor(b.object, a.object))
                continue;
            const glm::vec2 lo = glm::max(a.rect.min, b.rect.min);
            const glm::vec2 hi = glm::min(a.rect.max, b.rect.max);
            if (hi.x - lo.x <= 1.0f || hi.y - lo.y <= 1.0f) continue;
            out.push_back(label + ": " + name(a) + " " + box(a.rect) + " overlaps " + name(b) + " " +
                          box(b.rect));
        }
    }
    return out;
}

}  // namespace layout_checks
