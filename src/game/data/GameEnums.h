// The game's shared enumerations, with their names for tables, documents and config assets.
// Stored values are the integers given here; never renumber them (saves hold the numbers).
// Each enumeration is written once, as a list of (name, value) pairs, from which both the
// enumeration and its name table are made. Enumerations of other headers use DINO_ENUM too.
#pragma once

#include "game/data/CreatureRoster.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace game {

/// Name table of an enumeration; made for every enumeration below.
template <typename E>
struct EnumNames;

#define DINO_ENUM_VALUE(name, value) name = value,
#define DINO_ENUM_ENTRY(name, value) std::pair<Self, std::string_view>{Self::name, #name},
#define DINO_ENUM(E, VALUES)                                                                   \
    enum class E : std::int32_t { VALUES(DINO_ENUM_VALUE) };                                   \
    template <>                                                                                \
    struct EnumNames<E> {                                                                      \
        using Self = E;                                                                        \
        static constexpr std::pair<E, std::string_view> kValues[] = {VALUES(DINO_ENUM_ENTRY)}; \
        static constexpr std::string_view kEnumName = #E;                                      \
    };

// clang-format off
#define DINO_GAME_STATE_VALUES(X) X(UnStart, 0) X(Live, 1) X(End, 2) X(Pause, 3)
DINO_ENUM(GameState, DINO_GAME_STATE_VALUES)

#define DINO_GIFT_TYPE_VALUES(X) X(RebornGift, 1) X(RecoverGift, 2) X(PropertyGift, 3) X(CoinGift, 4)
DINO_ENUM(GiftType, DINO_GIFT_TYPE_VALUES)

#define DINO_ENVIRONMENT_STATE_VALUES(X) X(Day, 0) X(Night, 1) X(DayToNight, 2) X(NightToDay, 3)
DINO_ENUM(EnvironmentState, DINO_ENVIRONMENT_STATE_VALUES)

#define DINO_MISSION_TYPE_VALUES(X) X(Kill, 0) X(Eat, 1)
DINO_ENUM(MissionType, DINO_MISSION_TYPE_VALUES)

#define DINO_MISSION_FINISH_STATE_VALUES(X) X(UnFinish, 0) X(Finish, 1)
DINO_ENUM(MissionFinishState, DINO_MISSION_FINISH_STATE_VALUES)

#define DINO_COST_TYPE_VALUES(X) X(Coin, 0) X(Jewel, 1)
DINO_ENUM(CostType, DINO_COST_TYPE_VALUES)

#define DINO_PROPERTY_TYPE_VALUES(X) X(Hp, 1) X(Atk, 2) X(Energy, 3)
DINO_ENUM(PropertyType, DINO_PROPERTY_TYPE_VALUES)

#define DINO_PROPERTY_INFO_TYPE_VALUES(X) X(Hp, 1) X(Energy, 2) X(Hunger, 3) X(Thirsty, 4) X(Atk, 5)
DINO_ENUM(PropertyInfoType, DINO_PROPERTY_INFO_TYPE_VALUES)

#define DINO_ENEMY_ANIMAL_TYPE_VALUES(X) X(Neutral, 0) X(Aggressive, 1) X(Escape, 2) X(Friend, 3)
DINO_ENUM(EnemyAnimalType, DINO_ENEMY_ANIMAL_TYPE_VALUES)

#define DINO_LANGUAGE_TYPE_VALUES(X) X(CN, 0) X(EN, 1)
DINO_ENUM(LanguageType, DINO_LANGUAGE_TYPE_VALUES)

#define DINO_PAY_TYPE_VALUES(X) \
    X(ZhiZunYueKa, 1) X(ZhongJiYouHui, 2) X(A2JiJia, 3) X(B2JiJia, 4) X(C2JiJia, 5) \
    X(Jewel_1210, 6) X(Jewel_99, 7) X(Coin_398570, 8) X(Coin_223150, 9) X(JueXing, 10) \
    X(ShengJi, 11)
DINO_ENUM(PayType, DINO_PAY_TYPE_VALUES)

// The player, each creature kind by its id, then the marks.
#define DINO_MAP_ICON_TYPE_VALUES(X) \
    X(self, 0) DINO_CREATURE_ROSTER(X) X(Mark, 15) X(LastDead, 16) X(Mission, 17)
DINO_ENUM(MapIconType, DINO_MAP_ICON_TYPE_VALUES)

#define DINO_SHOW_TYPE_VALUES(X) X(None, 0) X(Clone, 1) X(Mask, 2)
DINO_ENUM(ShowType, DINO_SHOW_TYPE_VALUES)

#define DINO_MASK_TYPE_VALUES(X) X(None, 0) X(Circle, 1) X(Rect, 2)
DINO_ENUM(MaskType, DINO_MASK_TYPE_VALUES)

#define DINO_DIALOG_DIR_VALUES(X) X(Left, 0) X(Right, 1) X(Top, 2) X(Bottom, 3) X(Mid, 4)
DINO_ENUM(DialogDir, DINO_DIALOG_DIR_VALUES)

#define DINO_ROLE_DIR_VALUES(X) X(Left, 0) X(Right, 1) X(None, 2)
DINO_ENUM(RoleDir, DINO_ROLE_DIR_VALUES)

#define DINO_CLICK_TYPE_VALUES(X) X(FullScreen, 0) X(Button, 1)
DINO_ENUM(ClickType, DINO_CLICK_TYPE_VALUES)

#define DINO_DEVICES_QUALITY_LEVEL_VALUES(X) X(Low, 0) X(Mid, 1) X(High, 2) X(UnKnow, 3)
DINO_ENUM(DevicesQualityLevel, DINO_DEVICES_QUALITY_LEVEL_VALUES)

#define DINO_CAMERA_VISUAL_VALUES(X) X(Free, 0) X(Lock, 1)
DINO_ENUM(CameraVisual, DINO_CAMERA_VISUAL_VALUES)

#define DINO_AD_TYPE_VALUES(X) \
    X(BloodBottle, 0) X(GiftPackage, 1) X(SkinTrial, 2) X(Reborn, 3) X(MissionComplete, 4) \
    X(ClicktMap, 5) X(ClickIcon, 6) X(SkinBuy, 7) X(RestartGame, 8) X(MainPage, 9) \
    X(MainPage_Hide, 10) X(GameEnd, 11) X(GameEnd_Hide, 12) X(DoubleMissionAward, 13) \
    X(DoubleUpgradeAward, 14)
DINO_ENUM(AdType, DINO_AD_TYPE_VALUES)

#define DINO_PANEL_TYPE_VALUES(X) \
    X(MainUIPanel, 0) X(GameUIPanel, 1) X(InfoPanel, 2) X(SettingPanel, 3) X(PropertyPanel, 4) \
    X(GameEndPanel, 5) X(TipsPanel, 6) X(GuidePanel, 7) X(RebornPanel, 8) \
    X(MissionAccomplishPanel, 9) X(PlayerUpgradeAwardPanel, 10) X(RebornGiftPanel, 11) \
    X(RecoverGiftPanel, 12) X(PropertyGiftPanel, 13) X(CoinGiftPanel, 14) X(None, 200)
DINO_ENUM(PanelType, DINO_PANEL_TYPE_VALUES)

#define DINO_PANEL_LAYER_TYPE_VALUES(X) X(Dialog1, 8) X(Dialog2, 10) X(PopPanel, 13) X(Guide, 15) X(None, 16)
DINO_ENUM(PanelLayerType, DINO_PANEL_LAYER_TYPE_VALUES)

#define DINO_ENEMY_DINOSAUR_TYPE_VALUES(X) DINO_CREATURE_ROSTER(X)
DINO_ENUM(EnemyDinosaurType, DINO_ENEMY_DINOSAUR_TYPE_VALUES)

// clang-format on

static_assert(kCreatureKindCount < static_cast<int>(MapIconType::Mark),
              "a new creature kind needs map icon numbers past the marks (saves hold the numbers)");

/// The name of a value; "" for a value without a name.
template <typename E>
constexpr std::string_view EnumName(E value) {
    for (const auto& [v, name] : EnumNames<E>::kValues) {
        if (v == value) return name;
    }
    return {};
}

/// Parses a value by its exact (case-sensitive) name.
template <typename E>
constexpr std::optional<E> EnumFromName(std::string_view name) {
    for (const auto& [v, n] : EnumNames<E>::kValues) {
        if (n == name) return v;
    }
    return std::nullopt;
}

/// Whether a number is one of the named values.
template <typename E>
constexpr bool EnumIsDefined(std::int32_t number) {
    for (const auto& [v, n] : EnumNames<E>::kValues) {
        if (static_cast<std::int32_t>(v) == number) return true;
    }
    return false;
}

/// Parses the name of a value or its number (blanks around a number allowed), as tables store them.
template <typename E>
std::optional<E> ParseEnum(std::string_view text) {
    if (auto byName = EnumFromName<E>(text)) return byName;
    std::size_t b = text.find_first_not_of(" \t\r\n");
    std::size_t e = text.find_last_not_of(" \t\r\n");
    if (b == std::string_view::npos) return std::nullopt;
    std::string_view t = text.substr(b, e - b + 1);
    std::size_t i = 0;
    bool negative = false;
    if (t[0] == '-' || t[0] == '+') {
        negative = t[0] == '-';
        i = 1;
    }
    if (i >= t.size() || t.size() - i > 9) return std::nullopt;
    std::int32_t n = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return std::nullopt;
        n = n * 10 + (t[i] - '0');
    }
    if (negative) n = -n;
    // A number that names no value is still a valid value of the enumeration in memory.
    return static_cast<E>(n);
}

}  // namespace game
