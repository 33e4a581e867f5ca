// UiCanvas: the root of a piece of interface. Every active UiElement below its object is laid
// out, drawn and hit through it, in hierarchy order (parents first, then children by sibling
// index); a nested canvas with overrideSorting draws on its own at its sortOrder, one without is
// part of its parent.
// - Screen canvases draw last, over everything, ordered by sortOrder. Their units: pixels; with a
//   referenceResolution (1920 x 1080 for the game) the screen is scaled so that the width
//   (matchWidthOrHeight 0), the height (1) or a blend of both matches it; referenceHeight alone
//   is a reference of that height matched by height.
// - World canvases stand in the scene: canvas units go through the object's transform (a bar with
//   scale 0.005 is 200 units to the metre). They draw after the water, blended and depth-tested,
//   farthest first (overlay ones after those, untested); one seen from behind is drawn mirrored
//   back so that text always reads.
// Each frame Layout() places the rect transforms and lists the nodes in drawing order; Build
// draws that list, and the event system hits it (topmost = last drawn).
#pragma once

#include "engine/core/TypeName.h"
#include "engine/scene/RenderComponent.h"
#include "engine/ui/UiBatch.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class GameObject;
class PrefabFields;
class SceneManager;
class UiElement;

enum class UiSpace { Screen, World };

/// One laid-out object of a canvas.
struct UiNode {
    GameObject* object = nullptr;
    /// The object's frame to its root canvas's units.
    glm::mat4 toCanvas{1.0f};
    /// Its rectangle in its own frame (the rect transform's, else its first element's).
    UiRect rect;
    /// Clip rectangle in root canvas units (from masks above it); valid when clipped.
    UiRect clip;
    bool clipped = false;
    /// Product of the canvas groups above it (and its own).
    float alpha = 1.0f;
    /// No canvas group above it turns raycasts off.
    bool blocksRaycasts = true;
    /// No canvas group above it turns interaction off.
    bool interactable = true;
};

class UiCanvas : public RenderComponent {
  public:
    DINO_TYPE_NAME(UiCanvas)

    RenderKind Kind() const override { return RenderKind::UiCanvas; }

    /// The canvas's size in its units on a screen of that many pixels (zero for a world canvas).
    glm::vec2 CanvasSize(int screenWidth, int screenHeight) const;
    /// Pixels per canvas unit on that screen (1 for a world canvas).
    float ScaleFactor(int screenWidth, int screenHeight) const;

    /// Lays the tree out for a screen of that size (pixels): rect transforms are placed, controls
    /// refresh their looks, and the nodes and elements are listed in drawing order. A nested
    /// canvas is laid out by its root.
    void Layout(int screenWidth, int screenHeight);
    /// Adds the elements of the last layout to the batch; canvasToOutput maps canvas units to
    /// what Draw expects. Clips apply when clip is set (screen canvases).
    void Build(UiBatch& batch, const glm::mat4& canvasToOutput, bool clip = true) const;

    /// The canvas at the root of this one's tree (itself when it has none above it).
    const UiCanvas& Root() const;
    bool IsRoot() const { return &Root() == this; }
    /// Draws on its own (a root, or nested with overrideSorting).
    bool DrawsOnItsOwn() const;

    /// Elements of the last layout in drawing order, with the index of their node.
    struct ElementEntry {
        UiElement* element;
        std::uint32_t node;
    };
    const std::vector<UiNode>& Nodes() const { return nodes; }
    const std::vector<ElementEntry>& Elements() const { return elements; }
    /// The node of an object in the last layout, or null.
    const UiNode* NodeOf(const GameObject* object) const;
    /// Nested canvases drawing on their own that the last layout of this root found.
    const std::vector<UiCanvas*>& NestedDrawers() const { return ownDrawers; }
    /// The screen size (pixels) of the last layout.
    glm::ivec2 LayoutScreen() const { return layoutScreen; }

    /// Fills the batch with the world canvases in front of the camera, farthest first, to be drawn
    /// with viewProj; false when there is none. eye is the drawing camera's object-to-world matrix
    /// (for faceCamera).
    /// overlays picks the overlay canvases (drawn after the others, without the depth test) or the rest.
    static bool BuildWorld(UiBatch& batch, std::vector<const UiCanvas*>& canvases, const glm::mat4& viewProj,
                           const glm::mat4& eye, bool overlays = false);
    /// World canvases: the matrix from canvas units to the world that BuildWorld draws this canvas
    /// with (faceCamera, readableDistance and the mirroring applied) and its distance along the
    /// view; false when its object is not in front of the camera (it is not drawn).
    bool DrawnToWorld(const glm::mat4& viewProj, const glm::mat4& eye, glm::mat4& toWorld,
                      float* distance = nullptr) const;
    /// World canvases nearer than this along the view are not drawn (nor hit).
    static constexpr float kNearestDrawn = 0.05f;
    /// The root world canvases of the loaded scenes that are enabled and active, into out.
    static void WorldCanvases(const SceneManager& scenes, std::vector<UiCanvas*>& out);
    /// Lays out and fills the batch with the screen canvases by sortOrder over a width x height
    /// pixel screen; the projection to draw it with.
    static glm::mat4 BuildScreen(UiBatch& batch, std::vector<const UiCanvas*>& canvases, int width,
                                 int height);
    /// The screen canvases (roots and nested ones that draw on their own) of the loaded scenes
    /// that are enabled and active, in drawing order (sortOrder, then hierarchy); laid out for
    /// that screen first. Into out.
    static void ScreenCanvases(const SceneManager& scenes, int width, int height,
                               std::vector<UiCanvas*>& out);

    /// Keys: space ("Screen" / "World"), sortOrder, overrideSorting, referenceResolution [w, h],
    /// matchWidthOrHeight (0..1), referenceHeight, faceCamera, overlay, readableDistance.
    void ReadPrefabFields(PrefabFields& fields);

    UiSpace space = UiSpace::Screen;
    /// World canvases: drawn turned to face the camera that draws them (whatever the object's
    /// own rotation), so a bar reads from any view.
    bool faceCamera = false;
    /// World canvases: drawn after the depth-tested ones without the depth test, so what stands
    /// in front (a body, the player's head) never hides it.
    bool overlay = false;
    /// World canvases: beyond this distance from the camera (0: never) the canvas grows with the
    /// distance, so it keeps the on-screen size it has there and stays readable far away.
    float readableDistance = 0.0f;
    int sortOrder = 0;
    /// Nested canvases: draw on their own at sortOrder instead of as part of the parent.
    bool overrideSorting = false;
    /// Screen canvases: the screen in canvas units it is scaled from (zero: one unit per pixel).
    glm::vec2 referenceResolution{0.0f};
    /// 0 matches the reference width, 1 the height, between them a blend (on a log scale).
    float matchWidthOrHeight = 0.0f;
    /// Screen canvases without referenceResolution: the height in canvas units (0: pixels).
    float referenceHeight = 0.0f;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend struct UiLayoutPass;
    void ClearLayout();

    mutable std::vector<UiNode> nodes;
    std::vector<ElementEntry> elements;
    std::unordered_map<const GameObject*, std::uint32_t> nodeIndex;
    glm::ivec2 layoutScreen{0};
    /// Nested canvases drawing on their own, found by the last layout of this root.
    std::vector<UiCanvas*> ownDrawers;
};

}  // namespace engine
