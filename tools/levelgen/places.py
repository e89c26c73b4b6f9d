"""The three environments as places of their own, and the look of every place.

Owns the city district, the desert and the forest that the environment set-up switches on,
with their light, fog and sky, and the town's look for the numbered levels. Their checkpoint
rings, start positions, object ids and the set-up's wiring are the environment set-up's and
keep their meaning; what is drawn around them is ours. Depends on roads (street pieces),
zones (checkpoint gates), town (props) and terrain.HeightField for the forest, which lies
inside the numbered levels' world.

Rules:
- City: a grid of 14 m streets every 70 m over the slab; tall blocks (8 to 20 storeys) on every
  block that keeps 16 m clear of the checkpoints and the start; lamps along the streets.
- Desert: sand with dunes and red rocks beyond the checkpoint ring, cacti inside it clear of
  the checkpoints, a highway with a worn centre line through the start; blowing sand where the
  set-up switches on its "snowfall".
- Forest: dense conifers, a gravel road winding through the checkpoints in turn, a clearing
  round each checkpoint and the start.
"""

import math

import roads
import town
import zones

CHECKPOINT_SIZE = 8.0
ZONE_HEIGHT = 6.0


def _r(v, d=2):
    return round(v, d)


def _hash(*v):
    h = 2166136261
    for x in v:
        h = ((h ^ (int(x * 10) & 0xFFFFFFFF)) * 16777619) & 0xFFFFFFFF
    return h


# ---- looks ---------------------------------------------------------------------------------

SKIES = [
    {"name": "sky/town", "horizon": [0.8, 0.88, 0.95, 1], "zenith": [0.35, 0.55, 0.88, 1]},
    {"name": "sky/city", "horizon": [0.8, 0.83, 0.87, 1], "zenith": [0.4, 0.5, 0.68, 1]},
    {"name": "sky/desert", "horizon": [0.98, 0.87, 0.68, 1], "zenith": [0.5, 0.67, 0.9, 1]},
    {"name": "sky/forest", "horizon": [0.76, 0.84, 0.8, 1], "zenith": [0.36, 0.52, 0.66, 1]},
]

LOOKS = {
    "town": {"sky": "sky/town", "sunDirection": [-0.45, -1.0, 0.35],
             "sunColor": [1.0, 0.96, 0.88, 1], "ambientColor": [0.45, 0.5, 0.56, 1],
             "fogColor": [0.8, 0.87, 0.94, 1], "fogStart": 200, "fogEnd": 700},
    "city": {"sunDirection": [-0.3, -1.0, -0.5], "sunColor": [0.95, 0.95, 1.0, 1],
             "ambientColor": [0.46, 0.5, 0.58, 1], "fogColor": [0.76, 0.8, 0.86, 1],
             "fogStart": 120, "fogEnd": 560},
    "desert": {"sunDirection": [-0.2, -1.0, 0.25], "sunColor": [1.0, 0.92, 0.76, 1],
               "ambientColor": [0.58, 0.52, 0.44, 1], "fogColor": [0.95, 0.86, 0.68, 1],
               "fogStart": 90, "fogEnd": 520},
    "forest": {"sunDirection": [-0.6, -1.0, 0.2], "sunColor": [0.9, 0.92, 0.82, 1],
               "ambientColor": [0.36, 0.44, 0.4, 1], "fogColor": [0.7, 0.78, 0.74, 1],
               "fogStart": 35, "fogEnd": 300},
}


def look(name):
    return {"type": "WorldLook", **LOOKS[name]}


MATERIALS = SKIES + [
    {"name": "world/highway", "color": [1, 1, 1, 1], "texture": "textures/highway.png",
     "tiling": [3, 1]},
    {"name": "world/gravel_road", "color": [1, 1, 1, 1], "texture": "textures/gravel.png",
     "tiling": [3, 1]},
    {"name": "world/city_ground", "color": [0.4, 0.4, 0.41, 1]},
    {"name": "world/dune", "color": [0.9, 0.76, 0.5, 1]},
    {"name": "world/red_rock", "color": [0.66, 0.33, 0.22, 1]},
    {"name": "world/cactus", "color": [0.3, 0.52, 0.28, 1]},
    {"name": "world/conifer_dark", "color": [0.1, 0.28, 0.16, 1]},
    {"name": "world/forest_floor", "color": [0.26, 0.4, 0.22, 1]},
] + [{"name": f"world/tower_{kind}_{s}", "color": c, "texture": "textures/facade.png",
      "tiling": [s, 6]}
     for kind, c in (("glass", [0.62, 0.72, 0.84, 1]), ("concrete", [0.78, 0.77, 0.74, 1]))
     for s in (8, 12, 16, 20)]


# ---- shared pieces -------------------------------------------------------------------------


def ring(center, radius_lo, radius_hi, count, phase=0.0):
    pts = []
    for k in range(count):
        a = phase + 2 * math.pi * k / count
        r = radius_lo + (radius_hi - radius_lo) * ((k * 7) % count) / max(1, count - 1)
        pts.append((round(center[0] + math.sin(a) * r, 1), round(center[1] + math.cos(a) * r, 1)))
    return pts


def checkpoints(oid, centre, ground, box_collider, renderer):
    cx, cz = centre
    out = []
    for k, (x, z) in enumerate(ring((cx, cz), 40, 140, 10, 0.3)):
        y = ground((x, z))
        out.append({"id": f"{oid}_cp{k}", "name": f"Checkpoint{k + 1}", "tag": "Cubes",
                    "active": False, "position": [x, round(y + 1.5, 2), z],
                    "components": [box_collider((CHECKPOINT_SIZE, ZONE_HEIGHT, CHECKPOINT_SIZE),
                                                trigger=True)],
                    # Gates face round the ring, the way a driver touring it passes them.
                    "children": zones.checkpoint_look(
                        renderer, CHECKPOINT_SIZE, -1.5,
                        math.degrees(math.atan2(x - cx, z - cz)) + 90)})
    return out


def flat_road(a, b, y, material, renderer, name="Road", width=2 * roads.ROAD_HALF):
    L = math.hypot(b[0] - a[0], b[1] - a[1])
    yaw = math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))
    n = max(1, round(L / roads.PIECE))
    out = []
    for k in range(n):
        t = (k + 0.5) / n
        out.append({"name": name, "position": [_r(a[0] + (b[0] - a[0]) * t), _r(y + 0.03),
                                                _r(a[1] + (b[1] - a[1]) * t)],
                    "rotation": [0, _r(yaw), 0], "scale": [width, 0.1, _r(L / n + 0.2)],
                    "components": [renderer("box", [material], False)]})
    return out


def _far_from(p, points, gap):
    return all(math.hypot(p[0] - q[0], p[1] - q[1]) >= gap for q in points)


# ---- the city district ---------------------------------------------------------------------

PLACE_SIZE = 420  # side of the city's and the desert's square ground, centred on the start
CITY_BLOCK, CITY_HALF = 70.0, 200.0  # the street grid's spacing and half extent


def _city_grid(cx, cz):
    """x of the avenues and z of the streets of the city round (cx, cz)."""
    first = -CITY_HALF + 25
    return ([cx + first + CITY_BLOCK * k for k in range(6)],
            [cz + first + CITY_BLOCK * k for k in range(6)])


def map_streets(name, start):
    """The centre lines of a place's roads (roads.Street), as its map shows them."""
    cx, cz = start[0], start[2]
    if name == "city":
        lines, zlines = _city_grid(cx, cz)
        return ([roads.Street((x, cz - CITY_HALF), (x, cz + CITY_HALF)) for x in lines]
                + [roads.Street((cx - CITY_HALF, z), (cx + CITY_HALF, z)) for z in zlines])
    if name == "desert":
        return [roads.Street((cx - DESERT_HIGHWAY_HALF, cz), (cx + DESERT_HIGHWAY_HALF, cz))]
    raise ValueError(f"no map for {name}")


def city(start, top, box_collider, renderer):
    cx, cz = start[0], start[2]
    # Streets between towers: the vehicle camera pulls in over this ground ("zameen").
    ground = {"name": "Ground", "position": [cx, top - 1.0, cz], "tag": "zameen",
              "components": [box_collider((PLACE_SIZE, 2, PLACE_SIZE))],
              "children": [{"name": "Surface", "scale": [PLACE_SIZE, 2, PLACE_SIZE],
                            "components": [renderer("box", ["world/city_ground"])]}]}
    cps = checkpoints("city", (cx, cz), lambda p: top, box_collider, renderer)
    keep = [(c["position"][0], c["position"][2]) for c in cps] + [(cx, cz)]
    decor = []
    step, half = CITY_BLOCK, CITY_HALF
    lines, zlines = _city_grid(cx, cz)
    for x in lines:
        decor += flat_road((x, cz - half), (x, cz + half), top, "world/road", renderer, "Avenue")
    for z in zlines:
        decor += flat_road((cx - half, z), (cx + half, z), top + 0.01, "world/road", renderer,
                           "Street")
    k = 0
    for i in range(len(lines) - 1):
        for j in range(len(zlines) - 1):
            bx = (lines[i] + lines[i + 1]) / 2
            bz = (zlines[j] + zlines[j + 1]) / 2
            size = step - 2 * roads.ROAD_HALF - 12
            corners = [(bx + dx * size / 2, bz + dz * size / 2) for dx in (-1, 0, 1)
                       for dz in (-1, 0, 1)]
            if not all(_far_from(p, keep, 16) for p in corners):
                continue
            h = _hash(i, j)
            storeys = (8, 12, 16, 20)[h % 4]
            kind = ("glass", "concrete")[h // 4 % 2]
            height = storeys * 3.0
            decor.append({"name": f"Tower{k}", "position": [_r(bx), _r(top - 0.2), _r(bz)],
                          "components": [box_collider((size, height, size), (0, height / 2, 0))],
                          "children": [{"name": "Walls", "position": [0, _r(height / 2), 0],
                                        "scale": [size, height, size],
                                        "components": [renderer("box", [
                                            f"world/tower_{kind}_{storeys}"])]},
                                       {"name": "Roof", "position": [0, _r(height + 0.2), 0],
                                        "scale": [size + 0.6, 0.4, size + 0.6],
                                        "components": [renderer("box", ["world/roof_flat"])]}]})
            k += 1
    for x in lines:
        for t in range(0, 400, 35):
            for side in (-1, 1):
                p = (x + side * (roads.ROAD_HALF + 1.0), cz - half + t + 10)
                if _far_from(p, keep, 8):
                    decor.append(town.lamp(p, 90 * side, top, renderer))
    # Skyline beyond the slab: towers that close the view.
    for k2 in range(24):
        a = 2 * math.pi * k2 / 24
        r = 290 + (k2 % 3) * 30
        storeys = (12, 16, 20)[k2 % 3]
        decor.append({"name": "Skyline", "position": [_r(cx + math.sin(a) * r), top - 1,
                                                       _r(cz + math.cos(a) * r)],
                      "rotation": [0, _r(math.degrees(a)), 0],
                      "children": [{"name": "Walls", "position": [0, storeys * 1.5, 0],
                                    "scale": [40, storeys * 3.0, 40],
                                    "components": [renderer("box", [
                                        f"world/tower_{('glass', 'concrete')[k2 % 2]}_{storeys}"])]}]})
    env = {"id": "city", "name": "City", "active": False,
           "components": [look("city")],
           "children": [ground] + cps + [{"id": "cityA", "name": "CityA", "active": False,
                                         "children": decor}]}
    return env, [c["id"] for c in cps]


# ---- the desert ----------------------------------------------------------------------------

DESERT_HIGHWAY_HALF = 210.0  # the highway runs across the whole ground, east to west


def desert(start, top, box_collider, renderer):
    cx, cz = start[0], start[2]
    # Open sand with a long view ahead: not ground the vehicle camera pulls in over.
    ground = {"name": "Ground", "position": [cx, top - 1.0, cz],
              "components": [box_collider((PLACE_SIZE, 2, PLACE_SIZE))],
              "children": [{"name": "Surface", "scale": [PLACE_SIZE, 2, PLACE_SIZE],
                            "components": [renderer("box", ["game/sand"])]},
                           # Sand to the horizon, so the slab's edge never shows.
                           {"name": "Plain", "position": [0, -0.3, 0], "scale": [2400, 1, 2400],
                            "components": [renderer("box", ["world/dune"], False)]}]}
    cps = checkpoints("desert", (cx, cz), lambda p: top, box_collider, renderer)
    keep = [(c["position"][0], c["position"][2]) for c in cps] + [(cx, cz)]
    decor = flat_road((cx - DESERT_HIGHWAY_HALF, cz), (cx + DESERT_HIGHWAY_HALF, cz), top,
                      "world/highway", renderer, "Highway")
    for k in range(30):
        a = 2 * math.pi * k / 30 + 0.1
        r = 175 + (k * 37) % 60
        w = 40 + (k * 13) % 40
        decor.append({"name": "Dune", "position": [_r(cx + math.sin(a) * r), _r(top - 4),
                                                   _r(cz + math.cos(a) * r)],
                      "rotation": [0, (k * 53) % 360, 0], "scale": [w, 12 + k % 5 * 3, w * 0.6],
                      "components": [renderer("sphere", ["world/dune"])]})
    for k in range(18):
        a = 2 * math.pi * k / 18 + 0.25
        r = 160 + (k * 29) % 40
        s = 4 + k % 4 * 2
        p = (cx + math.sin(a) * r, cz + math.cos(a) * r)
        decor.append({"name": "Rock", "position": [_r(p[0]), _r(top + s * 0.3), _r(p[1])],
                      "rotation": [(k * 17) % 30, (k * 71) % 360, (k * 23) % 25],
                      "scale": [s * 1.4, s, s * 1.1],
                      "components": [box_collider((1, 1, 1)),
                                     renderer("box", ["world/red_rock"])]})
    k = 0
    for i in range(14):
        for j in range(14):
            h = _hash(i, j, 7)
            p = (cx - 150 + i * 23 + h % 9, cz - 150 + j * 23 + h // 9 % 9)
            if h % 3 or abs(p[1] - cz) < 10 or not _far_from(p, keep, 12):
                continue
            s = 0.8 + (h % 5) * 0.1
            decor.append({"name": "Cactus", "position": [_r(p[0]), top, _r(p[1])],
                          "rotation": [0, h % 360, 0], "scale": [s, s, s],
                          "children": [
                              {"name": "Stem", "position": [0, 2, 0], "scale": [0.7, 4, 0.7],
                               "components": [renderer("capsule", ["world/cactus"])]},
                              {"name": "Arm", "position": [0.7, 2.4, 0], "scale": [0.45, 1.6, 0.45],
                               "components": [renderer("capsule", ["world/cactus"])]}]})
            k += 1
    env = {"id": "desert", "name": "Desert", "active": False,
           "components": [look("desert")],
           "children": [ground] + cps + [{"id": "desertA", "name": "DesertA", "active": False,
                                         "children": decor}]}
    return env, [c["id"] for c in cps]


def blowing_sand(position):
    """The desert's stand-in for snowfall: fine sand blown low over the ground."""
    return {"id": "snowing", "name": "Snowing", "active": False,
            "position": [position[0], position[1] + 1.0, position[2]],
            "components": [{"type": "ParticleSystem", "looping": True, "rate": 300,
                            "lifetime": 5, "gravity": 0.05, "startSpeed": 10, "startSize": 0.18,
                            "startColor": [0.88, 0.74, 0.5, 0.8]}]}


# ---- the forest ----------------------------------------------------------------------------


def forest(start, hf, street_clear, box_collider, renderer):
    """`street_clear(p, gap)` says whether p keeps `gap` from the numbered levels' streets,
    which run through the same ground."""
    cx, cz = start[0], start[2]
    ground = lambda p: round(hf.height(p[0], p[1]), 2)  # noqa: E731
    cps = checkpoints("forest", (cx, cz), ground, box_collider, renderer)
    cp_xz = [(c["position"][0], c["position"][2]) for c in cps]
    # The winding road: the checkpoints in turn round the ring, closed into a loop, and a
    # spur from the start to the nearest of them.
    loop = sorted(cp_xz, key=lambda p: math.atan2(p[0] - cx, p[1] - cz))
    legs = list(zip(loop, loop[1:] + loop[:1]))
    legs.append(((cx, cz), min(cp_xz, key=lambda p: math.hypot(p[0] - cx, p[1] - cz))))
    net = roads.Network()
    for a, b in legs:
        net.add(a, b)
    decor = roads.road_objects(net, hf, renderer, lambda p: False, material="world/gravel_road")
    keep = cp_xz + [(cx, cz)]
    k = 0
    for i in range(40):
        for j in range(40):
            h = _hash(i, j, 3)
            p = (cx - 200 + i * 10 + h % 7, cz - 200 + j * 10 + h // 7 % 7)
            if math.hypot(p[0] - cx, p[1] - cz) > 210 or h % 4 == 0:
                continue
            if not hf.x0 + 5 < p[0] < hf.x0 + hf.size - 5 or not hf.z0 + 5 < p[1] < hf.z0 + hf.size - 5:
                continue
            if not _far_from(p, keep, 16) or net.distance(p) < roads.ROAD_HALF + 4:
                continue
            if not street_clear(p, roads.STREET_HALF + 3):
                continue
            s = 0.8 + (h % 7) * 0.07
            tall = 11 * s * (1 + (h % 3) * 0.12)
            # The unit cone stands on its middle; lift it by half its height.
            decor.append({"name": "Conifer", "position": [_r(p[0]),
                                                          _r(hf.height(*p) + tall / 2 - 0.4),
                                                          _r(p[1])],
                          "scale": [_r(3.6 * s), _r(tall), _r(3.6 * s)],
                          "components": [renderer("cone", [("world/conifer", "world/conifer_dark")
                                                           [h % 2]])]})
            k += 1
    env = {"id": "forest", "name": "Forest", "active": False,
           "components": [look("forest")],
           "children": cps + [{"id": "forestA", "name": "ForestA", "active": False,
                               "children": decor}]}
    return env, [c["id"] for c in cps]
