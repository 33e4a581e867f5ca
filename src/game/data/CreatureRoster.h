// CreatureRoster: the creature kinds of the island, each as its model name and its id in the
// creature table, in table order. Every list of kinds is made from this one: the enumerations, the
// command line's views, the scene view, the body generator and body pictures, and the list of
// generated models in tools/bodies/CMakeLists.txt (which reads the X(name, id) entries below, so
// keep one entry of that form per kind). Needs nothing but the standard library: tools include it.
#pragma once

#include <array>
#include <string_view>

// clang-format off
#define DINO_CREATURE_ROSTER(X) \
    X(wugui_yellow, 1) X(wugui_green, 2) X(shicaolong, 3) X(juxi, 4) X(meihelong, 5) X(eyu, 6) \
    X(jianlong, 7) X(xunmenglong, 8) X(jialong, 9) X(niulong, 10) X(sanjiaolong, 11) X(leilong, 12) \
    X(jilong, 13) X(bawanglong, 14)
// clang-format on

namespace game {

#define DINO_ROSTER_NAME(name, id) std::string_view{#name},
/// The model names of the kinds; kind id k (1-based) is kCreatureModels[k - 1].
inline constexpr std::array kCreatureModels{DINO_CREATURE_ROSTER(DINO_ROSTER_NAME)};
#undef DINO_ROSTER_NAME

/// How many kinds there are; ids run from 1 to this.
inline constexpr int kCreatureKindCount = static_cast<int>(kCreatureModels.size());

namespace roster_detail {
#define DINO_ROSTER_ID(name, id) id,
inline constexpr int kIds[] = {DINO_CREATURE_ROSTER(DINO_ROSTER_ID)};
#undef DINO_ROSTER_ID
constexpr bool IdsRunFromOne() {
    for (int i = 0; i < kCreatureKindCount; ++i) {
        if (kIds[i] != i + 1) return false;
    }
    return true;
}
}  // namespace roster_detail
static_assert(roster_detail::IdsRunFromOne(), "creature ids run 1, 2, 3... in roster order");

/// The model name of a kind id; empty for an id outside 1..kCreatureKindCount.
constexpr std::string_view CreatureModelName(int kind) {
    if (kind < 1 || kind > kCreatureKindCount) return {};
    return kCreatureModels[static_cast<std::size_t>(kind - 1)];
}

/// The kind id of a model name; 0 for a name that is no kind's.
constexpr int CreatureKindOf(std::string_view model) {
    for (int i = 0; i < kCreatureKindCount; ++i) {
        if (kCreatureModels[static_cast<std::size_t>(i)] == model) return i + 1;
    }
    return 0;
}

/// The model whose body is the player's (companions share it), and its kind.
inline constexpr std::string_view kPlayerModelName = "bawanglong";
inline constexpr int kPlayerKind = CreatureKindOf(kPlayerModelName);
static_assert(kPlayerKind != 0, "the player's model is one of the kinds");

}  // namespace game
