/*
 * Gives creatures their floating HP bars and "!" marks as world-space canvases. Update is the
 * per-frame entry: it handles the marks, looks for undressed bars at intervals, and refreshes the
 * visible ones it has collected. Dress builds the pictures once and ends in Refresh, which copies
 * the current values from the HeadHpSlider. A UiCanvas on the bar's object is the sign that it has
 * been dressed. Bars are held by weak reference, so this class never keeps one alive.
 */
#include "game/view/HpBarView.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"
#include "engine/world/World.h"
#include "game/creatures/AnimalMgr.h"
#include "game/creatures/EnemyAnimal.h"
#include "game/creatures/HeadHpSlider.h"
#include "game/data/AtlasManager.h"

#include <algorithm>

namespace game {
namespace {

// Frames between two searches for new bars, because walking the components of all scenes is too
// much work to repeat every frame.
constexpr std::int64_t kLookEvery = 10;

const engine::Sprite* UiSprite(const char* name) {
    const engine::SpriteAtlas* atlas = AtlasManager::Instance().GetAtlas(AtlasType::UIAtlas);
    return atlas != nullptr ? atlas->Find(name) : nullptr;
}

template <typename T>
T* Ensure(engine::GameObject* object) {
    // Null passes straight through, so a bar that lacks one of the expected children skips that
    // block and still gets the others. An existing component is reused instead of being added
    // twice.
    if (object == nullptr) return nullptr;
    if (T* existing = object->GetComponent<T>()) return existing;
    return object->AddComponent<T>();
}

}  // namespace

void HpBarView::Dress(HeadHpSlider& bar) {
    engine::GameObject& root = bar.Owner();
    // The canvas doubles as the "already dressed" mark, so a second call changes nothing and does
    // not even refresh.
    if (root.GetComponent<engine::UiCanvas>() != nullptr) return;
    auto* canvas = root.AddComponent<engine::UiCanvas>();
    canvas->space = engine::UiSpace::World;
    // It faces the game's camera; drawn towards the camera that shows it, it reads in any view.
    canvas->faceCamera = true;
    // Over the bodies (the player's head never hides the prey's bar), and as large on screen far
    // away as at kReadableDistance.
    canvas->overlay = true;
    canvas->readableDistance = kReadableDistance;

    if (auto* slider = Ensure<engine::UiSlider>(root.FindChild("Slider"))) {
        // At the bar's scale of 0.005 the 180 x 22 units come to 0.9 x 0.11 metres.
        slider->size = {kBarWidth, kBarHeight};
        slider->background = UiSprite("HeadHp_bg");
        slider->fill = UiSprite("HeadHp_fill");
        slider->backgroundColor = {1.0f, 1.0f, 1.0f, 1.0f};
        slider->fillColor = {0.9f, 0.16f, 0.12f, 1.0f};
        slider->fillInset = {2.0f, 2.0f};
    }
    if (auto* name = Ensure<engine::UiText>(root.FindChild("DinosaurName"))) {
        // Half the bar height plus a gap of 4 gives 22 * 0.5 + 4 = 15 units above the centre. The
        // pivot at the bottom edge makes the text grow upwards from there, clear of the bar.
        name->GetTransform().SetLocalPosition({0.0f, kBarHeight * 0.5f + 4.0f, 0.0f});
        name->size = {kBarWidth * 2.0f, 34.0f};
        name->pivot = {0.5f, 0.0f};
        name->style.size = 28.0f;
        name->style.align = engine::TextAlign::Center;
        name->style.verticalAlign = engine::TextVerticalAlign::Bottom;
        name->style.color = {1.0f, 0.97f, 0.88f, 1.0f};
    }
    engine::GameObject* badge = root.FindChild("bg");
    if (auto* image = Ensure<engine::UiImage>(badge)) {
        // The bars only show: a touch on one still steers or turns the camera.
        image->raycastTarget = false;
        // Places the badge at -180 * 0.5 - 18 = -108 units, just beyond the bar's left end at -90.
        // The badge pointer is used only inside this block, where a non-null image proves that the
        // child exists.
        badge->GetTransform().SetLocalPosition({-kBarWidth * 0.5f - 18.0f, 0.0f, 0.0f});
        image->sprite = UiSprite("HeadHp_bg");
        image->size = {34.0f, 34.0f};
    }
    // The level text is a child of the badge, so without a badge there is nothing to search and
    // Ensure receives null.
    if (auto* level = Ensure<engine::UiText>(badge != nullptr ? badge->FindChild("lv") : nullptr)) {
        level->size = {34.0f, 34.0f};
        level->style.size = 22.0f;
        level->style.align = engine::TextAlign::Center;
        level->style.verticalAlign = engine::TextVerticalAlign::Middle;
        level->style.color = {1.0f, 0.85f, 0.35f, 1.0f};
    }
    // Fills in value, name and level at once, so a new bar does not start with empty pictures.
    Refresh(bar);
}

void HpBarView::Refresh(const HeadHpSlider& bar) {
    engine::GameObject& root = bar.Owner();
    // Children and components are looked up again on each call and may be absent, so a partly
    // built bar updates whatever parts it has.
    if (engine::GameObject* o = root.FindChild("Slider")) {
        if (auto* slider = o->GetComponent<engine::UiSlider>()) slider->value = bar.slider;
    }
    if (engine::GameObject* o = root.FindChild("DinosaurName")) {
        if (auto* text = o->GetComponent<engine::UiText>()) text->text = bar.dinosaurName;
    }
    if (engine::GameObject* o = root.Find("bg/lv")) {
        if (auto* text = o->GetComponent<engine::UiText>()) text->text = bar.dinosaurLevel;
    }
}

int HpBarView::UpdateNoticeMarks(engine::World&) {
    if (!AnimalMgr::HasInstance()) return 0;
    int shown = 0;
    for (EnemyAnimal* ea : AnimalMgr::Instance().GetEnemyAnimalList()) {
        engine::GameObject& root = ea->Owner();
        engine::GameObject* mark = root.FindChild(kNoticeMarkName);
        // The mark needs an active, living enemy with notice time left, so death hides it even
        // while the time is still above zero.
        const bool show = ea->isActive && !ea->isDead && ea->noticeMarkTime > 0.0f;
        if (mark == nullptr) {
            // Marks are made on first need, and an enemy that has never noticed anything gets no
            // extra object. Once made, a mark is kept and only switched on or off.
            if (!show) continue;
            mark = root.GetScene()->CreateGameObject(kNoticeMarkName, &root);
            // One canvas unit becomes 0.005 of the parent's, so the 120 x 140 text box measures
            // 0.6 x 0.7 there.
            mark->GetTransform().SetLocalScale(glm::vec3(0.005f));
            auto* canvas = mark->AddComponent<engine::UiCanvas>();
            canvas->space = engine::UiSpace::World;
            canvas->faceCamera = true;
            canvas->overlay = true;
            canvas->readableDistance = kReadableDistance;
            auto* text = mark->AddComponent<engine::UiText>();
            text->text = "!";
            text->size = {120.0f, 140.0f};
            text->pivot = {0.5f, 0.0f};
            text->style.size = 120.0f;
            text->style.align = engine::TextAlign::Center;
            text->style.verticalAlign = engine::TextVerticalAlign::Bottom;
            text->style.color = {1.0f, 0.78f, 0.1f, 1.0f};
        }
        // Over the head, above where the HP bar stands.
        mark->GetTransform().SetLocalPosition(ea->HeadTop() + glm::vec3(0.0f, 0.9f, 0.0f));
        mark->SetActive(show);
        shown += show ? 1 : 0;
    }
    return shown;
}

void HpBarView::Update(engine::World& world) {
    UpdateNoticeMarks(world);
    // Dress fetches its sprites only once, so it has to wait for the atlas. A bar dressed too
    // early would keep null sprites, since its canvas stops any later attempt.
    const bool atlasReady = AtlasManager::HasInstance() && AtlasManager::Instance().uiAtlas.IsLoaded();
    // The counter is the left operand, so it advances whether or not the atlas is ready. Looks
    // fall on frames 0, 10, 20 and so on; if the atlas arrives at frame 12, the first bars are
    // dressed at frame 20.
    if (frames++ % kLookEvery == 0 && atlasReady) {
        engine::SceneManager& scenes = world.Scenes();
        for (std::size_t i = 0; i < scenes.SceneCount(); ++i) {
            for (HeadHpSlider* bar : scenes.SceneAt(i).FindComponents<HeadHpSlider>(true)) {
                if (bar->Owner().GetComponent<engine::UiCanvas>() != nullptr) continue;
                Dress(*bar);
                // Only bars dressed here enter the list, and the canvas check above keeps each
                // from being added again at the next look.
                bars.emplace_back(&bar->Owner());
            }
        }
    }
    // Dead references go first, because the loop below uses the result of Get() without a null
    // check.
    std::erase_if(bars, [](const engine::WeakRef<engine::GameObject>& ref) { return ref.Get() == nullptr; });
    for (const auto& ref : bars) {
        engine::GameObject* object = ref.Get();
        // Hidden bars are passed over and catch up on the first frame in which they are active
        // again.
        if (!object->ActiveInHierarchy()) continue;
        if (auto* bar = object->GetComponent<HeadHpSlider>()) Refresh(*bar);
    }
}

}  // namespace game
