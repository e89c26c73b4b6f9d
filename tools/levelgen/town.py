"""The town along the streets and the countryside beyond it.

Owns the placement rules of buildings, lamps, trees, parked cars, bus stops and fences, and the
hills and lake that close the view at the world's edge. Depends on roads.Network for where the
streets run and on terrain.HeightField for the ground; build_scenes.py hands in what must stay
clear (zones, water, fixed points) and the renderer/collider makers.

Every prop is a copy of a few meshes (the unit primitives and the catalogue models), varied by
scale, rotation and a palette material, so the renderer can draw copies of a kind together.
Placement walks each street at fixed steps, so the layout is the same on every run.

Rules (metres):
- Town within TOWN_RADIUS of the town centre: a building every 14-22 m each side of a street,
  set back 3 m behind the pavement; kinds in turn by a fixed hash (house, shop, flats), flats
  more likely near the centre; one petrol station.
- Lamps every 28 m on both pavements, trees every 28 m between them (9-14 m in rows outside
  the town), parked cars in front of shops, a bus stop behind each waiting passenger.
- Nothing within CLEAR of a zone, a passenger or a vehicle start, nothing on another street,
  nothing in or beside water, nothing on ground that falls more than 3 m across its footprint.
"""

import math

import roads

TOWN_CENTRE = (380.0, 440.0)
TOWN_RADIUS = 230.0
CLEAR = 12.0

# Palettes: warm facades, coloured doors and awnings.
FACADES = ["world/wall_cream", "world/wall_sand", "world/wall_grey", "world/wall_rose"]
FLATS = ["world/flats_concrete", "world/flats_blue"]
AWNINGS = ["world/awning_red", "world/awning_green", "world/awning_blue"]
ROOFS = ["world/roof_red", "world/roof_brown"]
CAR_MODELS = ["car_suv", "car_prado", "car_rangerover", "car_jeep"]
CAR_PAINTS = ["game/paint_white", "game/paint_red", "game/paint_blue", "game/paint_black",
              "world/paint_yellow"]


def in_town(p):
    return math.hypot(p[0] - TOWN_CENTRE[0], p[1] - TOWN_CENTRE[1]) < TOWN_RADIUS


def _hash(*v):
    h = 2166136261
    for x in v:
        h = ((h ^ (int(x * 10) & 0xFFFFFFFF)) * 16777619) & 0xFFFFFFFF
    return h


def _r(v, d=2):
    return round(v, d)


class Clearance:
    """What props must stay away from: the streets, kept points and water rectangles, and the
    props already placed (as circles)."""

    def __init__(self, net, points, water):
        self.net = net
        self.points = points  # (x, z)
        self.water = water    # (x, z, w, l)
        self.taken = []       # (x, z, radius)

    def free(self, p, radius, street_gap, ignore=None):
        for s in self.net.streets:
            if s is ignore:
                continue
            if s.nearest(p)[0] < street_gap + radius:
                return False
        if any(math.hypot(p[0] - q[0], p[1] - q[1]) < CLEAR + radius for q in self.points):
            return False
        for x, z, w, l in self.water:
            if abs(p[0] - x) < w / 2 + radius + 6 and abs(p[1] - z) < l / 2 + radius + 6:
                return False
        return all(math.hypot(p[0] - x, p[1] - z) >= r + radius for x, z, r in self.taken)

    def take(self, p, radius):
        self.taken.append((p[0], p[1], radius))


def _footprint_ground(hf, p, half_w, half_d, yaw):
    c, s = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
    hs = [hf.height(p[0] + c * dx + s * dz, p[1] - s * dx + c * dz)
          for dx in (-half_w, half_w) for dz in (-half_d, half_d)]
    return min(hs), max(hs)


def building(kind, p, yaw, ground_lo, ground_hi, k, box_collider, renderer):
    """One building: walls (a facade-textured box), a roof and details by kind."""
    sink = ground_hi - ground_lo + 0.3  # the walls reach below the lowest corner
    if kind == "house":
        w, d, h = 8.0, 8.0, 6.0
        wall = FACADES[k % len(FACADES)] + "_house"
        kids = [{"name": "Roof", "position": [0, h + sink, 0], "rotation": [0, 0, 45],
                 "scale": [_r(w * 0.72), _r(w * 0.72), d + 0.6],
                 "components": [renderer("box", [ROOFS[k % len(ROOFS)]])]}]
    elif kind == "shop":
        w, d, h = 12.0, 10.0, 4.5
        wall = FACADES[(k + 1) % len(FACADES)] + "_shop"
        kids = [{"name": "Awning", "position": [0, 3.2 + sink, _r(d / 2 + 0.8)],
                 "rotation": [20, 0, 0], "scale": [w - 1, 0.15, 1.8],
                 "components": [renderer("box", [AWNINGS[k % len(AWNINGS)]], False)]},
                {"name": "Roof", "position": [0, h + sink + 0.15, 0], "scale": [w + 0.4, 0.3,
                                                                                 d + 0.4],
                 "components": [renderer("box", ["world/roof_flat"])]}]
    else:  # flats
        storeys = (4, 6, 8)[k % 3]
        w, d, h = 14.0, 14.0, storeys * 3.0
        wall = FLATS[k % len(FLATS)] + f"_{storeys}"
        kids = [{"name": "Roof", "position": [0, h + sink + 0.2, 0], "scale": [w + 0.4, 0.4,
                                                                                d + 0.4],
                 "components": [renderer("box", ["world/roof_flat"])]}]
    base = ground_lo - 0.3
    walls = {"name": "Walls", "position": [0, _r((h + sink) / 2), 0],
             "scale": [w, _r(h + sink), d],
             "components": [renderer("box", [wall])]}
    return {"name": f"{kind.capitalize()}{k}", "position": [_r(p[0]), _r(base), _r(p[1])],
            "rotation": [0, _r(yaw), 0],
            "components": [box_collider((w, h + sink, d), (0, (h + sink) / 2, 0))],
            "children": [walls] + kids}, max(w, d) * 0.75


def petrol_station(p, yaw, ground, box_collider, renderer):
    kids = [{"name": "Canopy", "position": [0, 5.2, 0], "scale": [14, 0.6, 9],
             "components": [renderer("box", ["world/awning_red"])]},
            {"name": "Kiosk", "position": [0, 1.6, -7], "scale": [10, 3.2, 5],
             "components": [renderer("box", ["world/wall_cream_shop"])]}]
    for dx in (-5.5, 5.5):
        for dz in (-3, 3):
            kids.append({"name": "Pillar", "position": [dx, 2.5, dz], "scale": [0.5, 5, 0.5],
                         "components": [renderer("box", ["world/pavement"])]})
    for dx in (-2.5, 2.5):
        kids.append({"name": "Pump", "position": [dx, 0.8, 0], "scale": [0.8, 1.6, 0.6],
                     "components": [renderer("box", ["world/paint_yellow"])]})
    return {"name": "PetrolStation", "position": [_r(p[0]), _r(ground), _r(p[1])],
            "rotation": [0, _r(yaw), 0],
            "components": [box_collider((10, 3.2, 5), (0, 1.6, -7))], "children": kids}


def lamp(p, yaw, ground, renderer):
    return {"name": "Lamp", "position": [_r(p[0]), _r(ground), _r(p[1])],
            "rotation": [0, _r(yaw), 0],
            "children": [{"name": "Pole", "position": [0, 3.0, 0], "scale": [0.18, 6.0, 0.18],
                          "components": [renderer("cylinder", ["world/lamp_pole"])]},
                         {"name": "Head", "position": [0, 6.0, 0.7], "scale": [0.35, 0.2, 1.6],
                          "components": [renderer("box", ["world/lamp_head"], False)]}]}


def tree(p, ground, k, renderer, conifer=False):
    s = 0.85 + (k % 7) * 0.05  # ±15 %
    if conifer:
        # One cone standing on its middle, lifted by half its height.
        tall = 9.0 * s * (1.0 + (k % 3) * 0.2)
        return {"name": "Conifer", "position": [_r(p[0]), _r(ground + tall / 2 - 0.4), _r(p[1])],
                "scale": [_r(3.4 * s), _r(tall), _r(3.4 * s)],
                "components": [renderer("cone", ["world/conifer"])]}
    return {"name": "Tree", "position": [_r(p[0]), _r(ground), _r(p[1])],
            "rotation": [0, (k * 47) % 360, 0], "scale": [_r(s), _r(s), _r(s)],
            "components": [renderer("tree", [("game/leaves", "world/leaves_light")[k % 2],
                                             "game/trunk"])]}


def parked_car(p, yaw, ground, k, box_collider, renderer):
    return {"name": "ParkedCar", "position": [_r(p[0]), _r(ground), _r(p[1])],
            "rotation": [0, _r(yaw), 0],
            "components": [box_collider((1.9, 1.4, 4.4), (0, 0.9, 0)),
                           renderer(CAR_MODELS[k % len(CAR_MODELS)],
                                    [CAR_PAINTS[k % len(CAR_PAINTS)], "game/trim",
                                     "game/glass", "game/tyre"])]}


def bus_stop(p, yaw, ground, renderer):
    return {"name": "BusStop", "position": [_r(p[0]), _r(ground), _r(p[1])],
            "rotation": [0, _r(yaw), 0],
            "children": [{"name": "Roof", "position": [0, 2.6, 0], "scale": [4.0, 0.12, 1.6],
                          "components": [renderer("box", ["world/lamp_pole"])]},
                         {"name": "Back", "position": [0, 1.3, -0.7], "scale": [4.0, 2.4, 0.08],
                          "components": [renderer("box", ["game/glass"], False)]},
                         {"name": "Sign", "position": [2.3, 1.6, 0.4], "scale": [0.6, 0.6, 0.08],
                          "components": [renderer("box", ["world/sign_blue"], False)]},
                         {"name": "Post", "position": [2.3, 1.0, 0.4], "scale": [0.08, 2.0, 0.08],
                          "components": [renderer("box", ["world/lamp_pole"])]}]}


def fence(a, b, hf, renderer):
    """A post-and-rail fence from a to b: one long rail piece and posts every 4 m."""
    L = math.hypot(b[0] - a[0], b[1] - a[1])
    yaw = math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))
    mid = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
    g = hf.height(*mid)
    kids = [{"name": "Rail", "position": [0, 0.9, 0], "scale": [0.08, 0.12, _r(L)],
             "components": [renderer("box", ["world/fence"])]},
            {"name": "Rail", "position": [0, 0.5, 0], "scale": [0.08, 0.12, _r(L)],
             "components": [renderer("box", ["world/fence"])]}]
    n = max(1, int(L / 4))
    for k in range(n + 1):
        kids.append({"name": "Post", "position": [0, 0.6, _r(-L / 2 + L * k / n)],
                     "scale": [0.15, 1.2, 0.15],
                     "components": [renderer("box", ["world/fence"])]})
    return {"name": "Fence", "position": [_r(mid[0]), _r(g), _r(mid[1])],
            "rotation": [0, _r(yaw), 0], "children": kids}


def town(net, hf, clear, passengers, box_collider, renderer):
    """Buildings, lamps, trees, parked cars and bus stops along every street."""
    objs = []
    k = 0
    petrol_done = False
    side_of_street = roads.STREET_HALF
    for si, s in enumerate(net.streets):
        dx, dz = s.direction()
        yaw = math.degrees(math.atan2(dx, dz))
        for side in (-1, 1):
            nx, nz = dz * side, -dx * side  # outwards from the centre line
            face = yaw + (180 if side > 0 else 0) + 90  # buildings face the street
            # Lamps and trees on the pavement's outer half.
            t = 14.0 + (si % 3) * 4
            while t < s.length - 8:
                c = s.point(t / s.length)
                town_here = math.hypot(c[0] - TOWN_CENTRE[0], c[1] - TOWN_CENTRE[1]) < TOWN_RADIUS
                lp = (c[0] + nx * (side_of_street - 0.4), c[1] + nz * (side_of_street - 0.4))
                if (int(t / 28) % 2 == 0 or town_here) and clear.free(lp, 0.5,
                                                                      side_of_street - 1.0,
                                                                      ignore=s):
                    if int(t) % 56 < 28 and town_here:
                        objs.append(lamp(lp, yaw + (90 if side < 0 else -90),
                                         hf.height(*lp) + roads.KERB, renderer))
                        clear.take(lp, 0.6)
                    else:
                        tp = (c[0] + nx * (side_of_street + 1.8), c[1] + nz * (side_of_street + 1.8))
                        if clear.free(tp, 1.5, side_of_street + 0.5, ignore=s):
                            objs.append(tree(tp, hf.height(*tp), k, renderer))
                            clear.take(tp, 2.0)
                            k += 1
                t += 28.0 if town_here else 12.0
            # Buildings behind the pavement.
            t = 10.0 + (si % 5) * 3
            while t < s.length - 10:
                c = s.point(t / s.length)
                dc = math.hypot(c[0] - TOWN_CENTRE[0], c[1] - TOWN_CENTRE[1])
                if dc > TOWN_RADIUS:
                    t += 20
                    continue
                h = _hash(si, side, t)
                near = dc < TOWN_RADIUS * 0.45
                kind = ("flats" if near and h % 3 == 0 else
                        "shop" if h % 4 == 1 else "house")
                if not petrol_done and dc > TOWN_RADIUS * 0.6:
                    kind = "petrol"
                depth = {"house": 8.0, "shop": 10.0, "flats": 14.0, "petrol": 14.0}[kind]
                radius = depth * 0.72
                back = side_of_street + 1.6 + radius
                bp = (c[0] + nx * back, c[1] + nz * back)
                lo, hi = _footprint_ground(hf, bp, depth / 2, depth / 2, face)
                if hi - lo < 3.0 and clear.free(bp, radius, side_of_street + 1.5):
                    if kind == "petrol":
                        objs.append(petrol_station(bp, face, lo, box_collider, renderer))
                        petrol_done = True
                    else:
                        b, _ = building(kind, bp, face, lo, hi, k, box_collider, renderer)
                        objs.append(b)
                        if kind == "shop":
                            cp = (c[0] + nx * (side_of_street + 1.3),
                                  c[1] + nz * (side_of_street + 1.3))
                            if clear.free(cp, 2.3, side_of_street - 0.2, ignore=s):
                                objs.append(parked_car(cp, yaw, hf.height(*cp), k, box_collider,
                                                       renderer))
                                clear.take(cp, 2.4)
                    clear.take(bp, radius)
                    k += 1
                    t += depth + 6 + h % 8
                else:
                    t += 6
    for p in passengers:
        d, tt = min((st.nearest(p) + (st,) for st in net.streets), key=lambda v: v[0])[:2]
        st = min(net.streets, key=lambda st: st.nearest(p)[0])
        c = st.point(st.nearest(p)[1])
        ox, oz = p[0] - c[0], p[1] - c[1]
        L = math.hypot(ox, oz) or 1.0
        bp = (p[0] + ox / L * 2.5, p[1] + oz / L * 2.5)
        if st.nearest(bp)[0] > roads.ROAD_HALF + 1.0:
            yaw = math.degrees(math.atan2(-ox, -oz))
            objs.append(bus_stop(bp, yaw, hf.height(*bp), renderer))
    return objs


def countryside(net, hf, clear, renderer, x0, z0, size):
    """Woods and fenced fields away from the streets, outside the town."""
    objs = []
    k = 0
    step = 23.0
    n = int(size / step)
    for i in range(n):
        for j in range(n):
            h = _hash(i, j)
            p = (x0 + (i + 0.5) * step + (h % 11 - 5), z0 + (j + 0.5) * step + (h // 11 % 11 - 5))
            if math.hypot(p[0] - TOWN_CENTRE[0], p[1] - TOWN_CENTRE[1]) < TOWN_RADIUS * 0.8:
                continue
            if h % 3 == 0:
                continue  # open fields between the woods
            if clear.free(p, 2.0, roads.STREET_HALF + 4.0):
                objs.append(tree(p, hf.height(*p), k, renderer, conifer=(h % 5 < 2)))
                clear.take(p, 3.0)
                k += 1
    return objs


def world_edge(x0, z0, size, base, renderer):
    """Hills all round the world square and a lake along its south side: what the driver sees
    at the edge. The world's own boundary keeps the vehicle in."""
    objs = []
    cx, cz = x0 + size / 2, z0 + size / 2
    count = 28
    for k in range(count):
        a = 2 * math.pi * k / count
        r = size * 0.62 + (k % 3) * 25
        x, z = cx + math.sin(a) * r, cz + math.cos(a) * r
        if z < z0 - 10 and abs(x - cx) < size * 0.45:
            continue  # the lake side stays open
        w = 140 + (k * 37) % 80
        objs.append({"name": "Hill", "position": [_r(x), _r(base - 8), _r(z)],
                     "scale": [w, 50 + (k * 13) % 40, w],
                     "components": [renderer("sphere", [("world/hill", "world/hill_far")[k % 2]])]})
    # Meadow under the hills so no gap opens between the terrain's edge and them.
    objs.append({"name": "Meadow", "position": [_r(cx), _r(base - 1.0), _r(cz)],
                 "scale": [size * 2.2, 0.5, size * 2.2],
                 "components": [renderer("box", ["world/meadow"], False)]})
    objs.append({"name": "Lake", "position": [_r(cx), _r(base - 0.5), _r(z0 - 150)],
                 "scale": [size * 1.1, 0.2, 220],
                 "components": [renderer("box", ["world/lake"], False)]})
    return objs
