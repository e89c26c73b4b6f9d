#!/usr/bin/env python3
"""menugen — writes the start-up scene and the main-menu scene.

Usage: tools/menugen/menugen.py [ASSET_DIR]   (default: the repo's assets/ folder)

Writes ASSET_DIR/scenes/startup.json (build index 0: privacy gate) and
ASSET_DIR/scenes/menu.json (build index 1: start page, vehicle page, level list, shop,
loading page, quit confirmation, environment and colour screen, fade-in overlay).
The outputs are committed; run this again after changing the layout below.

All layout is on the canvases' 1280x720 reference. Pixel positions are offsets from the
anchor (the centre unless said otherwise), y up.
"""

import json
import math
import os
import sys

import promo_panels
from options_page import options_canvas

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(REPO, "tools", "scenecheck"))
sys.path.insert(0, os.path.join(REPO, "tools", "levelgen"))

import clips  # noqa: E402
from ad_placement import (EXIT, LARGE, LEVEL_LOADING, SMALL, SPLASH_LOADING, BOTTOM,  # noqa: E402
                          TOP, ad_placement, banner_layout, panel_ads)

# Keep equal to game/state/store_addresses.h (a test checks the scene against the header).
PRIVACY_PAGE = "https://curbside.example.com/privacy"

LEVEL_COUNT = 35
LOADING_GAME_SECONDS = 6.0  # the menu's wait before the level loads (PlayScreen)
ENV_LEVELS = 5  # levels per environment

# Colours (RGBA).
INK = [1, 1, 1, 1]
DARK = [0.08, 0.1, 0.14, 1]
PANEL = [0.16, 0.2, 0.28, 0.95]
ACCENT = [0.95, 0.62, 0.12, 1]
BLUE_BTN = [0.2, 0.45, 0.8, 1]
GREEN_BTN = [0.2, 0.65, 0.35, 1]
RED_BTN = [0.75, 0.22, 0.2, 1]
GREY_BTN = [0.35, 0.38, 0.45, 1]
LOCK = [0.05, 0.05, 0.08, 0.6]  # light enough for the name below to read
DIM = [0, 0, 0, 0.6]


# ---- building blocks --------------------------------------------------------------------------

def rect(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor),
            "anchorMax": list(anchor_max if anchor_max else anchor), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch():
    """A rectangle that fills its parent."""
    return rect(size=(0, 0), anchor=(0, 0), anchor_max=(1, 1))


def image(color, raycast=True):
    return {"type": "Image", "color": color, "raycastTarget": raycast}


def text_comp(text, size=28, color=INK):
    return {"type": "Text", "text": text, "fontSize": size, "color": color}


def obj(oid, name=None, components=None, children=None, active=True, **extra):
    o = {"id": oid, "name": name or oid}
    if not active:
        o["active"] = False
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    o.update(extra)
    return o


def label(oid, text, pos=(0, 0), size=(400, 60), font=28, anchor=(0.5, 0.5), active=True,
          color=INK):
    return obj(oid, components=[rect(pos, size, anchor), text_comp(text, font, color)],
               active=active)


def panel(oid, pos, size, color=PANEL, children=None, active=True, anchor=(0.5, 0.5)):
    return obj(oid, components=[rect(pos, size, anchor), image(color)], children=children,
               active=active)


def event(target, type_, op, arg=None):
    e = {"target": target, "type": type_, "op": op}
    if arg is not None:
        e["arg"] = arg
    return e


def button(oid, text, pos, size=(260, 70), events=(), color=BLUE_BTN, interactable=True,
           font=28, children=None, active=True, extra=None, anchor=(0.5, 0.5)):
    kids = [label(oid + "Label", text, size=size, font=font)] if text else []
    kids += children or []
    comps = [rect(pos, size, anchor), image(color),
             {"type": "Button", "interactable": interactable, "onClick": list(events)}]
    comps += extra or []
    return obj(oid, components=comps, children=kids, active=active)


def canvas(oid, children, sort=0, active=True, extra=None, enabled=True):
    c = {"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5,
         "sortOrder": sort}
    if not enabled:
        c["enabled"] = False
    return obj(oid, components=[c] + (extra or []), children=children, active=active)


def background(oid, color=DARK):
    return obj(oid, components=[stretch(), image(color)])


def model(oid, mesh, materials, pos=(0, 0, 0), scale=None, active=True, name=None):
    o = obj(oid, name=name, components=[{"type": "MeshRenderer", "mesh": mesh,
                                         "materials": materials}],
            active=active, position=list(pos))
    if scale:
        o["scale"] = list(scale)
    return o


def turntable(oid, spinner, pos, models, radius):
    """A disc on the floor with the models on it; `spinner` turns the models each frame."""
    disc = model(oid + "Disc", "cylinder", ["menu/turntable"], pos=(0, -0.05, 0),
                 scale=(radius * 2, 0.1, radius * 2))
    spin = obj(oid + "Spin", components=[{"type": spinner}], children=models)
    return obj(oid, position=list(pos), children=[disc, spin])


CAMERA_AT, CAMERA_PITCH = (0, 3.0, -10.5), 12
MENU_BACKGROUND = [0.12, 0.15, 0.22, 1]


def camera(background_color):
    return obj("camera", "Main Camera", position=list(CAMERA_AT), rotation=[CAMERA_PITCH, 0, 0],
               components=[{"type": "Camera", "fieldOfView": 50, "clearToSky": False,
                            "backgroundColor": background_color}])


# The vehicle page's own camera, drawn over the menu's while the page is up: it circles the
# point between the two turntables that the menu camera looks at, so it starts where the menu
# camera stands, and the pointer swings it a little round the vehicles (a few degrees each way,
# gently, so reaching for a button barely moves the view).
ORBIT_DISTANCE = 10.74
ORBIT_PIVOT = (0, round(CAMERA_AT[1] - ORBIT_DISTANCE * math.sin(math.radians(CAMERA_PITCH)), 3),
               round(CAMERA_AT[2] + ORBIT_DISTANCE * math.cos(math.radians(CAMERA_PITCH)), 3))


def turntable_camera():
    orbit = {"type": "Camera_Orb", "target": "TurntablePivot", "distance": ORBIT_DISTANCE,
             "xSpeed": 12, "ySpeed": 6, "xMinLimit": -6, "xMaxLimit": 6, "yMinLimit": 8,
             "yMaxLimit": 16}
    return obj("TurntableCamera", position=list(CAMERA_AT), rotation=[CAMERA_PITCH, 0, 0],
               components=[{"type": "Camera", "fieldOfView": 50, "clearToSky": False,
                            "backgroundColor": MENU_BACKGROUND, "depth": 1}, orbit])


def event_system():
    return obj("eventSystem", "EventSystem",
               components=[{"type": "EventSystem"}, {"type": "StandaloneInputModule"}])


def help_texts(prefix, lines, start_y, x=0, width=900, font=22):
    """Help lines, hidden until their "?" button shows them, in a free part of the page."""
    return [label(f"{prefix}{i + 1}", line, pos=(x, start_y - 40 * i), size=(width, 36),
                  font=font, active=False, color=ACCENT) for i, line in enumerate(lines)]


# ---- start-up scene ---------------------------------------------------------------------------

def startup_scene():
    consent = panel("gdprPanel", (0, 0), (820, 500), active=False, children=[
        label("ConsentTitle", "Your privacy", pos=(0, 190), size=(760, 60), font=40),
        label("ConsentBody",
              "We store your progress and settings on this device.\n"
              "Ads and analytics partners may process device data.\n"
              "Read how we use it and agree to continue.",
              pos=(0, 70), size=(760, 160), font=24),
        button("PrivacyLink", "Privacy policy", (0, -60), (320, 60), color=GREY_BTN,
               events=[event("gate", "GDPRCompliance", "OpenURL", PRIVACY_PAGE)]),
        button("AgreeBtn", "I agree", (0, -170), (320, 80), color=GREEN_BTN, font=32),
    ])
    start = panel("mainPanel", (0, 0), (820, 500), children=[
        label("StartTitle", "CURBSIDE", pos=(0, 120), size=(760, 100), font=72, color=ACCENT),
        label("StartLoading", "Loading...", pos=(0, -10), size=(600, 60), font=32),
        button("WithdrawBtn", "Withdraw privacy consent", (0, -170), (420, 60), color=GREY_BTN,
               font=22, events=[event("gate", "GDPRCompliance", "ConsentWithDrawn")]),
    ], color=[0, 0, 0, 0])
    start["components"].append(panel_ads(SPLASH_LOADING))  # the splash shows no ad
    gate = obj("gate", "PrivacyGate", components=[
        {"type": "GDPRCompliance", "gdprPanel": "gdprPanel", "mainPanel": "mainPanel",
         "consentOkay": "AgreeBtn"}])
    return {
        "objects": [
            camera(DARK),
            event_system(),
            gate,
            remote_config(),
            analytics_starters(),
            ads_service(),
            promo_panels.dealer(),
            canvas("GateCanvas", [background("GateBackground"), consent, start]),
        ]
    }


# Remote texts: base address (a build setting) + project + "/raw/" + file name. The tuning
# record makes the object survive scene loads, so a slow fetch outlives the privacy gate.
REMOTE_PROJECT = "curbside-config"


def remote_config():
    texts = [
        {"remoteData": 0, "gist_File_Name": "CrossPromotion.json", "data": ""},
        {"remoteData": 1, "gist_File_Name": "AdsData.json", "data": ""},
        {"remoteData": 2, "gist_File_Name": "GameTunner.json", "data": ""},
    ]
    tuner = {"type": "GameTunner",
             "modeData": [
                 {"isModeUnlocked": True, "isModeUnlockedWithRewarded": False,
                  "modeUnlockLevels": 0},
                 {"isModeUnlocked": False, "isModeUnlockedWithRewarded": True,
                  "modeUnlockLevels": 5},
             ],
             "PassengerLevelTime": [120] * LEVEL_COUNT,
             "MultiplayerLevelTime": [], "ParkLevelTime": [], "multiplayerOppoSpeed": [],
             "tries": 3}
    # The privacy gate loads the menu; the ad service's loading sequence must not load again.
    setup = {"type": "RemoteSetup", "isControllingLoading": False,
             "testString": "https://texts.curbside.example.com/",
             "gist_Project_ID": REMOTE_PROJECT, "stringsRetirvialData": texts}
    return obj("remoteConfig", "RemoteConfig", components=[setup, tuner])


# The ad settings record and the ad service, on one object that survives scene loads, with
# the banner backgrounds and the cross-promotion panel on its own canvas. The production unit
# identifiers are the product's; test mode (--identifier com.DefaultCompany.HelloWorld) uses
# the network's published sample units instead.
AD_UNIT = "ca-app-pub-5731985610343218/"


def ads_service():
    data = {"type": "AdsDataManager",
            "nemboAppID": "ca-app-pub-5731985610343218~9000000001", "quilloAppID": "",
            "testDeviceIDs": [],
            "SmallBannerAdsOnOff": True, "smallBannerID": AD_UNIT + "1000000001",
            "MediumBannerAdsOnOff": True, "mediumBannerID": AD_UNIT + "1000000002",
            "LargeBannerAdsOnOff": True, "largeBannerID": AD_UNIT + "1000000003",
            "AdaptiveBannerAdsOnOff": True, "adaptiveBannerID": AD_UNIT + "1000000004",
            "interstitialID": AD_UNIT + "1000000005",
            "LoadingAdsOnOff": True, "FailAdsOnOff": True, "CompleteAdsOnOff": True,
            "PauseAdsOnOff": True, "ExitAdsOnOff": True,
            "LoadingAds": [0, 2], "FailAds": [0, 2], "CompleteAds": [0, 2], "PauseAds": [0, 2],
            "ExitAds": [2, 0],
            "AppOpenAdsOnOff": True, "AppOpenAdID": AD_UNIT + "1000000006",
            "RewardedAdsOnOff": True, "RewardedInterstitialAdsOnOff": True,
            "usingNemboRewarded": True,
            "rewardedVideoID": AD_UNIT + "1000000007",
            "rewardedInterstitialID": AD_UNIT + "1000000008",
            "safetyMarginForSmallBanners": [20, 16], "safetyMarginForLargeBanners": [24, 24]}
    starter = {"type": "AdsStarter",
               "BG_For_Small_Banner": "BG_For_Small_Banner",
               "BG_For_Medium_Banner": "BG_For_Medium_Banner",
               "BG_For_Large_Banner": "BG_For_Large_Banner",
               "BG_For_Adaptive_Banner": "BG_For_Adaptive_Banner",
               "InterAd": "InterAd", "canvas": "AdsCanvas",
               # The rewarded ad is shown once per load: each closing loads the next, so a
               # second unlock or ladder video has one to show.
               "OnAdClosedEvent": [event("adsService", "AdsStarter", "RequestAndLoadRewardedAd")],
               "smallBannerSize": [340, 66], "mediumBannerSize": [340, 116],
               "largeBannerSize": [324, 274], "adaptiveBannerSize": [1280, 76]}
    backgrounds = [
        # The screens' layouts anchor each background at its banner's edge of the screen; no
        # offset of their own, so they sit flush with the banner.
        panel("BG_For_Small_Banner", (0, 0), (340, 66)),
        panel("BG_For_Medium_Banner", (0, 0), (344, 124)),
        panel("BG_For_Large_Banner", (0, 0), (324, 274), children=[
            # The layout anchors it to the edge that faces the middle of the screen, in the
            # strip the safety margin leaves beside the banner.
            label("LargeBannerText", "Advertisement", pos=(0, 0), size=(300, 24), font=18)]),
        panel("BG_For_Adaptive_Banner", (0, 0), (1280, 76)),
        promo_panels.interstitial(),
    ]
    return obj("adsService", "AdsService", components=[data, starter],
               children=[canvas("AdsCanvas", backgrounds, sort=50)])


# Both analytics starters on one object: the game-analytics starter keeps it across scene loads,
# so the event-analytics starter reaches the level scenes too.
def analytics_starters():
    return obj("analytics", "Analytics", components=[
        {"type": "Game_AnalyticsStarter"}, {"type": "OrvaneAnalyticsStarter"}])


# ---- main menu --------------------------------------------------------------------------------

MENU = "MenuManager"  # carries PlayScreen, QuestionMark and the click sound


def menu_event(op):
    return event(MENU, "PlayScreen", op)


def start_page():
    sound_icons = [
        label("SoundOnIcon", "Sound: On", size=(260, 70)),
        label("SoundOffIcon", "Sound: Off", size=(260, 70), active=False),
    ]
    return canvas("StartCanvas", [
        background("StartBackground", [0.1, 0.13, 0.2, 0.55]),
        label("MenuTitle", "CURBSIDE", pos=(0, 250), size=(900, 110), font=84, color=ACCENT),
        button("PlayBtn", "Play", (0, 100), (340, 90), events=[menu_event("play")],
               color=GREEN_BTN, font=40),
        button("ModesBtn", "Free Ride", (0, -5), (340, 80), font=32,
               events=[event("ModesBtn", "PageSwitch", "Switch"),
                       event("EnvCanvas", "play", "CityTab")],
               extra=[{"type": "PageSwitch", "open": ["EnvCanvas", "CityRow"],
                       "close": ["StartCanvas", "DesertRow", "ForestRow"]}]),
        button("ShopBtn", "Shop", (0, -100), (340, 80), events=[menu_event("Shop")], font=32),
        button("OptionsBtn", "Options", (0, -190), (340, 70), font=30,
               events=[event("OptionsBtn", "PageSwitch", "Switch")],
               extra=[{"type": "PageSwitch", "open": ["OptionsCanvas"], "close": ["StartCanvas"]}]),
        button("SoundBtn", None, (-420, -280), (260, 70), events=[menu_event("soud")],
               color=GREY_BTN, children=sound_icons),
        button("MusicBtn", "Next track", (-140, -280), (260, 70), color=GREY_BTN,
               events=[event("Music", "GameSound", "SoundBtn")]),
        button("RateBtn", "Rate", (140, -280), (260, 70), events=[menu_event("Rate")],
               color=GREY_BTN),
        button("MoreGamesBtn", "More Games", (420, -280), (260, 70),
               events=[menu_event("MoreGames")], color=GREY_BTN),
        button("PlayHelpBtn", "?", (580, 300), (70, 70), color=GREY_BTN,
               events=[event(MENU, "QuestionMark", "PlayText")]),
        promo_panels.icon_strip(),
    ] + help_texts("PlayHelp", ["Play: pick a vehicle, then a level",
                                "Free Ride: drive a place in your colour"], 100, x=-430,
                   width=440, font=20),
        # Banners a level screen left up go when the menu's start page comes up.
        extra=[banner_layout([])])


def car_chooser():
    cars = [
        model("Jeep", "car_jeep", ["menu/car_green"]),
        model("SUV", "car_suv", ["menu/car_white"], active=False),
        model("Prado", "car_prado", ["menu/car_black"], active=False),
        model("RangeRover", "car_rangerover", ["menu/car_silver"], active=False),
    ]
    ad_panel = panel("AdPan", (-320, -185), (420, 150), active=False, children=[
        label("Watchtext", "Watch Video To Unloack", pos=(0, 35), size=(400, 50), font=26),
        # The rewarded video's reward unlocks the car shown.
        button("WatchVideoBtn", "Unlock", (0, -35), (220, 60), color=ACCENT,
               events=[event("CarChooser", "TruckSelection", "OfferUnlockVideo")],
               extra=[{"type": "RewardedButton",
                       "reward": [event("CarChooser", "TruckSelection", "UnlockShownCar")]}]),
    ])
    ui = [
        label("CarTitle", "Cars", pos=(-300, 230), size=(400, 60), font=36),
        button("CarLeftBtn", "<", (-560, 20), (80, 100), font=44,
               events=[event("CarChooser", "TruckSelection", "left")]),
        button("CarRightBtn", ">", (-40, 20), (60, 100), font=44,
               events=[event("CarChooser", "TruckSelection", "Right")]),
        button("CarSelectBtn", "Select car", (-320, -215), (300, 80), color=GREEN_BTN,
               events=[event("CarChooser", "TruckSelection", "BusSelect"),
                       menu_event("Select")]),
        ad_panel,
    ]
    chooser = obj("CarChooser", components=[{
        "type": "TruckSelection", "Jeep": "Jeep", "SUV": "SUV", "Prado": "Prado",
        "RangeRover": "RangeRover", "button": MENU, "leftbtn": "CarLeftBtn",
        "rightbtn": "CarRightBtn", "SelectBtn": "CarSelectBtn", "AdPan": "AdPan",
        "Watchtext": "Watchtext"}])
    return [chooser, turntable("CarTurntable", "CarRoat", (-3.6, 0, 0), cars, radius=2.4)] + ui


def bus_chooser():
    buses = [model(f"Bus{i}", f"bus_{i}", [f"menu/bus_{i}"], scale=(0.35, 0.35, 0.35),
                   active=(i == 0)) for i in range(5)]
    ui = [
        label("BusTitle", "Buses", pos=(300, 230), size=(400, 60), font=36),
        button("BusLeftBtn", "<", (40, 20), (60, 100), font=44,
               events=[event("BusChooser", "Bus_Selection", "left")]),
        button("BusRightBtn", ">", (560, 20), (80, 100), font=44,
               events=[event("BusChooser", "Bus_Selection", "Right")]),
        button("BusSelectBtn", "Select bus", (320, -215), (300, 80), color=GREEN_BTN,
               events=[event("BusChooser", "Bus_Selection", "BusSelect"),
                       menu_event("Select")]),
    ]
    chooser = obj("BusChooser", components=[{
        "type": "Bus_Selection", "bus": [f"Bus{i}" for i in range(5)], "button": MENU,
        "LevelCanvas": "LevelCanvas", "TruckCanvas": "TruckCanvas",
        "leftbtn": "BusLeftBtn", "rightbtn": "BusRightBtn"}])
    return [chooser, turntable("BusTurntable", "Bus_Rota", (3.6, 0, 0), buses, radius=2.4)] + ui


def vehicle_page(board):
    # The promotion board stands behind the turntables, so it shows with them and only them.
    return canvas("TruckCanvas", [
        label("VehicleTitle", "Choose your vehicle", pos=(0, 310), size=(900, 70), font=44),
        *car_chooser(),
        *bus_chooser(),
        button("TruckBackBtn", "Back", (-560, -300), (160, 70), color=GREY_BTN,
               events=[menu_event("TruckbackBtn")]),
        button("CarHelpBtn", "?", (580, 300), (70, 70), color=GREY_BTN,
               events=[event(MENU, "QuestionMark", "CarText")]),
        turntable_camera(),
        board,
    # The help lines sit along the bottom, clear of the promotion board above the turntables.
    ] + help_texts("CarHelp", ["Locked cars cannot be chosen for now",
                               "Buses and cars both drive every level"], -282),
        extra=[{"type": "CanvasOnShow"}])


def lock_cover(prefix, width):
    """A locked level button's shade; "Locked" sits below the name, and the shade is light
    enough that the name still reads through it."""
    return obj(f"{prefix}Lock", components=[stretch(), image(LOCK)],
               children=[label(f"{prefix}LockLabel", "Locked", pos=(0, -28), size=(width, 22),
                               font=16)])


def level_page():
    buttons = []
    columns, width, height, gap = 7, 140, 80, 16
    for n in range(1, LEVEL_COUNT + 1):
        row, col = divmod(n - 1, columns)
        x = (col - (columns - 1) / 2) * (width + gap)
        y = 200 - row * (height + gap)
        cover = [] if n == 1 else [lock_cover(f"Level{n}", width)]
        buttons.append(button(
            f"Level{n}Btn", str(n), (x, y), (width, height), font=34, interactable=(n == 1),
            events=[event("LevelCanvas", "LevelSelection", f"Level{n}"), menu_event("Game")],
            children=cover))
    return canvas("LevelCanvas", [
        background("LevelBackground", [0.1, 0.13, 0.2, 0.9]),
        label("LevelTitle", "Choose a level", pos=(0, 300), size=(900, 70), font=44),
        *buttons,
        button("LevelBackBtn", "Back", (-540, -300), (180, 70), color=GREY_BTN,
               events=[menu_event("LevelbackBtn")]),
    ], extra=[{"type": "LevelSelection",
               "levelbtn": [f"Level{n}Btn" for n in range(2, LEVEL_COUNT + 1)],
               "lockbtn": [f"Level{n}Lock" for n in range(2, LEVEL_COUNT + 1)]}])


LADDER_STEPS = 3  # rewarded videos for "All cars"


def all_cars_card():
    """Three rewarded videos, one usable at a time; the third unlocks every car."""
    steps = []
    for i in range(LADDER_STEPS):
        reward = [event("ShopItem1", "DozenVideoManager", "DozenReward")]
        if i == LADDER_STEPS - 1:
            reward.append(event("CarChooser", "TruckSelection", "UnlockAllCars"))
        steps.append(button(f"AllCarsVideo{i + 1}Btn", f"Video {i + 1}",
                            (-140 + 140 * i, -90), (120, 60), color=ACCENT, font=22,
                            interactable=(i == 0),
                            events=[event("ShopItem1", "DozenVideoManager",
                                          "ShowRewardedVideoAd")],
                            extra=[{"type": "RewardedButton", "reward": reward}]))
    card = panel("ShopItem1", (-300, 20), (460, 300), children=[
        label("ShopItem1Title", "All cars", pos=(0, 100), size=(420, 60), font=32),
        label("ShopItem1Note", "Watch three videos\nto unlock every car", pos=(0, 10),
              size=(420, 90), font=22),
    ] + steps)
    card["components"] += [{"type": "RewardedVideoManager"},
                           {"type": "DozenVideoManager",
                            "rewardedVideoButtons": [f"AllCarsVideo{i + 1}Btn"
                                                     for i in range(LADDER_STEPS)]}]
    return card


def no_ads_card():
    """This build has no purchase: removing the ads only asks for a confirmation."""
    confirm = panel("NoAdsConfirm", (0, 0), (460, 300), color=DARK, active=False, children=[
        label("NoAdsQuestion", "Play without ads?\nThis cannot be undone.", pos=(0, 60),
              size=(420, 100), font=26),
        button("NoAdsYesBtn", "Yes", (-100, -80), (160, 64), color=RED_BTN,
               events=[event("AdsPlacement", "AdsController", "RemoveAds"),
                       event("NoAdsYesBtn", "PageSwitch", "Switch")],
               extra=[{"type": "PageSwitch", "open": [], "close": ["NoAdsConfirm"]}]),
        button("NoAdsNoBtn", "No", (100, -80), (160, 64), color=GREEN_BTN,
               events=[event("NoAdsNoBtn", "PageSwitch", "Switch")],
               extra=[{"type": "PageSwitch", "open": [], "close": ["NoAdsConfirm"]}]),
    ])
    return panel("ShopItem2", (300, 20), (460, 300), children=[
        label("ShopItem2Title", "No ads", pos=(0, 100), size=(420, 60), font=32),
        label("ShopItem2Note", "Play without banners\nand full-screen ads", pos=(0, 10),
              size=(420, 90), font=22),
        button("RemoveAdsBtn", "Remove ads", (0, -90), (240, 60), color=ACCENT, font=24,
               events=[event("RemoveAdsBtn", "PageSwitch", "Switch")],
               extra=[{"type": "PageSwitch", "open": ["NoAdsConfirm"], "close": []}]),
        confirm,
    ])


def shop_page():
    return canvas("ShopCanvas", [
        background("ShopBackground", [0.1, 0.13, 0.2, 0.95]),
        label("ShopTitle", "Shop", pos=(0, 300), size=(900, 70), font=44),
        all_cars_card(),
        no_ads_card(),
        button("ShopBackBtn", "Back", (-540, -300), (180, 70), color=GREY_BTN,
               events=[menu_event("ShopBack")]),
    ])


# The loading text and its bar sit in the upper half: the large banner a loading page shows
# along the bottom is 250 pixels high at every screen size, so at 960x540 it reaches above the
# middle.
LOADING_TEXT_Y = 150


def progress_bar(oid, seconds, real_time=False):
    """A bar under the loading text that fills over the page's wait (LoadingProgress)."""
    fill = obj(oid + "Fill", components=[rect(size=(0, 0), anchor=(0, 0), anchor_max=(0, 1),
                                              pivot=(0, 0.5)), image(ACCENT, raycast=False)])
    track = obj(oid + "Bar", components=[rect((0, LOADING_TEXT_Y - 70), (600, 24)),
                                         image([0.2, 0.22, 0.28, 1], raycast=False)],
                children=[fill])
    progress = {"type": "LoadingProgress", "bar": oid + "Fill", "label": oid + "Text",
                "seconds": seconds, "realTime": real_time}
    return track, progress


def loading_page(oid, sort, enabled=True, sound=False, active=True, seconds=None, ads=False):
    kids = [background(oid + "Background", [0.02, 0.02, 0.04, 1]),
            label(oid + "Text", "Loading...", pos=(0, LOADING_TEXT_Y), size=(600, 80), font=48)]
    extra = []
    if seconds:
        track, progress = progress_bar(oid, seconds)
        kids.append(track)
        extra.append(progress)
    if sound:
        kids.append(obj("LoadingSound", components=[
            {"type": "AudioSource", "clip": "sounds/horn.wav"}, {"type": "StartSound"}]))
    if ads:
        extra += [panel_ads(LEVEL_LOADING), banner_layout([(LARGE, BOTTOM)])]
    return canvas(oid, kids, sort=sort, enabled=enabled, active=active, extra=extra)


def quit_page():
    quit_panel = panel("QuitPanel", (0, 0), (640, 320), children=[
        label("QuitQuestion", "Do you want to quit?", pos=(0, 70), size=(600, 70), font=36),
        button("YesBtn", "Yes", (-140, -70), (220, 80), color=RED_BTN,
               events=[menu_event("YesBtn")]),
        button("NoBtn", "No", (140, -70), (220, 80), color=GREEN_BTN,
               events=[menu_event("NoBtn")]),
    ])
    quit_panel["components"] += [panel_ads(EXIT), banner_layout([(SMALL, TOP)])]
    # Hidden in the scene: the menu's creation must not count as opening the exit screen.
    return canvas("QuitCanvas", [background("QuitDim", DIM), quit_panel], sort=6, active=False)


ENVIRONMENTS = [("City", "CityTab", 0), ("Desert", "DesertTab", 5), ("Forest", "ForestTab", 10)]

# Code, regular op, extra op (None for black), model field, page field, look.
COLOURS = [
    (2, "black", None, "Cblack", "Cblackpic", "Black"),
    (1, "Blue", "BlueExtra", "cwhite", "cwhitepic", "Blue"),
    (3, "red", "redExtra", "cred", "credpic", "Red"),
    (4, "Silver", "SilverExtra", "csilver", "csilverpic", "Silver"),
    (5, "Brown", "BrownExtra", "cblue", "cbluepic", "Brown"),
]


def environment_rows():
    tabs, rows = [], []
    names = [e[0] for e in ENVIRONMENTS]
    for i, (env, tab_op, first) in enumerate(ENVIRONMENTS):
        others = [f"{n}Row" for n in names if n != env]
        tabs.append(button(f"{env}TabBtn", env, (-420 + 210 * i, 200), (190, 60), color=GREY_BTN,
                           events=[event(f"{env}TabBtn", "PageSwitch", "Switch"),
                                   event("EnvCanvas", "play", tab_op)],
                           extra=[{"type": "PageSwitch", "open": [f"{env}Row"],
                                   "close": others}]))
        levels = []
        for k in range(1, ENV_LEVELS + 1):
            cover = [] if k == 1 else [lock_cover(f"{env}{k}", 130)]
            levels.append(button(f"{env}{k}Btn", f"{env} {k}", (-520 + 145 * (k - 1), 0),
                                 (130, 80), font=22, interactable=(k == 1), children=cover,
                                 events=[event("EnvCanvas", "play", f"level{first + k}")]))
        rows.append(obj(f"{env}Row", components=[rect((0, 110), (640, 80))], children=levels,
                        active=(i == 0)))
    return tabs, rows


def colour_section():
    pages = []
    for code, regular, extra, _, page, look in COLOURS:
        kids = [button(f"{look}Btn", look, (-100 if extra else 0, 0), (180, 60),
                       events=[event("EnvCanvas", "play", regular)])]
        if extra:
            kids.append(button(f"{look}ExtraBtn", f"{look} extra", (100, 0), (180, 60),
                               color=ACCENT, font=22,
                               events=[event("EnvCanvas", "play", extra)]))
        pages.append(obj(f"{look}Page", components=[rect((300, -130), (400, 70))],
                         children=kids, active=(code == 2)))
    models = [model(f"{look}Car", "car_prado", [f"menu/car_{look.lower()}"], active=(code == 2))
              for code, _, _, _, _, look in COLOURS]
    # Far enough back that the turning car stays between the colour title and the colour
    # buttons, clear of the level rows on the left.
    stage = turntable("ColourTurntable", "CarRoat", (6.2, 0.0, 5.5), models, radius=2.4)
    ui = [
        label("ColourTitle", "Colour", pos=(300, 190), size=(400, 50), font=32),
        button("ColourLeftBtn", "<", (40, -130), (70, 70), font=40,
               events=[event("EnvCanvas", "play", "left")]),
        button("ColourRightBtn", ">", (560, -130), (70, 70), font=40,
               events=[event("EnvCanvas", "play", "Right")]),
        label("ColourSelected", "Colour selected", pos=(300, -200), size=(400, 40), font=24,
              active=False, color=ACCENT),
    ]
    return [stage] + pages + ui


def environment_page():
    tabs, rows = environment_rows()
    fields = {"type": "play", "button": MENU, "loadingCanvas": "EnvLoadingCanvas",
              "select": "ColourSelected"}
    for _, _, _, model_field, page_field, look in COLOURS:
        fields[model_field] = f"{look}Car"
        fields[page_field] = f"{look}Page"
    for env, _, _ in ENVIRONMENTS:
        fields[f"{env}levelbtn"] = [f"{env}{k}Btn" for k in range(2, ENV_LEVELS + 1)]
        fields[f"{env}lockbtn"] = [f"{env}{k}Lock" for k in range(2, ENV_LEVELS + 1)]
    return canvas("EnvCanvas", [
        background("EnvBackground", [0.1, 0.13, 0.2, 0.35]),
        label("EnvTitle", "Free Ride", pos=(0, 300), size=(900, 70), font=44),
        *tabs, *rows,
        button("FreeModeBtn", "Free drive", (-320, -20), (300, 70), color=GREEN_BTN,
               events=[event("EnvCanvas", "play", "FreeMode")]),
        *colour_section(),
        button("EnvBackBtn", "Back", (-540, -300), (180, 70), color=GREY_BTN,
               events=[event("EnvBackBtn", "PageSwitch", "Switch")],
               extra=[{"type": "PageSwitch", "open": ["StartCanvas"], "close": ["EnvCanvas"]}]),
        button("EnvHelpBtn", "?", (580, 300), (70, 70), color=GREY_BTN,
               events=[event(MENU, "QuestionMark", "EnvText")]),
        button("ModeHelpBtn", "Modes?", (440, 300), (150, 70), color=GREY_BTN, font=22,
               events=[event(MENU, "QuestionMark", "Modetext")]),
    ] + help_texts("EnvHelp", ["Pick an environment tab, then a level"], -250)
      + help_texts("ModeHelp", ["Free drive: no checkpoints and no passenger, just drive"],
                   -290),
        sort=1, active=False, extra=[fields])


def fade_overlay():
    blacky = obj("Blacky", components=[
        stretch(), image([0, 0, 0, 1], raycast=False),
        {"type": "Animator", "controller": "fade"}, {"type": "OverlayFade"}])
    return canvas("FadeCanvas", [blacky], sort=10,
                  extra=[{"type": "BlackAnim", "blacky": "Blacky"}])


def menu_scene(assets):
    manager = obj(MENU, components=[
        {"type": "AudioSource", "clip": "sounds/click.wav"},
        {"type": "PlayScreen", "StartCanvas": "StartCanvas", "LevelCanvas": "LevelCanvas",
         "QuitCanvas": "QuitCanvas", "LoadingCanvas": "LoadingCanvas",
         "TruckCanvas": "TruckCanvas", "ShopCanvas": "ShopCanvas", "EnvCanvas": "EnvCanvas",
         "button": MENU,
         "soundon": "SoundOnIcon", "soundoff": "SoundOffIcon"},
        {"type": "QuestionMark",
         "Playtxt": ["PlayHelp1", "PlayHelp2"], "Cartxt": ["CarHelp1", "CarHelp2"],
         "Envtxt": ["EnvHelp1"], "Modetxt": ["ModeHelp1"]}])
    music = obj("Music", components=[
        {"type": "AudioSource", "clip": "sounds/music_menu.wav", "loop": True, "volume": 0.6,
         "music": True},
        {"type": "BackAudio"},
        {"type": "GameSound", "otherClip1": "sounds/music_menu.wav",
         "otherClip2": "sounds/music_calm.wav", "otherClip3": "sounds/music_drive.wav"}])
    floor = model("Floor", "plane", ["menu/floor"], pos=(0, -0.1, 0), scale=(30, 1, 30))
    materials = [
        {"name": "menu/floor", "color": [0.22, 0.24, 0.28, 1]},
        {"name": "menu/turntable", "color": [0.5, 0.52, 0.56, 1]},
        {"name": "menu/car_green", "color": [0.2, 0.45, 0.25, 1]},
        {"name": "menu/car_white", "color": [0.92, 0.92, 0.9, 1]},
        {"name": "menu/car_black", "color": [0.06, 0.06, 0.07, 1]},
        {"name": "menu/car_blue", "color": [0.12, 0.3, 0.75, 1]},
        {"name": "menu/car_red", "color": [0.75, 0.1, 0.1, 1]},
        {"name": "menu/car_silver", "color": [0.72, 0.74, 0.77, 1]},
        {"name": "menu/car_brown", "color": [0.42, 0.26, 0.14, 1]},
    ] + [{"name": f"menu/bus_{i}", "color": c} for i, c in enumerate(
        [[0.95, 0.75, 0.1, 1], [0.2, 0.5, 0.8, 1], [0.8, 0.2, 0.2, 1], [0.3, 0.65, 0.35, 1],
         [0.9, 0.9, 0.9, 1]])] + promo_panels.MATERIALS
    return {
        "materials": materials,
        "objects": [
            ad_placement(),
            camera(MENU_BACKGROUND),
            obj("TurntablePivot", position=list(ORBIT_PIVOT)),
            event_system(),
            manager,
            music,
            floor,
            start_page(),
            vehicle_page(promo_panels.board(assets)),
            level_page(),
            shop_page(),
            environment_page(),
            options_canvas("", 6, ["StartCanvas"]),
            # Created when first shown, so its start sound marks the level starting to load.
            loading_page("LoadingCanvas", 5, sound=True, active=False,
                         seconds=LOADING_GAME_SECONDS, ads=True),
            quit_page(),
            loading_page("EnvLoadingCanvas", 7, enabled=False),
            fade_overlay(),
        ],
    }


def write(path, scene):
    # Clips are checked against the repo's own sounds, wherever the scene is written.
    clips.check_clips(os.path.basename(path), scene, os.path.join(REPO, "assets"))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(scene, f, indent=1, ensure_ascii=False)
        f.write("\n")
    print("wrote", path)


def main():
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(REPO, "assets")
    write(os.path.join(assets, "scenes", "startup.json"), startup_scene())
    write(os.path.join(assets, "scenes", "menu.json"), menu_scene(assets))


if __name__ == "__main__":
    main()
