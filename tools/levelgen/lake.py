"""The city district's lake: a harbour basin in one corner, a jetty where the driver leaves the
car for a motor boat, and the boat.

Owns the basin cut into the city's ground slab, the water volume with its waves and scrolling
water, the jetty with its swap trigger, the boat and the slipway. Depends on places.city's
layout (its ground object and street grid, which this module trims round the basin) and on the
bindings passed in by build_scenes.py.

Rules:
- The basin fills the corner block beyond the city's last avenue and street, inside the fence:
  its water lies 0.8 m below the quay and 3.2 m deep, so the boat floats clear of the floor.
- The quay walls are the slab's own sides; a slipway in the far corner lets a car that drove
  in climb out again.
- The jetty runs 26 m out from the avenue; driving onto its head swaps the car for the boat,
  which waits moored beyond the head. Steering the boat back into the head swaps back, and the
  car waits on the quay facing the avenue.
- The lake is the boat's and plays no part in a mission: it carries no "water" tag.
"""

import math

LAKE = (112.0, 185.0, 112.0, 185.0)  # x0, x1, z0, z1 from the city's centre
BELOW_QUAY = 0.8                      # water top below the ground's top
DEPTH = 3.2                           # water top to the floor
SLAB = 6.0                            # depth of the ground pieces round the basin
JETTY_Z = 148.0                       # the jetty's line, from the city's centre
JETTY_FROM, JETTY_TO = 109.0, 138.0   # its deck along x
JETTY_WIDTH = 5.0
HEAD = (134.0, 8.0)                   # swap trigger: centre x and length along the deck
BERTH_X = 148.0                       # the moored boat's centre, beyond the head
CAR_RETURN_X = 110.5                  # where the car waits on the quay
BOAT_FLOAT = 0.5                      # the boat's origin above the water at rest (s = 1/3)
# The controller's own defaults push 50 kN from below the centre of mass, which stands a
# 3-tonne hull on its stern and throws it out of the water; these give a harbour launch that
# reaches about 80 km/h and turns in a few lengths.
MOTOR_FORCE = 500.0
# The level's buttons that only a car uses, hidden while the boat is driven.
CAR_CONTROLS = ["touchBrake", "paintBtn", "nosOnBtn", "nosOffBtn"]
RUDDER = 12

MATERIALS = [
    {"name": "game/lake", "color": [0.14, 0.4, 0.6, 0.78], "texture": "textures/water.png",
     "tiling": [12, 12]},
    {"name": "world/jetty", "color": [0.55, 0.4, 0.26, 1]},
    {"name": "world/quay", "color": [0.5, 0.5, 0.5, 1]},
]


def _r(v, d=2):
    return round(v, d)


def inside(cx, cz, p, margin=0.0):
    x0, x1, z0, z1 = LAKE
    return (cx + x0 - margin <= p[0] <= cx + x1 + margin and
            cz + z0 - margin <= p[1] <= cz + z1 + margin)


def _footprint_hits(cx, cz, o):
    """Whether a city piece (a street box or a block of buildings) reaches over the basin."""
    x, _y, z = o["position"]
    sx, _sy, sz = o.get("scale", [1, 1, 1])
    yaw = math.radians(o.get("rotation", [0, 0, 0])[1])
    hx = abs(math.cos(yaw)) * sx / 2 + abs(math.sin(yaw)) * sz / 2
    hz = abs(math.sin(yaw)) * sx / 2 + abs(math.cos(yaw)) * sz / 2
    if o["name"].startswith("Tower"):
        kid = o["children"][0]["scale"]
        hx, hz = kid[0] / 2, kid[2] / 2
    x0, x1, z0, z1 = LAKE
    return (x + hx > cx + x0 and x - hx < cx + x1 and z + hz > cz + z0 and z - hz < cz + z1)


def _ground_pieces(cx, cz, top, half, box_collider, renderer, material):
    """The slab round the basin, as four boxes, each its own zameen ground."""
    x0, x1, z0, z1 = LAKE
    pieces = [(-half, x0, -half, half), (x1, half, -half, half),
              (x0, x1, -half, z0), (x0, x1, z1, half)]
    out = []
    for k, (a, b, c, d) in enumerate(pieces):
        w, l = b - a, d - c
        out.append({"name": f"Ground{k}", "tag": "zameen",
                    "position": [_r(cx + (a + b) / 2), _r(top - SLAB / 2), _r(cz + (c + d) / 2)],
                    "components": [box_collider((w, SLAB, l))],
                    "children": [{"name": "Surface", "scale": [w, SLAB, l],
                                  "components": [renderer("box", [material])]}]})
    return out


def _boat(level, cx, cz, box_collider, renderer, engine_clip):
    # The hull's own look: a long box with a pointed bow, a cabin and a windscreen.
    def part(name, pos, scale, material, yaw=0):
        o = {"name": name, "position": list(pos), "scale": list(scale),
             "components": [renderer("box", [material])]}
        if yaw:
            o["rotation"] = [0, yaw, 0]
        return o
    return {"id": "boat", "name": "Boat",
            "position": [_r(cx + BERTH_X), _r(level + BOAT_FLOAT), _r(cz + JETTY_Z)],
            "rotation": [0, 90, 0],
            "components": [{"type": "Rigidbody", "mass": 3000},
                           box_collider((2.6, 1.6, 6.0), (0, -0.4, 0)),
                           {"type": "BoatController", "canControl": False,
                            "motorForce": MOTOR_FORCE, "rudderSensivity": RUDDER,
                            "engineSound": engine_clip, "gasPedalUI": "touchGas",
                            "leftArrowUI": "touchLeft", "rightArrowUI": "touchRight"},
                           {"type": "AudioSource", "clip": engine_clip, "volume": 0.1,
                            "loop": True}],
            "children": [
                part("Hull", (0, -0.45, -0.3), (2.6, 1.1, 5.0), "game/paint_white"),
                part("Bow", (0, -0.45, 2.2), (1.84, 1.1, 1.84), "game/paint_white", 45),
                part("Stripe", (0, -0.2, -0.3), (2.66, 0.18, 5.02), "game/paint_blue"),
                part("Deck", (0, 0.12, -0.3), (2.4, 0.06, 4.8), "world/jetty"),
                part("Cabin", (0, 0.6, -0.6), (1.8, 0.9, 1.6), "game/paint_white"),
                part("Windscreen", (0, 0.75, 0.25), (1.7, 0.6, 0.08), "game/glass"),
                part("Motor", (0, 0.1, -2.95), (0.6, 0.9, 0.5), "game/tyre"),
            ]}


def lake(cx, cz, top, box_collider, renderer, engine_clip):
    """The lake's objects, to hang under the city's switched-on decor."""
    x0, x1, z0, z1 = LAKE
    w, l = x1 - x0, z1 - z0
    mx, mz = cx + (x0 + x1) / 2, cz + (z0 + z1) / 2
    level = top - BELOW_QUAY
    floor_top = level - DEPTH
    water = {"id": "lakeWater", "name": "LakeWater",
             "position": [_r(mx), _r(level - DEPTH / 2), _r(mz)],
             "components": [box_collider((w, DEPTH, l), trigger=True),
                            {"type": "WaterSurface", "waveFreq1": 0.7}],
             "children": [{"name": "Surface", "position": [0, _r(DEPTH / 2 - 0.05), 0],
                           "scale": [w, 0.1, l],
                           "components": [renderer("box", ["game/lake"], False),
                                          {"type": "WaterMove"}]}]}
    floor = {"name": "LakeFloor", "position": [_r(mx), _r(floor_top - 0.5), _r(mz)],
             "components": [box_collider((w, 1.0, l))],
             "children": [{"name": "Surface", "scale": [w, 1.0, l],
                           "components": [renderer("box", ["world/shore"], False)]}]}
    # The slipway climbs from the floor to the quay along the far (north) wall.
    rise, run = top - floor_top, 20.0
    pitch = math.degrees(math.atan2(rise, run))
    slip_len = math.hypot(rise, run)
    slipway = {"name": "Slipway",
               "position": [_r(cx + x1 - 8), _r((top + floor_top) / 2 - 0.15),
                            _r(cz + z1 - run / 2)],
               "rotation": [_r(-pitch), 0, 0],
               "components": [box_collider((10, 0.3, slip_len))],
               "children": [{"name": "Surface", "scale": [10, 0.3, slip_len],
                             "components": [renderer("box", ["world/quay"])]}]}
    deck_len = JETTY_TO - JETTY_FROM
    jetty = {"name": "Jetty", "position": [_r(cx + (JETTY_FROM + JETTY_TO) / 2), _r(top - 0.09),
                                           _r(cz + JETTY_Z)],
             "components": [box_collider((deck_len, 0.3, JETTY_WIDTH))],
             "children": [{"name": "Deck", "scale": [deck_len, 0.3, JETTY_WIDTH],
                           "components": [renderer("box", ["world/jetty"])]}]}
    for x in range(int(x0) + 4, int(JETTY_TO), 6):
        for side in (-1, 1):
            jetty["children"].append(
                {"name": "Post", "position": [_r(cx + x - (jetty["position"][0])),
                                              _r(-(top - floor_top) / 2), side * 2.3],
                 "scale": [0.35, _r(top - floor_top + 0.8), 0.35],
                 "components": [renderer("cylinder", ["world/jetty"])]})
    head_x, head_len = HEAD
    head = {"id": "boatJetty", "name": "JettyHead",
            "position": [_r(cx + head_x), _r(top + 1.0), _r(cz + JETTY_Z)],
            "components": [box_collider((head_len, 6.0, JETTY_WIDTH + 3), trigger=True),
                           {"type": "BoatJetty", "boat": "boat", "berth": "boatBerth",
                            "carReturn": "carReturn", "carControls": CAR_CONTROLS}],
            "children": [{"name": "Sign", "position": [0, 1.6, 0],
                          "scale": [0.2, 0.9, JETTY_WIDTH],
                          "components": [renderer("box", ["world/swap_glow"], False)]}]}
    berth = {"id": "boatBerth", "name": "BoatBerth",
             "position": [_r(cx + BERTH_X), _r(level + BOAT_FLOAT), _r(cz + JETTY_Z)],
             "rotation": [0, 90, 0]}
    car_return = {"id": "carReturn", "name": "CarReturn",
                  "position": [_r(cx + CAR_RETURN_X), _r(top + 0.6), _r(cz + JETTY_Z)],
                  "rotation": [0, 270, 0]}
    boat = _boat(level, cx, cz, box_collider, renderer, engine_clip)
    return {"id": "lake", "name": "Lake",
            "children": [water, floor, slipway, jetty, head, berth, car_return, boat]}


def add_to_city(city, start, top, half, box_collider, renderer, engine_clip):
    """Cuts the basin into the city: the ground slab becomes four pieces round it, the streets,
    blocks and lamps that would stand in it go, and the lake joins the city's decor."""
    cx, cz = start[0], start[2]
    kids = city["children"]
    ground = next(o for o in kids if o["name"] == "Ground")
    material = ground["children"][0]["components"][0]["materials"][0]
    at = kids.index(ground)
    kids[at:at + 1] = _ground_pieces(cx, cz, top, half, box_collider, renderer, material)
    decor = next(o for o in kids if o.get("id") == "cityA")
    decor["children"] = [o for o in decor["children"] if not _footprint_hits(cx, cz, o)]
    decor["children"].append(lake(cx, cz, top, box_collider, renderer, engine_clip))
