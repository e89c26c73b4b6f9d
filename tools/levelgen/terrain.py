"""Height field of the level world: a smooth surface through the fixed ground points.

The ground is a thin-plate spline through control points (each vehicle start, each passenger,
the environment start inside the world, and coarse fill points between them), then flattened
around every control point so vehicles start and passengers stand on level ground. A thin-plate
spline is the surface of least bending through the points, which keeps slopes between points
as gentle as their heights allow.
"""

import math


def _kernel(r2):
    return 0.0 if r2 <= 1e-12 else 0.5 * r2 * math.log(r2)  # r^2 log r


def _solve(a, b):
    """Gaussian elimination with partial pivoting; a is n x n, b length n."""
    n = len(b)
    m = [row[:] + [b[i]] for i, row in enumerate(a)]
    for col in range(n):
        piv = max(range(col, n), key=lambda r: abs(m[r][col]))
        m[col], m[piv] = m[piv], m[col]
        p = m[col][col]
        if abs(p) < 1e-12:
            raise ValueError("terrain control points are degenerate")
        for r in range(col + 1, n):
            f = m[r][col] / p
            if f:
                row, prow = m[r], m[col]
                for c in range(col, n + 1):
                    row[c] -= f * prow[c]
    x = [0.0] * n
    for r in range(n - 1, -1, -1):
        s = m[r][n] - sum(m[r][c] * x[c] for c in range(r + 1, n))
        x[r] = s / m[r][r]
    return x


class ControlPoint:
    def __init__(self, x, z, ground, flat_radius, source):
        self.x, self.z, self.ground = x, z, ground
        self.flat_radius = flat_radius  # ground is exactly level within this distance
        self.source = source            # what put it here, for messages


def merge_close(points, distance):
    """Points closer than `distance` become one at the lowest ground, so every listed
    position stays on or above the ground."""
    merged = []
    for p in points:
        for q in merged:
            if math.hypot(p.x - q.x, p.z - q.z) < distance:
                q.ground = min(q.ground, p.ground)
                q.flat_radius = max(q.flat_radius, p.flat_radius)
                q.source += ", " + p.source
                break
        else:
            merged.append(ControlPoint(p.x, p.z, p.ground, p.flat_radius, p.source))
    return merged


def add_fill_points(points, x0, z0, size, spacing, keep_away):
    """Coarse points where no control point is near, at an inverse-distance average of the
    control heights, so the spline does not swing far away from the data."""
    fill = []
    steps = int(size // spacing) + 1
    for i in range(steps):
        for j in range(steps):
            x, z = x0 + i * spacing, z0 + j * spacing
            near = min(math.hypot(x - p.x, z - p.z) for p in points)
            if near < keep_away:
                continue
            wsum = hsum = 0.0
            for p in points:
                w = 1.0 / (math.hypot(x - p.x, z - p.z) ** 2 + 1.0)
                wsum += w
                hsum += w * p.ground
            fill.append(ControlPoint(x, z, hsum / wsum, 0.0, "fill"))
    return fill


class HeightField:
    """A square grid of ground heights; sample (i, j) lies at (x0 + i*step, z0 + j*step)."""

    def __init__(self, x0, z0, size, resolution, heights):
        self.x0, self.z0, self.size, self.resolution = x0, z0, size, resolution
        self.step = size / (resolution - 1)
        self.heights = heights  # row by row along +z: heights[j * resolution + i]

    def sample(self, i, j):
        i = min(max(i, 0), self.resolution - 1)
        j = min(max(j, 0), self.resolution - 1)
        return self.heights[j * self.resolution + i]

    def height(self, x, z):
        """Bilinear height at world (x, z), as a collider over the grid would report it."""
        fx = (x - self.x0) / self.step
        fz = (z - self.z0) / self.step
        i, j = int(math.floor(fx)), int(math.floor(fz))
        tx, tz = fx - i, fz - j
        h00, h10 = self.sample(i, j), self.sample(i + 1, j)
        h01, h11 = self.sample(i, j + 1), self.sample(i + 1, j + 1)
        return (h00 * (1 - tx) + h10 * tx) * (1 - tz) + (h01 * (1 - tx) + h11 * tx) * tz

    def max_grade(self, a, b, step=2.0):
        """Steepest rise per metre along the straight line from a to b (x, z pairs)."""
        length = math.hypot(b[0] - a[0], b[1] - a[1])
        n = max(1, int(length / step))
        worst = 0.0
        prev = self.height(*a)
        for k in range(1, n + 1):
            t = k / n
            h = self.height(a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)
            worst = max(worst, abs(h - prev) / (length / n))
            prev = h
        return worst


def build(points, x0, z0, size, resolution, smoothing=0.5, blend=14.0):
    n = len(points)
    a = [[0.0] * (n + 3) for _ in range(n + 3)]
    b = [0.0] * (n + 3)
    for r, p in enumerate(points):
        for c, q in enumerate(points):
            a[r][c] = _kernel((p.x - q.x) ** 2 + (p.z - q.z) ** 2)
        a[r][r] += smoothing
        a[r][n], a[r][n + 1], a[r][n + 2] = 1.0, p.x, p.z
        a[n][r], a[n + 1][r], a[n + 2][r] = 1.0, p.x, p.z
        b[r] = p.ground
    coef = _solve(a, b)
    w, c0, cx, cz = coef[:n], coef[n], coef[n + 1], coef[n + 2]

    step = size / (resolution - 1)
    flats = [p for p in points if p.flat_radius > 0]
    heights = []
    for j in range(resolution):
        z = z0 + j * step
        for i in range(resolution):
            x = x0 + i * step
            h = c0 + cx * x + cz * z
            for k, p in enumerate(points):
                h += w[k] * _kernel((x - p.x) ** 2 + (z - p.z) ** 2)
            # Level the ground around each fixed point, blending back into the spline.
            for p in flats:
                d = math.hypot(x - p.x, z - p.z)
                if d >= p.flat_radius + blend:
                    continue
                t = 1.0 if d <= p.flat_radius else 1.0 - (d - p.flat_radius) / blend
                t = t * t * (3 - 2 * t)
                h += t * (p.ground - h)
            heights.append(h)
    return HeightField(x0, z0, size, resolution, heights)


class Basin:
    """A pond dug into the ground: the square block of samples it lowered, with the ground
    they held before, so a level without the pond can lay that ground back over it."""

    def __init__(self, rect, water_level, i0, j0, n, before):
        self.rect = rect                # x, z, width, length of the water
        self.water_level = water_level  # height of the water's top
        self.i0, self.j0, self.n = i0, j0, n
        self.before = before            # n x n heights, row by row along +z

    def corner(self, hf):
        return hf.x0 + self.i0 * hf.step, hf.z0 + self.j0 * hf.step

    def covers(self, hf, x, z):
        cx, cz = self.corner(hf)
        span = (self.n - 1) * hf.step
        return cx <= x <= cx + span and cz <= z <= cz + span


POND_BELOW_BANK = 0.25  # the water's top below the lowest ground round the pond
POND_DEPTH = 1.0        # the floor below the water's top, from a few metres inside the edge
POND_BANK = 0.4         # the least height of the bank over the water


def plan_basin(hf, rect):
    """The basin of a pond on the ground as it is: its water lies below the lowest ground
    round its edge, and it takes the block of samples whose cells the digging changes."""
    x, z, w, l = rect
    rim = min(hf.height(x + dx * w / 2, z + dz * l / 2)
              for dx in (-1, 0, 1) for dz in (-1, 0, 1))
    i0 = int(math.floor((x - w / 2 - hf.x0) / hf.step))
    j0 = int(math.floor((z - l / 2 - hf.z0) / hf.step))
    i1 = int(math.ceil((x + w / 2 - hf.x0) / hf.step))
    j1 = int(math.ceil((z + l / 2 - hf.z0) / hf.step))
    # Two samples more on every side: the bank round the pond (up to one cell out) is raised
    # where the ground falls away below the water, and the cells beyond it change with it.
    i0, j0 = i0 - 2, j0 - 2
    n = max(i1 - i0, j1 - j0) + 3
    before = [hf.sample(i0 + i, j0 + j) for j in range(n) for i in range(n)]
    return Basin(rect, rim - POND_BELOW_BANK, i0, j0, n, before)


def dig(hf, basin, banks=True, floors=True):
    """Lowers the samples inside the pond: the floor sinks from just under the water at the
    edge to POND_DEPTH a few metres in. The first samples outside keep their height, or rise to
    POND_BANK over the water where the ground falls away, so a bank holds the water on every
    side."""
    x, z, w, l = basin.rect
    for j in range(basin.j0, basin.j0 + basin.n):
        for i in range(basin.i0, basin.i0 + basin.n):
            px, pz = hf.x0 + i * hf.step, hf.z0 + j * hf.step
            inside = min(w / 2 - abs(px - x), l / 2 - abs(pz - z))
            if not (0 <= i < hf.resolution and 0 <= j < hf.resolution):
                continue
            k = j * hf.resolution + i
            if inside < 0:
                if banks and inside >= -hf.step:
                    hf.heights[k] = max(hf.heights[k], basin.water_level + POND_BANK)
                continue
            if not floors:
                continue
            floor_ = basin.water_level - 0.5 - min(inside / 3.0, 1.0) * (POND_DEPTH - 0.5)
            hf.heights[k] = min(hf.heights[k], floor_)
