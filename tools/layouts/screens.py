#!/usr/bin/env python3
"""Writes the layouts of the top bar, the notice dialog, the property panel with its six pages
and the rows the pages make (resources/Prefab/UI/Panel/{InfoPanel,TipsPanel,PropertyPanel}.json,
resources/Prefab/UI/Item/{PropertyItem,DinosaurInfoItem,SkillDescItem}.json).

Coordinates are on the 1920 x 1080 reference canvas, matched by height: everything that must
stay on screen fits a centred 1440-wide band (the 4:3 width).
Usage (from the repository root): python3 tools/layouts/screens.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
PANELS = os.path.join(ROOT, "resources", "Prefab", "UI", "Panel")
ITEMS = os.path.join(ROOT, "resources", "Prefab", "UI", "Item")

GOLD = "#FFE38A"
WHITE = "#FFFFFF"
SOFT = "#C9D8E8"
GREEN = "#8CF08C"
BOX = [0.08, 0.11, 0.16, 0.72]
ROW = [0.16, 0.21, 0.29, 0.92]


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, anchor_max=None):
    fields = {"anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
              "pivot": list(pivot or (0.5, 0.5)), "anchoredPosition": list(pos), "sizeDelta": list(size)}
    return {"type": "RectTransform", "fields": fields}


def stretch():
    return {"type": "RectTransform", "fields": {"stretch": True}}


def node(name, components, children=None, active=True):
    n = {"name": name, "layer": 5, "components": components}
    if children:
        n["children"] = children
    if not active:
        n["active"] = False
    return n


def image(sprite=None, color=None, kind="Sliced", raycast=False):
    fields = {"type": kind, "raycastTarget": raycast}
    if sprite:
        fields["sprite"] = "UIAtlas/" + sprite
    if color is not None:
        fields["color"] = color
    return {"type": "Image", "fields": fields}


def text(value="", size=36, color=WHITE, align="Center", valign="Middle", wrap=False, best=None):
    fields = {"text": value, "size": size, "color": color, "align": align, "verticalAlign": valign,
              "raycastTarget": False, "wrap": wrap}
    low, high = best or (18, size)
    fields.update({"bestFit": True, "bestFitMin": low, "bestFitMax": high})
    return {"type": "Text", "fields": fields}


def caption(key):
    return {"type": "LocalizedText", "fields": {"key": key}}


def button(disabled=False):
    fields = {"transition": "ColorTint", "pressedColor": "#B8B8B8"}
    if disabled:
        fields["disabledColor"] = "#808080"
    return {"type": "Button", "fields": fields}


def label(name, value, font=36, color=WHITE, **place):
    return node(name, [rect(**place), text(value, font, color)])


def write(folder, prefab):
    path = os.path.join(folder, prefab["name"] + ".json")
    with open(path, "w", encoding="utf-8") as out:
        json.dump(prefab, out, ensure_ascii=False, indent=1)
        out.write("\n")


# ---------------------------------------------------------------- top bar

def info_panel():
    top = (0.5, 1)
    main = node("TopBar", [rect(top, (0, -60), (1000, 96)), image("Panel_bg", [0, 0, 0, 0.55], raycast=True)], [
        node("CoinIcon", [rect((0, 0.5), (70, 0), (72, 72)), image("icon-jinbi", kind="Simple")]),
        node("CoinText", [rect((0, 0.5), (230, 0), (220, 72)), text("0", 36, "#FFD94A", "Left")]),
        node("JewelIcon", [rect((0, 0.5), (420, 0), (72, 72)), image("icon-zuanshi", kind="Simple")]),
        node("JewelText", [rect((0, 0.5), (580, 0), (220, 72)), text("0", 36, "#C69CFF", "Left")]),
        node("SettingBtn", [rect((1, 0.5), (-70, 0), (84, 84)), image("icon-setting", kind="Simple", raycast=True),
                            button()]),
    ])
    # Over the property panel: the way back on the left, the coins on the right.
    prop = node("PropertyBar", [stretch()], [
        node("BackBtn", [rect((0, 1), (90, -60), (104, 96)), image("Btn_blue", raycast=True), button()], [
            node("Icon", [rect((0.5, 0.5), (0, 2), (60, 60)), image("icon-back", kind="Simple")]),
        ]),
        node("CoinBox", [rect((1, 1), (-220, -60), (340, 84)), image("Panel_bg", [0, 0, 0, 0.55])], [
            node("CoinIcon", [rect((0, 0.5), (52, 0), (64, 64)), image("icon-jinbi", kind="Simple")]),
            node("CoinText", [rect((0, 0.5), (200, 0), (200, 64)), text("0", 36, "#FFD94A", "Left")]),
        ]),
    ], active=False)
    return node("InfoPanel", [stretch(), {"type": "InfoPanel", "fields": {
        "coinText": "TopBar/CoinText", "jewelText": "TopBar/JewelText",
        "propertyCoinText": "PropertyBar/CoinBox/CoinText", "mainInfo": "TopBar", "propertyInfo": "PropertyBar",
        "settingBtn": "TopBar/SettingBtn", "backBtn": "PropertyBar/BackBtn"}}], [main, prop])


# ---------------------------------------------------------------- notice dialog

def tips_panel():
    dialog = node("Dialog", [
        rect((0.5, 0.5), (0, 0), (1000, 500)), image("Dialog_box", "#2B3440FF", raycast=True),
        {"type": "TweenAnimation", "fields": {"autoPlay": True, "tweenType": "Scale", "begin": [0.85, 0.85, 1],
                                              "end": [1, 1, 1], "useTime": 0.2, "easeType": "OutQuad"}}], [
        node("Title", [rect((0.5, 1), (0, -70), (880, 80)), text("", 48, GOLD)]),
        node("Content", [rect((0.5, 0.5), (0, 55), (860, 190)), text("", 34, WHITE, wrap=True, best=(20, 34))]),
        node("SureBtn", [rect((0.5, 0.5), (0, -105), (320, 110)), image("Btn_green", raycast=True), button(True)], [
            node("Text", [rect((0.5, 0.5), (0, 4), (280, 90)), text("", 40)]),
        ]),
        node("CancelBtn", [rect((0.5, 0.5), (-225, -105), (320, 110)), image("Btn_grey", raycast=True),
                           button(True)], [
            node("Text", [rect((0.5, 0.5), (0, 4), (280, 90)), text("", 40)]),
        ], active=False),
    ])
    return node("TipsPanel", [stretch(), {"type": "TipsPanel", "fields": {
        "titleText": "Dialog/Title", "tipsText": "Dialog/Content", "closeText": "Dialog/CancelBtn/Text",
        "confirmText": "Dialog/SureBtn/Text", "sureTran": "Dialog/SureBtn", "cancleTran": "Dialog/CancelBtn"}},
        {"type": "InputBlocker", "fields": {"color": [0, 0, 0, 0.6]}}], [dialog])


# ---------------------------------------------------------------- property panel

TAB_KEYS = ["恐龙", "伙伴", "皮肤", "地图", "介绍", "设置"]
PAGES = "Pages"


def tabs():
    children = []
    for i, key in enumerate(TAB_KEYS):
        path = "Tabs/Tab%d" % i
        children.append(node("Tab%d" % i, [
            rect((0.5, 0.5), (-550 + 220 * i, 0), (208, 84)), image("UnSelectIcon", raycast=True),
            {"type": "Toggle", "fields": {"isOn": i == 0, "graphic": path + "/SelectIcon", "group": "Tabs",
                                          "transition": "ColorTint", "pressedColor": "#B8B8B8"}},
            # Marks the tab for the tools that go through a panel's tabs; the toggle switches it.
            {"type": "TabItem", "fields": {"tabIndex": i}}], [
            node("SelectIcon", [stretch(), image("SelectIcon")], active=i == 0),
            node("Label", [rect((0.5, 0.5), (0, 2), (188, 70)), text(key, 36)]),
        ]))
    return node("Tabs", [rect((0.5, 1), (0, -178), (1320, 88)), {"type": "ToggleGroup", "fields": {}}], children)


def box(name, anchor, pivot, size, children, pos=(0, 0)):
    return node(name, [rect(anchor, pos, size, pivot), image("Panel_bg", BOX)], children)


def dinosaur_page():
    base = PAGES + "/DinosaurPage/"
    left = box("PropertyBox", (0, 1), (0, 1), (660, 800), [
        label("PropertyTitle", "属性强化点", 40, GOLD, anchor=(0.5, 1), pos=(0, -48), size=(600, 60)),
        label("PropertyPointText", "0", 64, WHITE, anchor=(0.5, 1), pos=(0, -120), size=(300, 80)),
        label("LevelText", "", 32, SOFT, anchor=(0.5, 1), pos=(0, -190), size=(600, 48)),
        node("PropertyContainer", [rect((0.5, 1), (0, -240), (620, 500), (0.5, 1))]),
    ])
    right = box("InfoBox", (1, 1), (1, 1), (660, 800), [
        label("InfoTitle", "详情", 40, GOLD, anchor=(0.5, 1), pos=(0, -48), size=(600, 60)),
        label("InfoHint", "", 26, SOFT, anchor=(0.5, 1), pos=(0, -104), size=(600, 40)),
        node("InfoItemContainer", [rect((0.5, 1), (0, -140), (620, 640), (0.5, 1))]),
    ])
    right["children"][1]["components"].append(caption("InfoPressHint"))
    return node("DinosaurPage", [stretch(), {"type": "DinosaurPage", "fields": {
        "propertyPointText": base + "PropertyBox/PropertyPointText", "propertyTitle": base + "PropertyBox/PropertyTitle",
        "playerLevelText": base + "PropertyBox/LevelText", "infoTitle": base + "InfoBox/InfoTitle",
        "propertyContainer": base + "PropertyBox/PropertyContainer",
        "infoItemContainer": base + "InfoBox/InfoItemContainer", "propertyRowPitch": 166, "infoRowPitch": 126}}],
        [left, right], active=False)


def empty_page(name, icon, key):
    return node(name, [stretch(), "BasePage"], [
        node("Empty", [rect((0.5, 0.5), (0, 20), (1000, 460)), image("Panel_bg", BOX)], [
            node("Icon", [rect((0.5, 1), (0, -130), (160, 160)), image(icon, kind="Simple")]),
            node("Text", [rect((0.5, 0), (0, 120), (880, 160)), text("", 38, SOFT, wrap=True, best=(22, 38)),
                          caption(key)]),
        ]),
    ], active=False)


def desc_page():
    base = PAGES + "/DescPage/"
    container = base + "ListBox/SkillDescItemContainer"
    left = box("ListBox", (0, 1), (0, 1), (780, 800), [
        label("SkillTitle", "技能", 40, GOLD, anchor=(0.5, 1), pos=(0, -50), size=(700, 60)),
        label("InteractTitle", "互动", 40, GOLD, anchor=(0.5, 1), pos=(0, -390), size=(700, 60)),
        node("SkillDescItemContainer", [rect((0.5, 1), (0, -100), (760, 660), (0.5, 1))], [
            node("Glow", [rect((0.5, 0.5), (0, 0), (156, 196)), image("Panel_light", [1.0, 0.85, 0.3, 0.55])],
                 active=False),
        ]),
    ])
    right = box("DetailBox", (1, 1), (1, 1), (560, 800), [
        label("Title", "", 46, GOLD, anchor=(0.5, 1), pos=(0, -60), size=(500, 72)),
        node("Desc1", [rect((0.5, 1), (0, -120), (500, 250), (0.5, 1)),
                       text("", 32, WHITE, "Left", "Top", wrap=True, best=(20, 32))]),
        node("Desc2", [rect((0.5, 1), (0, -390), (500, 370), (0.5, 1)),
                       text("", 30, SOFT, "Left", "Top", wrap=True, best=(20, 30))]),
    ])
    return node("DescPage", [stretch(), {"type": "DescPage", "fields": {
        "title": base + "DetailBox/Title", "desc1": base + "DetailBox/Desc1", "desc2": base + "DetailBox/Desc2",
        "skillTitle": base + "ListBox/SkillTitle", "interactTitle": base + "ListBox/InteractTitle",
        "skillDescItemContainer": container, "glow": container + "/Glow",
        "skillRowY": 0, "actionRowY": -340, "itemPitch": 148}}], [left, right], active=False)


def toggle_row(group_path, name, keys, width):
    toggles = []
    for i, key in enumerate(keys):
        path = "%s/%s%d" % (group_path, name, i)
        toggles.append(node("%s%d" % (name, i), [
            rect((0, 0.5), (i * (width + 20), 0), (width, 84), (0, 0.5)), image("UnSelectIcon", raycast=True),
            {"type": "Toggle", "fields": {"isOn": i == 0, "graphic": path + "/Check", "group": group_path,
                                          "transition": "ColorTint", "pressedColor": "#B8B8B8"}}], [
            node("Check", [stretch(), image("SelectIcon")], active=i == 0),
            node("Label", [rect((0.5, 0.5), (0, 2), (width - 20, 70)), text(key, 34)]),
        ]))
    return toggles


def setting_page():
    base = PAGES + "/SettingPage/Box/"
    rows = [-90, -230, -370, -510, -650]

    def title(name, key, y):
        return label(name, key, 40, GOLD, anchor=(0, 1), pos=(70, y), size=(300, 80), pivot=None)

    def slider(name, y):
        return node(name, [rect((0, 1), (400, y), (620, 44), (0, 0.5)), {"type": "Slider", "fields": {
            "interactable": True, "value": 1, "background": "UIAtlas/Bar_bg", "fill": "UIAtlas/Bar_fill",
            "handle": "UIAtlas/Item_slot", "backgroundColor": [1, 1, 1, 1], "fillColor": [0.35, 0.75, 0.95, 1],
            "handleSize": [48, 64], "keyStep": 0.1}}])

    def titled(name, key, y):
        t = title(name, key, y)
        t["components"][0]["fields"]["pivot"] = [0, 0.5]
        t["components"][1]["fields"]["align"] = "Left"
        return t

    quality = node("QualityToggleGroup", [rect((0, 1), (400, rows[2]), (660, 84), (0, 0.5)),
                                          {"type": "ToggleGroup", "fields": {}}],
                   toggle_row(base + "QualityToggleGroup", "Quality", ["低", "中", "高"], 200))
    camera = node("CameraToggleGroup", [rect((0, 1), (400, rows[3]), (660, 84), (0, 0.5)),
                                        {"type": "ToggleGroup", "fields": {}}],
                  toggle_row(base + "CameraToggleGroup", "Camera", ["自由视角", "锁定视角"], 310))
    language = node("LanguageDropDown", [rect((0, 1), (400, rows[4]), (400, 84), (0, 0.5)),
                                         image("Btn_grey", raycast=True),
                                         {"type": "Dropdown", "fields": {
                                             "options": ["中文", "English"], "value": 0,
                                             "caption": base + "LanguageDropDown/Label", "itemHeight": 72,
                                             "itemTextSize": 34, "transition": "ColorTint",
                                             "pressedColor": "#B8B8B8"}}], [
        node("Label", [rect((0.5, 0.5), (0, 2), (360, 70)), text("中文", 34)]),
    ])
    content = node("Box", [rect((0.5, 0.5), (0, 0), (1120, 780)), image("Panel_bg", BOX)], [
        titled("MusicTitle", "音乐", rows[0]), slider("MusicSlider", rows[0]),
        node("MusicIcon", [rect((0, 1), (1070, rows[0]), (64, 64)), image("icon-music", kind="Simple")]),
        titled("SoundTitle", "声音", rows[1]), slider("SoundSlider", rows[1]),
        node("SoundIcon", [rect((0, 1), (1070, rows[1]), (64, 64)), image("icon-sound", kind="Simple")]),
        titled("QualityTitle", "品质", rows[2]), quality,
        titled("CameraTitle", "视角", rows[3]), camera,
        titled("LanguageTitle", "语言", rows[4]), language,
    ])
    return node("SettingPage", [stretch(), {"type": "SettingPage", "fields": {
        "musicSlider": base + "MusicSlider", "soundSlider": base + "SoundSlider",
        "qualityToggleGroup": base + "QualityToggleGroup", "cameraToggleGroup": base + "CameraToggleGroup",
        "languageDropDown": base + "LanguageDropDown", "musicTitle": base + "MusicTitle",
        "soundTitle": base + "SoundTitle", "qualityTitle": base + "QualityTitle",
        "languageTitle": base + "LanguageTitle", "cameraTitle": base + "CameraTitle"}}], [content], active=False)


def property_panel():
    pages = node(PAGES, [rect((0.5, 1), (0, -240), (1360, 800), (0.5, 1))], [
        dinosaur_page(),
        empty_page("FriendPage", "Icon_suijitouxiang", "PageEmpty_Friend"),
        empty_page("SkinPage", "Icon_skin_1", "PageEmpty_Skin"),
        empty_page("MapPage", "icon-map", "PageEmpty_Map"),
        desc_page(),
        setting_page(),
    ])
    return node("PropertyPanel", [stretch(), {"type": "PropertyPanel", "fields": {
        "pageContainer": PAGES, "toggleGroup": "Tabs", "updateRate": 5}}], [
        node("Background", [stretch(), {"type": "Image", "fields": {
            "type": "Sliced", "raycastTarget": True, "sprite": "BigUIAtlas/Panel_big", "color": [0.15, 0.2, 0.25, 0.95]}}]),
        node("HeaderBand", [rect((0, 1), (0, -66), (0, 132), anchor_max=(1, 1)), image(None, [0, 0, 0, 0.25])]),
        tabs(),
        pages,
    ])


# ---------------------------------------------------------------- rows

def property_item():
    return node("PropertyItem", [rect((0.5, 1), (0, 0), (620, 150), (0.5, 1)), image("Panel_bg", ROW),
                                 {"type": "PropertyItem", "fields": {
                                     "icon": "Icon", "propertyNameText": "NameText", "extraValueText": "ExtraValueText",
                                     "propertyValueText": "Points/ValueText", "addBtn": "AddBtn"}}], [
        node("Icon", [rect((0, 0.5), (78, 0), (100, 100)), image("Icon_property_hp", kind="Simple")]),
        node("NameText", [rect((0, 0.5), (150, 28), (230, 56), (0, 0.5)), text("", 38, WHITE, "Left")]),
        node("ExtraValueText", [rect((0, 0.5), (150, -30), (230, 50), (0, 0.5)), text("+0", 34, GREEN, "Left")]),
        node("Points", [rect((1, 0.5), (-200, 0), (128, 112)), image("Panel_bg", [0, 0, 0, 0.35])], [
            node("Caption", [rect((0.5, 1), (0, -24), (120, 36)), text("", 24, SOFT, best=(14, 24)),
                             caption("PropertySpent")]),
            node("ValueText", [rect((0.5, 0), (0, 34), (120, 56)), text("0", 44)]),
        ]),
        node("AddBtn", [rect((1, 0.5), (-70, 0), (104, 104)), image("Btn_green", raycast=True), button(True)], [
            node("Icon", [rect((0.5, 0.5), (0, 3), (60, 60)), image("icon-plus", kind="Simple")]),
        ]),
    ])


def dinosaur_info_item():
    return node("DinosaurInfoItem", [rect((0.5, 1), (0, 0), (620, 112), (0.5, 1)), image("Panel_bg", ROW, raycast=True),
                                     {"type": "TipsEventTrigger", "fields": {"duration": 0.2}},
                                     {"type": "DinosaurInfoItem", "fields": {
                                         "nameText": "NameText", "valueText": "ValueText",
                                         "maxValueText": "MaxValueText", "tipsEventTrigger": "."}}], [
        node("NameText", [rect((0, 0.5), (34, 0), (300, 60), (0, 0.5)), text("", 36, WHITE, "Left")]),
        node("ValueText", [rect((1, 0.5), (-166, 0), (200, 60), (1, 0.5)), text("0/", 36, WHITE, "Right")]),
        node("MaxValueText", [rect((1, 0.5), (-162, 0), (136, 60), (0, 0.5)), text("0", 36, GOLD, "Left")]),
    ])


def skill_desc_item():
    return node("SkillDescItem", [rect((0.5, 1), (0, 0), (140, 180), (0.5, 1)), image("Panel_bg", ROW, raycast=True),
                                  button(), {"type": "SkillDescItem", "fields": {
                                      "icon": "Icon", "name": "Name", "button": "."}}], [
        node("Icon", [rect((0.5, 0.5), (0, 22), (100, 100)), image("Icon_skill_bite", kind="Simple")]),
        node("Name", [rect((0.5, 0), (0, 30), (130, 44)), text("", 30, WHITE, best=(16, 30))]),
    ])


def main():
    write(PANELS, info_panel())
    write(PANELS, tips_panel())
    write(PANELS, property_panel())
    write(ITEMS, property_item())
    write(ITEMS, dinosaur_info_item())
    write(ITEMS, skill_desc_item())


if __name__ == "__main__":
    main()
