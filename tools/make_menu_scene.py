#!/usr/bin/env python3
"""Writes the launch scene and the two menu scenes, with the templates they copy.

- scenes/ZKV_Launch.json: build index 0, a loading screen whose scene loader
  brings up the main menu "ZKV_Menu1", and the ad networks' set-up (which
  the menu scenes have too, for a run that starts there).
- scenes/ZKV_Menu1.json and scenes/ZKV_Menu.json: the same menu (the second is
  the one the level's next-level button of the front-end framework reaches;
  it opens on the level selection through isNextLevelCome).
- scenes/templates/AchievementRow.json: one row of the achievements list.
- scenes/templates/DailyRewardTile.json: one day of the daily reward calendar.

Every widget carries a RectTransform (on a canvas 720 units high whose width
follows the screen) and its look: an Image for panels, pictures and button
backgrounds, a Text for labels. Every fixed label shows a localization term
(a Localize next to its Text); the terms are those of scenes/strings/*.json,
and the generator stops when one is missing from the English table.

Sections: widget helpers; the store stage and cameras; the first menu and
the quit dialog; the creature store; level selection, objective and loading
bar; settings; the coin shop; achievements; the daily reward; the ad
networks; the scenes.

Run it from the repository root: python3 tools/make_menu_scene.py [--out DIR]
The output is deterministic; tests/frontend checks the committed files.
"""
import argparse
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCENES = os.path.join(ROOT, "scenes")
STRINGS = os.path.join(SCENES, "strings")
LEVELS = 21

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True


def level_rules():
    """The per-level table the game plays by (kill target, maybe a mission kind),
    read from src/level/LevelRules.h."""
    from level_rules import read_level_rules
    rules = read_level_rules()
    assert len(rules) == LEVELS, "src/level/LevelRules.h holds one row per level"
    return rules


# The roster: the same index in the store's Items and the level's MainPlayers.
CREATURES = [
    {"key": "Dino", "name": "Dinosaur", "price": 0, "sprite": "detail_dinosaur",
     "parts": [("box", [2.0, 2.2, 4.0], [0.25, 0.55, 0.2], [0, 1.8, 0]),
               ("box", [1.2, 1.2, 2.0], [0.25, 0.55, 0.2], [0, 2.8, 2.8]),
               ("box", [0.6, 0.6, 3.0], [0.25, 0.55, 0.2], [0, 1.5, -3.2])]},
    {"key": "Croco", "name": "Crocodile", "price": 1500, "sprite": "detail_crocodile",
     "parts": [("box", [1.6, 0.8, 5.0], [0.2, 0.4, 0.15], [0, 0.5, 0]),
               ("box", [0.9, 0.5, 1.8], [0.2, 0.4, 0.15], [0, 0.5, 3.2]),
               ("box", [0.5, 0.4, 2.5], [0.2, 0.4, 0.15], [0, 0.4, -3.6])]},
    {"key": "Snake", "name": "Snake", "price": 3000, "sprite": "detail_snake",
     "parts": [("capsule", [0.6, 0.6, 6.0], [0.8, 0.7, 0.15], [0, 0.3, 0]),
               ("sphere", [0.9, 0.7, 1.1], [0.8, 0.7, 0.15], [0, 0.5, 3.2])]},
    {"key": "Dino2", "name": "Dinosaur II", "price": 5000, "sprite": "detail_dinosaur2",
     "parts": [("box", [2.2, 2.6, 4.4], [0.55, 0.25, 0.15], [0, 2.0, 0]),
               ("box", [1.4, 1.4, 2.2], [0.55, 0.25, 0.15], [0, 3.2, 3.0]),
               ("box", [0.7, 0.7, 3.2], [0.55, 0.25, 0.15], [0, 1.6, -3.4])]},
]

# Video offers of the coin shop: videos needed and gold paid.
OFFERS = [(1, 50), (2, 120), (3, 200), (4, 300), (5, 400), (6, 550), (7, 700)]

# Items of the coin exchange: term, price in coins, reward, type
# (0 coins, 1 car, 2 gun, 3 grenade, 4 health kit, 5 skin).
ITEMS = [("ItemGoldPack", 100, 500, 0), ("ItemCrocodile", 300, 1, 2), ("ItemGrenades", 50, 5, 3),
         ("ItemHealthKit", 40, 3, 4), ("ItemSnake", 500, 2, 1), ("ItemSkin", 80, 0, 5)]

ACHIEVEMENTS = [
    ("Kill 5 Enemy", "Catch 5 people.", 5, 100),
    ("Kill 25 Enemy", "Catch 25 people.", 25, 500),
    ("Kill 100 Enemy", "Catch 100 people.", 100, 2000),
    ("Kill 500 Enemy", "Catch 500 people.", 500, 10000),
]

# The objective text of each mission kind of the level table.
OBJECTIVE_TERMS = {"Rescue": "ObjectiveRescue", "Escape": "ObjectiveEscape", "Chase": "ObjectiveChase"}

COLORS = {
    "backdrop": [0.08, 0.12, 0.1, 1], "panel": [0.1, 0.15, 0.13, 0.92], "bar": [0.05, 0.07, 0.06, 0.85],
    "button": [0.95, 0.6, 0.1, 1], "button2": [0.25, 0.55, 0.85, 1], "danger": [0.8, 0.2, 0.15, 1],
    "ok": [0.3, 0.7, 0.25, 1], "text": [1, 1, 1, 1], "dark": [0.1, 0.1, 0.1, 1], "gold": [1, 0.84, 0.2, 1],
    "dialog": [0.15, 0.2, 0.18, 0.97], "shade": [0, 0, 0, 0.6], "slot": [0.2, 0.27, 0.24, 1],
    "claim": [0.1, 0.42, 0.15, 1],
}

TERMS_USED = set()


def luminance(c):
    """Relative luminance of an sRGB colour (the WCAG formula)."""
    def lin(v):
        return v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4
    return 0.2126 * lin(c[0]) + 0.7152 * lin(c[1]) + 0.0722 * lin(c[2])


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def ink(background):
    """The label colour that reads best on BACKGROUND: dark or white."""
    return COLORS["dark"] if contrast(COLORS["dark"], background) >= contrast(COLORS["text"], background) \
        else COLORS["text"]


def english_texts():
    with open(os.path.join(STRINGS, "English.json"), encoding="utf-8") as f:
        return json.load(f)["terms"]


# The scene files hold each label's English text as its initial text.
ENGLISH = english_texts()


# ---------------------------------------------------------------- widget helpers

def obj(name, components=None, children=None, **kw):
    o = {"name": name}
    o.update(kw)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def rect(x=0, y=0, w=100, h=100, anchor=(0.5, 0.5), pivot=None):
    """A rect of size w x h whose pivot sits at (x, y) from ANCHOR of its parent."""
    r = {"class": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor),
         "anchoredPosition": [x, y], "sizeDelta": [w, h]}
    if pivot is not None:
        r["pivot"] = list(pivot)
    return r


def fill(inset=0):
    """A rect covering its parent, INSET units in from each side."""
    return {"class": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
            "anchoredPosition": [0, 0], "sizeDelta": [-2 * inset, -2 * inset]}


def image(color=None, sprite=None, **kw):
    c = {"class": "Image", "color": color or [1, 1, 1, 1]}
    if sprite:
        c["sprite"] = sprite
    c.update(kw)
    return c


def text_comp(text="", size=24, color=None):
    return {"class": "Text", "text": text, "fontSize": size, "color": color or COLORS["text"]}


def localize(term):
    TERMS_USED.add(term)
    return {"class": "Localize", "term": term}


def label(name, term, r, size=24, color=None, active=True):
    """A fixed label showing TERM."""
    return obj(name, [r, text_comp(ENGLISH.get(term, term), size, color), localize(term)], active=active)


def value_label(name, r, text="0", size=24, color=None):
    """A label whose text the code sets (a balance, a count)."""
    return obj(name, [r, text_comp(text, size, color)])


def call(target, method, arg=None, cls=None):
    b = {"target": target, "method": method}
    if cls:
        b["class"] = cls
    if arg is not None:
        b["arg"] = arg
    return b


def button(name, bindings, r, term=None, color=None, sprite="button", size=24, active=True,
           interactable=True, extra=None, children=None, label_rect=None):
    """A button with a background image and, with TERM, a label child showing it."""
    comps = [r, image(color or COLORS["button"], sprite),
             {"class": "Button", "interactable": interactable, "onClick": bindings}]
    comps += extra or []
    kids = []
    if term:
        kids.append(label("Label", term, label_rect or fill(), size, ink(color or COLORS["button"])))
    kids += children or []
    return obj(name, comps, kids, active=active)


def panel(name, children, r=None, color=None, sprite="panel", active=True, components=None):
    comps = [r or fill()]
    if color is not False:
        comps.append(image(color or COLORS["panel"], sprite))
    comps += components or []
    return obj(name, comps, children, active=active)


def menu_btn(name, arg=None):
    """A button of the main menu: BtnClick with its own name."""
    return [call("/MenuController", "BtnClick", arg or name, "ZKV_MainMenu")]


# ---------------------------------------------------------------- the store stage and cameras

def look(shape, size, color, offset):
    return {"shape": shape, "size": size, "color": color, "offset": offset}


SPACING = 14.0


def level_creatures():
    """The level's creatures in roster order, as the level scene's generator makes them."""
    from make_level_scene import main_players
    _, holder = main_players()
    creatures = holder["children"]
    assert len(creatures) == len(CREATURES), "the level and the store have one roster"
    return creatures


def model_of(o):
    """What the store shows of a level creature: its looks and the parts that
    carry them, with their animator, and none of its game components."""
    kept = {k: o[k] for k in ("name", "active", "position", "rotation", "scale", "look") if k in o}
    comps = [c for c in o.get("components", []) if "Anim" in c.get("class", "")]
    if comps:
        kept["components"] = comps
    kids = [m for m in (model_of(c) for c in o.get("children", []) if "template" not in c) if m]
    if kids:
        kept["children"] = kids
    return kept if ("look" in kept or kids) else None


def store_stage():
    models = []
    points = []
    stands = []
    for k, (c, creature) in enumerate(zip(CREATURES, level_creatures())):
        x = k * SPACING
        model = model_of(creature) or {"look": [look(s, size, col + [1] if len(col) == 3 else col, off)
                                                for s, size, col, off in c["parts"]]}
        # A little smaller than in the level, so the whole body fits the view beside the card.
        scale = model.get("scale", [1, 1, 1])
        model.update(name=c["key"], position=[x, 0, 0], rotation=[0, 150, 0], active=k == 0,
                     scale=[round(v * 0.75, 4) for v in scale])
        # The shown creature turns slowly on its stand, as a showroom's would.
        model["components"] = model.get("components", []) + [{"class": "CarRotate"}]
        models.append(model)
        # Each creature stands on a round plinth of its own.
        stands.append(obj(f"Stand{k}", position=[x, 0, 0],
                          look=[look("sphere", [7.0, 0.3, 7.0], [0.55, 0.45, 0.25, 1], [0, 0.0, 0]),
                                look("sphere", [6.2, 0.34, 6.2], [0.7, 0.6, 0.35, 1], [0, 0.02, 0])]))
        points.append(obj(f"Point{k}", position=[x, 4.0, -11.0], rotation=[12, 0, 0]))
    stage = [
        obj("Floor", position=[SPACING * 1.5, 0, 0],
            look=[look("box", [SPACING * 4 + 10, 0.2, 20], [0.18, 0.22, 0.2, 1], [0, -0.1, 0])]),
        obj("Stands", children=stands),
        obj("Models", children=models),
        obj("CameraPoints", children=points),
        # A down arrow over the shown creature, its texture scrolling while seen.
        obj("ArrowMarker", [{"class": "Renderer", "material": "ArrowMat", "mainTexture": "arrow_down"},
                            {"class": "ScrollArrow"}], position=[0, 6.5, 0],
            look=[look("plane", [1.5, 1, 1.5], [1, 0.85, 0.2, 1], [0, 0, 0])]),
        obj("SideArrowLeft", [{"class": "Renderer", "material": "SideArrowMat", "mainTexture": "arrow_side",
                               "textureProperties": ["_MainTex", "SideArrowPng1"]},
                              {"class": "Example"}], position=[-4, 2, 0],
            look=[look("plane", [1.5, 1, 1], [1, 0.85, 0.2, 1], [0, 0, 0])]),
        obj("SideArrowRight", [{"class": "Renderer", "material": "SideArrowMat", "mainTexture": "arrow_side"},
                               {"class": "ScrollArrow1"}], position=[4, 2, 0],
            look=[look("plane", [1.5, 1, 1], [1, 0.85, 0.2, 1], [0, 0, 0])]),
    ]
    return obj("StoreStage", children=stage)


def cameras():
    return obj("Cameras", children=[
        # The store camera glides to the shown creature's display point.
        obj("MainCamera", [
            {"class": "Camera", "fieldOfView": 60, "farClipPlane": 300},
            {"class": "AudioListener"},
            {"class": "CameraFollowPoints", "target": "/StoreStage/CameraPoints/Point0"},
            {"class": "CameraShakeScript", "shakeDuration": 0.5},
            {"class": "CamScript"},
        ], tag="MainCamera", position=[0, 4.0, -11.0], rotation=[12, 0, 0]),
        # Spare views of the stand: an orbit and a touch turntable.
        obj("OrbitCamera", [{"class": "Camera", "enabled": False, "fieldOfView": 50},
                            {"class": "CamRotation", "RotatingTarget": "/StoreStage/Models/Dino"}],
            position=[0, 6, -14]),
        obj("TurntableCamera", [{"class": "Camera", "enabled": False, "fieldOfView": 60},
                                {"class": "SelectionCamMovemoment", "vehicleRoot": "/StoreStage/Models/Dino"}],
            position=[0, 3, -9]),
    ])


# ---------------------------------------------------------------- the first menu and the quit dialog

def balance_bar(prefix_term_pairs, caption_width=130):
    """A top bar of balances, each an icon, a caption and the value:
    [(name, icon sprite, caption term)]."""
    kids = []
    for k, (name, sprite, term) in enumerate(prefix_term_pairs):
        x = 20 + k * (caption_width + 180)
        kids.append(obj(f"{name}Icon", [rect(x + 22, 0, 40, 40, (0, 0.5)), image(COLORS["gold"], sprite)]))
        kids.append(label(f"{name}Caption", term, rect(x + 50 + caption_width / 2, 0, caption_width, 40, (0, 0.5)),
                          20))
        kids.append(value_label(name, rect(x + caption_width + 105, 0, 100, 40, (0, 0.5)), "0", 26, COLORS["gold"]))
    return kids


def first_menu():
    column = [("btnPlay", "Play"), ("btnSetting", "Settings"), ("btnAchievement", "Achievements"),
              ("btnFreeCoins", "FreeCoins"), ("btnQuit", "Quit")]
    buttons = []
    for k, (name, term) in enumerate(column):
        kids = []
        if name == "btnAchievement":
            kids = [obj("NotificationCircle", [rect(130, 22, 40, 40), image(COLORS["danger"], "circle")],
                        [value_label("NotificationText", fill(), "0", 22)], active=False)]
        buttons.append(button(name, menu_btn(name), rect(0, 148 - k * 74, 300, 62), term, children=kids))
    corner = [
        button("BtnWatchVideoPannel", [call("/Canvas/CoinShop", "BtnClick", "BtnWatchVideoPannel", "ZKV_InAppStore")],
               rect(-110, 50, 190, 60, (1, 0)), "VideoShop", COLORS["button2"], size=20),
        button("btnRateUs", menu_btn("btnRateUs"), rect(110, 50, 190, 60, (0, 0)), "RateUs", COLORS["button2"],
               size=20),
        button("btnMore", menu_btn("btnMore"), rect(310, 50, 190, 60, (0, 0)), "MoreGames", COLORS["button2"],
               size=20),
        button("btnMoreGames", [call("/MenuController", "btn_More_Games", cls="ZKV_MainMenu")],
               rect(510, 50, 190, 60, (0, 0)), "OurGames", COLORS["button2"], size=20),
        daily_reward_button(),
    ]
    top = obj("TopBar", [rect(0, 0, 0, 70, (0.5, 1), (0.5, 1)) | {"anchorMin": [0, 1], "anchorMax": [1, 1]},
                         image(COLORS["bar"], "bar")],
              balance_bar([("TotalCoins", "icon_gold", "Gold"), ("TotalCash", "icon_gold", "GoldToSpend")], 160))
    # The backdrop is the first menu's own: the store, behind it, shows its
    # stage with the creature.
    return panel("FirstMenu", [
        label("Title", "GameTitle", rect(0, -130, 800, 90, (0.5, 1)), 64, COLORS["gold"]),
        top,
        obj("Buttons", [rect(0, -30, 400, 380)], buttons),
    ] + corner, color=COLORS["backdrop"], sprite="menu_backdrop")


def quit_panel():
    return panel("QuitPanel", [
        panel("Dialog", [
            label("Question", "QuitQuestion", rect(0, 60, 560, 80), 30),
            button("btnYes", menu_btn("btnYes"), rect(-120, -60, 200, 70), "Yes", COLORS["danger"]),
            button("btnNo", menu_btn("btnNo"), rect(120, -60, 200, 70), "No", COLORS["ok"]),
        ], rect(0, 0, 640, 300), COLORS["dialog"], "dialog"),
    ], color=COLORS["shade"], sprite=None, active=False)




# ---------------------------------------------------------------- the creature store

STORE = "/Canvas/StorePanel"
CONTENT = STORE + "/StoreContent"


def store_content():
    top = obj("TopBar", [rect(0, 0, 0, 70, (0.5, 1), (0.5, 1)) | {"anchorMin": [0, 1], "anchorMax": [1, 1]},
                         image(COLORS["bar"], "bar")],
              balance_bar([("TotalGold", "icon_gold", "Gold"), ("TotalCoins", "icon_coin", "Coins"),
                           ("Ammo", "icon_ammo", "Ammo")]))
    return panel("StoreContent", [
        top,
        obj("NameBacking", [rect(0, -110, 520, 64, (0.5, 1)), image(COLORS["bar"], "bar")]),
        value_label("ItemName", rect(0, -110, 500, 60, (0.5, 1)), CREATURES[0]["name"], 40, COLORS["gold"]),
        obj("DetailCard", [rect(290, 20, 240, 240, (0, 0.5)), image(COLORS["panel"], "card")]),
        obj("DetailImage", [rect(290, 20, 200, 200, (0, 0.5)), image([1, 1, 1, 1], CREATURES[0]["sprite"])]),
        obj("XpBar", [rect(310, -135, 200, 24, (0, 0.5)), image(COLORS["ok"], "bar"),
                      {"class": "Slider", "minValue": 0, "maxValue": 10, "wholeNumbers": True, "value": 1,
                       "interactable": False}],
            [obj("CaptionBacking", [rect(-140, 0, 70, 30, (0, 0.5)), image(COLORS["bar"], "bar")]),
             label("Caption", "Experience", rect(-140, 0, 70, 30, (0, 0.5)), 18)]),
        button("btnPrevious", [call(STORE, "btnPrevious", cls="ZKV_Store")], rect(80, 0, 100, 100, (0, 0.5)),
               "Previous", size=20),
        button("btnNext", [call(STORE, "btnNext", cls="ZKV_Store")], rect(-80, 0, 100, 100, (1, 0.5)), "Next",
               size=20),
        obj("PricePanel", [rect(-200, 140, 260, 60, (1, 0)), image(COLORS["bar"], "bar")],
            [obj("Icon", [rect(-100, 0, 36, 36), image(COLORS["gold"], "icon_gold")]),
             label("Caption", "Price", rect(-25, 0, 100, 50), 20),
             value_label("PriceText", rect(75, 0, 100, 50), "0", 26, COLORS["gold"])], active=False),
        button("btnBuy", [call(STORE, "Buy", cls="ZKV_Store")], rect(-200, 60, 240, 70, (1, 0)), "Buy",
               COLORS["ok"], active=False),
        button("btnSelect", [call(STORE, "SelectBtn", cls="ZKV_Store")], rect(-200, 60, 240, 70, (1, 0)),
               "Select", COLORS["ok"]),
        button("btnClose", [call(STORE, "Close", cls="ZKV_Store"), call(STORE, "BackToMM", cls="ZKV_Store")],
               rect(90, 50, 160, 60, (0, 0)), "Back", COLORS["button2"], size=20),
        button("btnStoreVideo", [call(STORE, "StorePannel", cls="ZKV_Store")], rect(290, 50, 200, 60, (0, 0)),
               "StoreVideo", COLORS["button2"], size=20),
        button("btnCamera", [call("/Cameras/MainCamera", "BtnClick", cls="CamScript"),
                             call("/Cameras/MainCamera", "shakecamera", cls="CameraShakeScript")],
               rect(490, 50, 160, 60, (0, 0)), "Camera", COLORS["button2"], size=20),
    ], color=False)


def store_panel():
    store = {
        "class": "ZKV_Store",
        "Items": [f"/StoreStage/Models/{c['key']}" for c in CREATURES],
        "ItemName": [c["name"] for c in CREATURES],
        "price": [c["price"] for c in CREATURES],
        "sprit_Detail": [c["sprite"] for c in CREATURES],
        "Cameraposition": [f"/StoreStage/CameraPoints/Point{k}" for k in range(len(CREATURES))],
        "followcamtarget": "/Cameras/MainCamera",
        "BtnNext": CONTENT + "/btnNext", "BtnPrevious": CONTENT + "/btnPrevious",
        "buyButton": CONTENT + "/btnBuy", "pricePannel": CONTENT + "/PricePanel",
        "selectButton": CONTENT + "/btnSelect", "priceText": CONTENT + "/PricePanel/PriceText",
        "errorPannel": STORE + "/ErrorPanel", "item_name": CONTENT + "/ItemName",
        "imageDetail": CONTENT + "/DetailImage", "totalCoins": CONTENT + "/TopBar/TotalCoins",
        "totalGold": CONTENT + "/TopBar/TotalGold", "ammo": CONTENT + "/TopBar/Ammo",
        "Xpbar": CONTENT + "/XpBar", "weaponMenu": STORE, "MainControl": "/Canvas/FirstMenu",
        "levelSelection": "/Canvas/LevelSelection", "gunStor": CONTENT, "WatchVideoPannel": "/Canvas/CoinShop",
    }
    error = panel("ErrorPanel", [
        panel("Dialog", [
            label("Message", "NotEnoughGold", rect(0, 60, 560, 70), 30),
            button("btnErrorWatchVideo", [call(STORE, "WatchVideo", cls="ZKV_Store")], rect(-140, -60, 240, 70),
                   "WatchVideoForGold", COLORS["ok"], size=18),
            button("btnErrorCancel", [call(STORE, "CancelBtn", cls="ZKV_Store")], rect(140, -60, 240, 70),
                   "Cancel", COLORS["danger"]),
        ], rect(0, 0, 640, 300), COLORS["dialog"], "dialog"),
    ], color=COLORS["shade"], sprite=None, active=False)
    escape_banner = panel("EscapeBanner", [label("Caption", "EscapeTrack", fill(), 24, COLORS["dark"])],
                          rect(0, -110, 300, 44, (0.5, 1)), COLORS["gold"], "bar", active=False)
    modes = panel("ModeSelection", [
        label("Title", "ChooseMode", rect(0, -120, 700, 80, (0.5, 1)), 48, COLORS["gold"]),
        button("mode1", menu_btn("mode1"), rect(-200, 0, 340, 220), "ChaseMode", size=34),
        button("mode2", menu_btn("mode2"), rect(200, 0, 340, 220), "EscapeMode", COLORS["button2"], size=34),
        button("btnBackMenu", menu_btn("btnBackMenu"), rect(90, 50, 160, 60, (0, 0)), "Back", COLORS["button2"],
               size=20),
    ], color=COLORS["backdrop"], sprite="backdrop")
    # Drawn in order: the mode choice covers the store until a mode is chosen.
    return panel("StorePanel", [store_content(), escape_banner, error, modes], color=False, active=False,
                 components=[store])


# ---------------------------------------------------------------- level selection, objective and loading bar

LEVELSEL = "/Canvas/LevelSelection"


def level_places():
    """Each level's place (town, beach or harbour), as the level scene's
    generator lays the levels out."""
    from make_level_scene import SETTINGS as places
    assert len(places) == LEVELS, "tools/make_level_scene.py names one place per level"
    return list(places)


PLACE_TERMS = {"town": "PlaceTown", "beach": "PlaceBeach", "harbour": "PlaceHarbour"}


def track(name, term, y):
    buttons = []
    places = level_places()
    for k in range(LEVELS):
        col, row = k % 7, k // 7
        buttons.append(button(
            f"btnLevel{k}", [call(LEVELSEL, "levelBtnClick", k, "ZKV_LevelSelectionController")],
            rect(-330 + col * 110, 70 - row * 80, 90, 66), None, sprite="level_button", interactable=False,
            children=[obj("Place", [rect(-24, -12, 34, 34), image([1, 1, 1, 1], f"place_{places[k]}")]),
                      value_label("Number", rect(12, 0, 52, 60), str(k + 1), 26, COLORS["dark"]),
                      obj("Lock", [rect(30, 22, 30, 30), image(COLORS["dark"], "lock")])]))
    return obj(name, [rect(0, y, 820, 260)],
               [label("Caption", term, rect(0, 120, 400, 30), 24, COLORS["gold"])] + buttons)


def place_legend():
    """What the pictures on the level buttons mean."""
    kids = []
    for k, place in enumerate(["town", "beach", "harbour"]):
        kids.append(obj(f"{place.capitalize()}Icon", [rect(-300 + k * 220, 0, 34, 34), image([1, 1, 1, 1],
                                                                                           f"place_{place}")]))
        kids.append(label(f"{place.capitalize()}Caption", PLACE_TERMS[place],
                          rect(-210 + k * 220, 0, 140, 40), 20))
    return obj("PlaceLegend", [rect(100, 50, 700, 50, (0.5, 0)), image(COLORS["bar"], "bar")], kids)


def level_selection():
    controller = {
        "class": "ZKV_LevelSelectionController",
        "levelButtons": [f"{LEVELSEL}/Tracks/ChaseTrack/btnLevel{k}" for k in range(LEVELS)],
        "locksImg": [f"{LEVELSEL}/Tracks/ChaseTrack/btnLevel{k}/Lock" for k in range(LEVELS)],
        "levelButtons2": [f"{LEVELSEL}/Tracks/EscapeTrack/btnLevel{k}" for k in range(LEVELS)],
        "locksImg2": [f"{LEVELSEL}/Tracks/EscapeTrack/btnLevel{k}/Lock" for k in range(LEVELS)],
        "LoadingScreen": "/Canvas/ObjectivePanel", "totalGold": LEVELSEL + "/TopBar/TotalGold",
    }
    top = obj("TopBar", [rect(0, 0, 0, 70, (0.5, 1), (0.5, 1)) | {"anchorMin": [0, 1], "anchorMax": [1, 1]},
                         image(COLORS["bar"], "bar")],
              balance_bar([("TotalGold", "icon_gold", "Gold")]) +
              [label("Title", "SelectLevel", rect(0, 0, 500, 60), 36, COLORS["gold"])])
    back = button("btnLevelBack",
                  [call(LEVELSEL, "BtnBack", cls="ZKV_LevelSelectionController"),
                   call(LEVELSEL + "/btnLevelBack", "Switch", cls="PanelSwitch")],
                  rect(90, 50, 160, 60, (0, 0)), "Back", COLORS["button2"], size=20,
                  extra=[{"class": "PanelSwitch", "hide": [LEVELSEL], "show": [STORE]}])
    tracks = obj("Tracks", [rect(0, -20, 840, 560), {"class": "ScrollRect"}],
                 [track("ChaseTrack", "ChaseTrack", 140), track("EscapeTrack", "EscapeTrack", -140)])
    return panel("LevelSelection", [top, tracks, back, place_legend()], color=COLORS["backdrop"], sprite="backdrop",
                 active=False, components=[controller])


def objective_panel(rules):
    objectives = []
    for k in range(LEVELS):
        kind = rules[k].get("missionKind", rules[k].get("mission"))
        term = OBJECTIVE_TERMS.get(kind, "ObjectiveCatch")
        TERMS_USED.add(term)
        objectives.append({"TotalKill": rules[k]["killTarget"], "plantBomb": 0, "objectiveTerm": term})
    comp = {"class": "ZKV_MissionObjective", "missionText": "/Canvas/ObjectivePanel/Dialog/MissionText",
            "PlantBombText": "/Canvas/ObjectivePanel/Dialog/PlantBombText",
            "levelMenu": LEVELSEL, "loadingScreen": "/Canvas/LoadingScreen", "objective": objectives,
            "objectiveText": "/Canvas/ObjectivePanel/Dialog/ObjectiveText"}
    return panel("ObjectivePanel", [
        panel("Dialog", [
            label("Title", "Objective", rect(0, 150, 600, 60), 40, COLORS["gold"]),
            label("ObjectiveText", "ObjectiveCatch", rect(0, 70, 640, 80), 26),
            label("TargetCaption", "Targets", rect(-80, 0, 200, 50), 26),
            value_label("MissionText", rect(80, 0, 100, 50), "0", 32, COLORS["gold"]),
            label("BombCaption", "Bombs", rect(-80, -55, 200, 50), 26),
            value_label("PlantBombText", rect(80, -55, 100, 50), "0", 32, COLORS["gold"]),
            button("btnGo", [call("/Canvas/ObjectivePanel", "BtnGO", cls="ZKV_MissionObjective")],
                   rect(120, -150, 200, 70), "Go", COLORS["ok"]),
            button("btnObjectiveBack", [call("/Canvas/ObjectivePanel", "BtnBack", cls="ZKV_MissionObjective")],
                   rect(-120, -150, 200, 70), "Back", COLORS["button2"]),
        ], rect(0, 0, 720, 420), COLORS["dialog"], "dialog"),
    ], color=COLORS["shade"], sprite=None, active=False, components=[comp])


def loading_screen():
    return panel("LoadingScreen", [
        obj("MapPicture", [rect(0, 60, 480, 300), image([1, 1, 1, 1], "map_frame"),
                           {"class": "Renderer", "material": "MapMaterial", "mainTexture": "map_0"},
                           {"class": "ChangeMapImg", "rend": "/Canvas/LoadingScreen/MapPicture",
                            "MapImgList": [f"map_{k}" for k in range(LEVELS)]}]),
        obj("BarFrame", [rect(0, -170, 640, 34), image(COLORS["slot"], "bar")]),
        obj("LoadingBar", [rect(0, -170, 630, 26), image(COLORS["gold"], "bar_fill", fillAmount=0)]),
        label("LoadingText", "Loading", rect(0, -220, 400, 40), 26),
    ], color=COLORS["backdrop"], sprite="loading_backdrop", active=False,
        components=[{"class": "loadingbarfill", "loadingbar": "/Canvas/LoadingScreen/LoadingBar"}])


# ---------------------------------------------------------------- settings

SETTINGS = "/Canvas/SettingPanel"
LANGUAGE_TERMS = ["LanguageEnglish", "LanguageChinese", "LanguageJapanese", "LanguageKorean", "LanguageSpanish",
                  "LanguageFrench"]


def quality_toggle(name, k, method):
    """A quality choice: the button runs the choice, the toggle shows it."""
    names = ["LowQuality", "MediumQuality", "HighQuality"]
    marks = [call(f"{SETTINGS}/Quality/{n}", "SetIsOn", n == name, "Toggle") for n in names]
    # The toggle's box sits at the left of the button; the label starts right of it.
    box = 56 * 0.8
    label_rect = {"class": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                  "anchoredPosition": [box / 2, 0], "sizeDelta": [-box - 6, 0]}
    return button(name, [call(SETTINGS, method, cls="ZKV_Setting")] + marks,
                  rect(-185 + k * 185, 0, 175, 56), ["Low", "Medium", "High"][k], COLORS["button2"], size=22,
                  extra=[{"class": "Toggle", "isOn": k == 0, "interactable": False}], label_rect=label_rect)


def settings_panel():
    languages = [button(f"btn{n}", [call(SETTINGS, "setlangauge", k, "ZKV_Setting")],
                        rect(-275 + (k % 3) * 275, 30 - (k // 3) * 70, 250, 56), LANGUAGE_TERMS[k],
                        COLORS["button2"], size=22)
                 for k, n in enumerate(["English", "Chinese", "Japanese", "Korean", "Spanish", "French"])]
    dropdown = obj("LanguageDropdown", [
        rect(0, -130, 320, 56), image(COLORS["slot"], "dropdown"),
        {"class": "Dropdown", "options": ["English", "中文", "日本語", "한국어", "Español"], "value": 0},
        {"class": "ZKV_LanguageDDController", "dropDown": SETTINGS + "/Language/LanguageDropdown"},
    ])
    return panel("SettingPanel", [
        label("Title", "Settings", rect(0, -60, 500, 70, (0.5, 1)), 44, COLORS["gold"]),
        obj("Volume", [rect(0, 200, 800, 60)], [
            label("Caption", "Volume", rect(-300, 0, 180, 50), 26),
            obj("SoundSlider", [rect(80, 0, 460, 30), image(COLORS["slot"], "slider"),
                                {"class": "Slider", "minValue": 0, "maxValue": 1, "value": 1}]),
        ]),
        obj("Quality", [rect(100, 120, 600, 60)], [
            label("Caption", "Quality", rect(-400, 0, 180, 50), 26),
            quality_toggle("LowQuality", 0, "LowQuailty"),
            quality_toggle("MediumQuality", 1, "MediumQuailty"),
            quality_toggle("HighQuality", 2, "HighQuailty"),
        ]),
        obj("Language", [rect(0, -80, 900, 340)], [
            label("Caption", "Language", rect(0, 120, 300, 50), 26)] + languages + [dropdown]),
        button("btnBackMenu", menu_btn("btnBackMenu"), rect(90, 50, 160, 60, (0, 0)), "Back", COLORS["button2"],
               size=20),
    ], color=COLORS["backdrop"], sprite="backdrop", active=False,
        components=[{"class": "ZKV_Setting", "graphicCheckBox": [f"{SETTINGS}/Quality/{n}" for n in
                                                                  ["LowQuality", "MediumQuality", "HighQuality"]]}])


# ---------------------------------------------------------------- the coin shop

SHOP = "/Canvas/CoinShop"


def offer_row(n):
    need, pay = OFFERS[n - 1]
    base = f"{SHOP}/FreeCoinsView/Offer{n}"
    return obj(f"Offer{n}", [rect(0, 0, 900, 56), image(COLORS["slot"], "row")], [
        value_label("RewardText", rect(-360, 0, 120, 50), f"${pay}", 26, COLORS["gold"]),
        label("VideosCaption", "Videos", rect(-160, 0, 160, 50), 22),
        value_label("CountText", rect(-40, 0, 60, 50), "0", 26),
        value_label("Slash", rect(0, 0, 20, 50), "/", 26),
        value_label("TotalText", rect(40, 0, 60, 50), str(need), 26),
        button(f"btnOffer{n}", [call(SHOP, "FreeCashBtnClick", n, "ZKV_InAppStore")], rect(340, 0, 180, 48),
               "Watch", COLORS["ok"], size=22),
    ]), base


def item_row(k):
    term, price, rew, _ = ITEMS[k]
    return obj(f"Item{k}", [rect(0, 0, 900, 56), image(COLORS["slot"], "row")], [
        label("NameText", term, rect(-310, 0, 240, 50), 24),
        label("PriceCaption", "Price", rect(-120, 0, 120, 50), 20),
        value_label("PriceText", rect(-10, 0, 90, 50), str(price), 26, COLORS["gold"]),
        label("RewardCaption", "Reward", rect(110, 0, 140, 50), 20),
        value_label("RewardText", rect(215, 0, 60, 50), str(rew), 26),
        button(f"btnItem{k}", [call(SHOP, "ItemBtnClick", k, "ZKV_InAppStore")], rect(360, 0, 160, 48),
               "Buy", COLORS["ok"], size=22),
    ])


def coin_shop():
    offers = [offer_row(n) for n in range(1, 8)]
    shop = {
        "class": "ZKV_InAppStore",
        "numberOfvideo": [need for need, _ in OFFERS], "reward": [pay for _, pay in OFFERS],
        "watchvideoCount": [f"{base}/CountText" for _, base in offers],
        "TotalWatchVideoText": [f"{base}/TotalText" for _, base in offers],
        "rewardText": [f"{base}/RewardText" for _, base in offers],
        "ItemStore": [{"name": term, "nameText": f"{SHOP}/ItemsView/Item{k}/NameText", "priceItem": price,
                       "priceItemText": f"{SHOP}/ItemsView/Item{k}/PriceText", "rewardItem": rew,
                       "rewardItemText": f"{SHOP}/ItemsView/Item{k}/RewardText", "itemType": kind}
                      for k, (term, price, rew, kind) in enumerate(ITEMS)],
        "isItemStoreUse": True, "btnItemStore": f"{SHOP}/Tabs/Items",
        "FreeCoinsScrollView": f"{SHOP}/FreeCoinsView", "ItemScrollView": f"{SHOP}/ItemsView",
        "videoStore": SHOP, "mainPannel": "/Canvas/FirstMenu", "gunStore": CONTENT,
        "erroPanel": f"{SHOP}/NoConnectionPanel", "notEnoughMoneyPannel": f"{SHOP}/NotEnoughCoinsPanel",
        # Tab images: 0 and 2 the free-coins tab (highlighted on opening and by
        # its button), 1 the title bar, 3 the items tab.
        "allBtnImages": [f"{SHOP}/Tabs/FreeCoins", f"{SHOP}/Tabs/TitleBar", f"{SHOP}/Tabs/FreeCoins",
                         f"{SHOP}/Tabs/Items"],
        "normalImageUperButton": "tab_normal", "hoverImageUperButton": "tab_hover",
        "money": f"{SHOP}/TopBar/Money", "gold": f"{SHOP}/TopBar/Gold",
    }
    top = obj("TopBar", [rect(0, 0, 0, 70, (0.5, 1), (0.5, 1)) | {"anchorMin": [0, 1], "anchorMax": [1, 1]},
                         image(COLORS["bar"], "bar")],
              balance_bar([("Gold", "icon_gold", "Gold"), ("Money", "icon_coin", "Coins")]) +
              [label("Title", "CoinShop", rect(-220, 0, 420, 60, (1, 0.5)), 36, COLORS["gold"])])
    tabs = obj("Tabs", [rect(0, -115, 900, 60, (0.5, 1))], [
        obj("TitleBar", [rect(0, 0, 900, 60), image(COLORS["bar"], "tab_normal")]),
        button("FreeCoins", [call(SHOP, "BtnClick", "FreeCoins", "ZKV_InAppStore")], rect(-225, 0, 440, 56),
               "FreeCoins", COLORS["button"], "tab_normal"),
        button("Items", [call(SHOP, "BtnClick", "Items", "ZKV_InAppStore")], rect(225, 0, 440, 56), "Items",
               COLORS["button"], "tab_normal"),
    ])
    free = obj("FreeCoinsView", [rect(0, -40, 940, 500), image(COLORS["panel"], "panel"),
                                 {"class": "ScrollRect"},
                                 {"class": "VerticalLayoutGroup", "spacing": 6, "paddingTop": 8}],
               [button("watc1", [call(SHOP, "BtnClick", "watc1", "ZKV_InAppStore")], rect(0, 0, 900, 56),
                       "WatchOneVideo", COLORS["ok"], size=22)] + [o for o, _ in offers])
    items = obj("ItemsView", [rect(0, -40, 940, 500), image(COLORS["panel"], "panel"), {"class": "ScrollRect"},
                              {"class": "VerticalLayoutGroup", "spacing": 6, "paddingTop": 8}],
                [item_row(k) for k in range(len(ITEMS))], active=False)

    def dialog(name, term):
        return panel(name, [panel("Dialog", [
            label("Message", term, rect(0, 40, 560, 70), 30),
            button("btnErrorOk", [call(SHOP, "BtnClick", "btnErrorOk", "ZKV_InAppStore")], rect(0, -60, 200, 70),
                   "Ok", COLORS["ok"]),
        ], rect(0, 0, 640, 260), COLORS["dialog"], "dialog")], color=COLORS["shade"], sprite=None, active=False)

    return panel("CoinShop", [
        top, tabs, free, items,
        button("btnCancel", [call(SHOP, "BtnClick", "btnCancel", "ZKV_InAppStore")], rect(90, 50, 160, 60, (0, 0)),
               "Back", COLORS["button2"], size=20),
        dialog("NoConnectionPanel", "NoConnection"),
        dialog("NotEnoughCoinsPanel", "NotEnoughCoins"),
    ], color=COLORS["backdrop"], sprite="backdrop", active=False, components=[shop])


# ---------------------------------------------------------------- achievements

ACH = "/Canvas/AchievementPanel"


def achievement_row_template():
    """One row of the list; references are relative to the row."""
    return obj("AchievementRow", [
        rect(0, 0, 900, 90), image(COLORS["slot"], "row"),
        {"class": "AchievementItem", "image": "Icon", "name": "Name", "Description": "Description",
         "rewardText": "RewardBadge/RewardText", "target": "Target", "curentProgress": "CurrentProgress",
         "progressSlider": "ProgressBar/Fill", "claimBtn": "ClaimButton", "claimedImage": "ClaimedMark",
         "rewardImage": "RewardBadge"},
    ], [
        obj("Icon", [rect(50, 0, 70, 70, (0, 0.5)), image([1, 1, 1, 1], "achievement_locked")]),
        obj("Name", [rect(210, 18, 240, 36, (0, 0.5)), text_comp("", 26, COLORS["gold"])]),
        obj("Description", [rect(210, -18, 240, 30, (0, 0.5)), text_comp("", 18)]),
        obj("ProgressBar", [rect(470, 0, 220, 22, (0, 0.5)), image(COLORS["bar"], "bar")],
            [obj("Fill", [fill(2), image(COLORS["ok"], "bar_fill", fillAmount=0)])]),
        obj("CurrentProgress", [rect(610, 0, 60, 36, (0, 0.5)), text_comp("0", 22)]),
        obj("Slash", [rect(645, 0, 20, 36, (0, 0.5)), text_comp("/", 22)]),
        obj("Target", [rect(680, 0, 60, 36, (0, 0.5)), text_comp("0", 22)]),
        obj("RewardBadge", [rect(-90, 0, 130, 50, (1, 0.5)), image(COLORS["gold"], "badge")],
            [obj("RewardText", [fill(), text_comp("0", 24, COLORS["dark"])])]),
        button("ClaimButton", [call(".", "ClaimBtn", cls="AchievementItem")], rect(-90, 0, 130, 56, (1, 0.5)),
               "Claim", COLORS["ok"], size=22, active=False),
        obj("ClaimedMark", [rect(-90, 0, 130, 56, (1, 0.5)), image(COLORS["claim"], "claimed_badge"),
                            text_comp(ENGLISH["Claimed"], 22), localize("Claimed")],
            [obj("Tick", [rect(-82, 0, 34, 34), image([1, 1, 1, 1], "claimed")])], active=False),
    ])


def achievement_panel():
    top = obj("TopBar", [rect(0, 0, 0, 70, (0.5, 1), (0.5, 1)) | {"anchorMin": [0, 1], "anchorMax": [1, 1]},
                         image(COLORS["bar"], "bar")],
              balance_bar([("Gold", "icon_gold", "Gold"), ("Money", "icon_coin", "Coins")]) +
              [label("Title", "Achievements", rect(-200, 0, 380, 60, (1, 0.5)), 36, COLORS["gold"])])
    return panel("AchievementPanel", [
        top,
        obj("List", [rect(0, -20, 940, 520), image(COLORS["panel"], "panel"), {"class": "ScrollRect"}], [
            obj("Content", [rect(0, 0, 920, 0, (0.5, 1), (0.5, 1)),
                            {"class": "VerticalLayoutGroup", "spacing": 8, "paddingTop": 10, "fitHeight": True}]),
        ]),
        button("btnAchievementBack", menu_btn("btnAchievementBack"), rect(90, 50, 160, 60, (0, 0)), "Back",
               COLORS["button2"], size=20),
    ], color=COLORS["backdrop"], sprite="backdrop", active=False)


def achievement_system():
    """The list's manager: always active, so the badge is counted when the menu opens."""
    return obj("AchievementSystem", [{
        "class": "AchievementManager",
        "Achievements": [{"Name": n, "Description": d, "IconIncomplete": "achievement_locked",
                          "IconComplete": "achievement_done", "RewardPoints": pay, "TargetProgress": target}
                         for n, d, target, pay in ACHIEVEMENTS],
        "achivementPrefeb": "AchievementRow", "achivementContainer": ACH + "/List/Content",
        "money": ACH + "/TopBar/Money", "Gold": ACH + "/TopBar/Gold",
        "notificationCircle": "/Canvas/FirstMenu/Buttons/btnAchievement/NotificationCircle",
        "notificationCircleText": "/Canvas/FirstMenu/Buttons/btnAchievement/NotificationCircle/NotificationText",
    }])


# ---------------------------------------------------------------- the daily reward

DAILY = "/Canvas/DailyRewardPanel"

# The calendar: gold each day, a creature of the roster (by its index) on
# days 4 and 7.
DAILY_REWARDS = [(100, "Gold", 0), (150, "Gold", 0), (200, "Gold", 0), (300, "Gold and the Crocodile", 1),
                 (400, "Gold", 0), (500, "Gold", 0), (1000, "Gold and the Snake", 2)]


def click_sound():
    return call("/SoundManager", "btnClickSound", cls="ZKV_SoundManager")


def daily_reward_tile_template():
    """One day of the calendar; references are relative to the tile."""
    # The days still to come keep the colour of the reward's image (the
    # tile's own dark slot); claimable and claimed days turn green. Light
    # text reads on both.
    return obj("DailyRewardTile", [
        rect(0, 0, 560, 56), image(COLORS["slot"], "row"),
        {"class": "DailyRewardUI", "textDay": "Day", "textReward": "RewardText",
         "imageRewardBackground": ".", "imageReward": "RewardImage", "showRewardName": True,
         "colorClaim": COLORS["claim"]},
    ], [
        obj("Day", [rect(75, 0, 130, 44, (0, 0.5)), text_comp("", 24, COLORS["gold"])]),
        obj("RewardImage", [rect(175, 0, 44, 44, (0, 0.5)), image(COLORS["slot"], "icon_gold")]),
        obj("RewardText", [rect(385, 0, 340, 54, (0, 0.5)), text_comp("", 20)]),
    ])


def daily_reward_panel():
    """The calendar panel: the tiles, the time until the next reward, claim and
    close, the message of a claimed reward, and a debug row kept hidden."""
    message = panel("RewardMessage", [
        obj("RewardImage", [rect(0, 60, 90, 90), image([1, 1, 1, 1], "icon_gold")]),
        value_label("RewardText", rect(0, -20, 540, 50), "", 30, COLORS["gold"]),
        button("btnDailyRewardOk", [click_sound()], rect(0, -100, 200, 64), "Ok", COLORS["ok"]),
    ], rect(0, 0, 620, 300), COLORS["dialog"], "dialog", active=False)
    debug = obj("DebugPanel", [rect(0, 40, 760, 60, (0.5, 0))], [
        button("btnDailyReset", [call("/DailyRewardController", "OnResetClick", cls="DailyRewardsInterface")],
               rect(-250, 0, 230, 56), "ResetCalendar", COLORS["danger"], size=20),
        button("btnDailyNextDay", [call("/DailyRewardController", "OnAdvanceDayClick", cls="DailyRewardsInterface")],
               rect(0, 0, 230, 56), "NextDay", COLORS["button2"], size=20),
        button("btnDailyNextHour", [call("/DailyRewardController", "OnAdvanceHourClick", cls="DailyRewardsInterface")],
               rect(250, 0, 230, 56), "NextHour", COLORS["button2"], size=20),
    ], active=False)
    return panel("DailyRewardPanel", [
        panel("Dialog", [
            label("Title", "DailyReward", rect(0, -45, 600, 60, (0.5, 1)), 40, COLORS["gold"]),
            obj("Days", [rect(0, 25, 600, 420), image(COLORS["panel"], "panel"), {"class": "ScrollRect"}], [
                obj("Content", [rect(0, 0, 580, 0, (0.5, 1), (0.5, 1)),
                                {"class": "VerticalLayoutGroup", "spacing": 4, "paddingTop": 4, "fitHeight": True}]),
            ]),
            value_label("TimeDue", rect(0, -215, 600, 40), "", 24),
            button("btnDailyClaim", [click_sound()], rect(0, 55, 240, 70, (0.5, 0)), "Claim", COLORS["ok"],
                   active=False),
            button("btnDailyClose", [click_sound()], rect(0, 55, 240, 70, (0.5, 0)), "Back", COLORS["button2"],
                   active=False),
        ], rect(0, 0, 680, 640), COLORS["dialog"], "dialog"),
        message, debug,
    ], color=COLORS["shade"], sprite=None, active=False)


def daily_reward_button():
    """The first menu's button that shows the calendar again."""
    return button("btnDailyReward",
                  [call("/Canvas/FirstMenu/btnDailyReward", "Switch", cls="PanelSwitch"), click_sound()],
                  rect(-110, 130, 190, 60, (1, 0)), "DailyReward", COLORS["ok"], size=20,
                  extra=[{"class": "PanelSwitch", "show": [DAILY]}])


def daily_reward_objects():
    """The panel's controller (outside the panel, always active) and the shared
    state object with the calendar; the controller comes first, so its tiles
    are built when the date is known."""
    controller = obj("DailyRewardController", [{
        "class": "DailyRewardsInterface", "canvas": DAILY, "dailyRewardTemplate": "DailyRewardTile",
        "dailyRewardsGroup": DAILY + "/Dialog/Days/Content", "scrollRect": DAILY + "/Dialog/Days",
        "panelReward": DAILY + "/RewardMessage", "textReward": DAILY + "/RewardMessage/RewardText",
        "imageReward": DAILY + "/RewardMessage/RewardImage",
        "buttonClaim": DAILY + "/Dialog/btnDailyClaim", "buttonClose": DAILY + "/Dialog/btnDailyClose",
        "buttonCloseReward": DAILY + "/RewardMessage/btnDailyRewardOk",
        "buttonClaimGo": DAILY + "/Dialog/btnDailyClaim", "buttonCloseGo": DAILY + "/Dialog/btnDailyClose",
        "textTimeDue": DAILY + "/Dialog/TimeDue", "panelDebug": DAILY + "/DebugPanel", "isDebug": False,
    }])
    rewards = obj("DailyRewards", [{
        "class": "DailyRewards",
        "rewards": [{"reward": gold, "unit": unit, "ItemIndex": item,
                     "sprite": CREATURES[item]["sprite"] if item > 0 else "icon_gold"}
                    for gold, unit, item in DAILY_REWARDS],
    }])
    return [controller, rewards]


# ---------------------------------------------------------------- the ad networks

def ad_glue():
    """Started once a run, at launch; Lovin, VungleScript and Data then survive
    every scene load. The menu scenes have them too, for a run that starts
    there: copies made later remove themselves. The identifiers come from
    the settings."""
    return [
        obj("AdsIds", [{"class": "AdsIds"}]),
        obj("Lovin", [{"class": "Lovin", "MenuSceneName": 1}]),
        obj("VungleScript", [{"class": "VungleScript"}]),
        obj("Data", [{"class": "Data"}]),
    ]


# ---------------------------------------------------------------- the scenes

def main_menu_controller():
    return obj("MenuController", [{
        "class": "ZKV_MainMenu",
        "firstMenu": "/Canvas/FirstMenu", "ModeSelection": STORE + "/ModeSelection", "weaponPannel": STORE,
        "weaponPannel2": STORE + "/EscapeBanner", "Levelselection": LEVELSEL, "settingPannel": SETTINGS,
        "watchVideoPannel": SHOP, "quitPannel": "/Canvas/QuitPanel", "AchievementPannel": ACH,
        "store": STORE, "soundSlider": SETTINGS + "/Volume/SoundSlider",
        "notificationCircle": "/Canvas/FirstMenu/Buttons/btnAchievement/NotificationCircle",
        "notificationCircleText": "/Canvas/FirstMenu/Buttons/btnAchievement/NotificationCircle/NotificationText",
        "TotalCoins": "/Canvas/FirstMenu/TopBar/TotalCoins", "TotalCash": "/Canvas/FirstMenu/TopBar/TotalCash",
    }])


def sound_manager():
    return obj("SoundManager", [{"class": "AudioSource", "volume": 1},
                                {"class": "ZKV_SoundManager", "btnSoundSource": "/SoundManager",
                                 "btnSoundClip": "Click"}])


def menu_scene(name, rules):
    canvas = obj("Canvas", [fill()], [
        first_menu(), store_panel(), level_selection(), objective_panel(rules), loading_screen(),
        settings_panel(), coin_shop(), achievement_panel(), quit_panel(), daily_reward_panel(),
        obj("WhiteScreen", [fill(), image([1, 1, 1, 1], alpha=0),
                            {"class": "FadeInFadeOut", "whiteScreen": "/Canvas/WhiteScreen"}]),
    ])
    return {"comment": f"{name}: the main menu. Written by tools/make_menu_scene.py; do not edit by hand.",
            "objects": [main_menu_controller(), sound_manager(), achievement_system(), store_stage(), cameras(),
                        canvas, obj("FrameTime", [{"class": "FPSDisplay", "enabled": False}])]
                       + daily_reward_objects() + ad_glue()}


def launch_scene():
    loading = obj("LoadingScreen", [
        fill(), image(COLORS["backdrop"], "loading_backdrop"),
        {"class": "SceneLoader", "minimumSeconds": 1.5, "progressBar": "/Canvas/LoadingScreen/Bar"},
        {"class": "loadMainMenu"},
    ], [
        label("Title", "GameTitle", rect(0, 80, 800, 100), 72, COLORS["gold"]),
        obj("BarFrame", [rect(0, -140, 640, 34), image(COLORS["slot"], "bar")]),
        obj("Bar", [rect(0, -140, 630, 26), image(COLORS["gold"], "bar_fill", fillAmount=0)]),
        label("LoadingText", "Loading", rect(0, -190, 400, 40), 26),
    ])
    return {"comment": "ZKV_Launch: build index 0. Written by tools/make_menu_scene.py; do not edit by hand.",
            "objects": [
                obj("MainCamera", [{"class": "Camera"}, {"class": "AudioListener"}], tag="MainCamera"),
                obj("Canvas", [fill()], [loading]),
                # Should the loading screen stall, the menu comes anyway.
                obj("SceneSwitch", [{"class": "SceneSwitch", "time": 5}]),
            ] + ad_glue()}


def check_terms():
    missing = sorted(t for t in TERMS_USED if t not in ENGLISH)
    if missing:
        raise SystemExit("terms missing from scenes/strings/English.json: " + ", ".join(missing))


def entry_text(entry, depth):
    """One object entry a line: its own keys compact, its children below it.

    Compact lines keep the file small and quick to parse, and a diff still
    shows which objects changed.
    """
    pad = " " * depth
    children = entry.get("children")
    own = json.dumps({k: v for k, v in entry.items() if k != "children"}, separators=(",", ":"),
                     ensure_ascii=False)
    if not children:
        return pad + own
    inner = ",\n".join(entry_text(c, depth + 1) for c in children)
    return pad + own[:-1] + ',"children":[\n' + inner + "\n" + pad + "]}"


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        if "objects" in data:
            head = json.dumps({"comment": data["comment"]}, ensure_ascii=False)[:-1] if "comment" in data else "{"
            sep = "," if "comment" in data else ""
            f.write(head + sep + '"objects":[\n' + ",\n".join(entry_text(e, 1) for e in data["objects"]) +
                    "\n]}\n")
        else:
            f.write(entry_text(data, 0) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=SCENES, help="folder to write into (default: scenes/)")
    out = parser.parse_args().out
    rules = level_rules()
    if len(rules) != LEVELS:
        raise SystemExit(f"the level table has {len(rules)} rows, not {LEVELS}")
    files = {
        "ZKV_Launch.json": launch_scene(),
        "ZKV_Menu1.json": menu_scene("ZKV_Menu1", rules),
        "ZKV_Menu.json": menu_scene("ZKV_Menu", rules),
        os.path.join("templates", "AchievementRow.json"): achievement_row_template(),
        os.path.join("templates", "DailyRewardTile.json"): daily_reward_tile_template(),
    }
    check_terms()
    for rel, data in files.items():
        write(os.path.join(out, rel), data)


if __name__ == "__main__":
    main()
