/*
 * Checks that the registry builds an object on first request, returns the same one afterwards, and
 * destroys its objects in reverse order of creation. The test types append their names to a vector
 * through a global pointer when they die, and the fixture points it at a fresh vector for each
 * test. A second global lets a constructor reach the registry that is building it.
 */
#include "engine/core/SingletonRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::SingletonRegistry;

std::vector<std::string>* gDestroyed = nullptr;

// Each number makes a distinct type of the same shape, so the registry must tell them apart by
// type.
template <int N>
struct Plain {
    ~Plain() {
        if (gDestroyed) gDestroyed->push_back(std::string(kName));
    }
    static constexpr const char* kName = N == 0 ? "A" : N == 1 ? "B" : "C";
    static constexpr std::string_view kTypeName = kName;
    int value = 0;
};
using A = Plain<0>;
using B = Plain<1>;
using C = Plain<2>;

SingletonRegistry* gRegistry = nullptr;

// Asks for B while being built: B is created first, so it must be destroyed last.
struct UsesB {
    static constexpr std::string_view kTypeName = "UsesB";
    // Calls back into the registry while it is still building this object, so creation has to
    // tolerate being entered again.
    UsesB() : b(&gRegistry->GetOrCreate<B>()) {}
    ~UsesB() {
        // Later singletons may still use earlier ones while they go away.
        EXPECT_EQ(gRegistry->Find<B>(), b);
        if (gDestroyed) gDestroyed->push_back("UsesB");
    }
    B* b;
};

class SingletonRegistryTest : public ::testing::Test {
  protected:
    void SetUp() override { gDestroyed = &destroyed; }
    // A registry local to a test body is gone before this runs, so its destructions are still
    // recorded.
    void TearDown() override {
        gDestroyed = nullptr;
        gRegistry = nullptr;
    }
    std::vector<std::string> destroyed;
};

TEST_F(SingletonRegistryTest, GetOrCreateMakesOneInstancePerType) {
    SingletonRegistry registry;
    EXPECT_EQ(registry.Find<A>(), nullptr);
    A& first = registry.GetOrCreate<A>();
    first.value = 5;
    EXPECT_EQ(&registry.GetOrCreate<A>(), &first);
    EXPECT_EQ(registry.Find<A>(), &first);
    // The two types are unrelated, so their addresses can only be compared as void pointers.
    EXPECT_NE(static_cast<void*>(&registry.GetOrCreate<B>()), static_cast<void*>(&first));
    EXPECT_EQ(registry.Size(), 2u);
}

TEST_F(SingletonRegistryTest, ResetDestroysAndTheNextCallBuildsAFreshOne) {
    SingletonRegistry registry;
    registry.GetOrCreate<A>().value = 9;
    registry.Reset<A>();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"A"}));
    EXPECT_EQ(registry.Find<A>(), nullptr);
    // The value, and not the address, proves that the object is new: a fresh one may land in the
    // memory just freed.
    EXPECT_EQ(registry.GetOrCreate<A>().value, 0);
    registry.Reset<C>();  // never created: nothing happens
    EXPECT_EQ(destroyed.size(), 1u);
}

TEST_F(SingletonRegistryTest, ClearDestroysInReverseOrderOfCreation) {
    {
        SingletonRegistry registry;
        registry.GetOrCreate<B>();
        registry.GetOrCreate<C>();
        registry.GetOrCreate<A>();
        registry.GetOrCreate<B>();  // asking again does not move it
    }
    // The registry's destructor has run at the end of the block. Creation went B, C, A.
    EXPECT_EQ(destroyed, (std::vector<std::string>{"A", "C", "B"}));
}

TEST_F(SingletonRegistryTest, ADependencyBuiltInAConstructorOutlivesItsUser) {
    SingletonRegistry registry;
    gRegistry = &registry;
    registry.GetOrCreate<A>();
    registry.GetOrCreate<UsesB>();
    registry.GetOrCreate<C>();
    registry.Clear();
    // B finished building inside the constructor of UsesB and so counts as older: the order is A,
    // B, UsesB, C, and this is its reverse.
    EXPECT_EQ(destroyed, (std::vector<std::string>{"C", "UsesB", "B", "A"}));
    EXPECT_EQ(registry.Size(), 0u);
}

TEST_F(SingletonRegistryTest, KeyedEntriesAreSeparateFromTypeEntries) {
    SingletonRegistry registry;
    A& byType = registry.GetOrCreate<A>();
    // The same type under a text key gives a second object, so neither lookup can return the
    // other's.
    A& byKey = registry.GetOrCreateKeyed<A>("(Singleton)A");
    EXPECT_NE(&byType, &byKey);
    EXPECT_EQ(registry.FindKeyed<A>("(Singleton)A"), &byKey);
    EXPECT_EQ(registry.FindKeyed<A>("unknown"), nullptr);
}

}  // namespace
