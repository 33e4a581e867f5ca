/*
 * Sets the depth texture flag on the scene's environment at start, provided a camera is referenced
 * and the environment supports it.
 */
#include "game/core/WaterDepth.h"

#include "engine/core/Log.h"
#include "engine/render/Environment.h"
#include "engine/resources/PrefabFields.h"
#include "engine/scene/SceneManager.h"
#include "engine/world/World.h"

namespace game {

void WaterDepth::Start() {
    engine::Environment* env = engine::World::Get().Scenes().FindComponent<engine::Environment>();
    // A scene without an environment logs nothing here and is left unchanged by the condition
    // further down.
    if (env != nullptr && !env->depthTextureSupported) {
        engine::Log::Error("Don't support Depth Texture!");
        return;
    }
    // One main camera: its depth mode lives with the scene's environment.
    if (cam != nullptr && env != nullptr) env->cameraDepthTexture = true;
}

void WaterDepth::ReadPrefabFields(engine::PrefabFields& fields) {
    fields.Ref("cam", cam);
}

}  // namespace game
