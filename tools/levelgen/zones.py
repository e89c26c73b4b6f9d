"""How the mission's places read in the world: checkpoint gates, kerb bays, water surfaces.

Owns the drawn children of the zone and water trigger volumes; the volumes themselves, their
tags, sizes and heights are the mission's and stay in build_scenes.py. Depends on roads.Network
for which way a gate faces.

Rules:
- A checkpoint is a gate across the street: two posts beside the carriageway and a banner
  over it 5.5 m up; it faces along the nearest street.
- Pick-up and drop-off are bays: a glowing ring on the ground and a low light column,
  green for pick-up, blue for drop-off.
- Water lies just above the lowest ground under it, so on a slope the bank rises out of it;
  a pond has a sand shore and moving ripples, a ford (shallow water) only the ripples. The
  ground is not dug: a hollow by a pond changes the ground the drivers of other levels steer
  over (their routes pass many ponds), and the autopilot then found paths through the water.
"""

import math

GATE_HEIGHT = 5.5
SHORE = 2.0


def _r(v, d=2):
    return round(v, d)


def street_yaw(net, p):
    if not net.streets:
        return 0.0
    s = min(net.streets, key=lambda st: st.nearest(p)[0])
    dx, dz = s.direction()
    return math.degrees(math.atan2(dx, dz))


def checkpoint_look(renderer, size, ground_y, yaw):
    """Children of a checkpoint volume whose local ground lies at `ground_y`: each part turned
    and placed on its own, so a gate costs three objects."""
    span = size + 0.6
    w = math.radians(yaw)

    def across(d):
        return [_r(d * math.cos(w)), _r(-d * math.sin(w))]

    kids = []
    for side in (-1, 1):
        x, z = across(side * span / 2)
        kids.append({"name": "Post", "position": [x, _r(ground_y + GATE_HEIGHT / 2), z],
                     "rotation": [0, _r(yaw), 0], "scale": [0.45, GATE_HEIGHT, 0.45],
                     "components": [renderer("box", ["world/gate_post"])]})
    kids.append({"name": "Banner", "position": [0, _r(ground_y + GATE_HEIGHT - 0.5), 0],
                 "rotation": [0, _r(yaw), 0], "scale": [span, 0.9, 0.25],
                 "components": [renderer("box", ["world/gate_banner"], False)]})
    return kids


def bay_look(renderer, size, ground_y, ring_material, glow_material):
    return [{"name": "Ring", "position": [0, _r(ground_y + 0.1), 0], "scale": [size, 0.05, size],
             "components": [renderer("cylinder", [ring_material], False)]},
            {"name": "Glow", "position": [0, _r(ground_y + 0.9), 0],
             "scale": [size * 0.92, 1.6, size * 0.92],
             "components": [renderer("cylinder", [glow_material], False)]}]


def water_look(renderer, rect, material, shore):
    x, z, w, l = rect
    kids = [{"name": "Surface", "position": [0, -0.05, 0], "scale": [w, 0.1, l],
             "components": [renderer("box", [material], False), {"type": "WaterRipple"}]}]
    if shore:
        kids.append({"name": "Shore", "position": [0, -0.12, 0],
                     "scale": [w + 2 * SHORE, 0.1, l + 2 * SHORE],
                     "components": [renderer("box", ["world/shore"], False)]})
    return kids
