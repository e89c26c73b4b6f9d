#!/usr/bin/env python3
"""Generates the level scene (assets/scenes/game.json), the end scene (loading.json) and the
start table of the level set-up code (game/level/level_starts.h).

Reads the level table (levels.toml, through fixed_starts.py for its start positions) and builds
the terrain (world.py), checks every level's route against its water and passengers and every
sound clip the scenes name, and writes the files. The component and field names of the engine,
physics and vehicle packages are all in the "bindings" section below, so a renamed field is a
one-line change.

    python3 tools/levelgen/build_scenes.py            # writes the files, prints the route report
    python3 tools/levelgen/build_scenes.py --check    # only validates and reports
    python3 tools/levelgen/build_scenes.py --out DIR  # writes under DIR instead of the repo
"""

import collections
import json
import math
import os
import sys
import tomllib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "scenecheck"))

import ad_placement as ads  # noqa: E402
import boundary  # noqa: E402
import cameras  # noqa: E402
import clips  # noqa: E402
import fixed_starts  # noqa: E402
import lake  # noqa: E402
import palette  # noqa: E402
import places  # noqa: E402
import promo_boards  # noqa: E402
import roads  # noqa: E402
import terrain  # noqa: E402
import textures  # noqa: E402
import town  # noqa: E402
import traffic  # noqa: E402
import zones  # noqa: E402
import world  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(HERE), "menugen"))
from options_page import options_canvas  # noqa: E402
from menugen import LOADING_TEXT_Y, progress_bar  # noqa: E402

REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
ASSETS = os.path.join(REPO, "assets")

# ---- bindings: engine, physics and vehicle component names and fields ----------------------


def rigidbody(mass):
    # The vehicle controller sets the mass and the centre of mass from its tuning.
    return {"type": "Rigidbody", "mass": mass, "drag": 0.05, "angularDrag": 0.5}


def box_collider(size, center=(0, 0, 0), trigger=False):
    return {"type": "BoxCollider", "size": list(size), "center": list(center),
            "isTrigger": trigger}


def sphere_collider(radius, center=(0, 0, 0), trigger=False):
    return {"type": "SphereCollider", "radius": radius, "center": list(center),
            "isTrigger": trigger}


def terrain_components(hf, base, height_range):
    # The renderer draws the collider's height field, so the heights are stored once.
    field = {"resolution": hf.resolution, "size": [hf.size, height_range, hf.size],
             "heights": [round((h - base) / height_range, 5) for h in hf.heights]}
    return [
        {"type": "TerrainCollider", **field},
        renderer("terrain", ["game/grass"]),
    ]


def vehicle_controller():
    # The sound sources are children of every vehicle (vehicle_sounds below).
    return {"type": "VehicleController", "gasButton": "touchGas", "brakeButton": "touchBrake",
            "leftButton": "touchLeft", "rightButton": "touchRight",
            "engineStartSound": "sndEngineStart", "engineIdleSound": "sndEngineIdle",
            "engineRunSound": "sndEngineRun", "brakeSound": "sndBrake"}


LEVEL_CAMERA = {"type": "Camera", "fieldOfView": 60, "farClip": 1500}


def chase_camera(target):
    return {"type": "LevelChaseCamera", "enabled": False, "playerCar": target, "distance": 10}


def renderer(mesh, materials, shadows=True):
    r = {"type": "MeshRenderer", "mesh": mesh, "materials": materials}
    if not shadows:
        r["castShadows"] = False
    return r


def audio(clip, volume=1.0, pitch=1.0, loop=False):
    return {"type": "AudioSource", "clip": clip, "volume": volume, "pitch": pitch, "loop": loop}


# Vehicle body: the collider box around the chassis, relative to the vehicle's origin. The
# wheels hang below it from axles 0.5 m above the origin, so the box starts above them.
VEHICLE_BOX = (1.9, 1.2, 4.2)
VEHICLE_BOX_CENTER = (0, 0.95, 0)
VEHICLE_MASS = 1300
SEAT = (0.45, 0.15, -0.3)   # seated passenger, vehicle frame
SEATED = (0.9, 0.62, 0.9)

ZONE_HEIGHT = 6.0
CHECKPOINT_SIZE = 8.0
PICKUP_SIZE = 10.0
DROPOFF_SIZE = 10.0
PASSENGER_TRIGGER_RADIUS = 2.5

SOUNDS = {"click": "sounds/click.wav", "win": "sounds/jingle_win.wav",
          "lose": "sounds/jingle_lose.wav", "checkpoint": "sounds/checkpoint.wav",
          "horn": "sounds/horn.wav", "splash": "sounds/splash.wav",
          "engine_start": "sounds/engine_start.wav", "engine": "sounds/engine_loop.wav",
          "brake": "sounds/brake.wav", "music": "sounds/music_level.wav"}

MATERIALS = [
    {"name": "game/grass", "color": [0.36, 0.55, 0.28, 1]},
    {"name": "game/checkpoint", "color": [1.0, 0.85, 0.1, 0.45], "unlit": True},
    {"name": "game/pickup", "color": [0.2, 0.9, 0.3, 0.45], "unlit": True},
    {"name": "game/dropoff", "color": [0.25, 0.5, 1.0, 0.45], "unlit": True},
    {"name": "game/swap", "color": [0.9, 0.3, 0.9, 0.45], "unlit": True},
    {"name": "game/water", "color": [0.16, 0.42, 0.62, 0.72], "texture": palette.WATER_TEXTURE,
     "tiling": [3, 3]},
    {"name": "game/shallow", "color": [0.45, 0.72, 0.85, 0.5], "texture": palette.WATER_TEXTURE,
     "tiling": [2, 2]},
    {"name": "game/arrow", "color": [1.0, 0.45, 0.08, 1], "unlit": True},
    {"name": "game/passenger", "color": [0.85, 0.3, 0.55, 1]},
    {"name": "game/skin", "color": [0.95, 0.78, 0.65, 1]},
    {"name": "game/tyre", "color": [0.08, 0.08, 0.08, 1]},
    {"name": "game/glass", "color": [0.6, 0.75, 0.85, 0.6]},
    {"name": "game/trim", "color": [0.75, 0.75, 0.78, 1]},
    {"name": "game/paint_green", "color": [0.2, 0.45, 0.2, 1]},
    {"name": "game/paint_white", "color": [0.92, 0.92, 0.9, 1]},
    {"name": "game/paint_red", "color": [0.75, 0.1, 0.1, 1]},
    {"name": "game/paint_brown", "color": [0.45, 0.28, 0.15, 1]},
    {"name": "game/paint_black", "color": [0.08, 0.08, 0.1, 1]},
    {"name": "game/paint_blue", "color": [0.15, 0.3, 0.75, 1]},
    {"name": "game/paint_army", "color": [0.35, 0.4, 0.22, 1]},
    {"name": "game/paint_silver", "color": [0.72, 0.74, 0.77, 1]},
    {"name": "game/trunk", "color": [0.4, 0.27, 0.15, 1]},
    {"name": "game/leaves", "color": [0.18, 0.42, 0.16, 1]},
    {"name": "game/rock", "color": [0.5, 0.5, 0.48, 1]},
    {"name": "game/asphalt", "color": [0.3, 0.3, 0.32, 1]},
    {"name": "game/sand", "color": [0.78, 0.66, 0.45, 1]},
    {"name": "game/building", "color": [0.7, 0.68, 0.62, 1]},
    {"name": "game/flame", "color": [1.0, 0.55, 0.1, 0.8], "unlit": True},
    {"name": "game/effect", "color": [1.0, 0.95, 0.5, 0.8], "unlit": True},
    {"name": "ui/panel", "color": [0.05, 0.07, 0.12, 0.85]},
    {"name": "ui/button", "color": [0.95, 0.6, 0.1, 1]},
] + palette.WORLD_MATERIALS + places.MATERIALS + traffic.MATERIALS + lake.MATERIALS

# ---- level table ---------------------------------------------------------------------------


class Level:
    def __init__(self, entry):
        self.number = entry["level"]
        if self.number <= 30:
            s, self.yaw, g = fixed_starts.STARTS[self.number]
        else:
            (s, self.yaw), g = world.SCENE_START, world.SCENE_PASSENGER
        self.start, self.girl = (s[0], s[2]), (g[0], g[2])
        self.pickup = tuple(entry["pickup"])
        self.checkpoints = [tuple(c) for c in entry["checkpoints"]]
        self.dropoff = tuple(entry["dropoff"])
        self.water = entry.get("water")
        self.shallow = entry.get("shallow")
        self.swap = entry.get("swap")
        self.second = entry.get("second")
        if self.number in fixed_starts.SECOND_PASSENGER:
            g2 = fixed_starts.SECOND_PASSENGER[self.number][0]
            self.girl2 = (g2[0], g2[2])
        else:
            self.girl2 = None


def read_levels():
    with open(os.path.join(HERE, "levels.toml"), "rb") as f:
        table = tomllib.load(f)
    levels = [Level(e) for e in table["level"]]
    numbers = [lv.number for lv in levels]
    if numbers != list(range(1, 36)):
        raise SystemExit(f"levels.toml must list levels 1 to 35 in order, has {numbers}")
    return levels


# ---- route checks --------------------------------------------------------------------------


def seg_dist(p, a, b):
    ax, az = b[0] - a[0], b[1] - a[1]
    L2 = ax * ax + az * az
    t = 0.0 if L2 == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * ax + (p[1] - a[1]) * az) / L2))
    return math.hypot(a[0] + ax * t - p[0], a[1] + az * t - p[1])


def dist(a, b):
    return math.hypot(a[0] - b[0], a[1] - b[1])


def nearest_first(origin, points):
    left, order, here = list(points), [], origin
    while left:
        nxt = min(left, key=lambda p: dist(here, p))
        left.remove(nxt)
        order.append(nxt)
        here = nxt
    return order


def route_of(lv):
    """The legs an arrow-following driver takes: pick-up first, then the checkpoints nearest
    first, then the drop-off, and the same again for a second stage."""
    legs = [(lv.start, lv.pickup, "to pick-up")]
    route = [lv.pickup] + nearest_first(lv.pickup, lv.checkpoints) + [lv.dropoff]
    legs += [(a, b, "stage 1") for a, b in zip(route[:-1], route[1:])]
    if lv.second:
        p2 = tuple(lv.second["pickup"])
        cps = [tuple(c) for c in lv.second.get("checkpoints", [])]
        r2 = [lv.dropoff, p2] + nearest_first(p2, cps) + [tuple(lv.second["dropoff"])]
        legs += [(a, b, "stage 2") for a, b in zip(r2[:-1], r2[1:])]
    return legs


def check_level(lv, hf):
    problems, notes = [], []
    if not 2 <= len(lv.checkpoints) + len((lv.second or {}).get("checkpoints", [])) <= 6:
        problems.append("needs 2 to 6 checkpoints")
    if lv.number in fixed_starts.SECOND_PASSENGER and not lv.second:
        problems.append("two-passenger level without a second stage")
    legs = route_of(lv)
    if dist(lv.pickup, lv.girl) > 10:
        problems.append(f"pick-up {dist(lv.pickup, lv.girl):.1f} m from the passenger")
    # The approach must not brush the passenger before she is called.
    if seg_dist(lv.girl, lv.start, lv.pickup) < 6.5 and dist(lv.start, lv.girl) > 6.5:
        problems.append("the approach runs over the passenger")
    if lv.girl2:
        for a, b, what in legs:
            if what != "stage 2" and seg_dist(lv.girl2, a, b) < 15:
                problems.append(f"{what} leg passes {seg_dist(lv.girl2, a, b):.0f} m from "
                                "the second passenger")
        p2 = tuple(lv.second["pickup"])
        if dist(p2, lv.girl2) > 10:
            problems.append("second pick-up too far from the second passenger")
    if lv.water:
        wx, wz, ww, wl = lv.water
        half = math.hypot(ww, wl) / 2
        for a, b, what in legs:
            if seg_dist((wx, wz), a, b) < half + 8:
                problems.append(f"water {seg_dist((wx, wz), a, b):.0f} m from a {what} leg")
    worst = max(hf.max_grade(a, b) for a, b, _ in legs)
    length = sum(dist(a, b) for a, b, _ in legs)
    notes.append(f"route {length:.0f} m, steepest {worst * 100:.0f} %")
    return problems, notes


# ---- scene building ------------------------------------------------------------------------


def ground(hf, p, lift=0.0):
    return round(hf.height(p[0], p[1]) + lift, 2)


# How each kind of zone is drawn: (look, materials).
ZONE_LOOKS = {"game/pickup": ("game/pickup", "world/pickup_glow"),
              "game/dropoff": ("game/dropoff", "world/dropoff_glow"),
              "game/swap": ("game/swap", "world/swap_glow")}


def zone_object(hf, oid, name, tag, p, size, material, yaw=0.0):
    # The drawn parts are children, so the trigger's collider stays unscaled; the volume's
    # centre sits above the ground, whose level in the children's frame is below it.
    lift = ZONE_HEIGHT / 2 - 1.5
    if material == "game/checkpoint":
        kids = zones.checkpoint_look(renderer, size, -lift, yaw)
    else:
        ring, glow = ZONE_LOOKS[material]
        kids = zones.bay_look(renderer, size, -lift, ring, glow)
    return {"id": oid, "name": name, "tag": tag,
            "position": [p[0], ground(hf, p, lift), p[1]],
            "components": [box_collider((size, ZONE_HEIGHT, size), trigger=True)],
            "children": kids}


def ford_object(hf, oid, rect):
    x, z, w, l = rect
    # The volume starts at the lowest ground under it, so a vehicle anywhere in it is inside.
    low = min(hf.height(x + dx * w / 2, z + dz * l / 2)
              for dx in (-1, 0, 1) for dz in (-1, 0, 1))
    y = round(low + 0.2, 2)
    return {"id": oid, "name": "Shallow", "tag": "watereffect", "position": [x, y, z],
            "components": [box_collider((w, 3.0, l), trigger=True)],
            "children": zones.ford_look(renderer, rect, "game/shallow", hf, y)}


POND_VOLUME_HEIGHT = 4.0  # from the pond's floor to well above its banks: entering it loses


def pond_object(oid, rect, basin, refs):
    """A dug pond: the volume's centre at the water's top, and the cover of its hollow taken
    away while its level plays."""
    x, z, _w, _l = rect
    cover, own = refs[tuple(rect)]
    basin_parts = {"type": "PondBasin", "cover": cover}
    if own:
        basin_parts["ownGround"] = own
    return {"id": oid, "name": "Pond", "tag": "water",
            "position": [x, round(basin.water_level, 2), z],
            "components": [box_collider((rect[2], POND_VOLUME_HEIGHT, rect[3]), trigger=True),
                           basin_parts],
            "children": zones.pond_look(renderer, rect, "game/water")}


def level_objects(lv, hf, net, ponds):
    n = lv.number
    kids = []
    for k, c in enumerate(lv.checkpoints):
        kids.append(zone_object(hf, f"l{n}_cp{k}", f"Checkpoint{k + 1}", "Cubes", c,
                                CHECKPOINT_SIZE, "game/checkpoint", zones.street_yaw(net, c)))
    kids.append(zone_object(hf, f"l{n}_get", "PickUp", "cubeget", lv.pickup, PICKUP_SIZE,
                            "game/pickup"))
    kids.append(zone_object(hf, f"l{n}_give", "DropOff", "cubegive", lv.dropoff,
                            DROPOFF_SIZE, "game/dropoff"))
    if lv.water:
        basin, refs = ponds
        kids.append(pond_object(f"l{n}_water", lv.water, basin[tuple(lv.water)], refs))
    if lv.shallow:
        kids.append(ford_object(hf, f"l{n}_shallow", lv.shallow))
    if lv.swap:
        sw = zone_object(hf, f"l{n}_swap", "CarSwap", "Untagged", tuple(lv.swap), 8.0,
                         "game/swap")
        sw["components"].append({"type": "ChangeCar", "GreenCar": "greenCar",
                                 "BlueCar": "blueCar", "ArmyCar1": "armyCar1",
                                 "ArmyCar2": "armyCar2"})
        kids.append(sw)
    level = {"id": f"level{n}", "name": f"Level{n}", "active": False, "children": kids}
    second = None
    if lv.second:
        st = lv.second
        skids = [zone_object(hf, f"l{n}s_cp{k}", f"Checkpoint{k + 1}", "Cubes", tuple(c),
                             CHECKPOINT_SIZE, "game/checkpoint", zones.street_yaw(net, c))
                 for k, c in enumerate(st.get("checkpoints", []))]
        skids.append(zone_object(hf, f"l{n}s_get", "PickUp", "cubeget", tuple(st["pickup"]),
                                 PICKUP_SIZE, "game/pickup"))
        skids.append(zone_object(hf, f"l{n}s_give", "DropOff", "cubegive",
                                 tuple(st["dropoff"]), DROPOFF_SIZE, "game/dropoff"))
        second = {"id": f"level{n}second", "name": f"Level{n}Second", "active": False,
                  "children": skids}
    return level, second


def figure(oid, name, position, active, material="game/passenger", rotation=None, scale=None):
    o = {"id": oid, "name": name, "active": active, "position": list(position),
         "components": [renderer("figure", [material, "game/skin"])]}
    if scale is not None:
        o["scale"] = list(scale)
    if rotation is not None:
        o["rotation"] = rotation
    return o


VEHICLE_MODELS = {
    "jeep": ("Jeep", "car_jeep", "game/paint_green"),
    "suv": ("Suv", "car_suv", "game/paint_white"),
    "prado": ("Prado", "car_prado", "game/paint_red"),
    "rangeRover": ("RangeRover", "car_rangerover", "game/paint_red"),
    "greenCar": ("GreenCar", "car_jeep", "game/paint_green"),
    "blueCar": ("BlueCar", "car_suv", "game/paint_blue"),
    "armyCar1": ("ArmyCar1", "car_prado", "game/paint_army"),
    "armyCar2": ("ArmyCar2", "car_rangerover", "game/paint_army"),
}
DRIVEN_CARS = ["jeep", "suv", "prado", "rangeRover"]  # "player" 0 to 3

# The buses of the bus page, in its order ("player" 4 to 8): model, length, width, height
# (metres, as the models are built).
BUSES = [("bus_0", 9.5, 2.5, 2.6), ("bus_1", 10.5, 2.55, 4.2), ("bus_2", 12.0, 2.55, 2.9),
         ("bus_3", 13.0, 2.55, 3.4), ("bus_4", 7.0, 2.2, 2.4)]
BUS_IDS = [f"bus{k}" for k in range(len(BUSES))]

# The colours of the colour screen, by "CarColor" code 1 to 5: blue, black, red, silver, brown.
CAR_COLORS = ["game/paint_blue", "game/paint_black", "game/paint_red", "game/paint_silver",
              "game/paint_brown"]

# Each model's own handling. The numbers left out keep the controller's car preset (or its
# bus preset for a bus). Acceleration is engineForce / mass: the light Jeep pulls and grips
# best off-road, the Range Rover is the fast one, the Prado the heavy estate; the minibus is
# the nimble bus, the double-decker the slow and heavy one, the coach the fast one on the open
# road.
VEHICLE_TUNINGS = {
    "car_jeep": {"mass": 1600, "maxSpeed": 130, "engineForce": 7600, "brakeForce": 15000,
                 "frictionSlip": 2.3, "wheelBase": 2.5},
    "car_suv": {"mass": 1900, "maxSpeed": 155, "engineForce": 8400, "brakeForce": 17500,
                "frictionSlip": 2.0, "wheelBase": 2.8},
    "car_prado": {"mass": 2150, "maxSpeed": 145, "engineForce": 8800, "brakeForce": 19500,
                  "frictionSlip": 1.9, "wheelBase": 2.8},
    "car_rangerover": {"mass": 2300, "maxSpeed": 175, "engineForce": 11000,
                       "brakeForce": 21500, "frictionSlip": 2.1, "wheelBase": 2.9},
    "bus_0": {"mass": 8500, "maxSpeed": 85, "engineForce": 29000, "brakeForce": 76000,
              "frictionSlip": 1.6, "wheelBase": 5.5},
    "bus_1": {"mass": 12000, "maxSpeed": 70, "engineForce": 38000, "brakeForce": 108000,
              "frictionSlip": 1.5, "wheelBase": 6.0, "rollInfluence": 0.02},
    "bus_2": {"mass": 11500, "maxSpeed": 80, "engineForce": 39000, "brakeForce": 103000,
              "frictionSlip": 1.6, "wheelBase": 6.0},
    "bus_3": {"mass": 13000, "maxSpeed": 100, "engineForce": 47000, "brakeForce": 117000,
              "frictionSlip": 1.7, "wheelBase": 6.5},
    "bus_4": {"mass": 4500, "maxSpeed": 100, "engineForce": 18000, "brakeForce": 40000,
              "frictionSlip": 1.8, "wheelBase": 4.2, "trackWidth": 1.9, "wheelRadius": 0.42},
}
KIND_BUS = 1  # VehicleController.kind


def vehicle_sounds():
    # Start once, two engine loops the controller pitches and mixes, tyres under hard braking.
    def source(oid, name, clip, volume, loop):
        return {"id": oid, "name": name, "components": [audio(SOUNDS[clip], volume, loop=loop)]}
    return [source("sndEngineStart", "EngineStart", "engine_start", 1.0, False),
            source("sndEngineIdle", "EngineIdle", "engine", 0.8, True),
            source("sndEngineRun", "EngineRun", "engine", 0.5, True),
            source("sndBrake", "Brake", "brake", 0.0, True)]


def vehicle_template():
    player = {
        "type": "Player",
        "EndingCanvas": "endingCanvas", "loadingCanvas": "loadingCanvas",
        "Cmpltpanel": "cmpltPanel", "Lospanel": "losPanel", "nextbtn": "nextBtn",
        "trybtn": "tryBtn", "Checkpoints": "checkpointsLabel", "particleWave": "particleWave",
        "WinLose": "winLoseLabel", "win": "sndWin", "lose": "sndLose", "good": "sndGood",
        "girl2": "girl2", "CoolWater": "sndCoolWater", "Enjoying": "sndEnjoying",
        "LetsGo": "sndLetsGo", "loseGirl": "sndLoseGirl", "loseGirlDrop": "sndLoseGirlDrop",
        "GirlBack": "seat", "GirlSide": "side", "GirlBackNew": "seat2",
        "GirlSideNew": "side2", "ExtraWala": "levelSetup",
    }
    return {
        "tag": "Player", "active": False,
        "components": [
            rigidbody(VEHICLE_MASS),
            box_collider(VEHICLE_BOX, VEHICLE_BOX_CENTER),
            vehicle_controller(),
            player,
            {"type": "NosHere", "nos1": "nos1", "nos2": "nos2"},
        ],
        "children": [
            # Seated passengers: a figure folded to sitting height, head in the side window.
            figure("seat", "GirlBack", SEAT, False, scale=SEATED),
            figure("side", "GirlSide", (-2.3, -0.6, 0), False),
            figure("seat2", "GirlBackNew", (-SEAT[0], SEAT[1], SEAT[2]), False, "game/paint_blue",
                   scale=SEATED),
            figure("side2", "GirlSideNew", (-2.3, -0.6, 1.0), False, "game/paint_blue"),
            {"id": "nos1", "name": "Nos1", "active": False, "position": [0.5, 0, -2.3],
             "components": [{"type": "ParticleSystem", "looping": True,
                             "startColor": [1, 0.55, 0.1, 1]}]},
            {"id": "nos2", "name": "Nos2", "active": False, "position": [-0.5, 0, -2.3],
             "components": [{"type": "ParticleSystem", "looping": True,
                             "startColor": [1, 0.55, 0.1, 1]}]},
        ] + vehicle_sounds(),
    }


def arrow(height):
    # The guidance arrow rides above the roof and turns to its target; its shape is a child,
    # big, solid and tipped forward so the chase camera sees its back at any heading.
    return {"id": "arrow", "name": "Arrow", "position": [0, height, 0],
            "components": [{"type": "Aim"}, {"type": "ArrowShown"}],
            "children": [{"name": "Shape", "rotation": [30, 0, 0], "scale": [2.4, 2.6, 2.2],
                          "components": [renderer("arrow", ["game/arrow"], False)]}]}


def splashes(oid, length):
    # Thrown up behind the rear wheels while the vehicle drives fast through a ford, where the
    # chase camera sees the spray.
    return {"name": "Splashes", "position": [0, -0.2, round(-length / 2 + 0.6, 2)],
            "components": [{"type": "WaterEnterEffect", "parti": "splash", "plyi": oid}]}


def splash_template():
    """The splash a vehicle throws in a ford: a short burst of spray, parked out of sight."""
    return {"id": "splash", "name": "Splash", "position": [0, -50, 0],
            "components": [{"type": "ParticleSystem", "duration": 0.5, "lifetime": 0.7,
                            "rate": 60, "startSpeed": 5, "startSize": 0.45, "gravity": 2.0,
                            "startColor": [0.92, 0.97, 1.0, 0.9]}]}


def vehicle(oid, start, yaw):
    name, mesh, paint = VEHICLE_MODELS[oid]
    # The models' material slots: paint, trim, glass, tyres; a fifth entry is paint too.
    components = [renderer(mesh, [paint, "game/trim", "game/glass", "game/tyre", paint])]
    if oid in DRIVEN_CARS:
        components.append({"type": "CarColorPaint", "colors": CAR_COLORS, "paintSlot": 0})
    return {"id": oid, "name": name, "template": "vehicle",
            "position": [start[0], start[1], start[2]], "rotation": [0, yaw, 0],
            "fields": {"VehicleController": {"tuning": VEHICLE_TUNINGS[mesh]}},
            "components": components,
            "children": [arrow(2.6), splashes(oid, VEHICLE_BOX[2])]}


def bus(k, start, yaw):
    mesh, length, width, height = BUSES[k]
    # The body box starts above the wheels, as a car's does, and ends at the roof.
    box = (width, height - 0.15, length)
    return {"id": BUS_IDS[k], "name": f"Bus{k}", "template": "vehicle",
            "position": [start[0], start[1], start[2]], "rotation": [0, yaw, 0],
            "fields": {"VehicleController": {"kind": KIND_BUS, "tuning": VEHICLE_TUNINGS[mesh]},
                       "BoxCollider": {"size": list(box),
                                       "center": [0, round(0.5 + box[1] / 2, 3), 0]}},
            "components": [renderer(mesh, [])],
            "children": [arrow(height + 1.4), splashes(BUS_IDS[k], length)]}


# ---- user interface ------------------------------------------------------------------------


def rect(anchor_min, anchor_max, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min),
            "anchorMax": list(anchor_max), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def label(oid, name, text, anchor, pos, size, font=32, active=True):
    o = {"name": name, "active": active,
         "components": [rect(anchor, anchor, pos, size),
                        {"type": "Text", "text": text, "fontSize": font}]}
    if oid:
        o["id"] = oid
    return o


def button(oid, name, text, anchor, pos, events, size=(260, 70)):
    o = {"name": name,
         "components": [rect(anchor, anchor, pos, size),
                        {"type": "Image", "color": [0.95, 0.6, 0.1, 1]},
                        {"type": "Button", "onClick": events}],
         "children": [label(None, "Text", text, (0.5, 0.5), (0, 0), size, 28)]}
    if oid:
        o["id"] = oid
    return o


# Level reports (the analytics reporter's states): one reporter per state, on the object that
# becomes enabled exactly when that state is reached.
LEVEL_START, LEVEL_COMPLETE, LEVEL_FAIL = 1, 2, 3


def level_report(state):
    return {"type": "Level_Analytics", "levelState": state}


def analytics_starters():
    # Also here so that a level scene loaded straight away (autoplay, --scene) reports; when
    # the start-up scene's starters already live, these remove themselves.
    return {"id": "analytics", "name": "Analytics",
            "components": [{"type": "Game_AnalyticsStarter"},
                           {"type": "OrvaneAnalyticsStarter"}]}


def canvas(oid, name, order, children, active=True):
    return {"id": oid, "name": name, "active": active,
            "components": [{"type": "Canvas", "sortOrder": order}], "children": children}


def dim(name):
    """A dialog's full-screen shade over the level and the HUD."""
    return {"name": name, "components": [rect((0, 0), (1, 1)),
                                         {"type": "Image", "color": [0, 0, 0, 0.5]}]}


# The pause menu's wait before it loads the chosen scene (PauseSetting), filled by the bar.
LOADING_REAL_SECONDS = 5.0


def panel(oid, name, children, active=True, size=(640, 420), pos=(0, 0)):
    o = {"name": name, "active": active,
         "components": [rect((0.5, 0.5), (0.5, 0.5), pos, size),
                        {"type": "Image", "color": [0.05, 0.07, 0.12, 0.85]}],
         "children": children}
    if oid:
        o["id"] = oid
    return o


def image(oid, name, anchor, pos, size, color):
    o = {"name": name, "components": [rect(anchor, anchor, pos, size),
                                      {"type": "Image", "color": color,
                                       "raycastTarget": False}]}
    if oid:
        o["id"] = oid
    return o


# A map in the HUD's top right corner: a picture of a square of ground, with the vehicle's and
# the target's dots (ids `markers` + "Vehicle" / "Target").
MapView = collections.namedtuple("MapView", "oid name markers texture corner size")


def map_widget(m, backdrop):
    return {**image(m.oid, m.name, (1, 1), (-120, -120), (210, 210), backdrop),
            "children": [{"name": "Picture",
                          "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (200, 200)),
                                         {"type": "RawImage", "texture": m.texture,
                                          "raycastTarget": False}],
                          "children": [image(m.markers + "Target", "Target", (0.5, 0.5), (0, 0),
                                             (14, 14), [1.0, 0.5, 0.1, 1]),
                                       image(m.markers + "Vehicle", "Vehicle", (0.5, 0.5),
                                             (0, 0), (12, 12), [0.15, 0.45, 1.0, 1])]}]}


# On-screen driving for touch screens: steering bottom left, brake and throttle bottom right
# (left of the speed read-out). The vehicle controllers read them.
TOUCH_BUTTONS = [
    ("touchLeft", "SteerLeftButton", "<", (0, 0), (85, 85), (130, 130)),
    ("touchRight", "SteerRightButton", ">", (0, 0), (235, 85), (130, 130)),
    ("touchBrake", "BrakeButton", "Brake", (1, 0), (-460, 75), (130, 110)),
    ("touchGas", "GasButton", "Gas", (1, 0), (-300, 85), (130, 130)),
]


def touch_button(oid, name, text, anchor, pos, size):
    return {"id": oid, "name": name,
            "components": [rect(anchor, anchor, pos, size),
                           {"type": "Image", "color": [0.05, 0.07, 0.1, 0.35]},
                           {"type": "TouchButton"}],
            "children": [label(None, "Text", text, (0.5, 0.5), (0, 0), size, 30)]}


def options_button():
    """Opens the options page over the pause menu; its Back button returns to the panel."""
    o = button(None, "OptionsButton", "Options", (0.5, 0.5), (0, -165), [
        {"target": "pauseOptionsBtn", "type": "PageSwitch", "op": "Switch"}])
    o["id"] = "pauseOptionsBtn"
    o["components"].append({"type": "PageSwitch", "open": ["pauseOptionsCanvas"],
                            "close": ["pauseCanvas"]})
    return o


def pause_op(op):
    return [{"target": "pauseSetting", "type": "PauseSetting", "op": op}]


SHARE_OP = [{"target": "endingCanvas", "type": "ShareImage", "op": "takeScreenShotAndShare"}]


def share_button(oid):
    return button(oid, "ShareButton", "Share", (0.5, 0.5), (230, -130), SHARE_OP, (150, 70))


def share_overlay():
    """The promotional banner that is on screen only for the frame a share captures."""
    return {"id": "promos", "name": "Promos", "active": False,
            "components": [rect((0, 1), (1, 1), (0, -60), (0, 120)),
                           {"type": "Image", "color": [0.95, 0.6, 0.1, 0.95]}],
            "children": [label(None, "Text", "Curbside - play it on your phone!", (0.5, 0.5),
                               (0, 0), (1000, 100), 44)]}


def end_panel_ads(panel_type):
    """An end panel's full-screen ad, a small banner above it and a medium one below."""
    return [ads.panel_ads(panel_type),
            ads.banner_layout([(ads.SMALL, ads.TOP), (ads.MEDIUM, ads.BOTTOM)])]


def user_interface():
    mid = (0.5, 0.5)
    # The HUD keeps to the corners and leaves the road ahead clear: level and objective top
    # left, the map top right, speed bottom right, touch driving bottom left and right.
    dark = [0.04, 0.06, 0.1, 0.55]
    # One map per square of ground: the town's terrain, the city's and the desert's slabs (the
    # forest lies on the terrain). Each hides while the vehicle is off its square.
    maps = [MapView("minimap", "Minimap", "map", palette.MINIMAP_TEXTURE,
                    (world.TERRAIN_X0, world.TERRAIN_Z0), world.TERRAIN_SIZE)]
    maps += [MapView(f"{name}Map", f"{name.capitalize()}Map", f"{name}Map", texture,
                     palette.place_map_corner(name), places.PLACE_SIZE)
             for name, (texture, _) in palette.PLACE_MAPS.items()]
    hud = canvas("hudCanvas", "HudCanvas", 1, [
        image(None, "MissionBox", (0, 1), (210, -80), (400, 140), dark),
        label("levelLabel", "Level", "Level", (0, 1), (210, -35), (380, 44), 32),
        label("objectiveLabel", "Objective", "", (0, 1), (210, -75), (390, 36), 24),
        label("checkpointsLabel", "Checkpoints", "0", (0, 1), (60, -120), (70, 40), 32),
        label("checkpointsCaption", "CheckpointsCaption", "checkpoints left", (0, 1), (205, -120), (220, 32),
              22),
        label("winLoseLabel", "WinLose", "", (0.5, 1), (0, -190), (760, 64), 38),
        image(None, "SpeedBox", (1, 0), (-110, 75), (190, 120), dark),
        label("speedLabel", "Speed", "0", (1, 0), (-110, 92), (180, 70), 60),
        label(None, "SpeedUnit", "km/h", (1, 0), (-110, 38), (180, 30), 22),
        *[map_widget(m, dark) for m in maps],
    ])
    hud["components"] += [
        # Banners an earlier screen left up go when the level starts.
        ads.banner_layout([]),
        {"type": "DriverHud", "speedLabel": "speedLabel", "levelLabel": "levelLabel",
         "objectiveLabel": "objectiveLabel",
         "askedOnly": ["checkpointsLabel", "checkpointsCaption"]},
        *[{"type": "Minimap", "map": m.oid, "vehicleMarker": m.markers + "Vehicle",
           "targetMarker": m.markers + "Target", "worldMin": list(m.corner),
           "worldSize": m.size} for m in maps]]
    paint_events = [{"target": "prado", "type": "ClrScript", "op": "clr"},
                    {"target": "rangeRover", "type": "ClrScriptRange", "op": "clr"}]
    controls = canvas("controlsCanvas", "ControlsCanvas", 2, [
        button(None, "PauseButton", "II", (1, 1), (-280, -50), pause_op("pause"), (80, 80)),
        button("paintBtn", "PaintButton", "Paint", (1, 1), (-400, -50), paint_events, (130, 80)),
        button(None, "LookButton", "Look", (1, 1), (-540, -50), cameras.LOOK_EVENTS, (130, 80)),
        button("nosOnBtn", "NosOnButton", "Boost", (1, 0), (-90, 260),
               [{"target": v, "type": "NosHere", "op": "NosOn"}
                for v in list(VEHICLE_MODELS) + BUS_IDS],
               (150, 70)),
        button("nosOffBtn", "NosOffButton", "Boost off", (1, 0), (-90, 180),
               [{"target": v, "type": "NosHere", "op": "NosOff"}
                for v in list(VEHICLE_MODELS) + BUS_IDS],
               (150, 70)),
    ] + [touch_button(oid, name, text, anchor, pos, size)
         for oid, name, text, anchor, pos, size in TOUCH_BUTTONS])
    # The pause panel shows a 50 px banner along the top and a 90 px one along the bottom;
    # banners keep their size in pixels, so the panel sits a little above the middle and short
    # enough to stay between them at 960x540 as at 1280x720.
    pause = canvas("pauseCanvas", "PauseCanvas", 5, [dim("PauseDim"), panel(None, "PausePanel", [
        label(None, "Title", "Paused", mid, (0, 175), (500, 70), 48),
        button(None, "ResumeButton", "Resume", mid, (0, 93), pause_op("Resume")),
        button(None, "RestartButton", "Restart", mid, (0, 7), pause_op("Restart")),
        button(None, "MenuButton", "Main Menu", mid, (0, -79), pause_op("MainMenu")),
        options_button(),
        # Resuming closes the pause canvas: its banners go with it.
        {"name": "PauseBannersOff", "components": [ads.banner_layout([], ads.ON_DISABLE)]},
    ], size=(640, 470), pos=(0, 20))], active=False)
    pause_panel = next(c for c in pause["children"] if c["name"] == "PausePanel")
    pause_panel["components"] += [
        ads.panel_ads(ads.PAUSE), ads.banner_layout([(ads.SMALL, ads.TOP),
                                                     (ads.ADAPTIVE, ads.BOTTOM)])]
    quit_ = canvas("quitCanvas", "QuitCanvas", 6, [dim("QuitDim"), panel(None, "QuitPanel", [
        label(None, "Title", "Leave the level?", mid, (0, 100), (560, 70), 44),
        button(None, "YesButton", "Yes", mid, (-150, -60), pause_op("YesBtn"), (220, 70)),
        button(None, "NoButton", "No", mid, (150, -60), pause_op("NoBtn"), (220, 70)),
    ])], active=False)
    # The end panels sit low enough that the mission's message line (which stays up over
    # them) reads above their top edge, and high enough to clear the touch pedals; their
    # next and retry buttons are the canvas's, placed on the panel's middle.
    end_size, end_pos = (640, 340), (0, -34)
    # Each end panel starts hidden and reports its outcome when the mission shows it; shown
    # by default, both would report as the canvas comes up.
    lose_panel = panel("losPanel", "Lospanel", [
        label(None, "Title", "Level Failed", mid, (0, 130), (560, 70), 48),
        label("loseReasonLabel", "Reason", "", mid, (0, 70), (600, 44), 28),
        button(None, "MenuButton", "Main Menu", mid, (0, -130), pause_op("MainMenu")),
        share_button("shareLoseBtn"),
    ], active=False, size=end_size, pos=end_pos)
    lose_panel["components"] += [{"type": "LoseReason", "reasonLabel": "loseReasonLabel"},
                                 level_report(LEVEL_FAIL)] + end_panel_ads(ads.FAIL)
    win_panel = panel("cmpltPanel", "Cmpltpanel", [
        label(None, "Title", "Level Complete", mid, (0, 130), (560, 70), 48),
        button(None, "MenuButton", "Main Menu", mid, (0, -130), pause_op("MainMenu")),
        share_button("shareWinBtn"),
    ], active=False, size=end_size, pos=end_pos)
    win_panel["components"] += [level_report(LEVEL_COMPLETE)] + end_panel_ads(ads.COMPLETE)
    ending = canvas("endingCanvas", "EndingCanvas", 7, [
        win_panel,
        lose_panel,
        # The win stores the next level already, so "Next" is a plain reload.
        button("nextBtn", "nextbtn", "Next Level", mid, end_pos, pause_op("Restart")),
        button("tryBtn", "trybtn", "Try Again", mid, end_pos, pause_op("Restart")),
        share_overlay(),
    ], active=False)
    ending["components"].append({"type": "ShareImage", "promos": "promos"})
    bar, progress = progress_bar("loading", LOADING_REAL_SECONDS, real_time=True)
    loading = canvas("loadingCanvas", "LoadingCanvas", 20, [
        {"name": "Backdrop", "components": [rect((0, 0), (1, 1)),
                                            {"type": "Image", "color": [0.03, 0.04, 0.08, 1]}]},
        label("loadingText", "Text", "Loading...", mid, (0, LOADING_TEXT_Y), (600, 80), 48),
        bar,
    ], active=False)
    loading["components"] += [progress, ads.panel_ads(ads.LEVEL_LOADING),
                              ads.banner_layout([(ads.LARGE, ads.BOTTOM)])]
    options = options_canvas("pause", 8, ["pauseCanvas"])
    return [hud, controls, pause, quit_, ending, loading, options]


SOUND_OBJECTS = [
    ("sndClick", "click", "click"), ("sndWin", "win", "win"), ("sndLose", "lose", "lose"),
    ("sndGood", "good", "checkpoint"), ("sndEnjoying", "Enjoying", "checkpoint"),
    ("sndLetsGo", "LetsGo", "horn"), ("sndLoseGirl", "loseGirl", "lose"),
    ("sndLoseGirlDrop", "loseGirlDrop", "lose"), ("sndCoolWater", "CoolWater", "splash"),
]


def audio_objects():
    # The level's own music follows the sound switch frame by frame, as the menu's does.
    music = {"id": "music", "name": "Music",
             "components": [audio(SOUNDS["music"], volume=0.45, loop=True),
                            {"type": "BackAudio"}]}
    return {"id": "audio", "name": "Audio",
            "children": [{"id": oid, "name": name,
                          "components": [audio(SOUNDS[clip], pitch=1.25 if name == "Enjoying"
                                               else 1.0)]}
                         for oid, name, clip in SOUND_OBJECTS] + [music]}


# ---- environments --------------------------------------------------------------------------


def environments(hf, net):
    starts = fixed_starts.ENVIRONMENT_STARTS
    city, city_cps = places.city(starts["city"][0], 1 - world.VEHICLE_CLEARANCE, box_collider,
                                 renderer)
    lake.add_to_city(city, starts["city"][0], 1 - world.VEHICLE_CLEARANCE, places.PLACE_SIZE / 2,
                     box_collider, renderer, SOUNDS["engine"])
    desert_top = 6 - world.VEHICLE_CLEARANCE
    desert, desert_cps = places.desert(starts["desert"][0], desert_top, box_collider, renderer)
    desert["children"][-1]["children"] += promo_boards.highway_boards(  # with the decor
        starts["desert"][0], desert_top, box_collider, renderer)
    desert["children"].append({"id": "snowShelter", "name": "SnowShelter",
                               "position": [-430, 5.4 + 2, 320],
                               "components": [box_collider((12, 6, 12), trigger=True),
                                              {"type": "SnowCol", "Snow": "snowing"}]})
    for env, name in ((city, "city"), (desert, "desert")):
        start = starts[name][0]
        top = start[1] - world.VEHICLE_CLEARANCE
        env["children"].append(boundary.flat_ground_edge(f"{name}Edge", (start[0], start[2]),
                                                         places.PLACE_SIZE / 2, top))
    forest, forest_cps = places.forest(starts["forest"][0], hf,
                                       lambda p, gap: net.distance(p) >= gap, box_collider,
                                       renderer)
    snowing = places.blowing_sand(starts["desert"][0])
    # The set-up picks the sky by these fields: city "forest", desert "Snow", forest "desert".
    manage = {"type": "manage", "city": "city", "Forest": "forest", "Desert": "desert",
              "car": "jeep", "desert": "sky/forest", "forest": "sky/city",
              "Snow": "sky/desert", "cube": city_cps, "DesertCube": desert_cps,
              "ForestCube": forest_cps, "DL": "dl", "ForestA": "forestA",
              "DesertA": "desertA", "CityA": "cityA", "Snowing": "snowing"}
    return [city, desert, forest, snowing, {"id": "dl", "name": "DL", "active": False}], manage


# ---- props ---------------------------------------------------------------------------------


# ---- the scenes ----------------------------------------------------------------------------


def street_legs(levels):
    return [(a, b) for lv in levels for a, b, _ in route_of(lv)]


def kept_points(levels):
    """Ground that the set-up code relies on: (x, z, level radius)."""
    pts = [(lv.start[0], lv.start[1], 7.0) for lv in levels]
    pts += [(lv.girl[0], lv.girl[1], 5.0) for lv in levels]
    pts += [(lv.girl2[0], lv.girl2[1], 5.0) for lv in levels if lv.girl2]
    return pts


def zone_points(levels):
    pts = []
    for lv in levels:
        pts += [lv.start, lv.girl, lv.pickup, lv.dropoff] + lv.checkpoints
        if lv.girl2:
            pts.append(lv.girl2)
        if lv.swap:
            pts.append(tuple(lv.swap))
        if lv.second:
            pts += [tuple(lv.second["pickup"]), tuple(lv.second["dropoff"])]
            pts += [tuple(c) for c in lv.second.get("checkpoints", [])]
    return pts


def dressing(levels, hf, net):
    """The town's props and, moving among them, its traffic and pedestrians."""
    water = [tuple(lv.water) for lv in levels if lv.water]
    water += [tuple(lv.shallow) for lv in levels if lv.shallow]
    clear = town.Clearance(net, zone_points(levels), water)
    passengers = [lv.girl for lv in levels] + [lv.girl2 for lv in levels if lv.girl2]
    objs = town.town(net, hf, clear, sorted(set(passengers)), box_collider, renderer)
    objs += town.countryside(net, hf, clear, renderer, hf.x0, hf.z0, hf.size)
    objs += town.world_edge(hf.x0, hf.z0, hf.size, min(hf.heights), renderer)
    moving = traffic.objects(net, hf, stop_points(levels), zone_stops(levels), objs, clear,
                             renderer, box_collider,
                             lambda clip, volume: audio(SOUNDS[clip], volume))
    return objs, moving


def stop_points(levels):
    """Where a level's vehicle starts, stops or meets a passenger."""
    pts = []
    for lv in levels:
        pts += [lv.start, lv.girl, lv.pickup, lv.dropoff]
        if lv.girl2:
            pts.append(lv.girl2)
        if lv.second:
            pts += [tuple(lv.second["pickup"]), tuple(lv.second["dropoff"])]
    return pts


def zone_stops(levels):
    """Each level's number with the zones its vehicle must reach: pick-up, checkpoints and
    drop-off."""
    out = []
    for lv in levels:
        pts = [lv.pickup, lv.dropoff] + lv.checkpoints
        if lv.second:
            pts += [tuple(lv.second["pickup"]), tuple(lv.second["dropoff"])]
            pts += [tuple(c) for c in lv.second.get("checkpoints", [])]
        out.append((lv.number, pts))
    return out


def dig_ponds(levels, hf):
    """Digs every pond of the level table into the shared ground; returns the basins by rect
    and the heights the ground had before."""
    original = list(hf.heights)
    basins = {}
    for lv in levels:
        if lv.water and tuple(lv.water) not in basins:
            basins[tuple(lv.water)] = terrain.plan_basin(hf, tuple(lv.water))
    # Banks first, so no pond's bank fills a neighbour's floor.
    for b in basins.values():
        terrain.dig(hf, b, floors=False)
    for b in basins.values():
        terrain.dig(hf, b, banks=False)
    return basins, original


def _lies_on_dug_ground(piece, rect, step):
    """Whether a street, pavement or junction piece lies on ground a pond's digging changes:
    the samples inside the water and one cell round it move, so the ground between samples
    changes up to two cells beyond the water's edge."""
    x, _y, z = piece["position"]
    width, _t, length = piece["scale"]
    if "rotation" in piece:
        yaw = math.radians(piece["rotation"][1])
        along = (math.sin(yaw), math.cos(yaw))
    else:  # a round junction
        along, length = (0.0, 0.0), 0.0
    px, pz, w, l = rect
    steps = max(1, math.ceil(length))
    nearest = min(
        math.hypot(max(abs(x + along[0] * t - px) - w / 2, 0.0),
                   max(abs(z + along[1] * t - pz) - l / 2, 0.0))
        for t in (length * (k / steps - 0.5) for k in range(steps + 1)))
    return nearest <= width / 2 + 2 * step


def streets_and_covers(hf, net, basins, original, base, height_range):
    """The street pieces and the pond covers; a piece that runs over a hollow belongs to the
    cover, so it goes with it on the pond's own level, and only there."""
    groups = zones.basin_groups(list(basins.values()))
    covers, refs, blocks = zones.pond_covers(hf, original, groups, base, height_range, renderer)
    by_id = {o["id"]: o for o in covers}
    streets = []

    def lay(o, parent):
        x, y, z = o["position"]
        c = parent["position"]
        parent["children"].append({**o, "position": [round(x - c[0], 3), round(y - c[1], 3),
                                                     round(z - c[2], 3)]})

    for o in roads.road_objects(net, hf, renderer, town.in_town):
        for k, (cover, _block) in enumerate(blocks):
            under = [b for b in groups[k] if _lies_on_dug_ground(o, b.rect, hf.step)]
            if not under:
                continue
            lay(o, cover)
            # A shared cover stands in for several ponds; on one pond's level that pond's
            # own bank replaces it and keeps the streets that do not run over that pond.
            if len(groups[k]) > 1:
                for b in groups[k]:
                    if b not in under:
                        lay(o, by_id[refs[tuple(b.rect)][1]])
            break
        else:
            streets.append(o)
    return streets, covers, refs


def game_scene(levels, hf, net, basins, original):
    base = math.floor(min(hf.heights)) - 1.0
    height_range = math.ceil(max(hf.heights)) - base + 1.0
    streets, covers, refs = streets_and_covers(hf, net, basins, original, base, height_range)
    level_objs, second_objs = [], []
    for lv in levels:
        lo, so = level_objects(lv, hf, net, (basins, refs))
        level_objs.append(lo)
        if so:
            second_objs.append(so)
    (s, yaw), g = world.SCENE_START, world.SCENE_PASSENGER
    envs, manage = environments(hf, net)
    props, moving = dressing(levels, hf, net)
    seats = {"CargirlGreen": "jeep/seat", "CargirlArmy": "suv/seat",
             "CargirlBlue": "prado/seat", "CargirlArmy2": "rangeRover/seat"}
    seats2 = {k: v.replace("/seat", "/seat2") for k, v in seats.items()}
    passenger_parts = [{"type": "Animator", "controller": "passenger"},
                       sphere_collider(PASSENGER_TRIGGER_RADIUS, (0, 1, 0), trigger=True)]
    objects = [
        ads.ad_placement("adsPlacement"),
        {"id": "eventSystem", "name": "EventSystem",
         "components": [{"type": "EventSystem"}, {"type": "StandaloneInputModule"}]},
        {"id": "sun", "name": "Sun"},
        # The town's light, fog and sky; an environment's own look, switched on later by the
        # set-up, replaces it.
        {"id": "terrain", "name": "Terrain", "position": [hf.x0, base, hf.z0],
         "components": terrain_components(hf, base, height_range) + [places.look("town")]},
        {"id": "levelSetup", "name": "LevelSetup",
         "components": [{"type": "SoundScript", "Jeep": "jeep", "Suv": "suv", "Prado": "prado",
                         "RangeRover": "rangeRover",
                         "level": [lo["id"] for lo in level_objs],
                         "levelSecond": [so["id"] for so in second_objs],
                         "Girl": "girl", "Girl2": "girl2", "Bus": BUS_IDS}, manage,
                        level_report(LEVEL_START)]},
        analytics_starters(),
        {"id": "pauseSetting", "name": "PauseSetting",
         "components": [{"type": "PauseSetting", "ControlsCanvas": "controlsCanvas",
                         "pauseCanvas": "pauseCanvas", "QuitCanvas": "quitCanvas",
                         "loadingCanvas": "loadingCanvas", "button": "sndClick",
                         "EndingCanvas": "endingCanvas"}]},
        audio_objects(),
        vehicle("jeep", s, yaw), vehicle("suv", s, yaw), vehicle("prado", s, yaw),
        vehicle("rangeRover", s, yaw),
    ]
    objects[-2]["components"].append({"type": "ClrScript", "red": "game/paint_red",
                                      "brown": "game/paint_brown", "TrainBody": "prado",
                                      "paintSlot": 0})
    objects[-1]["components"].append({"type": "ClrScriptRange", "red": "game/paint_red",
                                      "black": "game/paint_black",
                                      "TrainBody": "rangeRover", "paintSlot": 0})
    objects += [bus(k, s, yaw) for k in range(len(BUSES))]
    spare = (s[0], s[1], s[2] + 30)
    objects += [vehicle(v, spare, yaw) for v in ("greenCar", "blueCar", "armyCar1", "armyCar2")]
    objects += [
        {"id": "girl", "name": "Girl", "tag": "girl", "position": list(g),
         "components": [renderer("figure", ["game/passenger", "game/skin"]),
                        *passenger_parts, {"type": "TargetAim", **seats}]},
        {"id": "girl2", "name": "Girl2", "active": False, "position": list(g),
         "components": [renderer("figure", ["game/paint_blue", "game/skin"]),
                        *passenger_parts, {"type": "TargetAim", **seats2}]},
        splash_template(),
        {"id": "particleWave", "name": "CheckpointBurst", "position": [0, -50, 0],
         "components": [{"type": "ParticleSystem", "duration": 1.5,
                         "startColor": [1, 0.95, 0.5, 1], "rate": 60}]},
        {"id": "camera", "name": "Main Camera", "position": [s[0] - 12, s[1] + 6, s[2]],
         "rotation": [20, yaw, 0],
         "components": [LEVEL_CAMERA, {"type": "Animator", "controller": "intro"},
                        cameras.intro_flight(), chase_camera("jeep"), {"type": "CamScript"}]},
        *cameras.free_look("camera", LEVEL_CAMERA),
        cameras.close_ground(net, hf, box_collider),
        {"id": "levels", "name": "Levels", "children": level_objs + second_objs},
        {"id": "environments", "name": "Environments", "children": envs},
        {"id": "streets", "name": "Streets", "children": streets},
        {"id": "pondCovers", "name": "PondCovers", "children": covers},
        {"id": "town", "name": "Town", "children": props},
        *moving,
        boundary.world_edge(hf)[0],
    ]
    objects += user_interface()
    template = vehicle_template()
    template["components"].append(boundary.fall_rescue(lowest_ground(hf)))
    materials = MATERIALS + boundary.MATERIALS + promo_boards.MATERIALS
    return {"materials": materials, "templates": {"vehicle": template},
            "objects": objects}


def lowest_ground(hf):
    """The lowest ground a vehicle can stand on: the terrain's or a flat environment's."""
    flat = [fixed_starts.ENVIRONMENT_STARTS[name][0][1] - world.VEHICLE_CLEARANCE
            for name in ("city", "desert")]
    return min([min(hf.heights)] + flat)


def loading_scene():
    mid = (0.5, 0.5)
    return {"materials": [{"name": "ui/backdrop", "color": [0.05, 0.08, 0.16, 1]}],
            "objects": [
                {"id": "eventSystem", "name": "EventSystem",
                 "components": [{"type": "EventSystem"}, {"type": "StandaloneInputModule"}]},
                {"id": "camera", "name": "Main Camera",
                 "components": [{"type": "Camera", "clearToSky": False,
                                 "backgroundColor": [0.05, 0.08, 0.16, 1]}]},
                {"id": "click", "name": "Click", "components": [audio(SOUNDS["click"])]},
                {"id": "jingle", "name": "Jingle",
                 "components": [{**audio(SOUNDS["win"]), "playOnAwake": True}]},
                {"id": "endScreen", "name": "EndScreen",
                 "components": [{"type": "EndScreen", "returnAfterSeconds": 8.0,
                                 "button": "click"}]},
                canvas("endCanvas", "EndCanvas", 1, [
                    {"name": "Backdrop",
                     "components": [rect((0, 0), (1, 1)),
                                    {"type": "Image", "color": [0.05, 0.08, 0.16, 1]}]},
                    label(None, "Title", "Congratulations!", mid, (0, 150), (1000, 100), 72),
                    label(None, "Message", "You drove every passenger home: all 35 levels "
                          "done.", mid, (0, 50), (1100, 60), 34),
                    button(None, "MenuButton", "Main Menu", mid, (0, -110),
                           [{"target": "endScreen", "type": "EndScreen", "op": "MainMenu"}],
                           (300, 80)),
                ]),
            ]}


def fenced_points(levels):
    """Every place of the numbered world a level or the forest visit uses, for the fence."""
    points = []
    for lv in levels:
        points += [(f"level {lv.number} start", lv.start), (f"level {lv.number} pick-up",
                                                             lv.pickup),
                   (f"level {lv.number} drop-off", lv.dropoff)]
        points += [(f"level {lv.number} checkpoint", c) for c in lv.checkpoints]
        if lv.second:
            points += [(f"level {lv.number} second stage", tuple(c))
                       for c in lv.second.get("checkpoints", []) + [lv.second["pickup"],
                                                                     lv.second["dropoff"]]]
    forest = fixed_starts.ENVIRONMENT_STARTS["forest"][0]
    points.append(("forest start", (forest[0], forest[2])))
    points += [("forest checkpoint", p) for p in places.ring((forest[0], forest[2]), 40, 140, 10, 0.3)]
    return points


# ---- start table of the set-up code ------------------------------------------------------

STARTS_HEADER = os.path.join("game", "level", "level_starts.h")


def cpp_float(v):
    return f"{float(v)!r}f"


def cpp_vec(p):
    return "{" + ", ".join(cpp_float(c) for c in p) + "}"


def level_starts_header():
    starts = fixed_starts.STARTS
    placed = sorted(starts)
    if placed != list(range(1, len(placed) + 1)):
        raise SystemExit(f"levels.toml: starts must cover levels 1 to N in order, has {placed}")
    second = sorted(fixed_starts.SECOND_PASSENGER)
    level_rows = "\n".join(f"    {{{cpp_vec(starts[n][0])}, {cpp_float(starts[n][1])}, "
                           f"{cpp_vec(starts[n][2])}}}," for n in placed)
    second_rows = "\n".join(f"    {{{cpp_vec(p)}, {cpp_float(yaw)}}},"
                            for n in second
                            for p, yaw in [fixed_starts.SECOND_PASSENGER[n]])
    env_rows = "\n".join(f"    {{Environment::{name.capitalize()}, {cpp_vec(p)}, "
                         f"{cpp_float(yaw)}}},"
                         for name, (p, yaw) in fixed_starts.ENVIRONMENT_STARTS.items())
    return f"""// level_starts — where each numbered level and each environment puts the vehicles and the
// passengers.
//
// Written by tools/levelgen/build_scenes.py from the level table tools/levelgen/levels.toml;
// edit the table and run the generator, not this file. The set-up behaviours read it when the
// level scene is created; positions are world coordinates (y up), yaws degrees about the
// vertical axis.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/math.h"
#include "game/state/environment_codes.h"

namespace game {{

inline constexpr int32_t kNumberedLevelCount = {len(read_levels())};
// Levels from {len(placed) + 1} on start where the scene put the vehicles and the passenger.
inline constexpr int32_t kLastPlacedLevel = {len(placed)};

struct LevelStart {{
    engine::Vec3 vehicle;    // start position of all four vehicles
    float vehicleYaw;        // their heading
    engine::Vec3 passenger;  // where the first passenger waits
}};

// Entry n - 1 is level n, for levels 1 to {len(placed)}.
inline constexpr std::array<LevelStart, kLastPlacedLevel> kLevelStarts{{{{
{level_rows}
}}}};

// The two-passenger levels, in the order of their second stages.
inline constexpr std::array<int32_t, {len(second)}> kTwoPassengerLevels{{{", ".join(map(str, second))}}};

struct SecondPassengerStart {{
    engine::Vec3 position;  // where the second passenger waits
    float yaw;              // her heading
}};

// Entry k belongs to level kTwoPassengerLevels[k].
inline constexpr std::array<SecondPassengerStart, {len(second)}> kSecondPassengerStarts{{{{
{second_rows}
}}}};

// Index into kTwoPassengerLevels, or -1 for a one-passenger level.
constexpr int twoPassengerStage(int32_t level) {{
    for (size_t k = 0; k < kTwoPassengerLevels.size(); ++k)
        if (kTwoPassengerLevels[k] == level) return static_cast<int>(k);
    return -1;
}}

struct EnvironmentStart {{
    Environment environment;  // which visit
    engine::Vec3 vehicle;     // where the vehicles start
    float vehicleYaw;         // their heading
}};

inline constexpr std::array<EnvironmentStart, {len(fixed_starts.ENVIRONMENT_STARTS)}> kEnvironmentStarts{{{{
{env_rows}
}}}};

// The start of environment `e`; null for Environment::None.
constexpr const EnvironmentStart* environmentStart(Environment e) {{
    for (const EnvironmentStart& s : kEnvironmentStarts)
        if (s.environment == e) return &s;
    return nullptr;
}}

}}  // namespace game
"""


# ---- output --------------------------------------------------------------------------------


def write_file(root, relative, text):
    path = os.path.join(root, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)
    print(f"wrote {relative} ({os.path.getsize(path) // 1024} KB)")


def main():
    check_only = "--check" in sys.argv
    root = REPO
    if "--out" in sys.argv:
        root = sys.argv[sys.argv.index("--out") + 1]
    levels = read_levels()
    hf, _ = world.build_terrain()
    failed = False
    for lv in levels:
        problems, notes = check_level(lv, hf)
        flag = "FAIL" if problems else "ok"
        print(f"level {lv.number:2d}: {flag:4s} {'; '.join(notes + problems)}")
        failed |= bool(problems)
    net = roads.network_from_legs(street_legs(levels))
    moved = roads.shape_terrain(hf, net, kept_points(levels))
    print(f"streets: {len(net.streets)}, {net.length:.0f} m, {len(net.nodes)} junctions; "
          f"ground moved up to {moved:.1f} m")
    edge_problems = boundary.check(hf, fenced_points(levels))
    for problem in edge_problems:
        print(f"world edge: FAIL {problem}")
    if failed or edge_problems:
        raise SystemExit("level table has problems; scenes not written")
    basins, original = dig_ponds(levels, hf)
    print(f"ponds: {len(basins)} dug into the ground")
    scenes = (("game.json", game_scene(levels, hf, net, basins, original)),
              ("loading.json", loading_scene()))
    for name, scene in scenes:
        clips.check_clips(name, scene, ASSETS)
    header = level_starts_header()
    if check_only:
        return
    palette.write_textures(os.path.join(root, "assets"), net, hf)
    # Lanes and pavements run over the ground as every level but a pond's own has it.
    undug = terrain.HeightField(hf.x0, hf.z0, hf.size, hf.resolution, original)
    write_file(root, os.path.join("assets", "world", "streets.json"),
               json.dumps(roads.line_data(net, undug), separators=(",", ":")) + "\n")
    for name, scene in scenes:
        write_file(root, os.path.join("assets", "scenes", name),
                   json.dumps(scene, separators=(",", ":")) + "\n")
    write_file(root, STARTS_HEADER, header)

if __name__ == "__main__":
    main()
