// PropertyPanel: the tabbed panel of the player's information. Its pages are the children of
// `pageContainer` and its tab toggles the children of `toggleGroup`, matched by child index:
// 0 dinosaur, 1 companions, 2 skins, 3 map, 4 introduction, 5 settings. It remembers the tab
// last shown between openings, keeps the game paused and the scene's fog off while open, and
// updates every page (shown or hidden) on every fifth frame.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/TypeName.h"
#include "engine/resources/PrefabFields.h"
#include "game/ui/BasePanel.h"
#include "game/ui/UIWidgetTicks.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class UiToggle;
}  // namespace engine

namespace game {

class PropertyPanel : public BasePanel, public UIWidgetTick {
  public:
    DINO_TYPE_NAME(PropertyPanel)

    static constexpr int kPropertyTab = 0;
    static constexpr int kMapTab = 3;
    static constexpr int kSettingTab = 5;

    /// The first panel initialised; null before.
    static PropertyPanel* Instance();
    /// The localization key of a tab's label by 1-based position; "" for any other position.
    static std::string TabKey(int position);

    // Scene references set in the layout.
    engine::GameObject* pageContainer = nullptr;
    engine::GameObject* toggleGroup = nullptr;

    std::vector<BasePage*> pages;
    std::vector<engine::UiToggle*> toggles;
    int oldTabItemID = 0;
    int updateRate = 5;

    ~PropertyPanel() override;

    void Init() override;
    void Show() override;
    void Hide() override;
    void OnResume() override;
    /// Shows the page of tabItemID (0-based), hides the others, remembers it and switches its
    /// toggle on. An index without a page hides every page.
    void ChangeTab(int tabItemID) override;
    void RefreshToggleName();
    void EnterPropertyPage() { ChangeTab(kPropertyTab); }
    void EnterMapPage() { ChangeTab(kMapTab); }
    void EnterSettingPage() { ChangeTab(kSettingTab); }

    /// The step after a frame while the panel is active: every page's PageUpdate with that
    /// frame's delta when frame is a multiple of updateRate.
    void AfterFrame(std::int64_t frame, float dt);
    void UIUpdate(float dt) override;

    /// Prefab keys: "pageContainer", "toggleGroup" (paths in the layout), "updateRate".
    void ReadPrefabFields(engine::PrefabFields& fields);

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void SetFog(bool on);
    void Pause(bool pause);

    engine::EventHandle languageHandle = 0;
    bool initialised = false;
};

}  // namespace game
