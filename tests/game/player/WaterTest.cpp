// The water flag and the drink check, by ray, against small colliders and against the island.
#include "PlayerFixture.h"

#include "engine/geometry/Heightmap.h"
#include "engine/physics/HeightfieldCollider.h"
#include "game/player/CharacterMgr.h"
#include "game/player/SelfAnimal.h"

#include <gtest/gtest.h>
#include <glm/trigonometric.hpp>

#include <cmath>
#include <filesystem>
#include <optional>
#include <vector>

namespace player_test {
namespace {

// The tests pose the player over water or ground colliders and read back what SelfAnimal finds
// with its rays. DetectWater updates isInWater and announces changes through animalInWaterChange,
// while DetectCanDrink returns its answer and also publishes it through DrinkBtnState. The
// WaterTest cases use boxes with round heights, so the reach of each ray can be checked by hand.
// IslandWaterTest swaps the boxes for the generated heightmap and a sea slab, then searches the
// terrain for suitable spots. A pose has to be in the physics world before a check is made, which
// is why Place ends with a sync.
class WaterTest : public PlayerFixture {
  protected:
    // Sets the whole pose, so a call without a yaw turns the player back to +Z. The sync at the
    // end lets the next ray query work with the new pose without running a frame.
    void Place(const glm::vec3& position, float yawDegrees = 0.0f) {
        player->GetTransform().SetPosition(position);
        player->GetTransform().SetEulerAngles(glm::vec3(0.0f, yawDegrees, 0.0f));
        Physics().SyncTransforms();
    }
    // Dereferences the component unchecked, so a test has to spawn the player before calling this.
    game::SelfAnimal& Self() { return *player->GetComponent<game::SelfAnimal>(); }
};

TEST_F(WaterTest, TheWaterFlagFollowsAShortRayDownAndNotifiesOnlyChanges) {
    SpawnPlayer(glm::vec3(0.0f, 1.0f, 0.0f));
    std::vector<bool> changes;
    // Subscribed before the first check, so the change from dry to wet is recorded as well.
    Self().animalInWaterChange.Subscribe([&](bool in) { changes.push_back(in); });
    // Surface 0.5 below the pivot: inside the 0.8 reach.
    AddBox("Water", glm::vec3(0.0f, 0.0f, 0.0f), glm::vec3(10.0f, 1.0f, 10.0f),
           game::SelfAnimal::kWaterLayer);
    // The second call finds the same water and must add nothing to changes, or the final list
    // would hold true twice.
    Self().DetectWater();
    Self().DetectWater();
    EXPECT_TRUE(Self().isInWater());
    Place(glm::vec3(0.0f, 1.4f, 0.0f));  // 0.9 above the surface
    Self().DetectWater();
    EXPECT_FALSE(Self().isInWater());
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(WaterTest, GroundIsNotWaterForTheWaterFlag) {
    SpawnPlayer(glm::vec3(0.0f, 1.0f, 0.0f));
    // Same size and place as the water box of the test before, so the surface is again 0.5 below
    // the pivot and within reach. Only the layer and the tag differ.
    AddBox("Ground", glm::vec3(0.0f, 0.0f, 0.0f), glm::vec3(10.0f, 1.0f, 10.0f),
           game::SelfAnimal::kGroundLayer, "Terrain");
    Self().DetectWater();
    EXPECT_FALSE(Self().isInWater());
}

struct DrinkCase {
    const char* what;
    bool water;      // a water box ahead
    float waterTop;  // its top
    bool bank;       // a ground box tagged "Terrain" over the same spot, top at 0.3
    bool drinkable;
};

TEST_F(WaterTest, DrinkCheckLooksAheadAndTheFirstHitMustNotBeTerrain) {
    // The pivot is at y = 1 and the ray ends at y = -1, so a top at 0 is reached and one at -1.5
    // is not. The bank's top at 0.3 lies above the water's top at 0, so the ray meets the bank
    // first.
    const DrinkCase cases[] = {
        {"water ahead within reach", true, 0.0f, false, true},
        {"water too deep below", true, -1.5f, false, false},
        {"bank in front of the water", true, 0.0f, true, false},
        {"dry land only", false, 0.0f, true, false},
        {"nothing at all", false, 0.0f, false, false},
    };
    SpawnPlayer(glm::vec3(0.0f, 1.0f, 0.0f));
    for (const DrinkCase& c : cases) {
        std::vector<engine::GameObject*> made;
        // Ahead is +Z: the ray starts 1.5 ahead and reaches 2 down, to y = -1.
        if (c.water) {
            // The box is 1 high, so its centre sits 0.5 under the wanted top. It spans z = 1 to 5,
            // which takes in the ray at z = 1.5.
            made.push_back(AddBox("Water", glm::vec3(0.0f, c.waterTop - 0.5f, 3.0f),
                                  glm::vec3(4.0f, 1.0f, 4.0f), game::SelfAnimal::kWaterLayer));
        }
        if (c.bank) {
            made.push_back(AddBox("Bank", glm::vec3(0.0f, -0.2f, 3.0f), glm::vec3(4.0f, 1.0f, 4.0f),
                                  game::SelfAnimal::kGroundLayer, "Terrain"));
        }
        // Starts empty for each case. An empty optional equals neither true nor false, so a check
        // that publishes nothing fails even where the expected answer is false.
        std::optional<bool> shown;
        const auto handle = Self().DrinkBtnState.Subscribe([&](bool on) { shown = on; });
        EXPECT_EQ(Self().DetectCanDrink(), c.drinkable) << c.what;
        EXPECT_EQ(shown, c.drinkable) << c.what;
        // The subscriber holds a reference to shown, which ends with this pass of the loop, so it
        // has to go first.
        Self().DrinkBtnState.Unsubscribe(handle);
        for (engine::GameObject* o : made)
            GetScene().Destroy(o);
        // Carries out the queued destruction now. A bank left over from one case would otherwise
        // block the ray in the next.
        world->Scenes().FlushDestroyed();
        Physics().SyncTransforms();
    }
}

class IslandWaterTest : public WaterTest {
  protected:
    // The base set-up comes first because the scene and the physics world are used right after it.
    // A missing heightmap stops here with the loader's message, before GroundPivot could read an
    // empty island.
    void SetUp() override {
        WaterTest::SetUp();
        std::string error;
        island = engine::Heightmap::LoadFile(
            std::filesystem::path(DINO_TEST_GENERATED_DIR) / "Terrain" / "Island.bytes", &error);
        ASSERT_TRUE(island) << error;
        engine::GameObject* terrain = GetScene().CreateGameObject("Terrain");
        terrain->SetLayer(game::SelfAnimal::kGroundLayer);
        terrain->SetTag("Terrain");
        terrain->AddComponent<engine::HeightfieldCollider>(
            Physics(), island->SampleCountX(), island->SampleCountZ(),
            std::vector<float>(island->Heights().begin(), island->Heights().end()), island->CellSize(),
            island->Origin());
        // The sea: a thin slab whose top is the water level.
        AddBox("Sea", glm::vec3(250.0f, island->WaterLevel() - 0.05f, 250.0f),
               glm::vec3(600.0f, 0.1f, 600.0f), game::SelfAnimal::kWaterLayer);
        SpawnPlayer(GroundPivot(265.0f, 247.0f));
    }

    /// The pivot of a dinosaur standing at (x, z): the body's feet 0.73 below it.
    glm::vec3 GroundPivot(float x, float z) const { return {x, island->HeightAt(x, z) + 0.75f, z}; }

    // Stays loaded beside the collider, so the tests can ask for heights and slopes directly
    // instead of casting rays.
    std::optional<engine::Heightmap> island;
};

TEST_F(IslandWaterTest, AtTheRestartPointThereIsNothingToDrinkAndNoWater) {
    Self().DetectWater();
    EXPECT_FALSE(Self().isInWater());
    EXPECT_FALSE(Self().DetectCanDrink());
}

// Walks the heightmap cell by cell until it has both a bank and a shallow spot, so the test does
// not depend on fixed coordinates.
TEST_F(IslandWaterTest, OnABankFacingTheSeaTheDinosaurCanDrinkAndWadingIsInWater) {
    const float water = island->WaterLevel();
    std::optional<std::pair<glm::vec3, float>> bank;
    std::optional<glm::vec3> shallow;
    const float step = island->CellSize();
    for (float z = 5.0f; z < 495.0f && !(bank && shallow); z += step) {
        for (float x = 5.0f; x < 495.0f && !(bank && shallow); x += step) {
            const float ground = island->HeightAt(x, z);
            const float depth = water - ground;
            // The pivot stands 0.75 above the ground, so a depth of 0.15 to 0.5 puts the surface
            // 0.6 to 0.25 below it, inside the 0.8 reach of the water ray.
            if (!shallow && depth > 0.15f && depth < 0.5f && island->SlopeDegreesAt(x, z) < 15.0f)
                shallow = GroundPivot(x, z);
            // Ground 0.1 to 0.8 above the water puts the pivot 0.85 to 1.55 above it, within the 2
            // that the drink ray reaches down.
            if (bank || ground < water + 0.1f || ground > water + 0.8f) continue;
            for (int d = 0; d < 8 && !bank; ++d) {
                const float yaw = 45.0f * static_cast<float>(d);
                // Yaw 0 faces +Z, hence sine for x and cosine for z: a yaw of 90 looks at (x +
                // 1.5, z). The 1.5 matches the ray's distance ahead.
                const float ax = x + 1.5f * std::sin(glm::radians(yaw));
                const float az = z + 1.5f * std::cos(glm::radians(yaw));
                // The ground ahead must lie at least 0.2 under the surface, so that the ray meets
                // the sea before the terrain.
                if (island->HeightAt(ax, az) < water - 0.2f) bank = std::make_pair(GroundPivot(x, z), yaw);
            }
        }
    }
    ASSERT_TRUE(bank) << "the island has no bank to drink from";
    ASSERT_TRUE(shallow) << "the island has no shallow water";

    Place(bank->first, bank->second);
    EXPECT_TRUE(Self().DetectCanDrink());
    // Same spot, opposite heading, so only the direction can change the answer.
    Place(bank->first, bank->second + 180.0f);
    EXPECT_FALSE(Self().DetectCanDrink()) << "facing inland";

    Place(*shallow);
    Self().DetectWater();
    EXPECT_TRUE(Self().isInWater());
}

}  // namespace
}  // namespace player_test
