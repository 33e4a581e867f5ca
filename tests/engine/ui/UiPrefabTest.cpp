// Interface layouts written as prefabs: the keys reach the components whatever order the
// components are listed in.
#include "engine/resources/PrefabTestSupport.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiImage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Fixture whose sprite lookup knows a single sprite. The lookup hands out the address of the badge
// member, so a test can tell by pointer comparison that an Image got this very sprite.
class UiPrefabTest : public prefab_test::PrefabFixture {
  protected:
    UiPrefabTest() {
        badge.name = "badge";
        badge.rect = {0, 0, 64, 48};
        // Captures this, so the lookup is valid only while the fixture lives. An atlas or name
        // other than UIAtlas/badge gives nullptr.
        resolver = [this](std::string_view atlas, std::string_view name) -> const engine::Sprite* {
            return atlas == "UIAtlas" && name == "badge" ? &badge : nullptr;
        };
        engine::RegisterUiComponents(registry, resolver);
    }

    engine::Sprite badge;
    engine::UiSpriteResolver resolver;
};

// The two fields compete for the size: the RectTransform's own key says 10 x 10, while nativeSize
// asks for the sprite's 64 x 48. The sprite must win in both orders, so the result can't depend on
// which component is read last.
TEST_F(UiPrefabTest, NativeSizeHoldsWhereverTheRectTransformIsListed) {
    const std::string rect = R"({"type": "RectTransform", "fields": {"sizeDelta": [10, 10]}})";
    const std::string image =
        R"({"type": "Image", "fields": {"sprite": "UIAtlas/badge", "nativeSize": true}})";
    const struct {
        const char* name;
        std::string components;
    } cases[] = {
        {"rect transform first", rect + ", " + image},
        {"image first", image + ", " + rect},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case writes its own path, Badge0 then Badge1, so the second can't pick up the first
        // one's component order.
        const std::string path = "UI/Item/Badge" + std::to_string(n++);
        WritePrefab(path, R"({"name": "Badge", "components": [)" + c.components + "]}");
        engine::GameObject* o = Instantiate(path);
        ASSERT_NE(o, nullptr) << c.name;
        const auto* rt = o->GetComponent<engine::RectTransform>();
        ASSERT_NE(rt, nullptr) << c.name;
        EXPECT_EQ(rt->sizeDelta, glm::vec2(64, 48)) << c.name;
        EXPECT_EQ(o->GetComponent<engine::UiImage>()->sprite, &badge) << c.name;
    }
}

// The space arrives as a string and must come back as the enum value. 12.5 has an exact float
// form, so parsing adds no rounding.
TEST_F(UiPrefabTest, AWorldCanvasReadsHowItIsSeen) {
    WritePrefab("UI/Item/Sign", R"({"name": "Sign", "components": [{"type": "Canvas", "fields": {
        "space": "World", "faceCamera": true, "overlay": true, "readableDistance": 12.5}}]})");
    engine::GameObject* o = Instantiate("UI/Item/Sign");
    ASSERT_NE(o, nullptr);
    const auto* canvas = o->GetComponent<engine::UiCanvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->space, engine::UiSpace::World);
    EXPECT_TRUE(canvas->faceCamera);
    EXPECT_TRUE(canvas->overlay);
    EXPECT_FLOAT_EQ(canvas->readableDistance, 12.5f);
}

}  // namespace
