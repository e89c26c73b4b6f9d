"""Road network of the numbered levels: streets laid along every level's route.

Owns the rules that turn route legs (start, pick-up, checkpoints, drop-off) into streets, the
shaping of the terrain under them, the drawn road pieces and the lane and pavement lines that
traffic and pedestrians follow. Depends on terrain.HeightField only; build_scenes.py hands it
the legs and the fixed points that must keep their ground.

Rules (metres):
- Every leg of every level becomes a straight street; legs that share an end meet at a round
  junction, which also rounds the bend where a route turns.
- A street is two 3.5 m lanes with white edge lines and a dashed centre line, a 0.15 m kerb
  and a 2.5 m pavement each side.
- The terrain is made level across the street (its profile along the street is kept, so no
  route gets steeper), fully within CORRIDOR of the centre line, blended back over BLEND.
- Fixed points (vehicle starts, passengers) keep their ground: no shaping within their own
  level radius.
"""

import math

LANE = 3.5
ROAD_HALF = LANE          # two lanes: centre line to kerb
KERB = 0.15               # kerb height, the pavement's top above the road
PAVEMENT = 2.5
STREET_HALF = ROAD_HALF + PAVEMENT
CORRIDOR = STREET_HALF + 3.0
BLEND = 15.0
PIECE = 18.0              # target length of a drawn road piece (three 6 m dash periods)
DASH_PERIOD = 6.0
ROAD_LIFT = 0.06          # road top above the shaped ground, so the ground never shows through
SNAP = 3.0                # leg ends closer than this are one junction
JUNCTIONS = {"world/gravel_road": "world/gravel"}  # junction colour by road material


class Street:
    def __init__(self, a, b):
        self.a, self.b = a, b  # (x, z) ends

    @property
    def length(self):
        return math.hypot(self.b[0] - self.a[0], self.b[1] - self.a[1])

    def direction(self):
        L = self.length or 1.0
        return ((self.b[0] - self.a[0]) / L, (self.b[1] - self.a[1]) / L)

    def point(self, t):
        return (self.a[0] + (self.b[0] - self.a[0]) * t, self.a[1] + (self.b[1] - self.a[1]) * t)

    def nearest(self, p):
        """(distance, t) of the closest point of the centre line to p."""
        ax, az = self.b[0] - self.a[0], self.b[1] - self.a[1]
        L2 = ax * ax + az * az
        t = 0.0 if L2 == 0 else max(0.0, min(1.0, ((p[0] - self.a[0]) * ax +
                                                   (p[1] - self.a[1]) * az) / L2))
        q = self.point(t)
        return math.hypot(q[0] - p[0], q[1] - p[1]), t


class Network:
    """Junction nodes and the streets between them."""

    def __init__(self):
        self.nodes = []    # (x, z)
        self.streets = []  # Street

    def node(self, p):
        for q in self.nodes:
            if math.hypot(p[0] - q[0], p[1] - q[1]) < SNAP:
                return q
        p = (float(p[0]), float(p[1]))
        self.nodes.append(p)
        return p

    def add(self, a, b):
        a, b = self.node(a), self.node(b)
        if a == b:
            return
        for s in self.streets:
            if (s.a, s.b) in ((a, b), (b, a)):
                return
        self.streets.append(Street(a, b))

    def distance(self, p):
        """Distance from p to the nearest street centre line."""
        return min((s.nearest(p)[0] for s in self.streets), default=math.inf)

    @property
    def length(self):
        return sum(s.length for s in self.streets)


def network_from_legs(legs):
    net = Network()
    for a, b in legs:
        net.add(a, b)
    return net


def shape_terrain(hf, net, fixed):
    """Levels the ground across every street. `fixed` lists (x, z, radius) points whose ground
    must not move. Returns the largest change of height made, for the report."""
    original = list(hf.heights)

    def ground(x, z):
        return _bilinear(hf, original, x, z)

    reach = CORRIDOR + BLEND
    boxes = [(min(s.a[0], s.b[0]) - reach, max(s.a[0], s.b[0]) + reach,
              min(s.a[1], s.b[1]) - reach, max(s.a[1], s.b[1]) + reach, s) for s in net.streets]
    biggest = 0.0
    for j in range(hf.resolution):
        z = hf.z0 + j * hf.step
        for i in range(hf.resolution):
            x = hf.x0 + i * hf.step
            # Every street in reach pulls the ground towards its own level, weighted by
            # nearness, so where streets meet the ground blends with no step between them.
            wsum = pull = 0.0
            k = j * hf.resolution + i
            for x0, x1, z0, z1, s in boxes:
                if not (x0 <= x <= x1 and z0 <= z <= z1):
                    continue
                d, t = s.nearest((x, z))
                if d >= reach:
                    continue
                wi = 1.0 if d <= CORRIDOR else 1.0 - (d - CORRIDOR) / BLEND
                wi = wi * wi * (3 - 2 * wi)
                c = s.point(t)
                wsum += wi
                pull += wi * (ground(c[0], c[1]) - original[k])
            if wsum == 0.0:
                continue
            w = min(1.0, wsum)
            delta = pull / wsum
            for fx, fz, r in fixed:
                d = math.hypot(x - fx, z - fz)
                if d < r + 5.0:
                    w *= max(0.0, (d - r) / 5.0)
            h = original[k] + w * delta
            biggest = max(biggest, abs(h - original[k]))
            hf.heights[k] = h
    return biggest


def _bilinear(hf, heights, x, z):
    fx = (x - hf.x0) / hf.step
    fz = (z - hf.z0) / hf.step
    i, j = int(math.floor(fx)), int(math.floor(fz))
    tx, tz = fx - i, fz - j
    n = hf.resolution

    def at(a, b):
        a, b = min(max(a, 0), n - 1), min(max(b, 0), n - 1)
        return heights[b * n + a]

    return ((at(i, j) * (1 - tx) + at(i + 1, j) * tx) * (1 - tz) +
            (at(i, j + 1) * (1 - tx) + at(i + 1, j + 1) * tx) * tz)


# ---- drawn pieces --------------------------------------------------------------------------


def _pieces(street, hf):
    """Equal pieces of about PIECE metres: (centre xyz, yaw, pitch, length3d)."""
    n = max(1, round(street.length / PIECE))
    dx, dz = street.direction()
    yaw = math.degrees(math.atan2(dx, dz))
    out = []
    for k in range(n):
        p0, p1 = street.point(k / n), street.point((k + 1) / n)
        h0, h1 = hf.height(*p0), hf.height(*p1)
        run = street.length / n
        pitch = -math.degrees(math.atan2(h1 - h0, run))
        mid = ((p0[0] + p1[0]) / 2, (h0 + h1) / 2, (p0[1] + p1[1]) / 2)
        out.append((mid, yaw, pitch, math.hypot(run, h1 - h0)))
    return out


street_pieces = _pieces  # the same pieces, for generators that lay things along the road


def _r(v, d=2):
    return round(v, d)


def road_objects(net, hf, renderer, has_pavements, material="world/road"):
    """Scene objects of the streets and junctions; `renderer(mesh, materials, shadows)` makes
    the renderer component, `has_pavements(p)` says whether a street has pavements at p (the
    town's do, country roads have verges). A piece is one box for the carriageway (its texture
    carries the markings) and one for each pavement, all copies of the unit box. A pavement
    piece that would lie across another street or a junction is left out."""
    objs = []
    thick = 0.3
    for si, s in enumerate(net.streets):
        dx, dz = s.direction()
        for k, (mid, yaw, pitch, length) in enumerate(_pieces(s, hf)):
            x, y, z = mid
            turn = [_r(pitch), _r(yaw), 0]
            # The box's own axes: across (x) and up (y) after the piece's pitch and yaw; every
            # box is one object, placed along them, so the scene stays small.
            p, w = math.radians(pitch), math.radians(yaw)
            across = (math.cos(w), 0.0, -math.sin(w))
            up = (math.sin(p) * math.sin(w), math.cos(p), math.sin(p) * math.cos(w))

            def at(ox, oy):
                return [_r(x + ox * across[0] + oy * up[0], 3), _r(y + oy * up[1], 3),
                        _r(z + ox * across[2] + oy * up[2], 3)]

            # Pieces overlap by a little so a bend in the profile leaves no slit.
            objs.append({"name": f"Street{si}_{k}", "position": at(0, -thick / 2 + ROAD_LIFT),
                         "rotation": turn, "scale": [2 * ROAD_HALF, thick, _r(length + 0.3)],
                         "components": [renderer("box", [material], False)]})
            for side in (-1, 1):
                off = side * (ROAD_HALF + PAVEMENT / 2)
                ends = [(x + dz * off + dx * e, z - dx * off + dz * e)
                        for e in (-length / 2, 0, length / 2)]
                if not has_pavements(ends[1]):
                    continue
                if any(o is not s and o.nearest(q)[0] < STREET_HALF
                       for o in net.streets for q in ends):
                    continue
                if any(math.hypot(q[0] - n[0], q[1] - n[1]) < STREET_HALF + 1
                       for n in net.nodes for q in ends):
                    continue
                objs.append({"name": "Pavement", "position": at(off, -thick / 2 + ROAD_LIFT + KERB),
                             "rotation": turn, "scale": [PAVEMENT, thick, _r(length + 0.3)],
                             "components": [renderer("box", ["world/pavement"], False)]})
    for ni, (x, z) in enumerate(net.nodes):
        y = hf.height(x, z)
        objs.append({"name": f"Junction{ni}", "position": [_r(x), _r(y + ROAD_LIFT - 0.01, 3),
                                                          _r(z)],
                     "scale": [2 * ROAD_HALF + 0.6, 0.02, 2 * ROAD_HALF + 0.6],
                     "components": [renderer("cylinder", [JUNCTIONS.get(material, "world/asphalt")],
                                             False)]})
    return objs


# ---- lines for traffic and pedestrians -----------------------------------------------------


def _offset_line(street, hf, offset, lift):
    dx, dz = street.direction()
    nx, nz = dz, -dx  # right of the direction of travel
    n = max(1, round(street.length / PIECE))
    pts = []
    for k in range(n + 1):
        c = street.point(k / n)
        p = (c[0] + nx * offset, c[1] + nz * offset)
        pts.append([_r(p[0]), _r(hf.height(*c) + lift), _r(p[1])])
    return pts


def line_data(net, hf):
    """Lanes (driven on the right, in the direction their points run) and pavement lines, as
    lists of [x, y, z] points, with the junction nodes they meet at."""
    lanes, pavements = [], []
    for si, s in enumerate(net.streets):
        forward = _offset_line(s, hf, LANE / 2, ROAD_LIFT)
        backward = _offset_line(Street(s.b, s.a), hf, LANE / 2, ROAD_LIFT)
        lanes.append({"street": si, "points": forward})
        lanes.append({"street": si, "points": backward})
        for side in (-1, 1):
            pavements.append({"street": si,
                              "points": _offset_line(s, hf, side * (ROAD_HALF + PAVEMENT / 2),
                                                     ROAD_LIFT + KERB)})
    return {"laneWidth": LANE, "junctions": [[_r(x), _r(hf.height(x, z)), _r(z)]
                                             for x, z in net.nodes],
            "lanes": lanes, "pavements": pavements}
