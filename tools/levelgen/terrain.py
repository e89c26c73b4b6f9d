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
