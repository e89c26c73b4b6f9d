"""Traffic on the town's lanes, pedestrians on its pavements and the navigation-mesh car.

Owns the rules that pick each traffic loop, each pedestrian's walk and the navigation-mesh
car's round, and the scene objects they become. Depends on roads.Network and the lane and
pavement offsets of roads.py, on terrain.HeightField for the ground, and on the town's props
(their colliders are the footprints a loop must keep clear of); build_scenes.py hands in the
points where levels stop (starts, passengers, pick-up and drop-off zones) and the makers of
renderers, colliders and sounds.

A follower moves level (it lifts or lowers every waypoint it passes to its own height); a
ground follower on the same object sets it on the street under it after each move, so the
waypoints' own heights only matter for the first step. On a traffic vehicle the ground
follower also pitches it to the street's grade (over SLOPE_SPAN of its length ahead and
behind), so its body and its sensing rays lie along the street; pedestrians stay upright.

Rules (metres):
- A traffic loop drives the right-hand lane of a chain of town streets and comes back on the
  other lane, turning on a half circle at both ends: its own two lanes, used by no other loop.
  A chain goes on through a junction only when no level stops there and no other loop uses it,
  and only where the street goes on nearly straight; next to a stop it turns back BACK_OFF
  before the junction. Every point of a loop keeps LOOP_GAP from every other loop and its
  vehicle's half width plus CLEARANCE from every prop's footprint.
- Loops lie on streets within TRAFFIC_REACH of the town centre. Every fourth loop of at least
  BUS_LOOP_MIN is a bus; vehicles take the catalogue's cars and buses in turn; cars drive CAR_SPEED, buses
  BUS_SPEED; the sensing rays start at SENSE_HEIGHT, where the driven vehicles' bodies are.
- A pedestrian walks a stretch of pavement out and back, on its inner half, clear of
  junctions and other streets as the drawn pavement is; one per stretch.
- The navigation-mesh car circles a square of NAV_SIDE in open ground off the streets.
- A loop that runs within STAND_DOWN of one of a level's own zones (pick-up, checkpoints,
  drop-off) is switched off on that level (StandDownOnLevels). Every other loop drives.
"""

import math

import roads
import town

CAR_SPEED = 6.5
BUS_SPEED = 5.0
SENSE_HEIGHT = 1.2
BACK_OFF = 14.0            # a loop turns back this far before a junction it may not use
STOP_CLEAR = 14.0          # a junction this close to a level's stop is not driven through
STRAIGHT = math.radians(35)  # a chain goes on into a street that turns at most this much
LOOP_GAP = 3.0
SIGHT = 11.0               # a follower senses 10 m ahead: loop ends keep this from other loops
CLEARANCE = 0.6
LOOP_MAX = 40.0           # a chain stops growing once it is this long
LOOP_MIN = 12.0
WALK_MIN, WALK_MAX = 14.0, 40.0
WALKERS = 60               # pedestrians at most, the first stretches found street by street
WALK_SPEEDS = (1.2, 1.4, 1.6)
NAV_SIDE = 36.0
STAND_DOWN = 8.0            # the stand-down reach; the autopilot deals with every loop beyond
SLOPE_SPAN = 0.3           # share of a vehicle's length over which its pitch is taken

# (mesh, materials, length, width, height). Cars take the catalogue's paint slot from the
# palette; buses keep their own colours.
CAR_PAINTS = ["game/paint_white", "game/paint_red", "game/paint_blue", "game/paint_black",
              "game/paint_silver", "world/paint_yellow"]
CARS = [("car_suv", 4.5, 1.95, 1.65), ("car_prado", 4.8, 1.9, 1.6),
        ("car_rangerover", 4.9, 2.0, 1.5), ("car_jeep", 3.9, 1.85, 1.7)]
BUSES = [("bus_2", 12.0, 2.55, 2.9), ("bus_0", 9.5, 2.5, 2.6), ("bus_4", 7.0, 2.2, 2.4),
         ("bus_1", 10.5, 2.55, 4.2)]
BUS_EVERY = 4              # every fourth loop long enough for one is a bus
BUS_LOOP_MIN = 30.0
TRAFFIC_REACH = town.TOWN_RADIUS + 50.0  # the town and the streets at its edge

SHIRTS = ["world/shirt_teal", "world/shirt_orange", "world/shirt_grey", "world/shirt_green",
          "game/paint_red", "game/paint_blue"]
MATERIALS = [
    {"name": "world/shirt_teal", "color": [0.15, 0.55, 0.55, 1]},
    {"name": "world/shirt_orange", "color": [0.9, 0.5, 0.15, 1]},
    {"name": "world/shirt_grey", "color": [0.55, 0.55, 0.58, 1]},
    {"name": "world/shirt_green", "color": [0.3, 0.55, 0.25, 1]},
    {"name": "world/trousers", "color": [0.2, 0.25, 0.42, 1]},
    {"name": "world/trousers_dark", "color": [0.15, 0.14, 0.13, 1]},
]


def _r(v, d=2):
    return round(v, d)


# ---- footprints and gaps ---------------------------------------------------------------


def footprints(objs):
    """(x, z, yaw, half width, half depth) of every prop collider among `objs`."""
    out = []
    for o in objs:
        for c in o.get("components", []):
            if c.get("type") != "BoxCollider" or c.get("isTrigger"):
                continue
            yaw = math.radians(o.get("rotation", [0, 0, 0])[1])
            cx, _, cz = c.get("center", [0, 0, 0])
            x = o["position"][0] + math.cos(yaw) * cx + math.sin(yaw) * cz
            z = o["position"][2] - math.sin(yaw) * cx + math.cos(yaw) * cz
            out.append((x, z, yaw, c["size"][0] / 2, c["size"][2] / 2))
    return out


def footprint_gap(p, fp):
    """Distance from p to the footprint's rectangle, 0 inside it."""
    x, z, yaw, hw, hd = fp
    dx, dz = p[0] - x, p[1] - z
    lx = math.cos(yaw) * dx - math.sin(yaw) * dz
    lz = math.sin(yaw) * dx + math.cos(yaw) * dz
    ox, oz = max(0.0, abs(lx) - hw), max(0.0, abs(lz) - hd)
    return math.hypot(ox, oz)


def samples(points, step=2.0):
    out = []
    for a, b in zip(points, points[1:]):
        n = max(1, int(math.hypot(b[0] - a[0], b[2] - a[2]) / step))
        out += [(a[0] + (b[0] - a[0]) * k / n, a[2] + (b[2] - a[2]) * k / n) for k in range(n)]
    return out + [(points[-1][0], points[-1][2])]


class Grid:
    """Sample points of what is already placed, bucketed for quick gap tests."""

    def __init__(self, cell=10.0):
        self.cell, self.cells = cell, {}

    def add(self, pts):
        for p in pts:
            self.cells.setdefault((int(p[0] // self.cell), int(p[1] // self.cell)), []).append(p)

    def near(self, p, gap):
        cx, cz = int(p[0] // self.cell), int(p[1] // self.cell)
        reach = int(gap // self.cell) + 1
        for i in range(cx - reach, cx + reach + 1):
            for j in range(cz - reach, cz + reach + 1):
                for q in self.cells.get((i, j), ()):
                    if math.hypot(p[0] - q[0], p[1] - q[1]) < gap:
                        return True
        return False


def clear_of(pts, grid, gap, props, margin):
    if any(grid.near(p, gap) for p in pts):
        return False
    return all(footprint_gap(p, fp) >= margin for p in pts for fp in props
               if abs(p[0] - fp[0]) < 30 and abs(p[1] - fp[1]) < 30)


# ---- traffic loops ---------------------------------------------------------------------


def _in_reach(p):
    c = town.TOWN_CENTRE
    return math.hypot(p[0] - c[0], p[1] - c[1]) < TRAFFIC_REACH


def _outwards(street, node):
    """The street directed away from its end `node`."""
    return roads.Street(street.a, street.b) if street.a == node else roads.Street(street.b,
                                                                                  street.a)


def _same(s, c):
    return {s.a, s.b} == {c.a, c.b}


def _chain(net, first, used_streets, used_nodes, stop_nodes):
    """Grows a chain of directed streets from `first` both ways through junctions it may
    use; returns it with the junctions it passes through."""
    chain = [roads.Street(first.a, first.b)]
    claimed = set()
    for grow_end in (True, False):
        while sum(s.length for s in chain) < LOOP_MAX:
            node = chain[-1].b if grow_end else chain[0].a
            if node in stop_nodes or node in used_nodes or node in claimed:
                break
            d = chain[-1].direction() if grow_end else tuple(-v for v in chain[0].direction())
            best = None
            for s in net.streets:
                if node not in (s.a, s.b) or s in used_streets or any(_same(s, c) for c in chain):
                    continue
                out = _outwards(s, node)
                nd = out.direction()
                turn = math.acos(max(-1.0, min(1.0, d[0] * nd[0] + d[1] * nd[1])))
                if turn < STRAIGHT and _in_reach(out.point(0.5)) and (
                        best is None or turn < best[0]):
                    best = (turn, out)
            if best is None:
                break
            claimed.add(node)
            out = best[1]
            if grow_end:
                chain.append(out)
            else:
                chain.insert(0, roads.Street(out.b, out.a))
    return chain, claimed


def _lane(chain, hf, offset, lift):
    """Points of the right-hand lane along a chain of directed streets, [x, y, z]."""
    pts = []
    for s in chain:
        line = roads._offset_line(s, hf, offset, lift)
        if pts and math.hypot(pts[-1][0] - line[0][0], pts[-1][2] - line[0][2]) < 0.5:
            line = line[1:]
        pts += line
    return pts


def _cut(points, from_start, from_end):
    """The polyline with `from_start` and `from_end` metres taken off its ends."""
    def cut_front(pts, d):
        while len(pts) > 1:
            a, b = pts[0], pts[1]
            L = math.hypot(b[0] - a[0], b[2] - a[2])
            if L > d:
                t = d / L
                return [[a[i] + (b[i] - a[i]) * t for i in range(3)]] + pts[1:]
            d -= L
            pts = pts[1:]
        return pts
    pts = cut_front(list(points), from_start)
    return list(reversed(cut_front(list(reversed(pts)), from_end)))


def _length(pts):
    return sum(math.hypot(b[0] - a[0], b[2] - a[2]) for a, b in zip(pts, pts[1:]))


def _turn(a, b, y):
    """A half circle from lane end a to the other lane's start b, bulging onwards."""
    cx, cz = (a[0] + b[0]) / 2, (a[2] + b[2]) / 2
    rx, rz = a[0] - cx, a[2] - cz
    r = math.hypot(rx, rz)
    fx, fz = -rz, rx  # onwards: a quarter turn left from the right-hand side
    pts = []
    for k in (1, 2, 3):
        t = math.pi * k / 4
        pts.append([cx + rx * math.cos(t) + fx * math.sin(t), y,
                    cz + rz * math.cos(t) + fz * math.sin(t)])
    return pts


def _point_at(pts, d):
    """The point `d` metres along a polyline."""
    for a, b in zip(pts, pts[1:]):
        L = math.hypot(b[0] - a[0], b[2] - a[2])
        if d <= L or b is pts[-1]:
            t = min(1.0, d / L) if L > 0 else 0.0
            return [a[i] + (b[i] - a[i]) * t for i in range(3)]
        d -= L
    return list(pts[-1])


def _clear_stretch(there, home, grid, ends, props, half):
    """The longest stretch (from, to) along `there` whose two lanes keep clear of the loops
    placed before and of every prop, and whose ends (where a follower turns, looking across
    the road) are out of sight of every other loop, as every other loop's ends are of it."""
    L = _length(there)
    good, end_ok = [], []
    for m in range(int(L) + 1):
        pts = [(p[0], p[2]) for p in (_point_at(there, m), _point_at(home, L - m))]
        good.append(all(not grid.near(p, LOOP_GAP + roads.LANE / 2) and
                        not ends.near(p, SIGHT) and
                        all(footprint_gap(p, fp) >= half + roads.LANE / 2
                            for fp in props if abs(p[0] - fp[0]) < 30 and abs(p[1] - fp[1]) < 30)
                        for p in pts))
        end_ok.append(all(not grid.near(p, SIGHT) for p in pts))
    best = (0.0, 0.0)
    for lo in range(len(good)):
        if not (good[lo] and end_ok[lo]):
            continue
        hi = lo
        while hi + 1 < len(good) and good[hi + 1]:
            hi += 1
        while hi > lo and not end_ok[hi]:
            hi -= 1
        if hi - lo > best[1] - best[0]:
            best = (float(lo), float(hi))
    return best


def loops(net, hf, stops, props):
    """Every traffic loop: (waypoints [x, y, z], is a bus)."""
    stop_nodes = {n for n in net.nodes
                  if any(math.hypot(n[0] - p[0], n[1] - p[1]) < STOP_CLEAR for p in stops)}
    used_streets, used_nodes, grid, ends, out = set(), set(), Grid(), Grid(), []
    buses_due = 0
    lift = roads.ROAD_LIFT
    for first in sorted(net.streets, key=lambda s: -s.length):
        if first in used_streets or not _in_reach(first.point(0.5)):
            continue
        chain, claimed = _chain(net, first, used_streets, used_nodes, stop_nodes)
        back = [roads.Street(s.b, s.a) for s in reversed(chain)]
        start_cut = BACK_OFF if chain[0].a in stop_nodes or chain[0].a in used_nodes else 0.0
        end_cut = BACK_OFF if chain[-1].b in stop_nodes or chain[-1].b in used_nodes else 0.0
        there = _cut(_lane(chain, hf, roads.LANE / 2, lift), start_cut, end_cut)
        home = _cut(_lane(back, hf, roads.LANE / 2, lift), end_cut, start_cut)
        if len(there) < 2 or _length(there) < LOOP_MIN:
            continue
        bus = _length(there) >= BUS_LOOP_MIN and buses_due % BUS_EVERY == BUS_EVERY - 1
        half = (BUSES if bus else CARS)[0][2] / 2 + CLEARANCE
        # Where other loops or props come close, the loop turns back before them.
        lo, hi = _clear_stretch(there, home, grid, ends, props, half)
        L = _length(there)
        if hi - lo < (BUS_LOOP_MIN if bus else LOOP_MIN):
            continue
        there = _cut(there, lo, L - hi)
        home = _cut(home, L - hi, lo)
        far_turn = _turn(there[-1], home[0], there[-1][1])
        near_turn = _turn(home[-1], there[0], there[0][1])
        way = there + far_turn + home + near_turn
        pts = samples(way)
        if not clear_of(pts, grid, LOOP_GAP, props, half):
            continue
        grid.add(pts)
        ends.add((p[0], p[2]) for p in far_turn + near_turn + [there[0], there[-1]])
        used_streets.update(s for s in net.streets if any(_same(s, c) for c in chain))
        # The junctions it drives through, and those it turns in at its ends.
        used_nodes.update(claimed)
        if not start_cut:
            used_nodes.add(chain[0].a)
        if not end_cut:
            used_nodes.add(chain[-1].b)
        if _length(there) >= BUS_LOOP_MIN:
            buses_due += 1
        out.append(([[_r(p[0]), _r(p[1]), _r(p[2])] for p in way], bus))
    return out


def _simplify(way):
    """The loop without the points where it runs straight on (a follower moves level and
    keeps to the ground by itself, so heights between bends do not matter)."""
    out = []
    n = len(way)
    for i, p in enumerate(way):
        a, b = way[i - 1], way[(i + 1) % n]
        d1 = (p[0] - a[0], p[2] - a[2])
        d2 = (b[0] - p[0], b[2] - p[2])
        l1, l2 = math.hypot(*d1), math.hypot(*d2)
        if l1 < 1e-6 or l2 < 1e-6:
            continue
        turn = math.acos(max(-1.0, min(1.0, (d1[0] * d2[0] + d1[1] * d2[1]) / (l1 * l2))))
        if turn > math.radians(2) or i == 0:
            out.append(p)
    return out


def _near(way, point, reach):
    """Whether the closed loop `way` passes within `reach` of the ground point (x, z)."""
    for i, a in enumerate(way):
        b = way[(i + 1) % len(way)]
        ax, az = b[0] - a[0], b[2] - a[2]
        L2 = ax * ax + az * az
        t = 0.0 if L2 == 0 else max(0.0, min(1.0, ((point[0] - a[0]) * ax +
                                                   (point[1] - a[2]) * az) / L2))
        if math.hypot(a[0] + ax * t - point[0], a[2] + az * t - point[1]) < reach:
            return True
    return False


def stand_down_levels(way, zone_stops):
    return [n for n, pts in zone_stops if any(_near(way, p, STAND_DOWN) for p in pts)]


def traffic_objects(net, hf, stops, zone_stops, props, renderer, box_collider, audio):
    objs, marks, counts = [], [], [0, 0]
    for k, (way, bus) in enumerate(loops(net, hf, stops, props)):
        kind = BUSES if bus else CARS
        mesh, length, width, height = kind[counts[bus] % len(kind)]
        counts[bus] += 1
        materials = [] if bus else [CAR_PAINTS[k % len(CAR_PAINTS)], "game/trim", "game/glass",
                                    "game/tyre"]
        way = _simplify(way)
        wp_ids = [f"traffic{k}_wp{i}" for i in range(len(way))]
        start = way[0]
        nxt = way[1]
        yaw = math.degrees(math.atan2(nxt[0] - start[0], nxt[2] - start[2]))
        body = (width, _r(height - 0.35), length)
        off = stand_down_levels(way, zone_stops)
        objs.append({"id": f"traffic{k}", "name": f"Traffic{k}", "tag": "traffic",
                     "position": list(start), "rotation": [0, _r(yaw), 0],
                     "components": [
                         # Moved by its path, never by forces; it pushes what it meets.
                         {"type": "Rigidbody", "mass": 1500, "isKinematic": True,
                          "useGravity": False},
                         box_collider(body, (0, _r(0.35 + body[1] / 2), 0)),
                         renderer(mesh, materials),
                         audio("horn", 0.7),
                         {"type": "GroundFollow", "offset": roads.ROAD_LIFT,
                          "slopeSpan": _r(SLOPE_SPAN * length)},
                         {"type": "PAthFollow", "wayPointList": wp_ids, "height": SENSE_HEIGHT,
                          "speed": BUS_SPEED if bus else CAR_SPEED, "currentWayPoint": 1}] +
                         ([{"type": "StandDownOnLevels", "levels": off}] if off else [])})
        marks += [{"id": wid, "name": f"WayPoint{i}", "position": p}
                  for i, (wid, p) in enumerate(zip(wp_ids, way))]
    # The waypoints are moved by their followers (levelled), so they sit apart from them.
    return objs + [{"id": "trafficPath", "name": "TrafficWaypoints", "children": marks}]


# ---- pedestrians -----------------------------------------------------------------------


def _pavement_ok(net, s, p):
    # Where roads.road_objects draws pavement: in town, off other streets and junctions.
    if not town.in_town(p):
        return False
    if any(o is not s and o.nearest(p)[0] < roads.STREET_HALF for o in net.streets):
        return False
    return all(math.hypot(p[0] - n[0], p[1] - n[1]) >= roads.STREET_HALF + 1 for n in net.nodes)


def walks(net, hf, stops, props):
    """Every pedestrian's walk: its waypoints [x, y, z]."""
    out, grid = [], Grid()
    inner = roads.ROAD_HALF + 0.6
    outer = roads.ROAD_HALF + roads.PAVEMENT / 2 + 0.2
    for si, s in enumerate(net.streets):
        dx, dz = s.direction()
        for side in (1, -1):
            if len(out) >= WALKERS:
                return out
            nx, nz = dz * side, -dx * side
            # The longest run of drawn pavement along this side, in whole metres.
            run, best = [], []
            for m in range(int(s.length) + 1):
                c = s.point(m / s.length)
                if _pavement_ok(net, s, (c[0] + nx * (inner + 0.5), c[1] + nz * (inner + 0.5))):
                    run.append(m)
                    if len(run) > len(best):
                        best = list(run)
                else:
                    run = []
            if len(best) < WALK_MIN + 2:
                continue
            a, b = best[0] + 1, min(best[-1] - 1, best[0] + 1 + WALK_MAX)

            def at(m, off):
                c = s.point(m / s.length)
                p = (c[0] + nx * off, c[1] + nz * off)
                return [p[0], hf.height(*c) + roads.ROAD_LIFT + roads.KERB, p[1]]
            way = [at(a, inner), at(b, inner)]
            pts = samples(way + [way[0]], 1.0)
            if any(math.hypot(p[0] - q[0], p[1] - q[1]) < 4.0 for p in pts for q in stops):
                continue
            if not clear_of(pts, grid, 3.0, props, 0.5):
                continue
            grid.add(pts)
            out.append([[_r(p[0]), _r(p[1]), _r(p[2])] for p in way])
    return out


def pedestrian(k, way, renderer):
    """The walker and its waypoints."""
    shirt = SHIRTS[k % len(SHIRTS)]
    legs = ("world/trousers", "world/trousers_dark")[k % 2]
    wp_ids = [f"walker{k}_wp{i}" for i in range(len(way))]
    yaw = math.degrees(math.atan2(way[1][0] - way[0][0], way[1][2] - way[0][2]))

    def limb(name, model, pivot, material, roll=0):
        # The limb's origin is its joint; its model hangs below it.
        o = {"id": f"walker{k}_{name}", "name": name, "position": list(pivot),
             "components": [renderer(model, [material])]}
        if roll:
            o["rotation"] = [0, 0, roll]
        return o
    kids = [limb("leftLeg", "figure_leg", (-0.12, 0.9, 0), legs),
            limb("rightLeg", "figure_leg", (0.12, 0.9, 0), legs),
            limb("leftArm", "figure_arm", (-0.3, 1.42, 0), shirt),
            limb("rightArm", "figure_arm", (0.3, 1.42, 0), shirt)]
    walker = {"id": f"walker{k}", "name": f"Pedestrian{k}", "position": list(way[0]),
              "rotation": [0, _r(yaw), 0],
              "components": [
                  renderer("figure_torso", [shirt, "game/skin"]),
                  {"type": "Animator", "controller": "pedestrian"},
                  {"type": "WalkCycle", **{c["name"]: c["id"] for c in kids},
                   "strideLength": 1.4},
                  {"type": "GroundFollow", "offset": roads.ROAD_LIFT + roads.KERB},
                  # Pedestrians keep to the pavement: a range of 3 switches their sensing off,
                  # so they never stop and carry no horn.
                  {"type": "PAthFollow", "wayPointList": wp_ids, "walkMan": True,
                   "distanceToTruck": 3, "speed": WALK_SPEEDS[k % len(WALK_SPEEDS)],
                   "currentWayPoint": 1}],
              "children": kids}
    return walker, [{"id": wid, "name": f"WayPoint{i}", "position": p}
                    for i, (wid, p) in enumerate(zip(wp_ids, way))]


def pedestrian_objects(net, hf, stops, props, renderer):
    walkers, marks = [], []
    for k, way in enumerate(walks(net, hf, stops, props)):
        walker, points = pedestrian(k, way, renderer)
        walkers.append(walker)
        marks += points
    # The waypoints are moved by their walkers (levelled), so they sit apart from them.
    return walkers + [{"id": "walkersPath", "name": "PedestrianWaypoints", "children": marks}]


# ---- the navigation-mesh car -----------------------------------------------------------


def nav_square(net, hf, clear):
    """The first square of open, gently sloping ground off the streets near the town."""
    h = NAV_SIDE / 2
    for ring in range(0, 400, 20):
        for a in range(0, 360, 15):
            c = (town.TOWN_CENTRE[0] + ring * math.cos(math.radians(a)),
                 town.TOWN_CENTRE[1] + ring * math.sin(math.radians(a)))
            corners = [(c[0] + sx * h, c[1] + sz * h) for sx, sz in ((-1, -1), (1, -1),
                                                                    (1, 1), (-1, 1))]
            probe = corners + [c] + [((p[0] + q[0]) / 2, (p[1] + q[1]) / 2)
                                     for p, q in zip(corners, corners[1:] + corners[:1])]
            if not all(clear.free(p, 4.0, roads.STREET_HALF + 10.0) for p in probe):
                continue
            hs = [hf.height(*p) for p in probe]
            if max(hs) - min(hs) > 3.0:
                continue
            return c, corners
    raise SystemExit("traffic: no open ground for the navigation-mesh car")


def nav_car(net, hf, clear, renderer, box_collider, audio):
    centre, corners = nav_square(net, hf, clear)
    clear.take(centre, NAV_SIDE * 0.75)
    # Element 0 is the start pose (the first corner, facing the second); 1 to 4 the round.
    pose = corners[0]
    yaw = math.degrees(math.atan2(corners[1][0] - pose[0], corners[1][1] - pose[1]))
    points = [pose] + corners[1:] + [corners[0]]
    ids = [f"navCar_wp{i}" for i in range(len(points))]
    marks = [{"id": wid, "name": f"NavWayPoint{i}",
              "position": [_r(p[0]), _r(hf.height(*p)), _r(p[1])],
              **({"rotation": [0, _r(yaw), 0]} if i == 0 else {})}
             for i, (wid, p) in enumerate(zip(ids, points))]
    car = {"id": "navCar", "name": "NavMeshCar", "tag": "traffic",
           "position": [_r(pose[0]), _r(hf.height(*pose)), _r(pose[1])],
           "rotation": [0, _r(yaw), 0],
           "components": [
               {"type": "Rigidbody", "mass": 1500, "isKinematic": True, "useGravity": False},
               box_collider((1.95, 1.3, 4.5), (0, 1.0, 0)),
               {"type": "NavMeshAgent", "agentType": "Car", "speed": 1.0, "angularSpeed": 90,
                "baseOffset": 0.0},
               {"type": "AICarMove", "targetAICar": "navCarModel",
                "targetNavMeshObjects": ids},
               # Scene data starts the car's round from its start pose a second into the level.
               {"type": "StartEvents", "delay": 1.0,
                "onStart": [{"target": "navCar", "type": "AICarMove", "op": "InitAICar"}]}],
           "children": [{"id": "navCarModel", "name": "Model",
                         "components": [renderer("car_prado", ["world/paint_yellow", "game/trim",
                                                               "game/glass", "game/tyre"]),
                                        {"type": "Animation", "clips": ["00_Stop", "01_Run"]}]}]}
    return [car, {"id": "navCarPath", "name": "NavMeshCarPath", "children": marks}]


def objects(net, hf, stops, zone_stops, props_objs, clear, renderer, box_collider, audio):
    """The level scene's groups: "Traffic" (the loops), "Pedestrians" and the
    navigation-mesh car."""
    props = footprints(props_objs)
    return [{"id": "traffic", "name": "Traffic",
             "children": traffic_objects(net, hf, stops, zone_stops, props, renderer,
                                         box_collider, audio)},
            {"id": "pedestrians", "name": "Pedestrians",
             "children": pedestrian_objects(net, hf, stops, props, renderer)}] + \
        nav_car(net, hf, clear, renderer, box_collider, audio)
