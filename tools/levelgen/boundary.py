"""The edge of the world: a fence no vehicle can cross, and the safety net under it.

Every ground a vehicle can reach (the numbered world's terrain and the flat grounds of the city
and desert environments) is ringed by a fence set in from its edge. Each fence segment is a
solid wall, taller and thicker than what the player sees, pitched to follow the ground, with a
visible rail on its inner face; the walls are what stop a vehicle, the rails only what it
looks like, so the look can be dressed (hills, hedges, water) without touching the walls.

Should a vehicle still get below the ground, the vehicle's `FallRescue` behaviour puts it back
at its last checkpoint or its start; `fall_rescue` gives it the lowest ground of the scene.

`check` reports every position of the level table that lies outside or too close to a fence.
"""

import math

FENCE_INSET = 15.0      # fence line from the edge of its ground
SEGMENT_LENGTH = 100.0  # at most, along the fence: few walls keep physics and navigation cheap
WALL_HEIGHT = 6.0       # above the ground: more than a bus, so nothing climbs it
WALL_BURY = 1.5         # below the ground line, so uneven ground leaves no gap under it
WALL_THICKNESS = 2.0    # twice what the fastest vehicle moves in one physics step
RAIL_HEIGHT = 1.4       # the visible fence
RAIL_THICKNESS = 0.25
CLEARANCE = 12.0        # a level position keeps this far inside the fence
FALL_DEPTH = 5.0        # below the lowest ground a vehicle counts as fallen out of the world

MATERIALS = [{"name": "game/fence", "color": [0.62, 0.48, 0.32, 1]}]


def fence_square(oid, name, x0, z0, x1, z1, ground, segment_length=SEGMENT_LENGTH):
    """A closed fence along the rectangle [x0, x1] x [z0, z1]; `ground(x, z)` is the height
    of the ground there. Returns the scene object and the largest gap between the ground and
    the walls' lower edge (positive when a wall would float)."""
    corners = [(x0, z0), (x1, z0), (x1, z1), (x0, z1)]
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    segments, worst = [], -math.inf
    for side in range(4):
        (ax, az), (bx, bz) = corners[side], corners[(side + 1) % 4]
        length = math.hypot(bx - ax, bz - az)
        count = max(1, math.ceil(length / segment_length - 1e-9))
        # Outward normal of this side: away from the rectangle's centre.
        mx, mz = (ax + bx) / 2, (az + bz) / 2
        nx, nz = (mx - cx), (mz - cz)
        n_len = math.hypot(nx, nz)
        nx, nz = nx / n_len, nz / n_len
        for k in range(count):
            p = (ax + (bx - ax) * k / count, az + (bz - az) * k / count)
            q = (ax + (bx - ax) * (k + 1) / count, az + (bz - az) * (k + 1) / count)
            seg, gap = _segment(f"{oid}_{side}_{k}", p, q, (nx, nz), ground)
            segments.append(seg)
            worst = max(worst, gap)
    return {"id": oid, "name": name, "children": segments}, worst


def _segment(oid, p, q, outward, ground):
    hp, hq = ground(*p), ground(*q)
    dx, dz, dy = q[0] - p[0], q[1] - p[1], hq - hp
    run = math.hypot(dx, dz)
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = -math.degrees(math.atan2(dy, run))
    # The segment's local +x after the yaw; the wall sits on the outer side of the fence line.
    local_x = (math.cos(math.radians(yaw)), -math.sin(math.radians(yaw)))
    outer = 1.0 if local_x[0] * outward[0] + local_x[1] * outward[1] > 0 else -1.0
    length = math.hypot(run, dy)
    # How far the ground between the ends dips below the straight line the wall follows.
    steps = max(1, math.ceil(run / 2.0))
    gap = max((hp + dy * t / steps) - ground(p[0] + dx * t / steps, p[1] + dz * t / steps)
              for t in range(steps + 1)) - WALL_BURY
    wall = {"type": "BoxCollider", "size": [WALL_THICKNESS, WALL_HEIGHT + WALL_BURY,
                                            length + WALL_THICKNESS],
            "center": [outer * WALL_THICKNESS / 2, (WALL_HEIGHT - WALL_BURY) / 2, 0],
            "isTrigger": False}
    # The rail reaches a little into the ground, so a slope never shows a slit under it.
    rail = {"name": "Rail", "position": [outer * RAIL_THICKNESS / 2, (RAIL_HEIGHT - 0.6) / 2, 0],
            "scale": [RAIL_THICKNESS, RAIL_HEIGHT + 0.6, length],
            "components": [{"type": "MeshRenderer", "mesh": "box",
                            "materials": ["game/fence"]}]}
    obj = {"name": "Fence", "position": [round((p[0] + q[0]) / 2, 2),
                                         round((hp + hq) / 2, 2),
                                         round((p[1] + q[1]) / 2, 2)],
           "rotation": [round(pitch, 3), round(yaw, 3), 0],
           "components": [wall], "children": [rail]}
    return obj, gap


def world_edge(hf):
    """The fence around the numbered world's terrain."""
    x0, z0 = hf.x0 + FENCE_INSET, hf.z0 + FENCE_INSET
    x1, z1 = hf.x0 + hf.size - FENCE_INSET, hf.z0 + hf.size - FENCE_INSET
    return fence_square("worldEdge", "WorldEdge", x0, z0, x1, z1, hf.height)


def flat_ground_edge(oid, center, half_size, top):
    """The fence around a flat square ground of side 2 * `half_size` whose surface is `top`."""
    cx, cz = center
    h = half_size - FENCE_INSET
    # Flat ground needs no bends: one wall a side.
    fence, _ = fence_square(oid, "Edge", cx - h, cz - h, cx + h, cz + h, lambda x, z: top,
                            segment_length=2 * h)
    return fence


def inside(rect, p):
    x0, z0, x1, z1 = rect
    return min(p[0] - x0, x1 - p[0], p[1] - z0, z1 - p[1]) >= CLEARANCE


def check(hf, named_points):
    """Problems of the fence: level positions outside it or too close, and walls that would
    leave a gap under them. `named_points` is a list of (what, (x, z))."""
    _, gap = world_edge(hf)
    problems = []
    if gap > 0:
        problems.append(f"the world's fence floats {gap:.1f} m above a dip of the ground")
    rect = (hf.x0 + FENCE_INSET, hf.z0 + FENCE_INSET, hf.x0 + hf.size - FENCE_INSET,
            hf.z0 + hf.size - FENCE_INSET)
    for what, p in named_points:
        if not inside(rect, p):
            problems.append(f"{what} at ({p[0]:.0f}, {p[1]:.0f}) is within {CLEARANCE:.0f} m "
                            "of the world's fence or outside it")
    return problems


def fall_rescue(lowest_ground):
    return {"type": "FallRescue", "lowestGround": round(lowest_ground, 2),
            "fallDepth": FALL_DEPTH}
