// World: everything that lives for one run of the program — resources, prefs, random source,
// scenes, the host bridge and the singleton registry. Tests build a fresh World per test, so no
// state leaks between them. World::Current() is the one ambient pointer.
#pragma once

#include "engine/core/Random.h"
#include "engine/core/SingletonRegistry.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class HostActivity;
class Prefs;
class Resources;
class SceneManager;

struct WorldConfig {
    bool headless = true;
    std::filesystem::path resourceRoot = "resources";
    /// Writable directory for saves and prefs; empty means the user's default data directory.
    std::filesystem::path dataDir;
    std::uint64_t seed = 0;
    /// Null means no host app (every host call fails).
    std::shared_ptr<HostActivity> host;
    /// Files tried for the machine id; empty means the Linux defaults.
    std::vector<std::filesystem::path> machineIdFiles;
    /// Text of the fixed device id (tests); empty means derive it.
    std::string deviceIdOverride;
};

class World {
public:
    explicit World(WorldConfig config);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The World in force; the most recently built one that still lives.
    static World* Current();
    /// Current(), which must exist.
    static World& Get();

    const WorldConfig& Config() const { return config; }
    bool IsHeadless() const { return config.headless; }
    const std::filesystem::path& DataDir() const { return dataDir; }

    Resources& GetResources() { return *resources; }
    Prefs& GetPrefs() { return *prefs; }
    Random& GetRandom() { return random; }
    SceneManager& Scenes() { return *scenes; }
    HostActivity& Host() { return *host; }
    SingletonRegistry& Singletons() { return singletons; }

    /// The device's unique identifier (32 hex digits), resolved on first use.
    const std::string& DeviceId();

private:
    WorldConfig config;
    std::filesystem::path dataDir;
    std::unique_ptr<Resources> resources;
    std::unique_ptr<Prefs> prefs;
    Random random;
    std::shared_ptr<HostActivity> host;
    std::unique_ptr<SceneManager> scenes;
    SingletonRegistry singletons;
    std::string deviceId;
    World* previous = nullptr;
};

}  // namespace engine
