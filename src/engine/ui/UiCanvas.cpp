/*
 * Lays out the object trees under root canvases and turns them into batch geometry, for screen
 * canvases and for canvases placed in the world. Layout sends a UiLayoutPass down the hierarchy,
 * which stores a node per visited object and an entry per enabled element; Build then replays
 * those entries, so it shows the state of the last Layout. BuildScreen and BuildWorld filter, lay
 * out, order and build a given list. ScreenCanvases and WorldCanvases gather theirs from a shared
 * list of live canvases that OnEnable and OnDisable maintain.
 */
#include "engine/ui/UiCanvas.h"

#include "engine/resources/PrefabFields.h"
#include "engine/scene/ComponentCast.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBatch.h"
#include "engine/ui/UiCanvasGroup.h"
#include "engine/ui/UiElement.h"
#include "engine/ui/UiRectMask.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {

/// Enabled canvases whose object is active, in the order they were enabled.
std::vector<UiCanvas*>& LiveCanvases() {
    static std::vector<UiCanvas*> live;
    return live;
}

/// The upright box around a rectangle moved by a matrix.
UiRect BoundsThrough(const glm::mat4& m, const UiRect& r) {
    // The box starts inside out, so the first corner sets both bounds. All four corners are needed
    // because a rotation can make any of them the extreme one.
    UiRect out{glm::vec2(1e30f), glm::vec2(-1e30f)};
    for (const glm::vec2 c : {r.min, glm::vec2(r.max.x, r.min.y), r.max, glm::vec2(r.min.x, r.max.y)}) {
        const glm::vec2 p = glm::vec2(m * glm::vec4(c, 0.0f, 1.0f));
        out.min = glm::min(out.min, p);
        out.max = glm::max(out.max, p);
    }
    return out;
}

UiRect Intersect(const UiRect& a, const UiRect& b) {
    UiRect r{glm::max(a.min, b.min), glm::min(a.max, b.max)};
    // Rectangles that do not meet would come out inverted. For x ranges 0..10 and 20..30, min is
    // 20 and max 10; raising max to 20 gives an empty clip instead.
    r.max = glm::max(r.max, r.min);
    return r;
}

}  // namespace

/// One layout of a root canvas's tree.
struct UiLayoutPass {
    UiCanvas& root;
    // Zero for a world canvas, so an element's anchor adds no offset there.
    glm::vec2 canvasSize;
    bool screen;

    // What an object inherits from those above it. Visit takes it by value, so a change reaches
    // the object's subtree but never its siblings.
    struct State {
        // The canvas that receives the nodes and elements: the root, or the closest nested canvas
        // that sorts by itself.
        UiCanvas* target;
        UiRect clip;
        bool clipped;
        float alpha;
        bool blocksRaycasts;
        bool interactable;
    };

    // Handles one object in a fixed order: read its components, place it, record its elements and
    // node, call OnLayout, then descend. Children need the finished matrix and rectangle.
    void Visit(GameObject& object, const glm::mat4& parentToCanvas, const UiRect& parentRect, State state,
               bool isRoot) {
        RectTransform* rt = nullptr;
        UiCanvasGroup* group = nullptr;
        bool mask = false;
        // A separate first pass, so that groups, masks and the rect transform are known before any
        // element is handled, whatever the component order.
        for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
            Component* c = object.ComponentAt(i);
            if (auto* r = ComponentCast<RectTransform>(c))
                rt = r;
            else if (auto* g = ComponentCast<UiCanvasGroup>(c); g != nullptr && g->IsEnabled())
                group = g;
            else if (auto* m = ComponentCast<UiRectMask>(c); m != nullptr && m->IsEnabled())
                mask = true;
            else if (auto* nested = ComponentCast<UiCanvas>(c); nested != nullptr && !isRoot &&
                                                                nested->IsEnabled() && screen &&
                                                                nested->overrideSorting) {
                // Layout returns early for a canvas that is not a root, so the nested one is
                // emptied and given its screen size here.
                nested->ClearLayout();
                nested->layoutScreen = root.layoutScreen;
                // Added to the root at whatever depth it is found, so the root's list alone is
                // enough to find them all.
                root.ownDrawers.push_back(nested);
                // Only the destination changes: clip, alpha and the input flags are still
                // inherited from the parents.
                state.target = nested;
            }
        }

        glm::mat4 toCanvas;
        UiRect rect;
        glm::vec2 elementPivot{0.0f};
        const bool placed = isRoot || rt != nullptr;
        if (isRoot) {
            // The root's own transform is left out. Nodes are relative to the canvas, and the
            // matrix given to Build places the whole of it.
            toCanvas = glm::mat4(1.0f);
            if (screen) {
                rect = {glm::vec2(0.0f), canvasSize};
            } else if (rt != nullptr) {
                rect = rt->Place({glm::vec2(0.0f), glm::vec2(0.0f)}, nullptr);
                elementPivot = rt->pivot;
            }
        } else {
            if (rt != nullptr) {
                // Apply comes before the rectangle and, below, the local matrix are read, so both
                // are taken after the object was fitted into its parent.
                rt->Apply(parentRect);
                rect = rt->Rect();
                elementPivot = rt->pivot;
            }
            toCanvas = parentToCanvas * object.GetTransform().LocalMatrix();
        }

        UiCanvas& target = *state.target;
        // The index the node will have once it is pushed below. Element entries store it first, so
        // nothing else may add a node to this canvas in between.
        const auto nodeIndex = static_cast<std::uint32_t>(target.nodes.size());
        bool anchored = false;
        // Applied before the node is stored, so a group affects its own object's elements too.
        // Alphas multiply (0.5 inside 0.5 gives 0.25), and a flag turned off by a parent cannot be
        // turned on again.
        if (group != nullptr) {
            state.alpha *= group->alpha;
            state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
            state.interactable = state.interactable && group->interactable;
        }
        for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
            auto* element = ComponentCast<UiElement>(object.ComponentAt(i));
            if (element == nullptr || !element->IsEnabled()) continue;
            if (placed) {
                element->size = rect.Size();
                // A screen root's rectangle starts at the canvas origin, hence the zero pivot
                // whatever its rect transform says.
                element->pivot = isRoot && screen ? glm::vec2(0.0f) : elementPivot;
            } else if (!anchored) {
                // Without a rect transform, the anchor of the object's first element places the
                // object and its children, and that element's rectangle is the object's.
                anchored = true;
                // Multiplied from the left, so the offset is in canvas units, untouched by the
                // parents' rotation or scale. An anchor of (0.5, 1) on an 800 by 600 canvas moves
                // the object by (400, 600).
                toCanvas =
                    glm::translate(glm::mat4(1.0f), glm::vec3(element->anchor * canvasSize, 0.0f)) * toCanvas;
                rect = element->Rect();
            }
            target.elements.push_back({element, nodeIndex});
        }
        // Stores the clip as inherited, before this object's own mask is added: a mask cuts the
        // children, not the elements beside it.
        target.nodes.push_back({&object, toCanvas, rect, state.clip, state.clipped, state.alpha,
                                state.blocksRaycasts, state.interactable});
        target.nodeIndex[&object] = nodeIndex;
        // Runs once the node is stored, so an element can already look itself up. This object's
        // entries are the last ones in the list, so the walk goes backwards and stops at another
        // node's entry.
        for (std::size_t i = target.elements.size(); i-- > 0 && target.elements[i].node == nodeIndex;)
            target.elements[i].element->OnLayout();

        if (mask && screen) {
            const UiRect box = BoundsThrough(toCanvas, rect);
            // Nested masks can only narrow the clip. The box is upright, so a rotated mask clips
            // to its bounds.
            state.clip = state.clipped ? Intersect(state.clip, box) : box;
            state.clipped = true;
        }
        for (std::size_t i = 0; i < object.ChildCount(); ++i) {
            GameObject& child = *object.Child(i);
            // Skips the whole subtree, so objects below an inactive one get no node.
            if (!child.ActiveSelf()) continue;
            Visit(child, toCanvas, rect, state, false);
        }
    }
};

// The screen measured in canvas units. With a referenceHeight of 720 alone, 1920 by 1080 pixels
// have a scale of 1.5 and the canvas is 1280 by 720.
glm::vec2 UiCanvas::CanvasSize(int screenWidth, int screenHeight) const {
    if (space == UiSpace::World) return glm::vec2(0.0f);
    const glm::vec2 screen(static_cast<float>(std::max(screenWidth, 1)),
                           static_cast<float>(std::max(screenHeight, 1)));
    return screen / ScaleFactor(screenWidth, screenHeight);
}

float UiCanvas::ScaleFactor(int screenWidth, int screenHeight) const {
    if (space == UiSpace::World) return 1.0f;
    const float w = static_cast<float>(std::max(screenWidth, 1));
    const float h = static_cast<float>(std::max(screenHeight, 1));
    // A full reference resolution takes precedence over referenceHeight; without either, a canvas
    // unit is a pixel.
    if (referenceResolution.x > 0.0f && referenceResolution.y > 0.0f) {
        const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
        // Blending logarithms treats doubling and halving as equal and opposite. Twice the
        // reference width and half its height give 1 and -1; a match of 0.5 yields 0, a scale of
        // 1, where a plain average would give 1.25.
        const float logW = std::log2(w / referenceResolution.x);
        const float logH = std::log2(h / referenceResolution.y);
        return std::exp2(logW + (logH - logW) * match);
    }
    if (referenceHeight > 0.0f) return h / referenceHeight;
    return 1.0f;
}

// Climbs to the top without stopping at the first hit, so the outermost enabled canvas wins and
// disabled ones are passed over.
const UiCanvas& UiCanvas::Root() const {
    const UiCanvas* root = this;
    for (GameObject* o = Owner().Parent(); o != nullptr; o = o->Parent()) {
        if (const auto* c = o->GetComponent<UiCanvas>(); c != nullptr && c->IsEnabled()) root = c;
    }
    return *root;
}

bool UiCanvas::DrawsOnItsOwn() const {
    return IsRoot() || (overrideSorting && space == UiSpace::Screen && Root().space == UiSpace::Screen);
}

// Cleared together because elements and nodeIndex hold positions in nodes.
void UiCanvas::ClearLayout() {
    nodes.clear();
    elements.clear();
    nodeIndex.clear();
    ownDrawers.clear();
}

void UiCanvas::Layout(int screenWidth, int screenHeight) {
    // A nested canvas is filled by its root's pass, so its stored layout must not be wiped here.
    if (!IsRoot()) return;
    ClearLayout();
    layoutScreen = {screenWidth, screenHeight};
    UiLayoutPass pass{*this, CanvasSize(screenWidth, screenHeight), space == UiSpace::Screen};
    pass.Visit(Owner(), glm::mat4(1.0f), {}, {this, {}, false, 1.0f, true, true}, true);
}

// The pointer goes into the nodes vector and is good only until the next layout. Objects that went
// to a nested drawer are found in that canvas, not here.
const UiNode* UiCanvas::NodeOf(const GameObject* object) const {
    const auto it = nodeIndex.find(object);
    return it != nodeIndex.end() ? &nodes[it->second] : nullptr;
}

void UiCanvas::Build(UiBatch& batch, const glm::mat4& canvasToOutput, bool clip) const {
    // Elements were stored parents first, so children are drawn over them.
    for (const ElementEntry& e : elements) {
        const UiNode& node = nodes[e.node];
        batch.SetTransform(canvasToOutput * node.toCanvas);
        if (clip && node.clipped) {
            // The node's clip is in canvas units, while the batch expects the output frame.
            batch.SetClip(BoundsThrough(canvasToOutput, node.clip));
        } else {
            batch.ClearClip();
        }
        batch.SetAlpha(node.alpha);
        e.element->Build(batch);
    }
    // Leaves the batch neutral, so the last element's transform, clip and fade do not leak into
    // what is added next.
    batch.SetTransform(glm::mat4(1.0f));
    batch.ClearClip();
    batch.SetAlpha(1.0f);
}

void UiCanvas::OnEnable() {
    LiveCanvases().push_back(this);
}

void UiCanvas::OnDisable() {
    // The list holds raw pointers, so a canvas has to leave it here. Erasing keeps the others in
    // order.
    std::erase(LiveCanvases(), this);
}

bool UiCanvas::BuildWorld(UiBatch& batch, std::vector<const UiCanvas*>& canvases, const glm::mat4& viewProj,
                          const glm::mat4& eye, bool overlays) {
    // (distance along the view, canvas); behind the eye: not drawn.
    static thread_local std::vector<std::pair<float, const UiCanvas*>> order;
    // The vector outlives the call to keep its capacity, so old entries must go first.
    order.clear();
    for (const UiCanvas* c : canvases) {
        if (c->space != UiSpace::World || !c->IsEnabled() || !c->IsRoot() || c->overlay != overlays) continue;
        const glm::vec4 clip = viewProj * glm::vec4(c->GetTransform().Position(), 1.0f);
        if (clip.w > kNearestDrawn) order.push_back({clip.w, c});
    }
    // Cleared even when nothing qualifies, so a false result comes with an empty batch.
    batch.Clear();
    if (order.empty()) return false;
    // Farthest first, so that nearer canvases blend over those behind them.
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& entry : order) {
        const UiCanvas* canvas = entry.second;
        glm::mat4 toWorld{1.0f};
        // The result can be ignored: the list holds only canvases that passed this same distance
        // test.
        canvas->DrawnToWorld(viewProj, eye, toWorld);
        auto* mutableCanvas = const_cast<UiCanvas*>(canvas);
        // A world canvas's size and scale do not depend on the screen, so zeros will do.
        mutableCanvas->Layout(0, 0);
        canvas->Build(batch, toWorld, false);
    }
    return true;
}

bool UiCanvas::DrawnToWorld(const glm::mat4& viewProj, const glm::mat4& eye, glm::mat4& toWorld,
                            float* distanceOut) const {
    const float distance = (viewProj * glm::vec4(GetTransform().Position(), 1.0f)).w;
    // Written even when the function then returns false; toWorld is left untouched in that case.
    if (distanceOut != nullptr) *distanceOut = distance;
    if (distance <= kNearestDrawn) return false;
    toWorld = GetTransform().LocalToWorldMatrix();
    // Each axis takes the direction of the eye's axis but keeps its own length, so the canvas's
    // scale survives the turn.
    if (faceCamera) {
        for (int axis = 0; axis < 3; ++axis)
            toWorld[axis] = glm::normalize(eye[axis]) * glm::length(glm::vec3(toWorld[axis]));
    }
    // Growing in step with distance cancels the perspective shrinking: with a readableDistance of
    // 10, a canvas 25 away is scaled by 2.5 and looks as large as at 10. The position column is
    // not scaled.
    if (readableDistance > 0.0f && distance > readableDistance) {
        const float grow = distance / readableDistance;
        for (int axis = 0; axis < 3; ++axis)
            toWorld[axis] *= grow;
    }
    // Seen from behind, the canvas's x runs leftwards on screen: mirror it back.
    const glm::vec4 origin = viewProj * toWorld[3];
    // Compares the screen x of the origin with that of a point one x axis further on. The w test
    // avoids dividing for a point behind the eye, which would flip the sign.
    const glm::vec4 along = viewProj * (toWorld[3] + toWorld[0]);
    if (along.w > 0.0f && along.x / along.w < origin.x / origin.w)
        toWorld = toWorld * glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 1.0f, 1.0f));
    return true;
}

void UiCanvas::WorldCanvases(const SceneManager& scenes, std::vector<UiCanvas*>& out) {
    out.clear();
    for (UiCanvas* c : LiveCanvases()) {
        // The scene is tested for null before its manager is asked for, so a canvas outside a
        // scene is skipped.
        const Scene* scene = c->Owner().GetScene();
        if (c->space != UiSpace::World || scene == nullptr || scene->Manager() != &scenes || !c->IsRoot() ||
            !c->Owner().ActiveInHierarchy())
            continue;
        out.push_back(c);
    }
}

namespace {

/// Lays out the root screen canvases of the list and appends every canvas that draws on its own
/// (roots first in list order, each followed by its nested ones), then orders them by sortOrder.
template <typename Canvas>
void LayoutScreenCanvases(const std::vector<Canvas*>& in, int width, int height,
                          std::vector<UiCanvas*>& out) {
    out.clear();
    for (Canvas* c : in) {
        if (c->space != UiSpace::Screen || !c->IsEnabled() || !c->IsRoot()) continue;
        auto* canvas = const_cast<UiCanvas*>(static_cast<const UiCanvas*>(c));
        canvas->Layout(width, height);
        out.push_back(canvas);
    }
    // Nested canvases drawing on their own were found by their root's layout.
    const std::size_t roots = out.size();
    for (std::size_t i = 0; i < roots; ++i)
        out.insert(out.end(), out[i]->NestedDrawers().begin(), out[i]->NestedDrawers().end());
    // Being stable, it keeps roots ahead of nested canvases at an equal sortOrder, so the nested
    // ones are drawn on top.
    std::stable_sort(out.begin(), out.end(),
                     [](const UiCanvas* a, const UiCanvas* b) { return a->sortOrder < b->sortOrder; });
}

}  // namespace

glm::mat4 UiCanvas::BuildScreen(UiBatch& batch, std::vector<const UiCanvas*>& canvases, int width,
                                int height) {
    static thread_local std::vector<UiCanvas*> order;
    LayoutScreenCanvases(canvases, width, height, order);
    batch.Clear();
    for (const UiCanvas* c : order) {
        // Nested drawers were laid out in their root's units, so the root's scale applies, not
        // their own.
        const float scale = c->Root().ScaleFactor(width, height);
        c->Build(batch, glm::scale(glm::mat4(1.0f), glm::vec3(scale, scale, 1.0f)));
    }
    // Done after the last canvas, so runs can also merge across canvases.
    batch.MergeRuns();
    // Maps output pixels, origin at the bottom-left, to clip space. The lower bound of 1 avoids a
    // division by zero for an empty window.
    return glm::ortho(0.0f, static_cast<float>(std::max(width, 1)), 0.0f,
                      static_cast<float>(std::max(height, 1)));
}

void UiCanvas::ScreenCanvases(const SceneManager& scenes, int width, int height,
                              std::vector<UiCanvas*>& out) {
    static thread_local std::vector<UiCanvas*> mine;
    mine.clear();
    for (UiCanvas* c : LiveCanvases()) {
        const Scene* scene = c->Owner().GetScene();
        if (scene == nullptr || scene->Manager() != &scenes || !c->Owner().ActiveInHierarchy()) continue;
        mine.push_back(c);
    }
    // Hierarchy order, as the renderer walks the scenes: by scene, then by sibling indices.
    static thread_local std::vector<std::pair<std::vector<std::size_t>, UiCanvas*>> keyed;
    keyed.clear();
    for (UiCanvas* c : mine) {
        // Built from the canvas upwards with the scene last, then reversed. Child 2 of root object
        // 0 in scene 1 collects 2, 0, 1 and ends as 1, 0, 2. A parent's key is a prefix of its
        // child's and so sorts first.
        std::vector<std::size_t> key;
        for (const GameObject* o = &c->Owner(); o != nullptr; o = o->Parent())
            key.push_back(o->SiblingIndex());
        const Scene* scene = c->Owner().GetScene();
        for (std::size_t i = 0; i < scenes.SceneCount(); ++i) {
            if (&scenes.SceneAt(i) == scene) key.push_back(i);
        }
        std::reverse(key.begin(), key.end());
        keyed.emplace_back(std::move(key), c);
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    mine.clear();
    for (const auto& [key, c] : keyed)
        mine.push_back(c);
    LayoutScreenCanvases(mine, width, height, out);
}

void UiCanvasGroup::ReadPrefabFields(PrefabFields& fields) {
    alpha = fields.Float("alpha", alpha);
    interactable = fields.Bool("interactable", interactable);
    blocksRaycasts = fields.Bool("blocksRaycasts", blocksRaycasts);
}

void UiCanvas::ReadPrefabFields(PrefabFields& fields) {
    // Prefabs give the space by name, so a new UiSpace value needs its own pair here.
    space = fields.Enum("space", space, {{"Screen", UiSpace::Screen}, {"World", UiSpace::World}});
    sortOrder = fields.Int("sortOrder", sortOrder);
    overrideSorting = fields.Bool("overrideSorting", overrideSorting);
    referenceResolution = fields.Vec2("referenceResolution", referenceResolution);
    matchWidthOrHeight = fields.Float("matchWidthOrHeight", matchWidthOrHeight);
    referenceHeight = fields.Float("referenceHeight", referenceHeight);
    faceCamera = fields.Bool("faceCamera", faceCamera);
    overlay = fields.Bool("overlay", overlay);
    readableDistance = fields.Float("readableDistance", readableDistance);
}

}  // namespace engine
