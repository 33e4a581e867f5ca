// ComponentCast answers as dynamic_cast does, for every object of a type, also after it has
// remembered the type: bases, derived types, unrelated types and a second base at an offset.
#include "engine/scene/ComponentCast.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Listener {
    virtual ~Listener() = default;
    int heard = 0;
};
struct Base : engine::Component {};
struct Derived : Base {
    int payload = 7;
};
/// A component with a second base, placed after the Component part.
struct Heard : engine::Component, Listener {
    int own = 3;
};
struct Other : engine::Component {};

template <typename T>
void ExpectSameAsDynamicCast(const std::vector<std::unique_ptr<engine::Component>>& objects,
                             const char* what) {
    // Twice over: the first pass learns the types, the second answers from what it learned.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < objects.size(); ++i) {
            engine::Component* c = objects[i].get();
            EXPECT_EQ(engine::ComponentCast<T>(c), dynamic_cast<T*>(c))
                << what << ", object " << i << ", pass " << pass;
            const engine::Component* constant = c;
            EXPECT_EQ(engine::ComponentCast<T>(constant), dynamic_cast<const T*>(constant))
                << what << ", object " << i;
        }
    }
}

TEST(ComponentCastTest, AnswersAsDynamicCastForEveryObjectOfAType) {
    std::vector<std::unique_ptr<engine::Component>> objects;
    for (int i = 0; i < 3; ++i) {
        objects.push_back(std::make_unique<Base>());
        objects.push_back(std::make_unique<Derived>());
        objects.push_back(std::make_unique<Heard>());
        objects.push_back(std::make_unique<Other>());
    }
    ExpectSameAsDynamicCast<Base>(objects, "to a base");
    ExpectSameAsDynamicCast<Derived>(objects, "to a derived type");
    ExpectSameAsDynamicCast<Heard>(objects, "to a type with a second base");
    ExpectSameAsDynamicCast<Listener>(objects, "across to the second base");
    ExpectSameAsDynamicCast<Other>(objects, "to an unrelated type");
    // The second base found at its offset is the object's own.
    auto* heard = static_cast<Heard*>(objects[2].get());
    Listener* listener = engine::ComponentCast<Listener>(objects[2].get());
    ASSERT_NE(listener, nullptr);
    listener->heard = 5;
    EXPECT_EQ(heard->heard, 5);
    EXPECT_EQ(engine::ComponentCast<Base>(static_cast<engine::Component*>(nullptr)), nullptr);
}

}  // namespace
