// The game's shared enumerations, with their names for tables, documents and config assets.
// Stored values are the integers given here; never renumber them (saves hold the numbers).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace game {

enum class GameState : std::int32_t { UnStart = 0, Live = 1, End = 2, Pause = 3 };
enum class GiftType : std::int32_t { RebornGift = 1, RecoverGift = 2, PropertyGift = 3, CoinGift = 4 };
enum class EnvironmentState : std::int32_t { Day = 0, Night = 1, DayToNight = 2, NightToDay = 3 };
enum class MissionType : std::int32_t { Kill = 0, Eat = 1 };
enum class MissionFinishState : std::int32_t { UnFinish = 0, Finish = 1 };
enum class CostType : std::int32_t { Coin = 0, Jewel = 1 };
enum class PropertyType : std::int32_t { Hp = 1, Atk = 2, Energy = 3 };
enum class PropertyInfoType : std::int32_t { Hp = 1, Energy = 2, Hunger = 3, Thirsty = 4, Atk = 5 };
enum class EnemyAnimalType : std::int32_t { Neutral = 0, Aggressive = 1, Escape = 2, Friend = 3 };
enum class LanguageType : std::int32_t { CN = 0, EN = 1 };
enum class PayType : std::int32_t {
    ZhiZunYueKa = 1,
    ZhongJiYouHui = 2,
    A2JiJia = 3,
    B2JiJia = 4,
    C2JiJia = 5,
    Jewel_1210 = 6,
    Jewel_99 = 7,
    Coin_398570 = 8,
    Coin_223150 = 9,
    JueXing = 10,
    ShengJi = 11,
};
enum class MapIconType : std::int32_t {
    self = 0,
    wugui_yellow = 1,
    wugui_green = 2,
    shicaolong = 3,
    juxi = 4,
    meihelong = 5,
    eyu = 6,
    jianlong = 7,
    xunmenglong = 8,
    jialong = 9,
    niulong = 10,
    sanjiaolong = 11,
    leilong = 12,
    jilong = 13,
    bawanglong = 14,
    Mark = 15,
    LastDead = 16,
    Mission = 17,
};
enum class ShowType : std::int32_t { None = 0, Clone = 1, Mask = 2 };
enum class MaskType : std::int32_t { None = 0, Circle = 1, Rect = 2 };
enum class DialogDir : std::int32_t { Left = 0, Right = 1, Top = 2, Bottom = 3, Mid = 4 };
enum class RoleDir : std::int32_t { Left = 0, Right = 1, None = 2 };
enum class ClickType : std::int32_t { FullScreen = 0, Button = 1 };
enum class DevicesQualityLevel : std::int32_t { Low = 0, Mid = 1, High = 2, UnKnow = 3 };
enum class CameraVisual : std::int32_t { Free = 0, Lock = 1 };
enum class PanelType : std::int32_t {
    MainUIPanel = 0,
    GameUIPanel = 1,
    InfoPanel = 2,
    SettingPanel = 3,
    PropertyPanel = 4,
    GameEndPanel = 5,
    TipsPanel = 6,
    GuidePanel = 7,
    RebornPanel = 8,
    MissionAccomplishPanel = 9,
    PlayerUpgradeAwardPanel = 10,
    RebornGiftPanel = 11,
    RecoverGiftPanel = 12,
    PropertyGiftPanel = 13,
    CoinGiftPanel = 14,
    None = 200,
};
enum class PanelLayerType : std::int32_t { Dialog1 = 8, Dialog2 = 10, PopPanel = 13, Guide = 15, None = 16 };
enum class EnemyDinosaurType : std::int32_t {
    wugui_yellow = 1,
    wugui_green = 2,
    shicaolong = 3,
    juxi = 4,
    meihelong = 5,
    eyu = 6,
    jianlong = 7,
    xunmenglong = 8,
    jialong = 9,
    niulong = 10,
    sanjiaolong = 11,
    leilong = 12,
    jilong = 13,
    bawanglong = 14,
};

/// Name table of an enumeration; specialised for every enumeration above.
template <typename E>
struct EnumNames;

#define DINO_ENUM_NAMES(E, ...)                                                    \
    template <>                                                                    \
    struct EnumNames<E> {                                                          \
        static constexpr std::pair<E, std::string_view> kValues[] = {__VA_ARGS__}; \
        static constexpr std::string_view kEnumName = #E;                          \
    };

DINO_ENUM_NAMES(GameState, {GameState::UnStart, "UnStart"}, {GameState::Live, "Live"},
                {GameState::End, "End"}, {GameState::Pause, "Pause"})
DINO_ENUM_NAMES(GiftType, {GiftType::RebornGift, "RebornGift"}, {GiftType::RecoverGift, "RecoverGift"},
                {GiftType::PropertyGift, "PropertyGift"}, {GiftType::CoinGift, "CoinGift"})
DINO_ENUM_NAMES(EnvironmentState, {EnvironmentState::Day, "Day"}, {EnvironmentState::Night, "Night"},
                {EnvironmentState::DayToNight, "DayToNight"}, {EnvironmentState::NightToDay, "NightToDay"})
DINO_ENUM_NAMES(MissionType, {MissionType::Kill, "Kill"}, {MissionType::Eat, "Eat"})
DINO_ENUM_NAMES(MissionFinishState, {MissionFinishState::UnFinish, "UnFinish"},
                {MissionFinishState::Finish, "Finish"})
DINO_ENUM_NAMES(CostType, {CostType::Coin, "Coin"}, {CostType::Jewel, "Jewel"})
DINO_ENUM_NAMES(PropertyType, {PropertyType::Hp, "Hp"}, {PropertyType::Atk, "Atk"},
                {PropertyType::Energy, "Energy"})
DINO_ENUM_NAMES(PropertyInfoType, {PropertyInfoType::Hp, "Hp"}, {PropertyInfoType::Energy, "Energy"},
                {PropertyInfoType::Hunger, "Hunger"}, {PropertyInfoType::Thirsty, "Thirsty"},
                {PropertyInfoType::Atk, "Atk"})
DINO_ENUM_NAMES(EnemyAnimalType, {EnemyAnimalType::Neutral, "Neutral"},
                {EnemyAnimalType::Aggressive, "Aggressive"}, {EnemyAnimalType::Escape, "Escape"},
                {EnemyAnimalType::Friend, "Friend"})
DINO_ENUM_NAMES(LanguageType, {LanguageType::CN, "CN"}, {LanguageType::EN, "EN"})
DINO_ENUM_NAMES(PayType, {PayType::ZhiZunYueKa, "ZhiZunYueKa"}, {PayType::ZhongJiYouHui, "ZhongJiYouHui"},
                {PayType::A2JiJia, "A2JiJia"}, {PayType::B2JiJia, "B2JiJia"}, {PayType::C2JiJia, "C2JiJia"},
                {PayType::Jewel_1210, "Jewel_1210"}, {PayType::Jewel_99, "Jewel_99"},
                {PayType::Coin_398570, "Coin_398570"}, {PayType::Coin_223150, "Coin_223150"},
                {PayType::JueXing, "JueXing"}, {PayType::ShengJi, "ShengJi"})
DINO_ENUM_NAMES(MapIconType, {MapIconType::self, "self"}, {MapIconType::wugui_yellow, "wugui_yellow"},
                {MapIconType::wugui_green, "wugui_green"}, {MapIconType::shicaolong, "shicaolong"},
                {MapIconType::juxi, "juxi"}, {MapIconType::meihelong, "meihelong"}, {MapIconType::eyu, "eyu"},
                {MapIconType::jianlong, "jianlong"}, {MapIconType::xunmenglong, "xunmenglong"},
                {MapIconType::jialong, "jialong"}, {MapIconType::niulong, "niulong"},
                {MapIconType::sanjiaolong, "sanjiaolong"}, {MapIconType::leilong, "leilong"},
                {MapIconType::jilong, "jilong"}, {MapIconType::bawanglong, "bawanglong"},
                {MapIconType::Mark, "Mark"}, {MapIconType::LastDead, "LastDead"},
                {MapIconType::Mission, "Mission"})
DINO_ENUM_NAMES(ShowType, {ShowType::None, "None"}, {ShowType::Clone, "Clone"}, {ShowType::Mask, "Mask"})
DINO_ENUM_NAMES(MaskType, {MaskType::None, "None"}, {MaskType::Circle, "Circle"}, {MaskType::Rect, "Rect"})
DINO_ENUM_NAMES(DialogDir, {DialogDir::Left, "Left"}, {DialogDir::Right, "Right"}, {DialogDir::Top, "Top"},
                {DialogDir::Bottom, "Bottom"}, {DialogDir::Mid, "Mid"})
DINO_ENUM_NAMES(RoleDir, {RoleDir::Left, "Left"}, {RoleDir::Right, "Right"}, {RoleDir::None, "None"})
DINO_ENUM_NAMES(ClickType, {ClickType::FullScreen, "FullScreen"}, {ClickType::Button, "Button"})
DINO_ENUM_NAMES(DevicesQualityLevel, {DevicesQualityLevel::Low, "Low"}, {DevicesQualityLevel::Mid, "Mid"},
                {DevicesQualityLevel::High, "High"}, {DevicesQualityLevel::UnKnow, "UnKnow"})
DINO_ENUM_NAMES(CameraVisual, {CameraVisual::Free, "Free"}, {CameraVisual::Lock, "Lock"})
DINO_ENUM_NAMES(EnemyDinosaurType, {EnemyDinosaurType::wugui_yellow, "wugui_yellow"},
                {EnemyDinosaurType::wugui_green, "wugui_green"},
                {EnemyDinosaurType::shicaolong, "shicaolong"}, {EnemyDinosaurType::juxi, "juxi"},
                {EnemyDinosaurType::meihelong, "meihelong"}, {EnemyDinosaurType::eyu, "eyu"},
                {EnemyDinosaurType::jianlong, "jianlong"}, {EnemyDinosaurType::xunmenglong, "xunmenglong"},
                {EnemyDinosaurType::jialong, "jialong"}, {EnemyDinosaurType::niulong, "niulong"},
                {EnemyDinosaurType::sanjiaolong, "sanjiaolong"}, {EnemyDinosaurType::leilong, "leilong"},
                {EnemyDinosaurType::jilong, "jilong"}, {EnemyDinosaurType::bawanglong, "bawanglong"})

DINO_ENUM_NAMES(PanelType, {PanelType::MainUIPanel, "MainUIPanel"}, {PanelType::GameUIPanel, "GameUIPanel"},
                {PanelType::InfoPanel, "InfoPanel"}, {PanelType::SettingPanel, "SettingPanel"},
                {PanelType::PropertyPanel, "PropertyPanel"}, {PanelType::GameEndPanel, "GameEndPanel"},
                {PanelType::TipsPanel, "TipsPanel"}, {PanelType::GuidePanel, "GuidePanel"},
                {PanelType::RebornPanel, "RebornPanel"},
                {PanelType::MissionAccomplishPanel, "MissionAccomplishPanel"},
                {PanelType::PlayerUpgradeAwardPanel, "PlayerUpgradeAwardPanel"},
                {PanelType::RebornGiftPanel, "RebornGiftPanel"},
                {PanelType::RecoverGiftPanel, "RecoverGiftPanel"},
                {PanelType::PropertyGiftPanel, "PropertyGiftPanel"},
                {PanelType::CoinGiftPanel, "CoinGiftPanel"}, {PanelType::None, "None"})
DINO_ENUM_NAMES(PanelLayerType, {PanelLayerType::Dialog1, "Dialog1"}, {PanelLayerType::Dialog2, "Dialog2"},
                {PanelLayerType::PopPanel, "PopPanel"}, {PanelLayerType::Guide, "Guide"},
                {PanelLayerType::None, "None"})

#undef DINO_ENUM_NAMES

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
