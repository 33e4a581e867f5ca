/*
 * Builds two parallel lists, pages and toggles, from the children of two layout objects and keeps
 * one page showing at a time. A toggle switched on leads to ChangeTab, as do Show and the Enter
 * methods. Show and Hide mirror each other on fog and pause, while OnEnable and OnDisable join and
 * leave the tick list that drives UIUpdate. The language subscription lasts from the first Init to
 * OnDestroy, so labels follow a switch even while the panel is hidden.
 */
#include "game/screens/PropertyPanel.h"

#include "engine/render/Environment.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/FrameLoop.h"
#include "engine/ui/UiText.h"
#include "engine/ui/UiToggle.h"
#include "engine/world/World.h"
#include "game/core/GameFlow.h"
#include "game/data/LocalizationManager.h"
#include "game/data/SingletonBase.h"
#include "game/screens/ScreenText.h"

#include <array>

namespace game {

PropertyPanel* PropertyPanel::Instance() {
    return SceneInstance<PropertyPanel>::Get();
}

PropertyPanel::~PropertyPanel() {
    SceneInstance<PropertyPanel>::Release(this);
}

std::string PropertyPanel::TabKey(int position) {
    static const std::array<const char*, 6> keys = {"恐龙", "伙伴", "皮肤", "地图", "介绍", "设置"};
    // The range is tested before the cast to an unsigned index: 1 gives keys[0], 6 gives keys[5],
    // while 0 and 7 give the empty string.
    if (position < 1 || position > static_cast<int>(keys.size())) return "";
    return keys[static_cast<std::size_t>(position - 1)];
}

void PropertyPanel::ReadPrefabFields(engine::PrefabFields& fields) {
    fields.Ref("pageContainer", pageContainer);
    fields.Ref("toggleGroup", toggleGroup);
    updateRate = fields.Int("updateRate", updateRate);
    // AfterFrame takes the frame number modulo this value, so zero from a layout would divide by
    // zero.
    if (updateRate < 1) updateRate = 1;
}

void PropertyPanel::Init() {
    BasePanel::Init();
    if (Instance() == nullptr) SceneInstance<PropertyPanel>::Set(this);
    // A second Init would list the pages twice and double the subscriptions.
    if (initialised) return;
    initialised = true;
    if (pageContainer != nullptr) {
        for (std::size_t i = 0; i < pageContainer->ChildCount(); ++i) {
            BasePage* page = pageContainer->Child(i)->GetComponent<BasePage>();
            // A child without a page takes no slot, so the index in pages can be lower than the
            // child index. The toggle is still looked up by child index i.
            if (page == nullptr) continue;
            pages.push_back(page);
            page->Init();
            engine::UiToggle* toggle = nullptr;
            if (toggleGroup != nullptr && i < toggleGroup->ChildCount())
                toggle = toggleGroup->Child(i)->GetComponent<engine::UiToggle>();
            // A missing toggle is stored as null to keep toggles[i] belonging to pages[i];
            // ChangeTab indexes both lists with the same i.
            toggles.push_back(toggle);
            if (toggle != nullptr) {
                // The lambda captures the position in pages, which is what ChangeTab expects. With
                // no page on child 1, child 2 becomes tab 1.
                const int index = static_cast<int>(pages.size()) - 1;
                toggle->onValueChanged.Subscribe([this, index](bool isOn) {
                    // The toggle being switched off reports too; that call is ignored, as the one
                    // switched on picks the page.
                    if (isOn) ChangeTab(index);
                });
            }
        }
    }
    languageHandle =
        LocalizationManager::Instance().languageChangeEvent.Subscribe([this] { RefreshToggleName(); });
}

void PropertyPanel::OnDestroy() {
    if (languageHandle != 0 && LocalizationManager::HasInstance())
        LocalizationManager::Instance().languageChangeEvent.Unsubscribe(languageHandle);
    languageHandle = 0;
    UIWidgetTicks::Instance().Remove(*this);
    SceneInstance<PropertyPanel>::Release(this);
}

void PropertyPanel::OnEnable() {
    UIWidgetTicks::Instance().Add(*this, *this);
}

void PropertyPanel::OnDisable() {
    UIWidgetTicks::Instance().Remove(*this);
}

void PropertyPanel::SetFog(bool on) {
    // The scene's one look (the day-night manager writes the rest of it).
    if (engine::Environment* env = engine::World::Get().Scenes().FindComponent<engine::Environment>())
        env->fog = on;
}

void PropertyPanel::Pause(bool pause) {
    GameFlow* flow = GameFlow::Instance();
    if (flow == nullptr) return;
    if (pause) {
        flow->GamePause();
    } else {
        flow->GameResume();
    }
}

void PropertyPanel::Show() {
    BasePanel::Show();
    SetFog(false);
    Pause(true);
    RefreshToggleName();
    // Reopens the tab remembered from last time, 0 at first, and hides the rest.
    ChangeTab(oldTabItemID);
}

void PropertyPanel::Hide() {
    BasePanel::Hide();
    SetFog(true);
    Pause(false);
}

void PropertyPanel::OnResume() {
    BasePanel::OnResume();
    Pause(true);
}

void PropertyPanel::RefreshToggleName() {
    for (std::size_t i = 0; i < toggles.size(); ++i) {
        if (toggles[i] == nullptr) continue;
        // The label is searched at each refresh; a toggle without a "Label" child or a text on it
        // is passed over.
        engine::GameObject* label = toggles[i]->Owner().FindChild("Label");
        if (label == nullptr) continue;
        if (auto* text = label->GetComponent<engine::UiText>())
            text->text = Localized(TabKey(static_cast<int>(i) + 1));
    }
}

void PropertyPanel::ChangeTab(int tabItemID) {
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (static_cast<int>(i) == tabItemID) {
            // Written on a match alone, so an index without a page hides everything but keeps the
            // last valid tab for the next Show.
            oldTabItemID = tabItemID;
            pages[i]->Show();
            // The toggle follows a change made in code (its own change is already on).
            if (toggles[i] != nullptr && !toggles[i]->IsOn()) toggles[i]->SetIsOn(true, false);
        } else {
            pages[i]->Hide();
        }
    }
}

void PropertyPanel::AfterFrame(std::int64_t frame, float dt) {
    // With updateRate 5, frame 10 updates the pages and frames 11 to 14 do not. The pages receive
    // the delta of that single frame, not the sum of those passed over, so a page adding up dt
    // counts less than the real time.
    if (frame % updateRate != 0) return;
    for (BasePage* page : pages)
        page->PageUpdate(dt);
}

void PropertyPanel::UIUpdate(float dt) {
    if (!Owner().ActiveInHierarchy()) return;
    AfterFrame(engine::World::Get().Loop().FrameCount(), dt);
}

}  // namespace game
