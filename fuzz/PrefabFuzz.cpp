// The prefab loader: any bytes as a prefab file parse with warnings and defaults or are refused
// with an error, and what parses builds its object tree in a scene (engine components and those
// of the game) without a crash.
#include "FuzzSupport.h"

#include "engine/resources/PrefabLibrary.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "game/run/GameScene.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::unique_ptr<engine::World> world = [] {
        fuzz::QuietLog();
        auto made = fuzz::MakeWorld(fuzz::ShippedResources(), fuzz::FreshFolder("data"));
        game::RegisterGameComponents(made->Components());
        return made;
    }();
    engine::PrefabLibrary& prefabs = world->Prefabs();
    constexpr const char* kPath = "Fuzz/Input";
    std::shared_ptr<const engine::Prefab> prefab = prefabs.LoadFromText(kPath, fuzz::Bytes(data, size));
    if (prefab) {
        engine::Scene& scene = world->Scenes().ActiveScene();
        (void)prefabs.Instantiate(*prefab, scene);
        for (std::size_t i = 0; i < scene.RootCount(); ++i)
            scene.Destroy(scene.Root(i));
        scene.FlushDestroyed();
        if (scene.RootCount() != 0) fuzz::Finding("the instance's objects outlived their destruction");
    }
    prefabs.Unload(kPath);
    return 0;
}
