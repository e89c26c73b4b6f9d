"""The options page, shared by the main menu (menugen.py) and the level's pause menu
(tools/levelgen/build_scenes.py), so both scenes offer the same page.

    options_canvas(prefix, sort, back_open, back_close) -> one canvas object

`prefix` keeps the page's ids apart from the scene's own; the Back button switches on the
objects named in `back_open` and off those in `back_close` (the page itself is always
closed). The page starts inactive; the button that opens it switches it on.
"""

INK = [0.95, 0.96, 0.98, 1]
DIM = [0.72, 0.76, 0.82, 1]
PANEL = [0.08, 0.1, 0.16, 0.94]
BUTTON = [0.2, 0.42, 0.8, 1]
UPPER_LEFT = 0  # Text alignment

CONTROLS = {
    "Keyboard": ["Arrows or WASD: drive", "Space: brake", "P: pause", "C: look around",
                 "Esc: back", "F11: full screen"],
    "Gamepad": ["Left stick: steer", "Right trigger: gas", "Left trigger: reverse",
                "X: brake", "Start: pause", "Right stick + A: press", "B or Back: back"],
    "Touch": ["Arrows: steer", "Pedals: gas and brake", "Tap a button to press it",
              "II: pause", "Look, then drag: look around"],
}


def _rect(pos, size, anchor=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor),
            "pivot": [0.5, 0.5], "anchoredPosition": list(pos), "sizeDelta": list(size)}


def _label(oid, text, pos, size, font=26, color=INK, align=None):
    t = {"type": "Text", "text": text, "fontSize": font, "color": color}
    if align is not None:
        t["alignment"] = align
    return {"id": oid, "name": oid, "components": [_rect(pos, size), t]}


def _button(oid, text, pos, size, events, extra=None, label_id=None):
    return {"id": oid, "name": oid,
            "components": [_rect(pos, size), {"type": "Image", "color": BUTTON},
                           {"type": "Button", "onClick": events}] + (extra or []),
            "children": [_label(label_id or oid + "Label", text, (0, 0), size, 26)]}


def _slider(oid, op, page, pos):
    track = {"type": "Image", "color": [0.22, 0.24, 0.3, 0.9]}
    slider = {"type": "Slider", "minValue": 0.0, "maxValue": 1.0, "value": 1.0,
              "onValueChanged": [{"target": page, "type": "OptionsMenu", "op": op}]}
    return {"id": oid, "name": oid, "components": [_rect(pos, (420, 36)), track, slider]}


def options_canvas(prefix, sort, back_open, back_close=()):
    page = prefix + "OptionsCanvas"
    controls = []
    for i, (device, lines) in enumerate(CONTROLS.items()):
        x = -300 + 300 * i
        controls.append(_label(f"{prefix}{device}Heading", device, (x, -40), (280, 40), 28))
        controls.append(_label(f"{prefix}{device}Controls", "\n".join(lines), (x, -150),
                               (280, 180), 19, DIM, UPPER_LEFT))
    back = _button(f"{prefix}OptionsBackBtn", "Back", (0, -270), (220, 64),
                   [{"target": f"{prefix}OptionsBackBtn", "type": "PageSwitch", "op": "Switch"}],
                   [{"type": "PageSwitch", "open": list(back_open),
                     "close": list(back_close) + [page]}])
    panel = {"id": prefix + "OptionsPanel", "name": prefix + "OptionsPanel",
             "components": [_rect((0, 0), (1000, 640)), {"type": "Image", "color": PANEL}],
             "children": [
                 _label(prefix + "OptionsTitle", "Options", (0, 270), (600, 70), 48),
                 _label(prefix + "MusicVolumeLabel", "Music", (-330, 185), (200, 44), 28),
                 _slider(prefix + "MusicSlider", "MusicVolumeChanged", page, (40, 185)),
                 _label(prefix + "SoundVolumeLabel", "Sounds", (-330, 125), (200, 44), 28),
                 _slider(prefix + "SoundSlider", "SoundVolumeChanged", page, (40, 125)),
                 # The behaviour writes the current mode into the button's label.
                 _button(prefix + "WindowModeBtn", "", (0, 50), (420, 60),
                         [{"target": page, "type": "OptionsMenu", "op": "WindowMode"}],
                         label_id=prefix + "WindowModeLabel"),
             ] + controls + [back]}
    return {"id": page, "name": page, "active": False,
            "components": [{"type": "Canvas", "referenceResolution": [1280, 720],
                            "matchWidthOrHeight": 0.5, "sortOrder": sort},
                           {"type": "OptionsMenu", "MusicSlider": prefix + "MusicSlider",
                            "SoundSlider": prefix + "SoundSlider",
                            "WindowModeLabel": prefix + "WindowModeLabel"}],
            # The page is a dialog: what lies under it is dimmed behind the panel.
            "children": [{"name": prefix + "OptionsDim",
                          "components": [{"type": "RectTransform", "anchorMin": [0, 0],
                                          "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                                          "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
                                         {"type": "Image", "color": [0, 0, 0, 0.55]}]},
                         panel]}
