/*
 * Finds the camera and environment in use by walking the scenes, and builds the view that
 * world-space UI needs from them. FindMainCamera carries its best finds through the recursive
 * Visit across all scenes, and MainCameraView turns the result into matrices.
 */
#include "engine/world/MainCamera.h"

#include "engine/render/Camera.h"
#include "engine/render/Environment.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"

#include <algorithm>

namespace engine {
namespace {

void Visit(const GameObject& object, const Camera*& camera, const Environment*& environment) {
    // An inactive object hides its whole subtree, so its children are not searched.
    if (!object.ActiveSelf()) return;
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        const Component* c = object.ComponentAt(i);
        if (!c->IsEnabled()) continue;
        if (const auto* cam = dynamic_cast<const Camera*>(c)) {
            // The lowest depth wins, and the strict comparison keeps the first of equals: depths
            // 0, -1, -1 pick the second camera. Cameras that render to a texture are passed over.
            if (!cam->targetTexture && (camera == nullptr || cam->depth < camera->depth)) camera = cam;
        } else if (environment == nullptr) {
            if (const auto* env = dynamic_cast<const Environment*>(c)) environment = env;
        }
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i)
        Visit(*object.Child(i), camera, environment);
}

}  // namespace

const Camera* FindMainCamera(const SceneManager& scenes, const Environment** environmentOut) {
    const Camera* camera = nullptr;
    const Environment* environment = nullptr;
    for (std::size_t s = 0; s < scenes.SceneCount(); ++s) {
        const Scene& scene = scenes.SceneAt(s);
        for (std::size_t r = 0; r < scene.RootCount(); ++r)
            Visit(*scene.Root(r), camera, environment);
    }
    if (environmentOut != nullptr) *environmentOut = environment;
    return camera;
}

bool MainCameraView(const SceneManager& scenes, int width, int height, UiWorldView& out) {
    const Environment* environment = nullptr;
    const Camera* camera = FindMainCamera(scenes, &environment);
    // On failure out is left untouched, so callers must check the result.
    if (camera == nullptr) return false;
    const float farClip =
        camera->useEnvironmentFarClip && environment != nullptr ? environment->farClip : camera->farClip;
    // Raising both sizes to at least 1 avoids a division by zero; 0 by 0 gives an aspect of 1.
    const float aspect = static_cast<float>(std::max(width, 1)) / static_cast<float>(std::max(height, 1));
    out.viewProj = camera->ProjectionMatrix(aspect, farClip) * camera->ViewMatrix();
    out.eye = camera->GetTransform().LocalToWorldMatrix();
    return true;
}

}  // namespace engine
