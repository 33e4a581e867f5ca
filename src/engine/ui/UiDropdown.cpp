/*
 * Runs a dropdown whose list exists only while it is open: Show builds it as a fresh object tree
 * under the root canvas, and Hide destroys it. The weak reference to that tree is the whole open
 * or closed state. Item clicks go through SetValue and then Hide, while the caption is not touched
 * by either: the next layout copies the chosen text into it. Show also remembers the event system
 * it was given, so that Hide can return the focus.
 */
#include "engine/ui/UiDropdown.h"

#include "engine/resources/PrefabFields.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiInputBlocker.h"
#include "engine/ui/UiText.h"

#include <algorithm>
#include <limits>

namespace engine {

UiDropdown::UiDropdown() = default;

void UiDropdown::OnPointerClick(PointerEventData& event) {
    if (IsInteractable()) Show(event.system);
}

void UiDropdown::OnSubmit(EventSystem& system) {
    if (IsInteractable()) Show(&system);
}

void UiDropdown::OnLayout() {
    UiSelectable::OnLayout();
    if (UiText* shownText = caption.Get()) {
        // With no options the value stays 0, which fails the range test, so the caption is
        // emptied.
        const std::string shown = value >= 0 && value < static_cast<int>(options.size())
                                      ? options[static_cast<std::size_t>(value)]
                                      : "";
        if (shownText->text != shown) shownText->text = shown;
    }
}

// The list hangs under the root canvas, not under this object, so it would stay open after the
// control is disabled, with handlers that still point here.
void UiDropdown::OnDisable() {
    Hide();
}

void UiDropdown::SetValue(int index, bool notify) {
    // The size is cast to int before 1 is subtracted, so an empty list gives an upper bound of 0
    // instead of wrapping. With three options, 7 becomes 2 and -1 becomes 0.
    index = std::clamp(index, 0, std::max(0, static_cast<int>(options.size()) - 1));
    if (index == value) return;
    value = index;
    if (notify) onValueChanged.Invoke(value);
}

void UiDropdown::Hide() {
    GameObject* open = list.Get();
    if (open == nullptr) return;
    // Cleared before anything else happens, so a Hide reached again from the steps below returns
    // at once.
    list.Reset(static_cast<GameObject*>(nullptr));
    // The focus comes back from the list to the control.
    if (focusSystem != nullptr && !focusSystemAlive.expired()) {
        // Walks up from the selected object; the focus moves only if it lies inside the list, so a
        // selection made elsewhere is kept.
        GameObject* selected = focusSystem->Selected();
        for (GameObject* o = selected; o != nullptr; o = o->Parent()) {
            if (o == open) {
                focusSystem->SetSelected(&Owner());
                break;
            }
        }
    }
    open->SetActive(false);
    if (Scene* scene = open->GetScene()) scene->Destroy(open);
}

namespace {

RectTransform* AddRect(GameObject& o) {
    auto* rt = o.AddComponent<RectTransform>();
    return rt;
}

}  // namespace

void UiDropdown::Show(EventSystem* focus) {
    if (IsShown() || options.empty()) return;
    focusSystem = focus;
    // The token is what lets Hide tell whether the raw pointer may still be used.
    focusSystemAlive = focus != nullptr ? focus->AliveToken() : std::weak_ptr<void>();
    const UiCanvas* nearest = Owner().GetComponentInParent<UiCanvas>();
    if (nearest == nullptr) return;
    const UiCanvas& root = nearest->Root();
    const UiCanvas* drawing = nearest;
    // A canvas that does not draw on its own is part of its parent, so the control's node is
    // looked up in the nearest one that does. The climb ends at the root at the latest.
    while (!drawing->DrawsOnItsOwn())
        drawing = drawing->Owner().Parent()->GetComponentInParent<UiCanvas>();
    const UiNode* node = drawing->NodeOf(&Owner());
    Scene* scene = Owner().GetScene();
    // There is no node until a layout has listed the control, and nothing has been created yet at
    // this point, so leaving here needs no cleanup.
    if (node == nullptr || scene == nullptr || root.space != UiSpace::Screen) return;
    // The control's box in the root canvas's units.
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    // All four corners are transformed because a rotated or mirrored control can have any of them
    // as its extreme.
    for (const glm::vec2 c : {node->rect.min, glm::vec2(node->rect.max.x, node->rect.min.y), node->rect.max,
                              glm::vec2(node->rect.min.x, node->rect.max.y)}) {
        const glm::vec2 p = glm::vec2(node->toCanvas * glm::vec4(c, 0.0f, 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }

    GameObject* top = scene->CreateGameObject("DropdownList", &root.Owner());
    AddRect(*top)->Stretch();
    auto* canvas = top->AddComponent<UiCanvas>();
    canvas->overrideSorting = true;
    canvas->sortOrder = listSortOrder;
    list.Reset(top);

    // Anywhere else closes the list.
    GameObject* blocker = scene->CreateGameObject("Blocker", top);
    AddRect(*blocker)->Stretch();
    blocker->AddComponent<UiInputBlocker>();
    auto* closer = blocker->AddComponent<UiButton>();
    closer->transition = UiTransition::None;
    // Keeps the arrow keys from moving the focus out of the items onto the full-screen closer.
    closer->navigable = false;
    closer->onClick.Subscribe([this] { Hide(); });

    const float height = itemHeight * static_cast<float>(options.size());
    // Canvas y grows upwards from 0 at the bottom. Four items of 56 need 224 units: with the
    // control's lower edge at 300 they end at 76 and fit, at 200 they would reach -24, so the list
    // opens above.
    const bool below = lo.y - height >= 0.0f;
    GameObject* panel = scene->CreateGameObject("Items", top);
    RectTransform* prt = AddRect(*panel);
    // Anchored to the bottom-left corner of a parent stretched over the root, so the position can
    // be given directly in the root units measured above. The pivot makes the panel hang from lo.y
    // or stand on hi.y.
    prt->anchorMin = prt->anchorMax = {0.0f, 0.0f};
    prt->pivot = {0.0f, below ? 1.0f : 0.0f};
    prt->anchoredPosition = {lo.x, below ? lo.y : hi.y};
    prt->sizeDelta = {hi.x - lo.x, height};
    auto* bg = panel->AddComponent<UiImage>();
    bg->color = listColor;

    GameObject* chosen = nullptr;
    for (std::size_t i = 0; i < options.size(); ++i) {
        GameObject* item = scene->CreateGameObject("Item " + std::to_string(i), panel);
        RectTransform* irt = AddRect(*item);
        irt->anchorMin = {0.0f, 1.0f};
        irt->anchorMax = {1.0f, 1.0f};
        irt->pivot = {0.5f, 1.0f};
        // Offsets run down from the panel's top edge: at height 56, item 2 starts at -112 and is
        // 52 tall, leaving a gap of 4 before the next.
        irt->anchoredPosition = {0.0f, -itemHeight * static_cast<float>(i)};
        irt->sizeDelta = {-4.0f, itemHeight - 4.0f};
        auto* look = item->AddComponent<UiImage>();
        look->color = static_cast<int>(i) == value ? chosenItemColor : itemColor;
        auto* button = item->AddComponent<UiButton>();
        const int index = static_cast<int>(i);
        button->onClick.Subscribe([this, index] {
            // Listeners of onValueChanged run while the list is still open.
            SetValue(index);
            Hide();
        });
        GameObject* label = scene->CreateGameObject("Text", item);
        RectTransform* lrt = AddRect(*label);
        lrt->Stretch();
        lrt->sizeDelta = {-24.0f, 0.0f};
        auto* text = label->AddComponent<UiText>();
        text->text = options[i];
        text->style.size = itemTextSize;
        text->style.color = itemTextColor;
        text->style.verticalAlign = TextVerticalAlign::Middle;
        text->bestFit = true;
        text->bestFitMin = 10.0f;
        text->bestFitMax = itemTextSize;
        if (index == value) chosen = item;
    }
    // Done once the items exist; when value matches no option, the focus stays where it was.
    if (focus != nullptr && chosen != nullptr) focus->SetSelected(chosen);
}

void UiDropdown::ReadPrefabFields(PrefabFields& fields, const UiSpriteResolver& sprites) {
    ReadSelectableFields(fields, sprites);
    options = fields.StringList("options");
    // Options must be read first, since they bound the value. It is assigned directly, so loading
    // a prefab raises no onValueChanged.
    value = std::clamp(fields.Int("value", value), 0, std::max(0, static_cast<int>(options.size()) - 1));
    fields.Ref("caption", caption);
    itemHeight = fields.Float("itemHeight", itemHeight);
    listColor = fields.Color("listColor", listColor);
    itemColor = fields.Color("itemColor", itemColor);
    chosenItemColor = fields.Color("chosenItemColor", chosenItemColor);
    itemTextSize = fields.Float("itemTextSize", itemTextSize);
    itemTextColor = fields.Color("itemTextColor", itemTextColor);
    listSortOrder = fields.Int("listSortOrder", listSortOrder);
}

}  // namespace engine
