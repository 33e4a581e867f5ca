/*
 * Builds the services of one run and tears them down in a fixed order. The data directory is
 * settled before the prefs, whose file lies in it. Each World remembers the one in force before it
 * and puts it back when destroyed, so nested Worlds should end newest first.
 */
#include "engine/core/World.h"

#include "engine/core/Log.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/DeviceId.h"
#include "engine/platform/HostActivity.h"
#include "engine/platform/Prefs.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"

#include <cassert>

namespace engine {
namespace {
World* gCurrent = nullptr;
}

// The seed is read from the member, which is declared before random and so is already filled.
World::World(WorldConfig configIn) : config(std::move(configIn)), random(config.seed) {
    dataDir = config.dataDir.empty() ? DefaultDataDirectory() : config.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    // A failure is only logged; construction goes on.
    if (ec) Log::ErrorF("WORLD: cannot create the data directory {}: {}", dataDir.string(), ec.message());
    resources = std::make_unique<Resources>(config.resourceRoot);
    prefs = std::make_unique<Prefs>(dataDir / "prefs.json");
    host = config.host ? config.host : std::make_shared<NullHost>();
    scenes = std::make_unique<SceneManager>();
    previous = gCurrent;
    gCurrent = this;
}

World::~World() {
    // Scene objects may still talk to singletons while they are destroyed: scenes go first.
    scenes->UnloadAll();
    // The emptied scene manager still exists here, so singleton destructors can reach it.
    singletons.Clear();
    scenes.reset();
    if (gCurrent == this) gCurrent = previous;
}

World* World::Current() { return gCurrent; }

World& World::Get() {
    assert(gCurrent != nullptr && "no World exists");
    return *gCurrent;
}

const std::string& World::DeviceId() {
    // An empty deviceId means not resolved yet. An override skips ResolveDeviceId altogether.
    if (deviceId.empty()) {
        if (!config.deviceIdOverride.empty()) {
            deviceId = config.deviceIdOverride;
        } else {
            deviceId = ResolveDeviceId(*prefs, random,
                                       config.machineIdFiles.empty() ? DefaultMachineIdFiles() : config.machineIdFiles);
        }
    }
    return deviceId;
}

}  // namespace engine
