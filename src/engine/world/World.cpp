#include "engine/world/World.h"

#include "engine/audio/MixerAudio.h"
#include "engine/audio/NullAudio.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/input/GestureRecognizer.h"
#include "engine/input/Input.h"
#include "engine/input/InputComponents.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/DeviceId.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/HostActivity.h"
#include "engine/platform/Prefs.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/ObjectPool.h"
#include "engine/resources/PrefabLibrary.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Clock.h"
#include "engine/time/FrameLoop.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiComponents.h"
#include "engine/world/MainCamera.h"

#include <random>

namespace engine {
namespace {
World* gCurrent = nullptr;
}

World::World(WorldConfig configIn) : config(std::move(configIn)), random(config.seed) {
    std::string noDefault;
    dataDir = config.dataDir.empty() ? DefaultDataDirectory(&noDefault).value_or(std::filesystem::path())
                                     : config.dataDir;
    if (dataDir.empty()) {
        // Nothing is written then: the saves report that they cannot be written.
        Log::ErrorF("WORLD: no data directory: {}", noDefault);
    } else {
        std::error_code ec;
        std::filesystem::create_directories(dataDir, ec);
        if (ec) Log::ErrorF("WORLD: cannot create the data directory {}: {}", dataDir.string(), ec.message());
        // A crash during a write leaves its temporary file; the write it belonged to never happened.
        if (const int stale = RemoveStaleTemporaries(dataDir); stale > 0)
            Log::InfoF("WORLD: removed {} temporary file(s) a cut-short write left in {}", stale,
                       dataDir.string());
    }
    resources = std::make_unique<Resources>(config.resourceRoot);
    for (const auto& extra : config.extraResourceRoots)
        resources->AddRoot(extra);
    prefs = std::make_unique<Prefs>(dataDir.empty() ? std::filesystem::path() : dataDir / "prefs.json");
    host = config.host ? config.host : std::make_shared<NullHost>();
    // Physics outlives the scenes: colliders leave the physics world when their objects go.
    physics = std::make_unique<PhysicsWorld>();
    scenes = std::make_unique<SceneManager>();
    if (config.headless) {
        clock = std::make_unique<VirtualClock>();
    } else {
        clock = std::make_unique<RealClock>();
    }
    loop = std::make_unique<FrameLoop>(*clock, scenes.get());
    tweens = std::make_unique<TweenManager>();
    loop->AttachTweens(tweens.get());
    if (config.headless) {
        audio = std::make_unique<NullAudio>();
    } else {
        audio = std::make_unique<MixerAudio>(*resources);
    }
    input = std::make_unique<Input>();
    gestures = std::make_unique<GestureRecognizer>(*input);
    events = std::make_unique<EventSystem>(*input, *scenes);
    // World canvases are hit through the camera the screen is drawn from.
    events->worldView = [scenes = scenes.get()](int width, int height, UiWorldView& out) {
        return MainCameraView(*scenes, width, height, out);
    };
    components = std::make_unique<ComponentRegistry>();
    RegisterInputComponents(*components, *input);
    RegisterUiComponents(*components, uiSprites);
    RegisterPhysicsComponents(*components, *physics);
    prefabs = std::make_unique<PrefabLibrary>(*resources, *components);
    prefabs->SetLayerResolver([](std::string_view name) { return PhysicsWorld::LayerFromName(name); });
    pools = std::make_unique<PoolManager>(*prefabs, *scenes);
    previous = gCurrent;
    gCurrent = this;
}

World::~World() {
    // Scene objects may still talk to singletons while they are destroyed: scenes go first.
    scenes->UnloadAll();
    singletons.Clear();
    pools.reset();
    prefabs.reset();
    gestures.reset();
    events.reset();
    input.reset();
    tweens.reset();
    loop.reset();
    scenes.reset();
    physics.reset();
    // Worlds need not die in the order they were built (`world = std::make_unique<World>(...)`
    // builds the new one first): unlink this one wherever it sits in the chain.
    if (gCurrent == this) {
        gCurrent = previous;
    } else {
        for (World* w = gCurrent; w != nullptr; w = w->previous) {
            if (w->previous == this) {
                w->previous = previous;
                break;
            }
        }
    }
}

DelayedCalls& World::Delayed() {
    return loop->Delayed();
}
RoutineRunner& World::Routines() {
    return loop->Routines();
}

World* World::Current() {
    return gCurrent;
}

World& World::Get() {
    DINO_ASSERT(gCurrent != nullptr && "no World exists");
    return *gCurrent;
}

const std::string& World::DeviceId() {
    if (deviceId.empty()) {
        if (!config.deviceIdOverride.empty()) {
            deviceId = config.deviceIdOverride;
        } else {
            // The fallback id must differ between devices that share a seed, and drawing it must
            // not shift the seeded sequence of the run: it gets its own unpredictable source.
            std::random_device entropy;
            Random idSource((static_cast<std::uint64_t>(entropy()) << 32) ^ entropy());
            deviceId = ResolveDeviceId(
                *prefs, idSource,
                config.machineIdFiles.empty() ? DefaultMachineIdFiles() : config.machineIdFiles);
        }
    }
    return deviceId;
}

}  // namespace engine
