/*
 * Describes the live interface as JSON for scripts, finds the object a script names, and decides
 * whether a tap would land on it. All three start from the scene or the UI root, and the panel
 * list they share includes inactive panels, so callers filter it when they want only visible ones.
 * The dump copies the UI manager's state first, then details each active panel, asking the same
 * pressability check that outside callers use. That check refreshes the layout before it reads
 * rectangles. A failed lookup or check writes its reason through the given pointer, which must
 * therefore not be null.
 */
#include "app/automation/UiDump.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiBatch.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiJoystick.h"
#include "engine/ui/UiKitButton.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"
#include "engine/world/World.h"
#include "game/screens/LoadingPanel.h"
#include "game/ui/BasePanel.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIRoot.h"

#include <optional>
#include <vector>

namespace app {
namespace {

// Null while no object of that name is in the scenes; callers take this as an interface that is
// not built yet.
engine::GameObject* UiRoot(engine::World& world) {
    return world.Scenes().Find(game::kUIRootName);
}

/// Path of an object below a panel (the panel's own name first).
std::string PathBelow(const engine::GameObject& object, const engine::GameObject& top) {
    std::string path = object.Name();
    // The walk stops at the parent of top, so top's own name is the first part. For StartButton
    // inside MainUIPanel this gives "MainUIPanel/StartButton"; for the panel itself the loop ends
    // at once and only its name is left.
    for (const engine::GameObject* o = object.Parent(); o != nullptr && o != top.Parent(); o = o->Parent())
        path = o->Name() + "/" + path;
    return path;
}

/// The panel an object belongs to, or null.
game::BasePanel* PanelOf(const engine::GameObject& object) {
    // The search begins at the object itself, so a panel's own object belongs to that panel, and
    // with nested panels the nearest one wins.
    for (const engine::GameObject* o = &object; o != nullptr; o = o->Parent())
        if (auto* panel = o->GetComponent<game::BasePanel>()) return panel;
    return nullptr;
}

/// Panels in the order they are drawn (a later one covers an earlier one).
std::vector<game::BasePanel*> PanelsInDrawOrder(engine::World& world) {
    std::vector<game::BasePanel*> out;
    // The flag includes inactive objects: FindUiObject must be able to name a hidden panel.
    // Without a root the list is empty.
    if (engine::GameObject* root = UiRoot(world)) root->GetComponentsInChildren<game::BasePanel>(out, true);
    return out;
}

nlohmann::json PanelJson(engine::World& world, game::BasePanel& panel) {
    nlohmann::json texts = nlohmann::json::array();
    std::vector<engine::UiText*> found;
    panel.Owner().GetComponentsInChildren<engine::UiText>(found);
    for (engine::UiText* t : found) {
        // A disabled or empty text shows nothing, so it is left out.
        if (!t->IsEnabled() || t->text.empty()) continue;
        nlohmann::json entry = {{"path", PathBelow(t->Owner(), panel.Owner())}, {"text", t->text}};
        // Only objects with a LocalizedText get "key"; a reader must expect entries without it.
        if (const auto* caption = t->Owner().GetComponent<game::LocalizedText>()) entry["key"] = caption->key;
        texts.push_back(std::move(entry));
    }
    nlohmann::json buttons = nlohmann::json::array();
    std::vector<engine::UiButton*> controls;
    panel.Owner().GetComponentsInChildren<engine::UiButton>(controls);
    for (engine::UiButton* b : controls) {
        std::string why;
        // Each check refreshes the layout and casts a ray, so the cost of a dump grows with the
        // number of buttons.
        const bool pressable = IsUiPressable(world, b->Owner(), &why);
        nlohmann::json entry = {{"path", PathBelow(b->Owner(), panel.Owner())}, {"pressable", pressable}};
        if (!pressable) entry["why"] = why;
        buttons.push_back(std::move(entry));
    }
    // Filled images (cool-down masks) and the on-screen controls, shown or not: a script watches
    // a mask appear, empty and go.
    // Keyed by the path below the panel, so a script names what it watches.
    auto key = [&](const engine::GameObject& o) {
        const std::string path = PathBelow(o, panel.Owner());
        // The panel's name is cut off: "MainUIPanel/Skill/Mask" becomes "Skill/Mask". A component
        // on the panel object itself has no slash in its path and keeps the panel's name as its
        // key.
        const std::size_t slash = path.find('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    };
    // Starts as an explicit object so that a panel without filled images gives {} and not null.
    nlohmann::json fills = nlohmann::json::object();
    std::vector<engine::UiImage*> images;
    panel.Owner().GetComponentsInChildren<engine::UiImage>(images, true);
    for (engine::UiImage* image : images) {
        if (image->type != engine::UiImageType::Filled) continue;
        // Siblings with the same name share a key, and the later one overwrites the earlier.
        fills[key(image->Owner())] = {{"fill", image->fillAmount},
                                      {"shown", image->Owner().ActiveInHierarchy()}};
    }
    nlohmann::json sliders = nlohmann::json::object();
    std::vector<engine::UiSlider*> bars;
    panel.Owner().GetComponentsInChildren<engine::UiSlider>(bars);
    for (engine::UiSlider* bar : bars)
        sliders[key(bar->Owner())] = bar->value;
    nlohmann::json kit = nlohmann::json::object();
    std::vector<engine::UiKitButton*> kitButtons;
    panel.Owner().GetComponentsInChildren<engine::UiKitButton>(kitButtons, true);
    for (engine::UiKitButton* b : kitButtons)
        kit[key(b->Owner())] = {
            {"shown", b->Owner().ActiveInHierarchy()}, {"active", b->isActive}, {"pressed", b->IsPressed()}};
    nlohmann::json sticks = nlohmann::json::object();
    std::vector<engine::UiJoystick*> joysticks;
    panel.Owner().GetComponentsInChildren<engine::UiJoystick>(joysticks);
    // The axis becomes an array [x, y]: the JSON library turns a brace list into an object only
    // when each element is itself a pair that begins with a string.
    for (engine::UiJoystick* j : joysticks)
        sticks[key(j->Owner())] = {{"moving", j->IsMoving()}, {"axis", {j->Axis().x, j->Axis().y}}};
    nlohmann::json out = {{"type", std::string(game::EnumName(panel.selfPanelType))},
                          {"name", panel.Owner().Name()},
                          {"layer", std::string(game::EnumName(panel.selfPanelLayerType))},
                          {"texts", std::move(texts)},
                          {"buttons", std::move(buttons)},
                          {"fills", std::move(fills)},
                          {"sliders", std::move(sliders)},
                          {"kitButtons", std::move(kit)},
                          {"joysticks", std::move(sticks)}};
    return out;
}

}  // namespace

nlohmann::json DumpUi(engine::World& world) {
    nlohmann::json ui = nlohmann::json::object();
    // Without a manager the result holds "loaded": false and nothing else, so a script has to test
    // that field before reading the others.
    if (!game::UIManager::HasInstance()) {
        ui["loaded"] = false;
        return ui;
    }
    game::UIManager& manager = game::UIManager::Instance();
    nlohmann::json stack = nlohmann::json::array();
    for (game::BasePanel* p : manager.panelStack)
        stack.push_back(std::string(game::EnumName(p->selfPanelType)));
    ui["loaded"] = manager.IsLoaded();
    // While there is no loading panel, "screen" is false and "progress" is 0.
    ui["loading"] = {
        {"index", manager.loadingPanelIndex},
        {"count", manager.loadingPanelCount},
        {"screen", game::LoadingPanel::Instance() != nullptr &&
                       game::LoadingPanel::Instance()->Owner().ActiveInHierarchy()},
        {"progress",
         game::LoadingPanel::Instance() != nullptr ? game::LoadingPanel::Instance()->ProgressValue() : 0.0f}};
    ui["stack"] = std::move(stack);
    ui["current"] = std::string(game::EnumName(manager.curUIPanelType));
    // This is the bar's own active flag: it stays true when a parent is hidden, unlike the "shown"
    // entries, which take parents into account.
    ui["infoBar"] = manager.infoPanel != nullptr && manager.infoPanel->Owner().ActiveSelf();
    ui["guide"] = manager.GetGuidePanelState();
    ui["wait"] = manager.waitPanel.Get() != nullptr && manager.waitPanel->ActiveSelf();
    // Every panel in the manager's dictionary gets an entry here, hidden or not; the full
    // description further down is for active panels only.
    nlohmann::json shown = nlohmann::json::object();
    for (const auto& [type, panel] : manager.panelDict)
        shown[std::string(game::EnumName(type))] = panel->Owner().ActiveInHierarchy();
    ui["shown"] = std::move(shown);
    nlohmann::json missing = nlohmann::json::array();
    for (game::PanelType type : manager.MissingPanels())
        missing.push_back(std::string(game::EnumName(type)));
    ui["missing"] = std::move(missing);
    nlohmann::json panels = nlohmann::json::array();
    for (game::BasePanel* panel : PanelsInDrawOrder(world)) {
        if (panel->Owner().ActiveInHierarchy()) panels.push_back(PanelJson(world, *panel));
    }
    ui["panels"] = std::move(panels);
    return ui;
}

engine::GameObject* FindUiObject(engine::World& world, std::string_view path, std::string* why) {
    engine::GameObject* root = UiRoot(world);
    if (root == nullptr) {
        *why = "the interface is not in the scene yet";
        return nullptr;
    }
    // The three lookups run from the most exact to the loosest: a path from the root, a path from
    // a panel, then a bare name anywhere below the root.
    if (engine::GameObject* o = root->Find(path)) return o;
    // From a panel: its layer is left out.
    const std::string_view first = path.substr(0, path.find('/'));
    // For "MainUIPanel/StartButton" the first part has 11 characters, so the rest is taken from
    // position 12, past the slash. A panel of the right name without such a child does not end the
    // search, since another panel may share the name.
    for (game::BasePanel* panel : PanelsInDrawOrder(world)) {
        if (panel->Owner().Name() != first) continue;
        // Equal sizes mean the path has no slash, so it names the panel itself.
        if (first.size() == path.size()) return &panel->Owner();
        if (engine::GameObject* o = panel->Owner().Find(path.substr(first.size() + 1))) return o;
    }
    // A path with a slash gets no loose search, so a wrong path fails and does not hit a namesake
    // elsewhere.
    if (path.find('/') == std::string_view::npos) {
        if (engine::GameObject* o = root->FindInSubtree(path)) return o;
    }
    *why = "no UI object \"" + std::string(path) + "\"";
    return nullptr;
}

bool IsUiPressable(engine::World& world, const engine::GameObject& object, std::string* why) {
    // Climbs by hand, because the reason should name the ancestor that is switched off, which a
    // plain active-in-hierarchy test cannot tell.
    for (const engine::GameObject* o = &object; o != nullptr; o = o->Parent()) {
        if (!o->ActiveSelf()) {
            *why = "hidden (" + o->Name() + " is inactive)";
            return false;
        }
    }
    engine::EventSystem& events = world.Events();
    // Must come before ScreenRect and Raycast, or both could work from positions older than the
    // latest changes to the objects.
    events.UpdateLayout();
    const std::optional<engine::UiRect> rect = events.ScreenRect(object);
    if (!rect) {
        *why = "it is not on a shown screen canvas";
        return false;
    }
    // Only the centre is tested: a rectangle from (100, 200) to (300, 260) is probed at (200,
    // 230), so an object covered only at its edge still passes.
    const engine::UiRaycastHit hit = events.Raycast((rect->min + rect->max) * 0.5f);
    // Hitting nothing does not mean covered; the event system's own test below then decides.
    if (hit.object != nullptr) {
        // A hit on a child, such as the label on a button, counts as a hit on the object, so the
        // parents of the hit are searched for it.
        bool below = false;
        for (const engine::GameObject* o = hit.object; o != nullptr && !below; o = o->Parent())
            below = o == &object;
        if (!below) {
            // Name what covers it by its panel (and the object inside it), or the overlay it is.
            const game::BasePanel* cover = PanelOf(*hit.object);
            // The wait overlay is tested first, so its wording wins even if it sits inside a
            // panel. A cover from the object's own panel is named directly, since naming the
            // shared panel would explain nothing.
            if (hit.object->Name() == game::kWaitPanelName) {
                *why = "covered by the wait overlay";
            } else if (cover != nullptr && cover != PanelOf(object)) {
                *why = "covered by " + cover->Owner().Name();
                if (hit.object != &cover->Owner())
                    *why += " (" + PathBelow(*hit.object, cover->Owner()) + ")";
            } else {
                *why = "covered by " + hit.object->Name();
            }
            return false;
        }
    }
    std::string reason;
    // Drops the leading six characters "it is ", so "it is not interactable" becomes "not
    // interactable" and reads like the other reasons.
    if (!events.IsPressable(object, &reason)) {
        *why = reason.starts_with("it is ") ? reason.substr(6) : reason;
        return false;
    }
    return true;
}

}  // namespace app
