#include "game/run/StartSceneManager.h"

#include "engine/scene/SceneManager.h"
#include "engine/world/World.h"
#include "game/platform/PlatformSetting.h"

namespace game {

void StartSceneManager::Start() {
    PlatformSetting& platform = PlatformSetting::Instance();
    // The receiver lives on across the load: the host may talk to it at any time.
    engine::World& world = engine::World::Get();
    world.Scenes().DontDestroyOnLoad(&platform.Owner());
    platform.Init();
    // The load destroys this object: nothing of it is touched afterwards. A missing scene is
    // logged by the scene manager.
    world.Scenes().LoadScene(kGameSceneName);
}

}  // namespace game
