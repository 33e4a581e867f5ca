#include "engine/ui/UiCanvas.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/TextRenderer.h"
#include "engine/ui/UiBatch.h"
#include "engine/ui/UiElement.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <utility>

namespace engine {
namespace {

void BuildObject(const GameObject& object, const UiCanvas& canvas, UiBatch& batch, const glm::mat4& toOutput,
                 const glm::mat4& worldToCanvas, glm::vec2 canvasSize, glm::vec2 offset) {
    const glm::mat4 inCanvas = worldToCanvas * object.GetTransform().LocalToWorldMatrix();
    bool placed = false;
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        const auto* element = dynamic_cast<const UiElement*>(object.ComponentAt(i));
        if (element == nullptr || !element->IsEnabled()) continue;
        if (!placed) {
            // The anchor of the object's first element places the object and its children.
            offset += element->anchor * canvasSize;
            placed = true;
        }
        batch.SetTransform(toOutput * glm::translate(glm::mat4(1.0f), glm::vec3(offset, 0.0f)) * inCanvas);
        element->Build(batch);
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        const GameObject& child = *object.Child(i);
        if (!child.ActiveSelf()) continue;
        if (const auto* nested = child.GetComponent<UiCanvas>(); nested != nullptr && nested != &canvas)
            continue;
        BuildObject(child, canvas, batch, toOutput, worldToCanvas, canvasSize, offset);
    }
}

}  // namespace

glm::vec2 UiCanvas::CanvasSize(int screenWidth, int screenHeight) const {
    if (space == UiSpace::World) return glm::vec2(0.0f);
    const glm::vec2 screen(static_cast<float>(std::max(screenWidth, 1)),
                           static_cast<float>(std::max(screenHeight, 1)));
    if (referenceHeight <= 0.0f) return screen;
    return {screen.x * referenceHeight / screen.y, referenceHeight};
}

void UiCanvas::Build(UiBatch& batch, const glm::mat4& canvasToOutput, glm::vec2 canvasSize) const {
    const glm::mat4 worldToCanvas = glm::inverse(Owner().GetTransform().LocalToWorldMatrix());
    BuildObject(Owner(), *this, batch, canvasToOutput, worldToCanvas, canvasSize, glm::vec2(0.0f));
    batch.SetTransform(glm::mat4(1.0f));
}

bool UiCanvas::BuildWorld(UiBatch& batch, std::vector<const UiCanvas*>& canvases, const glm::mat4& viewProj,
                          const glm::mat4& eye) {
    // (distance along the view, canvas); behind the eye: not drawn.
    static thread_local std::vector<std::pair<float, const UiCanvas*>> order;
    order.clear();
    for (const UiCanvas* c : canvases) {
        if (c->space != UiSpace::World || !c->IsEnabled()) continue;
        const glm::vec4 clip = viewProj * glm::vec4(c->GetTransform().Position(), 1.0f);
        if (clip.w > 0.05f) order.push_back({clip.w, c});
    }
    batch.Clear();
    if (order.empty()) return false;
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [distance, canvas] : order) {
        glm::mat4 toWorld = canvas->GetTransform().LocalToWorldMatrix();
        if (canvas->faceCamera) {
            for (int axis = 0; axis < 3; ++axis)
                toWorld[axis] = glm::normalize(eye[axis]) * glm::length(glm::vec3(toWorld[axis]));
        }
        // Seen from behind, the canvas's x runs leftwards on screen: mirror it back.
        const glm::vec4 origin = viewProj * toWorld[3];
        const glm::vec4 along = viewProj * (toWorld[3] + toWorld[0]);
        if (along.w > 0.0f && along.x / along.w < origin.x / origin.w)
            toWorld = toWorld * glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 1.0f, 1.0f));
        canvas->Build(batch, toWorld, glm::vec2(0.0f));
    }
    return true;
}

glm::mat4 UiCanvas::BuildScreen(UiBatch& batch, std::vector<const UiCanvas*>& canvases, int width,
                                int height) {
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const UiCanvas* a, const UiCanvas* b) { return a->sortOrder < b->sortOrder; });
    batch.Clear();
    for (const UiCanvas* c : canvases) {
        if (c->space != UiSpace::Screen || !c->IsEnabled()) continue;
        const glm::vec2 size = c->CanvasSize(width, height);
        const glm::vec2 toPixels = glm::vec2(static_cast<float>(width), static_cast<float>(height)) / size;
        c->Build(batch, glm::scale(glm::mat4(1.0f), glm::vec3(toPixels, 1.0f)), size);
    }
    return glm::ortho(0.0f, static_cast<float>(std::max(width, 1)), 0.0f,
                      static_cast<float>(std::max(height, 1)));
}

}  // namespace engine
