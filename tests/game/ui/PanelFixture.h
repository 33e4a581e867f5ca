// PanelFixture: a headless World whose first resource root is a temporary folder of panel
// prefabs (each a RecordingPanel that writes its calls to a shared log), over the shipped
// resources, with the UI root of the game scene built in the active scene.
#pragma once

#include "WorldFixture.h"

#include "engine/resources/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/FrameLoop.h"
#include "engine/world/World.h"
#include "game/data/GameEnums.h"
#include "game/data/UIPanelData.h"
#include "game/ui/BasePanel.h"
#include "game/ui/UIComponents.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIRoot.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ui_test {

/// A panel that records each virtual call as "<type>.<call>" before the base behaviour.
class RecordingPanel : public game::BasePanel {
  public:
    DINO_TYPE_NAME(RecordingPanel)
    static std::vector<std::string>* log;

    void Init() override { Note("Init"); }
    void Show() override {
        Note("Show");
        BasePanel::Show();
    }
    void Hide() override {
        Note("Hide");
        BasePanel::Hide();
    }
    void OnResume() override {
        Note("OnResume");
        BasePanel::OnResume();
    }
    void ReadPrefabFields(engine::PrefabFields& fields) { (void)fields; }

  private:
    void Note(const char* call) {
        if (log != nullptr) log->push_back(Owner().Name() + "." + call);
    }
};

class PanelFixture : public testing_support::WorldFixture {
  protected:
    using Entry = std::pair<game::PanelType, game::PanelLayerType>;

    void SetUp() override {
        RecordingPanel::log = &calls;
        // The world is made by MakePanels, once the prefabs are written.
    }
    void TearDown() override {
        world.reset();
        RecordingPanel::log = nullptr;
    }

    /// Writes a recording prefab for each type, then a World over them and the shipped resources.
    void MakePanels(const std::vector<game::PanelType>& withPrefab) {
        for (game::PanelType type : withPrefab) {
            const std::string name(game::EnumName(type));
            panels.Write(
                "Prefab/UI/Panel/" + name + ".json",
                "{\"name\": \"" + name + "\", \"layer\": \"UI\", \"components\": [\"RecordingPanel\"]}");
        }
        host = std::make_shared<engine::ScriptedHost>();
        engine::WorldConfig config;
        config.headless = true;
        config.resourceRoot = panels.Path();
        config.extraResourceRoots = {testing_support::ShippedResources(), DINO_TEST_GENERATED_DIR};
        config.dataDir = DataDir();
        config.seed = 12345;
        config.host = host;
        config.deviceIdOverride = "0123456789abcdef0123456789abcdef";
        world = std::make_unique<engine::World>(std::move(config));
        game::RegisterUIComponents(world->Components());
        world->Components().Register<RecordingPanel>();
        ui = game::BuildUIRoot(world->Scenes().ActiveScene(), nullptr);
    }

    /// Sets the configuration's start-up list, starts the manager and runs frames until loaded
    /// (at most the list's length plus one).
    void Load(const std::vector<Entry>& list) {
        std::vector<game::UIPanelStruct>& main = game::UIPanelData::Instance().MainSceneUIList;
        main.clear();
        for (const auto& [type, layer] : list)
            main.push_back({type, layer});
        ui->Init();
        for (std::size_t i = 0; i <= list.size() && !ui->IsLoaded(); ++i)
            world->Loop().RunFrames(1);
        calls.clear();
    }

    /// The usual set: start screen, HUD, property panel and info bar on Dialog1, the end screen on
    /// Dialog2, tips and mission on PopPanel, the tutorial on Guide.
    void LoadUsualPanels() {
        using game::PanelLayerType;
        using game::PanelType;
        const std::vector<Entry> list = {{PanelType::MainUIPanel, PanelLayerType::Dialog1},
                                         {PanelType::GameUIPanel, PanelLayerType::Dialog1},
                                         {PanelType::PropertyPanel, PanelLayerType::Dialog1},
                                         {PanelType::InfoPanel, PanelLayerType::Dialog1},
                                         {PanelType::GameEndPanel, PanelLayerType::Dialog2},
                                         {PanelType::TipsPanel, PanelLayerType::PopPanel},
                                         {PanelType::MissionAccomplishPanel, PanelLayerType::PopPanel},
                                         {PanelType::GuidePanel, PanelLayerType::Guide}};
        std::vector<PanelType> types;
        for (const auto& e : list)
            types.push_back(e.first);
        MakePanels(types);
        Load(list);
    }

    bool Active(game::PanelType type) {
        game::BasePanel* panel = ui->panelDict.count(type) ? ui->panelDict.at(type) : nullptr;
        return panel != nullptr && panel->Owner().ActiveSelf();
    }
    std::vector<game::PanelType> Stack() const {
        std::vector<game::PanelType> out;
        for (game::BasePanel* p : ui->panelStack)
            out.push_back(p->selfPanelType);
        return out;
    }

    testing_support::TempDir panels;
    std::vector<std::string> calls;
    game::UIManager* ui = nullptr;
};

}  // namespace ui_test
