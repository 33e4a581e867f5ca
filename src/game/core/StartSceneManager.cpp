#include "game/core/StartSceneManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "game/platform/PlatformSetting.h"

#include <string>

namespace game {

void StartSceneManager::Start() {
    PlatformSetting& platform = PlatformSetting::Instance();
    // The receiver lives on across the load: the host may talk to it at any time.
    engine::World& world = engine::World::Get();
    if (platform.Owner().Parent() == nullptr) world.Scenes().DontDestroyOnLoad(&platform.Owner());
    platform.Init();
    if (!world.Scenes().LoadScene(kGameSceneName)) {
        engine::Log::Error("SCENE: no scene \"" + std::string(kGameSceneName) + "\" to load");
    }
}

}  // namespace game
