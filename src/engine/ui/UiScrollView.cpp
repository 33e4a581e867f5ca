/*
 * Slides a content object inside the view's rectangle by dragging, by gliding after release or by
 * a set position. All movement goes through ScrollBy, which clamps it to what Limits allows. Drags
 * add up the distance really moved, OnTick turns that into a smoothed velocity while the drag
 * lasts, and once it ends the same velocity drives the glide until it fades or meets an edge.
 */
#include "engine/ui/UiScrollView.h"

#include "engine/resources/PrefabFields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The smallest and largest offset the content may still move by from where it is now. A view 100
// wide over content 300 wide, left edges together, gives x from -200 to 0; with heights of 100 and
// 300 and the tops together, y runs from 0 to 200.
void UiScrollView::Limits(glm::vec2& lo, glm::vec2& hi) const {
    // An axis that is switched off keeps zero for both, so no offset passes on it.
    lo = hi = glm::vec2(0.0f);
    const RectTransform* content = this->content.Get();
    if (content == nullptr) return;
    const glm::vec2 at = glm::vec2(content->GetTransform().LocalPosition());
    const glm::vec2 bmin = at + content->Rect().min, bmax = at + content->Rect().max;
    const UiRect view = Rect();
    if (horizontal) {
        // Wider: it may slide until either edge meets the view's; narrower: at the left.
        lo.x = std::min(view.max.x - bmax.x, view.min.x - bmin.x);
        hi.x = view.min.x - bmin.x;
    }
    if (vertical) {
        // Taller: either edge; shorter: at the top.
        lo.y = view.max.y - bmax.y;
        hi.y = std::max(view.min.y - bmin.y, view.max.y - bmax.y);
    }
}

glm::vec2 UiScrollView::ScrollBy(glm::vec2 offset) {
    RectTransform* content = this->content.Get();
    if (content == nullptr) return glm::vec2(0.0f);
    glm::vec2 lo, hi;
    Limits(lo, hi);
    // Content that lies outside its limits, after a resize for example, is brought back even by an
    // offset of zero.
    const glm::vec2 applied = glm::clamp(offset, lo, hi);
    if (applied == glm::vec2(0.0f)) return applied;
    // The anchored position is changed too, not just the transform, so that the next layout keeps
    // the move.
    content->anchoredPosition += applied;
    // Move the object now too, so what asks next in this frame sees it.
    Transform& t = content->GetTransform();
    t.SetLocalPosition(t.LocalPosition() + glm::vec3(applied, 0.0f));
    return applied;
}

glm::vec2 UiScrollView::NormalizedPosition() const {
    const RectTransform* content = this->content.Get();
    if (content == nullptr) return glm::vec2(0.0f);
    const glm::vec2 at = glm::vec2(content->GetTransform().LocalPosition());
    const glm::vec2 bmin = at + content->Rect().min, bmax = at + content->Rect().max;
    const UiRect view = Rect();
    const glm::vec2 spare = (bmax - bmin) - view.Size();
    // Measured from the left and from the top, so (0, 0) is the top left of the content.
    const glm::vec2 moved{view.min.x - bmin.x, bmax.y - view.max.y};
    return {spare.x > 0.0f ? std::clamp(moved.x / spare.x, 0.0f, 1.0f) : 0.0f,
            spare.y > 0.0f ? std::clamp(moved.y / spare.y, 0.0f, 1.0f) : 0.0f};
}

void UiScrollView::SetNormalizedPosition(glm::vec2 position) {
    const RectTransform* content = this->content.Get();
    if (content == nullptr) return;
    const glm::vec2 spare = content->Rect().Size() - Rect().Size();
    const glm::vec2 now = NormalizedPosition();
    const glm::vec2 change = glm::clamp(position, glm::vec2(0.0f), glm::vec2(1.0f)) - now;
    // Going right in the content slides it left, and going down slides it up, hence the one minus
    // sign. With 200 to spare, x from 0 to 0.25 moves it by -50.
    ScrollBy({-change.x * std::max(spare.x, 0.0f), change.y * std::max(spare.y, 0.0f)});
}

void UiScrollView::OnPointerDown(PointerEventData&) {
    // A touch stops a running glide, even if no drag follows.
    velocity = glm::vec2(0.0f);
}

void UiScrollView::OnBeginDrag(PointerEventData&) {
    dragging = true;
    velocity = glm::vec2(0.0f);
    dragMoved = glm::vec2(0.0f);
}

void UiScrollView::OnDrag(PointerEventData& event) {
    if (event.system == nullptr) return;
    const auto now = event.system->ScreenToLocal(Owner(), event.position);
    // Converting both ends of the movement and subtracting gives it in the view's own units,
    // whatever its scale or turn.
    const auto before = event.system->ScreenToLocal(Owner(), event.position - event.delta);
    if (!now || !before) return;
    glm::vec2 d = *now - *before;
    if (!horizontal) d.x = 0.0f;
    if (!vertical) d.y = 0.0f;
    // Counts only what was applied, so pulling against an edge builds up no speed.
    dragMoved += ScrollBy(d);
}

void UiScrollView::OnEndDrag(PointerEventData&) {
    dragging = false;
    if (!inertia) velocity = glm::vec2(0.0f);
}

void UiScrollView::OnTick(float dt) {
    if (dt <= 0.0f) return;
    // A finger held still adds nothing, so the velocity halves each tick and a late release barely
    // glides. From rest, 10 units in 0.02 seconds is 500 per second, of which half, 250, is taken
    // at once.
    if (dragging) {
        // The speed of the last frames, smoothed: what the glide starts with.
        velocity = velocity * 0.5f + (dragMoved / dt) * 0.5f;
        dragMoved = glm::vec2(0.0f);
        return;
    }
    // Below one unit per second the glide ends, as the decay alone would hardly reach zero.
    if (!inertia || glm::length(velocity) < 1.0f) {
        velocity = glm::vec2(0.0f);
        return;
    }
    const glm::vec2 wanted = velocity * dt;
    const glm::vec2 applied = ScrollBy(wanted);
    // An edge stops the glide on its axis.
    for (int axis = 0; axis < 2; ++axis) {
        // Less movement than wanted means the clamp cut it; the other axis glides on.
        if (std::abs(applied[axis] - wanted[axis]) > 1e-4f) velocity[axis] = 0.0f;
    }
    // The rate is the share of speed left after one second, so the decay does not depend on the
    // frame rate: at 0.25, half is left after half a second.
    velocity *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
}

void UiScrollView::ReadPrefabFields(PrefabFields& fields) {
    fields.Ref("content", content);
    horizontal = fields.Bool("horizontal", horizontal);
    vertical = fields.Bool("vertical", vertical);
    inertia = fields.Bool("inertia", inertia);
    decelerationRate = fields.Float("decelerationRate", decelerationRate);
    raycastTarget = fields.Bool("raycastTarget", raycastTarget);
}

}  // namespace engine
