// The device's unique identifier: 32 lowercase hex digits. Derived from the machine id with an
// application-specific hash (the raw machine id is never exposed), else a random id kept in prefs.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class Prefs;
class Random;

/// machineIdFiles are tried in order; the first non-empty one wins. Without one, the id kept in
/// prefs under "DeviceId" is used, or a new one drawn from random and kept there.
std::string ResolveDeviceId(Prefs& prefs, Random& random,
                            const std::vector<std::filesystem::path>& machineIdFiles);

/// The default machine id locations of Linux.
std::vector<std::filesystem::path> DefaultMachineIdFiles();

}  // namespace engine
