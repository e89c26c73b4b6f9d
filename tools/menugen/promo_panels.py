"""The offline cross-promotion's scene objects, for the start-up scene and the main menu.

    dealer()               -> the catalogue holder (start-up scene, survives scene loads)
    interstitial()         -> the full-screen "InterAd" panel: one picture slot and a close control
    icon_strip()           -> a column of three icon slots on the menu's start page
    board(ASSET_DIR)       -> a promotion board in the menu's 3D set, behind the turntables
    MATERIALS              -> the board's materials

The catalogue itself arrives with the remote text CrossPromotion.json; the scene holds none, so
without the network every slot hides itself and the interstitial is never ready. Slots show a
picture of their own kind only (0 icon, 4 interstitial). The board's picture is drawn here,
with a small block font, into ASSET_DIR/textures/promo_board.png.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "levelgen"))

from textures import write_png  # noqa: E402

ICON, INTER_AD = 0, 4  # Cross_Promo_Ad_Type
BOARD_PACKAGE = "com.curbside.busrush"
BOARD_TEXTURE = "textures/promo_board.png"
MATERIALS = [
    {"name": "menu/promo_board", "color": [1, 1, 1, 1], "texture": BOARD_TEXTURE, "unlit": True},
    {"name": "menu/promo_post", "color": [0.3, 0.32, 0.36, 1]},
]
INK = [1, 1, 1, 1]
DARK = [0.05, 0.06, 0.09, 0.96]
RED = [0.78, 0.2, 0.18, 1]


def _rect(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor),
            "pivot": [0.5, 0.5], "anchoredPosition": list(pos), "sizeDelta": list(size)}


def _obj(oid, components, children=None, **extra):
    o = {"id": oid, "name": oid, "components": components}
    if children:
        o["children"] = children
    o.update(extra)
    return o


def _slot(oid, kind, pos, size):
    """A picture slot: the raw image its picture shows in; the slot adds its own button.

    Hidden until its panel gives it a picture: with no catalogue a panel leaves its slots as
    they are, and an empty raw image would draw as a white square."""
    return _obj(oid, [_rect(pos, size), {"type": "RawImage", "color": INK, "enabled": False},
                      {"type": "OfflineAdOnOffController", "whichAd": kind}], active=False)


def dealer():
    return _obj("crossPromotion", [
        {"type": "OfflineAdDealer", "corssPrmotionFrequencyOnFail": 50,
         "cross_Promotion_Data": []},
        {"type": "OfflineAdsShowManager"}])


def interstitial():
    """Starts inactive: the ad service hides it, the ad placement shows it."""
    close = _obj("InterAdClose", [
        _rect((575, 295), (84, 84)), {"type": "Image", "color": RED},
        {"type": "Button", "onClick": [
            {"target": "InterAd", "type": "OfflineAdsManager", "op": "ClosePanel"}]}],
        children=[_obj("InterAdCloseLabel", [
            _rect(size=(84, 84)), {"type": "Text", "text": "X", "fontSize": 44, "color": INK}])])
    note = _obj("InterAdNote", [
        _rect((-560, 322), (140, 40)),
        {"type": "Text", "text": "Our games", "fontSize": 20, "color": INK,
         "raycastTarget": False}])
    return _obj("InterAd", [
        _rect(size=(1280, 720)), {"type": "Image", "color": DARK},
        {"type": "OfflineAdsManager"}],
        children=[_slot("InterAdPicture", INTER_AD, (0, -10), (1120, 630)), note, close],
        active=False)


def icon_strip():
    """Right of the start page's buttons; a slot whose picture is missing hides itself."""
    return _obj("PromoStrip", [_rect((520, 20), (140, 420)), {"type": "OfflineAdsManager"}],
                children=[_slot(f"PromoIcon{i}", ICON, (0, 140 - 140 * i), (120, 120))
                          for i in range(3)])


# ---- the board -------------------------------------------------------------------------------

# 5x7 capitals, one string of five columns per row.
GLYPHS = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    " ": ["00000"] * 7,
}


def _text_cells(text, cell):
    """The set of (x, y) pixels lit by `text` at `cell` pixels per font dot, from (0, 0)."""
    lit = set()
    for k, ch in enumerate(text):
        rows = GLYPHS[ch]
        for gy, row in enumerate(rows):
            for gx, dot in enumerate(row):
                if dot == "1":
                    x0, y0 = (k * 6 + gx) * cell, gy * cell
                    lit.update((x, y) for x in range(x0, x0 + cell) for y in range(y0, y0 + cell))
    return lit, (len(text) * 6 - 1) * cell, 7 * cell


def write_board_texture(asset_dir):
    w, h = 256, 128
    title, tw, th = _text_cells("BUS RUSH", 4)
    sub, sw, sh = _text_cells("PLAY FREE", 3)
    tx, ty = (w - tw) // 2, 18
    sx, sy = (w - sw) // 2, 76

    def pixel(x, y):
        if (x - tx, y - ty) in title:
            return (255, 255, 255, 255)
        if (x - sx, y - sy) in sub:
            return (30, 30, 36, 255)
        if 68 <= y < 110 and 40 <= x < w - 40:  # the yellow band under the subtitle
            return (250, 196, 40, 255)
        if x < 6 or y < 6 or x >= w - 6 or y >= h - 6:  # frame
            return (245, 245, 245, 255)
        shade = 150 + y // 2
        return (30, 80, min(shade, 230), 255)

    write_png(os.path.join(asset_dir, BOARD_TEXTURE), w, h, pixel)


def board(asset_dir):
    """Behind and between the two turntables, above the cars, facing the menu camera."""
    write_board_texture(asset_dir)
    width, height, centre = 4.4, 2.2, (0, 2.8, 7)
    face = {"id": "PromoBoardFace", "name": "PromoBoardFace",
            # The plane is 10 x 10 and faces up: stood up it faces the camera.
            "rotation": [-90, 0, 0], "scale": [width / 10, 1, height / 10],
            "components": [{"type": "MeshRenderer", "mesh": "plane",
                            "materials": ["menu/promo_board"], "castShadows": False}]}
    posts = [{"id": f"PromoBoardPost{i}", "name": f"PromoBoardPost{i}",
              "position": [x, -centre[1] / 2 - height / 4, 0.05],
              "scale": [0.15, centre[1] - height / 2 + 0.1, 0.15],
              "components": [{"type": "MeshRenderer", "mesh": "cylinder",
                              "materials": ["menu/promo_post"]}]} for i, x in
             enumerate((-width / 2 + 0.1, width / 2 - 0.1))]
    # A trigger: the press finds it by ray, nothing drives into it.
    return {"id": "PromoBoard", "name": "PromoBoard", "position": list(centre),
            "components": [{"type": "BoxCollider", "size": [width, height, 0.1],
                            "isTrigger": True},
                           {"type": "Three_D_Ads_Offline", "packageName": BOARD_PACKAGE}],
            "children": [face] + posts}
