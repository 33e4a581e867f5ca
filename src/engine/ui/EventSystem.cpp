/*
 * Turns the touches of each frame into pointer callbacks and moves a key focus between controls.
 * ProcessInput lays the screen canvases out, runs each touch through Began, Moved and Ended, and
 * only then reads the navigation keys. Between frames a pressed touch lives as an entry in
 * pointers, which holds its targets weakly because handlers may destroy them. World canvases are
 * laid out and matched to the camera lazily, at most once per UpdateLayout, so a frame that asks
 * nothing of them does not pay for them. Raycast is the shared judge: presses, IsPressable and
 * focus moves all use it to decide what is uncovered.
 */
#include "engine/ui/EventSystem.h"

#include "engine/scene/SceneManager.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiElement.h"
#include "engine/ui/UiHitArea.h"
#include "engine/ui/UiSelectable.h"

#include <glm/mat4x4.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

/// The first component of T (enabled) on the object or the nearest object above it, up to the
/// root canvas's object; with its object.
template <typename T>
T* HandlerFor(GameObject* object, GameObject** at = nullptr) {
    // Bubbling: a touch on a label inside a button finds the button's handler because the walk
    // goes up through the parents. A disabled component does not stop it, so an enabled handler
    // further up can still answer.
    for (GameObject* o = object; o != nullptr; o = o->Parent()) {
        for (std::size_t i = 0; i < o->ComponentCount(); ++i) {
            Component* c = o->ComponentAt(i);
            if (!c->IsEnabled()) continue;
            if (auto* h = dynamic_cast<T*>(c)) {
                if (at != nullptr) *at = o;
                return h;
            }
        }
        // Tested after the object's own components, so a handler on the root canvas object itself
        // still counts. A nested canvas does not end the walk.
        if (const auto* canvas = o->GetComponent<UiCanvas>(); canvas != nullptr && canvas->IsRoot()) break;
    }
    return nullptr;
}

/// Calls fn on every enabled T of the nearest object (from object up) that has one; false when
/// none has.
template <typename T, typename F>
bool Execute(GameObject* object, F&& fn) {
    GameObject* at = nullptr;
    // The first lookup only settles which object answers. The loop below then calls every enabled
    // T on that one object and goes no higher.
    if (object == nullptr || HandlerFor<T>(object, &at) == nullptr) return false;
    // A handler may add or remove components: go by index and look again each time.
    for (std::size_t i = 0; i < at->ComponentCount(); ++i) {
        Component* c = at->ComponentAt(i);
        if (!c->IsEnabled()) continue;
        if (auto* h = dynamic_cast<T*>(c)) fn(*h);
    }
    return true;
}

// True for top itself as well as its descendants, so a hit on a button's label counts as being
// over the button. A null object gives false.
bool IsSelfOrBelow(const GameObject* object, const GameObject* top) {
    for (const GameObject* o = object; o != nullptr; o = o->Parent()) {
        if (o == top) return true;
    }
    return false;
}

/// Screen pixels to root canvas units.
glm::vec2 ToCanvas(const UiCanvas& canvas, glm::vec2 screen) {
    // Uses the screen size the canvas was last laid out for, so the point matches the node
    // positions of that layout. With a scale factor of 2, pixel (200, 100) becomes unit (100, 50).
    const glm::ivec2 s = canvas.Root().LayoutScreen();
    return screen / canvas.Root().ScaleFactor(s.x, s.y);
}

bool Inside(const UiRect& r, glm::vec2 p) {
    return p.x >= r.min.x && p.x <= r.max.x && p.y >= r.min.y && p.y <= r.max.y;
}

/// The topmost raycast target of a canvas's last layout; localOf gives the point in a node's
/// frame (nullopt: the node is not under it).
template <typename LocalOf>
UiRaycastHit HitCanvas(UiCanvas& canvas, LocalOf&& localOf) {
    const auto& nodes = canvas.Nodes();
    const auto& elements = canvas.Elements();
    // Elements are stored in drawing order, so going backwards meets the topmost one first and the
    // first match can be returned.
    for (auto e = elements.rbegin(); e != elements.rend(); ++e) {
        UiElement* element = e->element;
        const UiNode& node = nodes[e->node];
        // Skipping here lets the touch fall through to whatever is drawn underneath.
        if (!element->raycastTarget || !node.blocksRaycasts) continue;
        const std::optional<glm::vec2> local = localOf(node);
        if (!local || !element->Contains(*local)) continue;
        // A hit area can only narrow the target: the point has already passed the element's own
        // Contains. A disabled area is ignored.
        if (const auto* area = node.object->GetComponent<UiHitArea>();
            area != nullptr && area->IsEnabled() && !area->Contains(*local))
            continue;
        return {node.object, element, &canvas};
    }
    return {};
}

/// Where the segment from..to (world) meets the plane z = 0 of a frame given by its
/// object-to-world matrix, in that frame, and how far along the segment (0 at from, 1 at to,
/// into along); nullopt when it runs along the plane, or meets it before from (or, when
/// bounded, after to).
std::optional<glm::vec2> PlaneHit(const glm::mat4& toWorld, const glm::vec3& from, const glm::vec3& to,
                                  bool bounded, float* along = nullptr) {
    // In the frame's own space the plane is simply z = 0, so the crossing follows from the two z
    // values. With a.z = 4 and b.z = -12, dz is -16 and t is 0.25, a quarter of the way along. The
    // fraction is the same in world space, which lets callers compare hits on different canvases.
    const glm::mat4 toLocal = glm::inverse(toWorld);
    const glm::vec3 a = glm::vec3(toLocal * glm::vec4(from, 1.0f));
    const glm::vec3 b = glm::vec3(toLocal * glm::vec4(to, 1.0f));
    const float dz = b.z - a.z;
    // Written as a negated comparison so that a NaN, as a matrix without an inverse can give, is
    // refused too. The test on t below works the same way.
    if (!(std::abs(dz) > 1e-12f)) return std::nullopt;
    const float t = -a.z / dz;
    if (!(t >= 0.0f) || (bounded && t > 1.0f)) return std::nullopt;
    if (along != nullptr) *along = t;
    return glm::vec2(a + (b - a) * t);
}

}  // namespace

EventSystem::EventSystem(Input& input, SceneManager& scenes)
    : InputControl(input, kOrderUi), scenes(scenes) {}

EventSystem::~EventSystem() = default;

void EventSystem::UpdateLayout() {
    Input* in = GetInput();
    // Without an Input the layout falls back to 1920 by 1080.
    screen = {in != nullptr ? in->ScreenWidth() : 1920, in != nullptr ? in->ScreenHeight() : 1080};
    UiCanvas::ScreenCanvases(scenes, screen.x, screen.y, canvases);
    // Clearing both flags makes the next query rebuild the world list and ask for the camera
    // again. Until then world still holds the previous layout's entries, so read it through
    // WorldLayout or WorldViewReady.
    worldLaidOut = false;
    worldViewed = false;
}

// Const because queries trigger it; the results sit in mutable members. The entries start without
// a matrix or distance, which WorldViewReady fills in.
const std::vector<EventSystem::WorldCanvas>& EventSystem::WorldLayout() const {
    if (!worldLaidOut) {
        worldLaidOut = true;
        worldViewed = false;
        UiCanvas::WorldCanvases(scenes, worldScratch);
        world.clear();
        for (UiCanvas* c : worldScratch) {
            c->Layout(0, 0);
            world.push_back({c});
        }
    }
    return world;
}

bool EventSystem::WorldViewReady() const {
    // Has to come before the worldViewed test, since a fresh layout clears that flag.
    WorldLayout();
    if (worldViewed) return hasView;
    // Set before the outcome is known, so a missing camera is remembered as well and worldView is
    // not asked again until the next layout.
    worldViewed = true;
    // The order matters: with no world canvases the camera is not asked, and an unset worldView is
    // not called.
    hasView = !world.empty() && worldView && worldView(screen.x, screen.y, view);
    if (!hasView) return false;
    inverseViewProj = glm::inverse(view.viewProj);
    for (WorldCanvas& w : world)
        w.drawn = w.canvas->DrawnToWorld(view.viewProj, view.eye, w.toWorld, &w.distance);
    // The overlay canvases (drawn over the rest) first, then the others; each nearest first.
    std::stable_sort(world.begin(), world.end(), [](const WorldCanvas& a, const WorldCanvas& b) {
        // Raycast relies on this order to return the first overlay hit at once. The sort moves
        // entries within world, so a pointer from WorldEntry must be taken after this function has
        // run, as ScreenRect and ScreenToLocal do.
        if (a.canvas->overlay != b.canvas->overlay) return a.canvas->overlay;
        return a.distance < b.distance;
    });
    return true;
}

const EventSystem::WorldCanvas* EventSystem::WorldEntry(const UiCanvas* canvas) const {
    for (const WorldCanvas& w : WorldLayout()) {
        if (w.canvas == canvas) return &w;
    }
    return nullptr;
}

// Needs inverseViewProj, so WorldViewReady must have returned true for this layout.
void EventSystem::ScreenRay(glm::vec2 screenPoint, glm::vec3& from, glm::vec3& to) const {
    // Maps pixels to the range -1 to 1: on a screen 1920 wide, x = 1440 gives 0.75 * 2 - 1 = 0.5.
    // The lower bound of 1 avoids dividing by a zero screen size.
    const glm::vec2 ndc = screenPoint / glm::vec2(glm::max(screen, glm::ivec2(1))) * 2.0f - 1.0f;
    const glm::vec4 nearPoint = inverseViewProj * glm::vec4(ndc, -1.0f, 1.0f);
    const glm::vec4 farPoint = inverseViewProj * glm::vec4(ndc, 1.0f, 1.0f);
    // Unprojected points are homogeneous; dividing by w makes them real positions.
    from = glm::vec3(nearPoint) / nearPoint.w;
    to = glm::vec3(farPoint) / farPoint.w;
}

void EventSystem::Tick(float dt) {
    // Lay out again: objects may have gone since the input phase.
    UpdateLayout();
    for (UiCanvas* canvas : canvases) {
        for (const UiCanvas::ElementEntry& e : canvas->Elements())
            e.element->OnTick(dt);
    }
    // World canvases that took a touch (laying out all of them, the head bars, each frame
    // would cost for nothing).
    std::erase_if(touchedWorld, [](const WeakRef<GameObject>& ref) { return ref.Get() == nullptr; });
    // Dead references were dropped just above, so Get gives an object for the entries the loop
    // starts with.
    for (const WeakRef<GameObject>& ref : touchedWorld) {
        GameObject* object = ref.Get();
        auto* canvas = object->GetComponent<UiCanvas>();
        // A canvas that is hidden or switched off is skipped but stays in the list, so it moves
        // again once it is shown.
        if (canvas == nullptr || !canvas->IsEnabled() || !object->ActiveInHierarchy() || !canvas->IsRoot() ||
            canvas->space != UiSpace::World)
            continue;
        // UpdateLayout covers only the screen canvases, so this one needs its own layout before
        // its elements are walked.
        canvas->Layout(0, 0);
        for (const UiCanvas::ElementEntry& e : canvas->Elements())
            e.element->OnTick(dt);
    }
}

UiRaycastHit EventSystem::Raycast(glm::vec2 screenPoint) const {
    // Last drawn is in front, so the canvases are searched backwards, and any hit here keeps the
    // touch from the world canvases.
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        const glm::vec2 p = ToCanvas(**c, screenPoint);
        const UiRaycastHit hit = HitCanvas(**c, [&](const UiNode& node) -> std::optional<glm::vec2> {
            // The clip box is in canvas units, so it is compared before the point is taken into
            // the node's own frame.
            if (node.clipped && !Inside(node.clip, p)) return std::nullopt;
            return glm::vec2(glm::inverse(node.toCanvas) * glm::vec4(p, 0.0f, 1.0f));
        });
        if (hit.object != nullptr) return hit;
    }
    // Nothing on the screen canvases: the ray from the camera into the world canvases. The
    // overlay ones draw over the rest, the nearest last: the first that has a target under the
    // ray takes it. The others are depth-tested: the one the ray meets nearest shows there.
    if (!WorldViewReady()) return {};
    glm::vec3 from, to;
    ScreenRay(screenPoint, from, to);
    UiRaycastHit nearest;
    float nearestAlong = std::numeric_limits<float>::max();
    for (const WorldCanvas& w : world) {
        if (!w.drawn) continue;
        // HitCanvas answers right after the point of the node it returns: along is that node's.
        float along = 0.0f;
        const UiRaycastHit hit = HitCanvas(*w.canvas, [&](const UiNode& node) {
            // Bounded to the segment between the near and far planes, so a target outside that
            // range is not hit.
            return PlaneHit(w.toWorld * node.toCanvas, from, to, true, &along);
        });
        if (hit.object == nullptr) continue;
        if (w.canvas->overlay) return hit;
        // Compares where the ray really meets each target, not the distance used for sorting. A
        // target hit at 0.2 beats one at 0.4 even if its canvas comes later in the list.
        if (along < nearestAlong) {
            nearest = hit;
            nearestAlong = along;
        }
    }
    return nearest;
}

const UiNode* EventSystem::NodeOf(const GameObject& object, const UiCanvas** canvasOut) const {
    for (const UiCanvas* c : canvases) {
        if (const UiNode* node = c->NodeOf(&object)) {
            if (canvasOut != nullptr) *canvasOut = c;
            return node;
        }
    }
    // Reached only when no screen canvas has the object, so such a lookup may lay out all the
    // world canvases.
    for (const WorldCanvas& w : WorldLayout()) {
        if (const UiNode* node = w.canvas->NodeOf(&object)) {
            if (canvasOut != nullptr) *canvasOut = w.canvas;
            return node;
        }
    }
    return nullptr;
}

std::optional<UiRect> EventSystem::ScreenRect(const GameObject& object) const {
    const UiCanvas* canvas = nullptr;
    const UiNode* node = NodeOf(object, &canvas);
    if (node == nullptr) return std::nullopt;
    // Starts inside out, so the first corner sets both min and max. All four corners are needed
    // because a rotated rectangle's box is not given by two of them.
    UiRect out{glm::vec2(std::numeric_limits<float>::max()), glm::vec2(std::numeric_limits<float>::lowest())};
    const UiRect& r = node->rect;
    const glm::vec2 corners[] = {r.min, glm::vec2(r.max.x, r.min.y), r.max, glm::vec2(r.min.x, r.max.y)};
    if (canvas->space == UiSpace::World) {
        const WorldCanvas* w = WorldViewReady() ? WorldEntry(canvas) : nullptr;
        if (w == nullptr || !w->drawn) return std::nullopt;
        const glm::mat4 toClip = view.viewProj * w->toWorld * node->toCanvas;
        for (const glm::vec2 corner : corners) {
            const glm::vec4 clip = toClip * glm::vec4(corner, 0.0f, 1.0f);
            // A corner at or behind the camera plane has no usable projection: dividing by a
            // negative w would mirror it. One such corner drops the whole box.
            if (clip.w <= 0.0f) return std::nullopt;
            // The reverse of the mapping in ScreenRay: 0.5 becomes 0.75, which on a width of 1920
            // is pixel 1440.
            const glm::vec2 p = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * glm::vec2(screen);
            out.min = glm::min(out.min, p);
            out.max = glm::max(out.max, p);
        }
        return out;
    }
    const glm::ivec2 s = canvas->Root().LayoutScreen();
    const float scale = canvas->Root().ScaleFactor(s.x, s.y);
    for (const glm::vec2 corner : corners) {
        const glm::vec2 p = glm::vec2(node->toCanvas * glm::vec4(corner, 0.0f, 1.0f)) * scale;
        out.min = glm::min(out.min, p);
        out.max = glm::max(out.max, p);
    }
    return out;
}

std::optional<glm::vec2> EventSystem::ScreenToLocal(const GameObject& object, glm::vec2 screenPoint) const {
    const UiCanvas* canvas = nullptr;
    const UiNode* node = NodeOf(object, &canvas);
    if (node == nullptr) return std::nullopt;
    if (canvas->space == UiSpace::World) {
        const WorldCanvas* w = WorldViewReady() ? WorldEntry(canvas) : nullptr;
        if (w == nullptr || !w->drawn) return std::nullopt;
        glm::vec3 from, to;
        ScreenRay(screenPoint, from, to);
        // Not bounded by the far plane, unlike Raycast, so a point still resolves where the plane
        // lies beyond it. A plane met before the near plane gives nullopt. The result may lie
        // outside the object's rectangle.
        return PlaneHit(w->toWorld * node->toCanvas, from, to, false);
    }
    const glm::vec2 p = ToCanvas(*canvas, screenPoint);
    return glm::vec2(glm::inverse(node->toCanvas) * glm::vec4(p, 0.0f, 1.0f));
}

// The checks run in order and the first that fails supplies the reason. On success why is left as
// it was.
bool EventSystem::IsPressable(const GameObject& object, std::string* why) const {
    const auto fail = [&](std::string reason) {
        if (why != nullptr) *why = std::move(reason);
        return false;
    };
    if (!object.ActiveInHierarchy()) return fail("it is hidden");
    const std::optional<UiRect> rect = ScreenRect(object);
    if (!rect) return fail("it is not on a shown canvas");
    const glm::vec2 centre = (rect->min + rect->max) * 0.5f;
    const UiRaycastHit hit = Raycast(centre);
    if (hit.object == nullptr) return fail("nothing there takes a touch");
    // A hit on a child is fine, while a hit on a parent or an unrelated object counts as covered.
    if (!IsSelfOrBelow(hit.object, &object)) return fail("it is covered by \"" + hit.object->Name() + "\"");
    const UiCanvas* canvas = nullptr;
    const UiNode* node = NodeOf(object, &canvas);
    if (node != nullptr && !node->interactable) return fail("its group is not interactable");
    // The search includes objects above, so a label is judged by the button that holds it; an
    // object with no selectable passes. The cast only satisfies HandlerFor's signature, as nothing
    // is changed here.
    if (const auto* selectable = HandlerFor<UiSelectable>(const_cast<GameObject*>(&object));
        selectable != nullptr && !selectable->IsInteractable())
        return fail("it is not interactable");
    return true;
}

// The result points into pointers, so it must not be kept: a touch that begins or ends can move or
// remove the entry.
const PointerEventData* EventSystem::Pointer(int touchId) const {
    for (const PointerState& p : pointers) {
        if (p.data.pointerId == touchId) return &p.data;
    }
    return nullptr;
}

void EventSystem::ProcessInput(Input& input) {
    UpdateLayout();
    for (std::size_t i = 0; i < input.TouchCount(); ++i) {
        const Touch& touch = input.GetTouch(i);
        auto it = std::find_if(pointers.begin(), pointers.end(),
                               [&](const PointerState& p) { return p.data.pointerId == touch.id; });
        if (touch.phase == TouchPhase::Began) {
            // A new press under an id that is still tracked closes the old one as cancelled first,
            // so one id has a single entry.
            if (it != pointers.end()) {
                Ended(*it, touch, true);
                pointers.erase(it);
            }
            if (!touch.claimed) Began(input, touch);
            continue;
        }
        // A touch that began off the interface, or was claimed elsewhere, has no entry. Sliding it
        // onto a button later therefore presses nothing.
        if (it == pointers.end()) continue;
        if (touch.IsOver()) {
            Ended(*it, touch, touch.phase == TouchPhase::Cancelled);
            pointers.erase(std::find_if(pointers.begin(), pointers.end(),
                                        [&](const PointerState& p) { return p.data.pointerId == touch.id; }));
        } else {
            Moved(*it, touch);
        }
    }
    // Pointers whose touch went away unseen end as cancelled.
    for (std::size_t i = 0; i < pointers.size();) {
        // Erasing shifts the next entry into index i, so i advances only when nothing was removed.
        if (input.FindTouch(pointers[i].data.pointerId) == nullptr) {
            Touch gone;
            gone.id = pointers[i].data.pointerId;
            // Ending at the last known position makes the final delta zero.
            gone.position = pointers[i].data.position;
            gone.phase = TouchPhase::Cancelled;
            Ended(pointers[i], gone, true);
            pointers.erase(pointers.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }

    // Runs after the touches, so a press in the same frame has already moved the focus the arrows
    // start from. Turning this off stops only the key reading; Navigate, Submit and Cancel can
    // still be called directly.
    if (keyNavigation) {
        using B = ControllerButton;
        const auto down = [&](Key key, B button) {
            return input.GetKeyDown(key) || input.GetButtonDown(button);
        };
        if (down(Key::Left, B::DPadLeft)) Navigate(MoveDirection::Left);
        if (down(Key::Right, B::DPadRight)) Navigate(MoveDirection::Right);
        if (down(Key::Up, B::DPadUp)) Navigate(MoveDirection::Up);
        if (down(Key::Down, B::DPadDown)) Navigate(MoveDirection::Down);
        if (down(Key::Enter, B::A)) Submit();
        if (down(Key::Escape, B::B)) Cancel();
    }
}

void EventSystem::Began(Input& input, const Touch& touch) {
    const UiRaycastHit hit = Raycast(touch.position);
    // A miss leaves the touch unclaimed for the controls that read Input later.
    if (hit.object == nullptr) return;
    input.ClaimTouch(touch.id);
    if (hit.canvas->space == UiSpace::World) {
        GameObject* owner = &hit.canvas->Owner();
        // Listed once per canvas, otherwise Tick would advance the same elements several times a
        // frame.
        if (std::none_of(touchedWorld.begin(), touchedWorld.end(),
                         [owner](const WeakRef<GameObject>& ref) { return ref.Get() == owner; }))
            touchedWorld.emplace_back(owner);
    }
    PointerState state;
    state.data.pointerId = touch.id;
    state.data.position = touch.position;
    state.data.pressPosition = touch.position;
    state.data.hovered = hit.object;
    state.data.system = this;
    GameObject* pressed = nullptr;
    auto* down = HandlerFor<IPointerDownHandler>(hit.object, &pressed);
    // Only the object is wanted here. An object that handles clicks but not downs still becomes
    // the pressed one, and pressed stays null when neither handler exists.
    if (down == nullptr) HandlerFor<IPointerClickHandler>(hit.object, &pressed);
    GameObject* drag = nullptr;
    // Looked up from the hit object, independently of the press. For a button in a scroll view the
    // button can be pressed while the scroll view is the drag target.
    HandlerFor<IDragHandler>(hit.object, &drag);
    state.pressed.Reset(pressed);
    state.dragTarget.Reset(drag);
    state.data.pressed = pressed;
    state.data.eligibleForClick = pressed != nullptr;
    // Stored before any callback runs, so a handler that calls Pointer with this id finds the
    // press. The down handlers below get the stored entry's data, not this local copy.
    pointers.push_back(state);
    if (pressed != nullptr) {
        if (UiSelectable* s = HandlerFor<UiSelectable>(pressed); s != nullptr && s->navigable)
            SetSelected(pressed, false);
    }
    if (down != nullptr) {
        PointerEventData& data = pointers.back().data;
        Execute<IPointerDownHandler>(pressed, [&](auto& h) { h.OnPointerDown(data); });
    }
}

void EventSystem::Moved(PointerState& state, const Touch& touch) {
    state.data.delta = touch.position - state.data.position;
    state.data.position = touch.position;
    const UiRaycastHit hit = Raycast(touch.position);
    state.data.hovered = hit.object;
    // Null once the object has been destroyed; the enter, exit and up calls are then skipped,
    // while a drag target that still exists carries on.
    GameObject* pressed = state.pressed.Get();
    state.data.pressed = pressed;
    if (pressed != nullptr && !state.upSent) {
        const bool inside = hit.object != nullptr && IsSelfOrBelow(hit.object, pressed);
        // Only a change is reported. inside starts as true because the press began on the object,
        // so the first event of this pair is an exit.
        if (inside != state.inside) {
            state.inside = inside;
            if (inside) {
                Execute<IPointerEnterHandler>(pressed, [&](auto& h) { h.OnPointerEnter(state.data); });
            } else {
                Execute<IPointerExitHandler>(pressed, [&](auto& h) { h.OnPointerExit(state.data); });
            }
        }
    }
    GameObject* drag = state.dragTarget.Get();
    if (drag == nullptr) return;
    // Looked up again on each move, since the handler may have been disabled after the press.
    auto* handler = HandlerFor<IDragHandler>(drag);
    if (handler == nullptr) return;
    if (!state.data.dragging) {
        // Measured from where the press began, not per move. With a threshold of 10, two moves of
        // 6 pixels in a straight line give 6, then 12, and the second starts the drag.
        if (glm::length(touch.position - state.data.pressPosition) < dragThreshold) return;
        state.data.dragging = true;
        if (pressed != nullptr && pressed != drag && !state.upSent) {
            // Another object takes the drag: the press ends without a click.
            state.data.eligibleForClick = false;
            if (state.inside) {
                state.inside = false;
                Execute<IPointerExitHandler>(pressed, [&](auto& h) { h.OnPointerExit(state.data); });
            }
            // Keeps Ended from sending a second up, or a click, when the finger lifts.
            state.upSent = true;
            Execute<IPointerUpHandler>(pressed, [&](auto& h) { h.OnPointerUp(state.data); });
        }
        handler->OnBeginDrag(state.data);
    }
    // The move that starts a drag also delivers its own delta, but the pixels covered before it
    // are not included: 6 and 6 give a first delta of 6. A touch at rest sends nothing.
    if (state.data.delta != glm::vec2(0.0f)) handler->OnDrag(state.data);
}

void EventSystem::Ended(PointerState& state, const Touch& touch, bool cancelled) {
    state.data.delta = touch.position - state.data.position;
    state.data.position = touch.position;
    // A cancelled touch keeps its last hovered object but cannot click, as over is false below.
    if (!cancelled) state.data.hovered = Raycast(touch.position).object;
    GameObject* pressed = state.pressed.Get();
    state.data.pressed = pressed;
    if (state.data.dragging) {
        if (GameObject* drag = state.dragTarget.Get()) {
            // The drag ends before the press gets its up. dragging stays true, which both rules
            // out a click and lets the up handler see that there was a drag.
            if (auto* h = HandlerFor<IDragHandler>(drag)) h->OnEndDrag(state.data);
        }
    }
    if (pressed == nullptr || state.upSent) return;
    const bool over =
        !cancelled && state.data.hovered != nullptr && IsSelfOrBelow(state.data.hovered, pressed);
    const bool click = state.data.eligibleForClick && over && !state.data.dragging;
    // A press that is still inside gets its exit before the up, even when released over the
    // object, so enter and exit stay balanced.
    if (state.inside) {
        state.inside = false;
        Execute<IPointerExitHandler>(pressed, [&](auto& h) { h.OnPointerExit(state.data); });
    }
    // Tells the up handler whether a click is about to follow.
    state.data.eligibleForClick = click;
    state.upSent = true;
    Execute<IPointerUpHandler>(pressed, [&](auto& h) { h.OnPointerUp(state.data); });
    // The up handler may have destroyed the object, so the weak reference is asked again before
    // the click.
    if (click && state.pressed.Get() != nullptr) {
        Execute<IPointerClickHandler>(pressed, [&](auto& h) { h.OnPointerClick(state.data); });
    }
}

// --- Focus -------------------------------------------------------------------------------------

void EventSystem::SetSelected(GameObject* object, bool visible) {
    GameObject* old = selected.Get();
    // Selecting the same object again skips the loss of focus and only refreshes its look. Tapping
    // a button that was highlighted by keys thus removes the highlight.
    if (old != nullptr && old != object) {
        if (auto* s = HandlerFor<UiSelectable>(old)) s->SetFocused(false);
    }
    selected.Reset(object);
    if (object != nullptr) {
        if (auto* s = HandlerFor<UiSelectable>(object)) s->SetFocused(visible);
    }
}

UiSelectable* EventSystem::NavigableAt(GameObject& object) const {
    // Looks at this object alone, not above it, so a label inside a button is not offered as a
    // second control.
    auto* s = object.GetComponent<UiSelectable>();
    if (s == nullptr || !s->IsActiveAndEnabled() || !s->navigable || !s->IsInteractable()) return nullptr;
    const UiCanvas* canvas = nullptr;
    const UiNode* node = NodeOf(object, &canvas);
    if (node == nullptr || !node->interactable) return nullptr;
    const std::optional<UiRect> rect = ScreenRect(object);
    if (!rect) return nullptr;
    // The same centre test as IsPressable: a control whose middle is covered, or lies where
    // nothing takes a touch, cannot receive the focus.
    const UiRaycastHit hit = Raycast((rect->min + rect->max) * 0.5f);
    if (hit.object == nullptr || !IsSelfOrBelow(hit.object, &object)) return nullptr;
    return s;
}

void EventSystem::NavigableControls(std::vector<UiSelectable*>& out) const {
    out.clear();
    // World canvases are left out, so arrows move the focus only among screen controls.
    for (const UiCanvas* canvas : canvases) {
        for (const UiNode& node : canvas->Nodes()) {
            if (UiSelectable* s = NavigableAt(*node.object)) out.push_back(s);
        }
    }
}

void EventSystem::Navigate(MoveDirection direction) {
    GameObject* current = selected.Get();
    // A focused control that has since been hidden, covered or disabled counts as no focus, and
    // the arrow starts afresh below.
    UiSelectable* here = current != nullptr ? NavigableAt(*current) : nullptr;
    if (here != nullptr) {
        // The focused control gets the arrow first; when OnMove returns true the focus stays where
        // it is.
        if (auto* move = dynamic_cast<IMoveHandler*>(here); move != nullptr && move->OnMove(direction))
            return;
    }
    std::vector<UiSelectable*> candidates;
    NavigableControls(candidates);
    if (candidates.empty()) return;
    if (here == nullptr) {
        // Nothing focused: the first control, else the top-left one.
        if (GameObject* first = firstSelected.Get(); first != nullptr && NavigableAt(*first) != nullptr) {
            SetSelected(first);
            return;
        }
        UiSelectable* best = nullptr;
        float bestScore = std::numeric_limits<float>::max();
        for (UiSelectable* s : candidates) {
            // Has a value, because NavigableAt already required this rectangle in the same layout.
            const UiRect r = *ScreenRect(s->Owner());
            // Left edge minus top edge, with y growing upwards, so the smallest score is nearest
            // the top left. Two controls at x = 100 with tops at 900 and 500 score -800 and -400,
            // and the upper one wins.
            const float score = r.min.x - r.max.y;
            if (score < bestScore) {
                bestScore = score;
                best = s;
            }
        }
        SetSelected(&best->Owner());
        return;
    }
    // Indexed by the numeric value of MoveDirection, so the order must match that enum: left,
    // right, up, down.
    static constexpr glm::vec2 kDirections[] = {{-1.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, -1.0f}};
    const glm::vec2 dir = kDirections[static_cast<int>(direction)];
    const UiRect from = *ScreenRect(*current);
    const glm::vec2 origin = (from.min + from.max) * 0.5f;
    UiSelectable* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (UiSelectable* s : candidates) {
        if (s == here) continue;
        const UiRect r = *ScreenRect(s->Owner());
        const glm::vec2 d = (r.min + r.max) * 0.5f - origin;
        const float along = glm::dot(d, dir);
        // Drops controls behind or level with the current one; the centre must lie more than half
        // a pixel ahead.
        if (along <= 0.5f) continue;
        // The 2D cross product with a unit direction gives the sideways offset.
        const float across = std::abs(d.x * dir.y - d.y * dir.x);
        // Straight ahead wins over nearer ones off to the side.
        const float score = along + 2.0f * across;
        if (score < bestScore) {
            bestScore = score;
            best = s;
        }
    }
    // With nothing ahead the focus stays put; it does not wrap round to the other side.
    if (best != nullptr) SetSelected(&best->Owner());
}

void EventSystem::Submit() {
    GameObject* current = selected.Get();
    // Checked at the moment of pressing, so a control covered by a dialog since it was focused
    // does not react.
    if (current == nullptr || NavigableAt(*current) == nullptr) return;
    Execute<ISubmitHandler>(current, [this](auto& h) { h.OnSubmit(*this); });
}

void EventSystem::Cancel() {
    onCancel.Invoke();
}

}  // namespace engine
