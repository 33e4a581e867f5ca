/*
 * Finds a stable id for the device, from the most lasting source to the least. The first machine
 * id file with any text is hashed and prefs are not touched. Otherwise a well-formed id already in
 * prefs is returned, and only when that is missing or malformed is a new one drawn and stored.
 */
#include "engine/platform/DeviceId.h"

#include "engine/core/Random.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Prefs.h"

#include <nettle/sha2.h>

#include <fmt/format.h>

namespace engine {
namespace {

constexpr const char* kPrefsKey = "DeviceId";

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

bool IsDeviceIdText(const std::string& id) {
    if (id.size() != 32) return false;
    for (char c : id) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string AppSpecificHash(const std::string& machineId) {
    // The prefix is part of every derived id: change it and each device with a machine id gets a
    // new one.
    const std::string input = "dinoisle-device:" + machineId;
    sha256_ctx ctx;
    sha256_init(&ctx);
    sha256_update(&ctx, input.size(), reinterpret_cast<const uint8_t*>(input.data()));
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&ctx, sizeof digest, digest);
    std::string hex;
    // Half of the 32-byte digest, two digits a byte, gives the 32 digits.
    for (int i = 0; i < 16; ++i)
        hex += fmt::format("{:02x}", digest[i]);
    return hex;
}

}  // namespace

std::vector<std::filesystem::path> DefaultMachineIdFiles() {
    return {"/etc/machine-id", "/var/lib/dbus/machine-id"};
}

std::string ResolveDeviceId(Prefs& prefs, Random& random,
                            const std::vector<std::filesystem::path>& machineIdFiles) {
    for (const auto& file : machineIdFiles) {
        auto text = ReadFileText(file);
        if (!text) continue;
        std::string id = Trim(*text);
        // A file holding only white space counts as absent, and the next is tried.
        if (!id.empty()) return AppSpecificHash(id);
    }
    std::string kept = prefs.GetString(kPrefsKey);
    if (IsDeviceIdText(kept)) return kept;
    std::string id;
    // Four draws of eight zero-padded digits make 32, the form IsDeviceIdText accepts on the next
    // run.
    for (int i = 0; i < 4; ++i)
        id += fmt::format("{:08x}", static_cast<uint32_t>(random.NextU64()));
    prefs.SetString(kPrefsKey, id);
    return id;
}

}  // namespace engine
