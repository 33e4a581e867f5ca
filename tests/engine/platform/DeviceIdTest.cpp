/*
 * Checks how a device gets its id: a hash of the first usable machine id file or, without one, a
 * random id kept in the prefs. The early tests call ResolveDeviceId directly with their own prefs,
 * random source and file list, so each source can be varied alone. The last two build whole Worlds
 * to check that the configured files reach that lookup and that the fallback does not disturb the
 * seeded game random.
 */
#include "engine/platform/DeviceId.h"

#include "WorldFixture.h"
#include "engine/core/Random.h"
#include "engine/platform/Prefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::Prefs;
using engine::Random;
using engine::ResolveDeviceId;
using testing_support::TempDir;

// Accepts exactly 32 lowercase hex digits; uppercase is refused.
bool IsDeviceIdText(const std::string& id) {
    if (id.size() != 32) return false;
    for (char c : id) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

constexpr const char* kMachineId = "4c4c4544004d3510804bc4c04f4e3732";
// The application's hash of kMachineId. Pinned: the cipher key of the saves is derived from the
// device id, so a changed derivation would make every existing save unreadable.
constexpr const char* kHashedId = "fc6d42b193b914bed022eb4fd13f2090";

TEST(DeviceIdTest, MachineIdIsHashedNotExposed) {
    TempDir dir;
    const fs::path machineId = dir.Write("machine-id", std::string(kMachineId) + "\n");
    Prefs prefs("");
    Random random(1);
    const std::string id = ResolveDeviceId(prefs, random, {machineId});
    EXPECT_EQ(id, kHashedId);
    EXPECT_TRUE(IsDeviceIdText(id));
    EXPECT_NE(id, kMachineId);
    EXPECT_FALSE(prefs.HasKey("DeviceId")) << "a derived id needs no storage";

    // Stable: the same machine gives the same id whatever the prefs or the random source.
    Prefs otherPrefs("");
    Random otherRandom(999);
    // Both the prefs and the seed differ from the first call, so an equal id can only come from
    // the file.
    EXPECT_EQ(ResolveDeviceId(otherPrefs, otherRandom, {machineId}), id);

    const fs::path otherMachine = dir.Write("other-machine-id", "a1b2c3d4e5f60718293a4b5c6d7e8f90");
    EXPECT_EQ(ResolveDeviceId(prefs, random, {otherMachine}), "673594b0dafbf2306694621230cb2d40");
}

TEST(DeviceIdTest, FilesAreTriedInOrderAndBlankOnesSkipped) {
    TempDir dir;
    const fs::path blank = dir.Write("blank", " \n\t\n");
    // The padding and the Windows line end must be trimmed before hashing, since the expected
    // result is the same hash as for the bare text.
    const fs::path padded = dir.Write("padded", std::string("  ") + kMachineId + " \r\n");
    const fs::path other = dir.Write("other", "a1b2c3d4e5f60718293a4b5c6d7e8f90\n");
    Prefs prefs("");
    Random random(1);
    // The missing and the blank file are passed over, then the padded one is used and the later
    // file is not. The next check puts the other file first and gets its hash instead, so order
    // decides.
    EXPECT_EQ(ResolveDeviceId(prefs, random, {dir.Path() / "missing", blank, padded, other}), kHashedId);
    EXPECT_EQ(ResolveDeviceId(prefs, random, {other, padded}), "673594b0dafbf2306694621230cb2d40");
}

TEST(DeviceIdTest, WithoutAMachineIdARandomIdIsKeptInPrefs) {
    TempDir dir;
    const fs::path prefsFile = dir.Path() / "prefs.json";
    const std::vector<fs::path> none{dir.Path() / "missing"};
    std::string first;
    {
        Prefs prefs(prefsFile);
        Random random(3);
        // The first call makes the id and stores it. The second call in this block must return the
        // stored one, although the random source has moved on.
        first = ResolveDeviceId(prefs, random, none);
        EXPECT_TRUE(IsDeviceIdText(first)) << first;
        EXPECT_EQ(prefs.GetString("DeviceId"), first);
        EXPECT_EQ(ResolveDeviceId(prefs, random, none), first);
    }
    // The first Prefs object is gone by now, so the id can only come from the file it left behind.
    // The different seed would show up as a different id if a new one were drawn.
    Prefs reopened(prefsFile);
    Random otherRandom(4);
    EXPECT_EQ(ResolveDeviceId(reopened, otherRandom, none), first) << "the next launch keeps the id";
}

TEST(DeviceIdTest, AMalformedKeptIdIsReplaced) {
    for (const std::string bad :
         {"", "short", "ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ", "0123456789ABCDEF0123456789ABCDEF"}) {
        Prefs prefs("");
        prefs.SetString("DeviceId", bad);
        Random random(5);
        const std::string id = ResolveDeviceId(prefs, random, {});
        EXPECT_TRUE(IsDeviceIdText(id)) << "kept \"" << bad << "\" gave " << id;
        // The replacement must also be stored, or the next launch would find the malformed value
        // again.
        EXPECT_EQ(prefs.GetString("DeviceId"), id);
    }
}

// Each World gets its own data folder under the shared temporary one, so prefs of one device are
// not seen by another. The seed is the same for all.
engine::WorldConfig WorldOn(const TempDir& dir, const std::string& sub,
                            std::vector<fs::path> machineIdFiles) {
    engine::WorldConfig config;
    config.dataDir = dir.Path() / sub;
    config.resourceRoot = dir.Path();
    config.seed = 12345;
    config.machineIdFiles = std::move(machineIdFiles);
    return config;
}

TEST(DeviceIdWorldTest, TheWorldDerivesItsIdFromTheConfiguredFiles) {
    TempDir dir;
    const fs::path machineId = dir.Write("machine-id", kMachineId);
    engine::World world(WorldOn(dir, "data", {machineId}));
    EXPECT_EQ(world.DeviceId(), kHashedId);
    EXPECT_FALSE(world.GetPrefs().HasKey("DeviceId"));
}

TEST(DeviceIdWorldTest, FallbackIdsDifferBetweenDevicesAndLeaveTheGameRandomAlone) {
    TempDir dir;
    const std::vector<fs::path> none{dir.Path() / "missing"};
    engine::World a(WorldOn(dir, "deviceA", none));
    const std::string idA = a.DeviceId();
    engine::World b(WorldOn(dir, "deviceB", none));
    const std::string idB = b.DeviceId();
    EXPECT_TRUE(IsDeviceIdText(idA));
    EXPECT_TRUE(IsDeviceIdText(idB));
    // Both worlds share the game seed; two devices must still get two ids.
    EXPECT_NE(idA, idB);

    // Asking for the id must not shift the seeded sequence a replay depends on.
    Random expected(12345);
    // A fresh generator with the same seed gives the first number of the sequence. The World must
    // still be at that point after being built and asked for its id, so the fallback id has to
    // come from another source.
    EXPECT_EQ(b.GetRandom().NextU64(), expected.NextU64());
}

}  // namespace
