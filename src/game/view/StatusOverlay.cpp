/*
 * Draws the player's gauges, level, coins and frame rate on a screen-space canvas, along with a
 * line warning about unsaved progress. Update drives it: it handles the F1 key, builds the object
 * tree once the UI atlas is loaded and the game scene is found, sets the warning, and calls
 * Refresh only while the panel is shown. Build stores the widget pointers that Refresh and
 * PlaceWarning write through, so it has to run before Refresh. The panel and the warning are
 * siblings under one root, which lets the warning stay visible when the panel is switched off.
 */
#include "game/view/StatusOverlay.h"

#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"
#include "engine/world/World.h"
#include "game/core/SceneNames.h"
#include "game/data/AtlasManager.h"
#include "game/data/PlayerData.h"
#include "game/player/CharacterMgr.h"
#include "game/player/SelfAnimal.h"
#include "game/ui/UIManager.h"

#include <fmt/format.h>

#include <cmath>

namespace game {
namespace {

/// The canvas is this many units high whatever the window (the panel scales with it).
constexpr float kReferenceHeight = 720.0f;
// Sizes are in canvas units with y growing upwards, so offsets down from the top-left corner are
// negative. The panel holds five rows, four gauges and one info line, which is where the factor 5
// in Build and PlaceWarning comes from.
constexpr float kPanelWidth = 320.0f;
constexpr float kRowHeight = 34.0f;
constexpr float kMargin = 12.0f;

struct GaugeLook {
    const char* name;
    const char* icon;
    glm::vec4 fill;
};
// The order is shared with the array of current and maximum values in Refresh, and the index also
// picks the entry in bars and values. Reordering one list without the other would show a value
// under the wrong icon.
constexpr std::array<GaugeLook, 4> kGauges = {{
    {"Health", "icon-hp", {0.90f, 0.22f, 0.18f, 1.0f}},
    {"Hunger", "icon-hunger", {0.95f, 0.62f, 0.20f, 1.0f}},
    {"Thirst", "icon-thirst", {0.25f, 0.62f, 0.95f, 1.0f}},
    {"Energy", "icon-energy", {0.98f, 0.85f, 0.25f, 1.0f}},
}};

// Gives null when there is no UI atlas. Build looks each picture up once and keeps the result, so
// Update waits for the atlas before building.
const engine::Sprite* UiSprite(const char* name) {
    const engine::SpriteAtlas* atlas = AtlasManager::Instance().GetAtlas(AtlasType::UIAtlas);
    return atlas != nullptr ? atlas->Find(name) : nullptr;
}

// The pivot is the middle of the left edge, so the position given is where the box starts
// horizontally and its centre vertically, whatever the alignment inside the box.
engine::UiText* AddText(engine::Scene& scene, engine::GameObject* parent, const char* name, glm::vec2 at,
                        glm::vec2 size, float fontSize, engine::TextAlign align) {
    engine::GameObject* o = scene.CreateGameObject(name, parent);
    o->GetTransform().SetLocalPosition({at, 0.0f});
    auto* text = o->AddComponent<engine::UiText>();
    text->size = size;
    text->pivot = {0.0f, 0.5f};
    text->style.size = fontSize;
    text->style.align = align;
    text->style.verticalAlign = engine::TextVerticalAlign::Middle;
    text->style.color = {1.0f, 0.97f, 0.9f, 1.0f};
    return text;
}

}  // namespace

// Rounds to the nearest whole number, so 72.6 of 100 reads "73/100". A NaN or infinite value is
// shown as 0, because lround has no defined result for it.
std::string StatusOverlay::GaugeText(float current, float maximum) {
    const auto whole = [](float v) { return std::isfinite(v) ? static_cast<long>(std::lround(v)) : 0L; };
    return fmt::format("{}/{}", whole(current), whole(maximum));
}

// Works before the overlay is built too: the choice is kept in shown, the missing panel and
// warning are skipped, and Build applies the choice later.
void StatusOverlay::SetShown(bool value) {
    shown = value;
    if (engine::GameObject* p = panel.Get()) p->SetActive(shown);
    PlaceWarning();
}

void StatusOverlay::PlaceWarning() {
    // Null until Build has created the warning text.
    if (unsaved == nullptr) return;
    // Below the panel while it shows, else at its place: a failing save shows either way.
    const float y = shown ? -kMargin - kRowHeight * 5.0f - 32.0f : -kMargin - 16.0f;
    // With the panel shown y is -12 - 170 - 32 = -214, which is 16 below the panel's bottom edge
    // at -198; with it hidden y is -28.
    unsaved->Owner().GetTransform().SetLocalPosition({kMargin + 4.0f, y, 0.0f});
}

void StatusOverlay::Build(engine::Scene& scene) {
    engine::GameObject* r = scene.CreateGameObject(kObjectName);
    root.Reset(r);
    auto* canvas = r->AddComponent<engine::UiCanvas>();
    canvas->space = engine::UiSpace::Screen;
    canvas->referenceHeight = kReferenceHeight;
    canvas->sortOrder = 100;

    engine::GameObject* panel = scene.CreateGameObject("Panel", r);
    // The local variable hides the member of the same name, hence the explicit this.
    this->panel.Reset(panel);
    panel->GetTransform().SetLocalPosition({kMargin, -kMargin, 0.0f});
    auto* bg = panel->AddComponent<engine::UiImage>();
    bg->anchor = {0.0f, 1.0f};
    bg->pivot = {0.0f, 1.0f};
    bg->size = {kPanelWidth, kRowHeight * 5.0f + 16.0f};
    bg->sprite = UiSprite("Tip_bg");
    bg->color = {0.10f, 0.14f, 0.24f, 0.72f};

    for (std::size_t i = 0; i < kGauges.size(); ++i) {
        // Centres of the rows: -29 for the first gauge, then 34 lower each time, down to -131 for
        // the fourth.
        const float y = -12.0f - kRowHeight * (static_cast<float>(i) + 0.5f);
        engine::GameObject* row = scene.CreateGameObject(kGauges[i].name, panel);
        row->GetTransform().SetLocalPosition({0.0f, y, 0.0f});
        engine::GameObject* iconObject = scene.CreateGameObject("Icon", row);
        iconObject->GetTransform().SetLocalPosition({28.0f, 0.0f, 0.0f});
        auto* icon = iconObject->AddComponent<engine::UiImage>();
        icon->sprite = UiSprite(kGauges[i].icon);
        icon->size = {28.0f, 28.0f};
        engine::GameObject* barObject = scene.CreateGameObject("Bar", row);
        // 48 is the left edge and 80 half of the bar's width of 160.
        barObject->GetTransform().SetLocalPosition({48.0f + 80.0f, 0.0f, 0.0f});
        auto* bar = barObject->AddComponent<engine::UiSlider>();
        bar->size = {160.0f, 22.0f};
        bar->background = UiSprite("Bar_bg");
        bar->fill = UiSprite("Bar_fill");
        bar->backgroundColor = {1.0f, 1.0f, 1.0f, 0.9f};
        bar->fillColor = kGauges[i].fill;
        bars[i] = bar;
        values[i] =
            AddText(scene, row, "Value", {214.0f, 0.0f}, {80.0f, 24.0f}, 17.0f, engine::TextAlign::Left);
    }
    // Centre of the fifth row, -165, following the same formula as the gauges with i = 4.
    const float infoY = -12.0f - kRowHeight * 4.5f;
    level = AddText(scene, panel, "Level", {14.0f, infoY}, {80.0f, 26.0f}, 20.0f, engine::TextAlign::Left);
    engine::GameObject* coinObject = scene.CreateGameObject("CoinIcon", panel);
    coinObject->GetTransform().SetLocalPosition({104.0f, infoY, 0.0f});
    auto* coin = coinObject->AddComponent<engine::UiImage>();
    coin->sprite = UiSprite("icon-jinbi");
    coin->size = {24.0f, 24.0f};
    coins = AddText(scene, panel, "Coins", {120.0f, infoY}, {90.0f, 26.0f}, 20.0f, engine::TextAlign::Left);
    fps = AddText(scene, panel, "Fps", {200.0f, infoY}, {86.0f, 26.0f}, 16.0f, engine::TextAlign::Right);
    // Its parent is the root and not the panel, so deactivating the panel leaves it alone.
    // PlaceWarning sets the real position at the end of Build.
    unsaved =
        AddText(scene, r, "Unsaved", {0.0f, 0.0f}, {kPanelWidth, 26.0f}, 17.0f, engine::TextAlign::Left);
    unsaved->anchor = {0.0f, 1.0f};  // at the top-left corner, as the panel
    unsaved->text = "Progress not saved: see the log";
    unsaved->style.color = {1.0f, 0.45f, 0.35f, 1.0f};
    unsaved->Owner().SetActive(false);
    panel->SetActive(shown);
    PlaceWarning();
}

void StatusOverlay::Refresh() {
    const auto now = std::chrono::steady_clock::now();
    // Starts the first span at the first refresh; otherwise it would be measured from the clock's
    // epoch.
    if (spanFrames == 0 && spanStart == std::chrono::steady_clock::time_point{}) spanStart = now;
    ++spanFrames;
    const float span = std::chrono::duration<float>(now - spanStart).count();
    // The rate changes only when a span closes: 30 frames in 0.5 s give 60. Until the first one
    // closes the text reads 0.00.
    if (span >= 0.5f) {
        measuredFps = static_cast<float>(spanFrames) / span;
        spanFrames = 0;
        spanStart = now;
    }
    fps->text = fmt::format("{:.2f} fps", measuredFps);

    SelfAnimal* self =
        CharacterMgr::Instance() != nullptr ? CharacterMgr::Instance()->GetSelfAnimal() : nullptr;
    // The frame rate is already updated here; without a player the gauges, level and coins keep
    // their last contents.
    if (self == nullptr) return;
    const std::array<std::pair<float, float>, 4> gauges = {{{self->curHp(), self->maxHp},
                                                            {self->curHunger(), self->maxHunger},
                                                            {self->curThirsty(), self->maxThirsty},
                                                            {self->curEnergy(), self->maxEnergy}}};
    for (std::size_t i = 0; i < gauges.size(); ++i) {
        const auto [current, maximum] = gauges[i];
        // A maximum of zero, below zero or NaN gives an empty bar instead of a division by it; 73
        // of 100 fills 0.73.
        bars[i]->value = maximum > 0.0f ? current / maximum : 0.0f;
        values[i]->text = GaugeText(current, maximum);
    }
    level->text = fmt::format("Lv.{}", self->lv);
    coins->text = std::to_string(PlayerData::Instance().Coin());
}

void StatusOverlay::Update(engine::World& world) {
    // Read before the early returns below, so F1 also counts while there is no overlay yet.
    if (world.GetInput().GetKeyDown(engine::Key::F1)) SetShown(!shown);
    if (root.Get() == nullptr) {
        engine::SceneManager& scenes = world.Scenes();
        // The pictures come with the atlases, which the game scene loads as it starts.
        if (!AtlasManager::HasInstance() || !AtlasManager::Instance().uiAtlas.IsLoaded()) return;
        for (std::size_t i = 0; i < scenes.SceneCount(); ++i) {
            if (scenes.SceneAt(i).Name() == kGameSceneName) {
                Build(scenes.SceneAt(i));
                break;
            }
        }
        // The game scene is not there yet; the search is repeated on the next frame. Past this
        // point the widget pointers have been set by Build.
        if (root.Get() == nullptr) return;
    }
    const bool failing = UIManager::HasInstance() && UIManager::Instance().ProgressUnsaved();
    // Switches the object only when the state differs, not on each frame.
    if (unsaved->Owner().ActiveSelf() != failing) unsaved->Owner().SetActive(failing);
    if (shown) Refresh();
}

}  // namespace game
