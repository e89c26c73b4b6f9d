"""How the mission's places read in the world: checkpoint gates, kerb bays, water surfaces.

Owns the drawn children of the zone and water trigger volumes; the volumes themselves, their
tags, sizes and heights are the mission's and stay in build_scenes.py. Depends on roads.Network
for which way a gate faces.

Rules:
- A checkpoint is a gate across the street: two posts beside the carriageway and a banner
  over it 5.5 m up; it faces along the nearest street.
- Pick-up and drop-off are bays: a glowing ring on the ground and a low light column,
  green for pick-up, blue for drop-off.
- A pond is dug into the ground (terrain.dig): its water lies below the lowest bank round it,
  with a sand shore along its edge and moving ripples. Routes of other levels cross where a
  pond lies, so each level that does not play a pond lays the ground it had before back over
  the hollow (a cover, with the street pieces that run there); the cover stays out of the
  navigation mesh, which every level shares. Ponds whose hollows overlap share one cover and
  each shows its own bank while it plays.
- A ford (shallow water) lies just above the lowest ground under it, on the road, with only
  the ripples: a vehicle drives through it and splashes.
"""

import math

import terrain

GATE_HEIGHT = 5.5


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


FORD_FILM = 0.1  # a ford's water over the road


def ford_look(renderer, rect, material, hf, origin_y):
    """The water of a ford: a film over the road that follows the ground's slope, so it shows
    on a hill as in a dip. `origin_y` is the height of the volume it belongs to."""
    x, z, w, l = rect
    dhdx = (hf.height(x + w / 2, z) - hf.height(x - w / 2, z)) / w
    dhdz = (hf.height(x, z + l / 2) - hf.height(x, z - l / 2)) / l
    y = hf.height(x, z) + 0.06 + FORD_FILM - origin_y
    return [{"name": "Surface", "position": [0, _r(y - 0.05), 0],
             "rotation": [_r(-math.degrees(math.atan(dhdz))), 0,
                          _r(math.degrees(math.atan(dhdx)))],
             "scale": [w, 0.1, l],
             "components": [renderer("box", [material], False), {"type": "WaterRipple"}]}]


POND_SHORE = 1.6  # width of the sand band along the inside of a pond's edge


def pond_look(renderer, rect, material):
    """Children of a dug pond's volume, whose origin lies at the water's top. The sheet of water
    ends at the pond's edge, where the bank rises out of it; the sand band lies on the water
    along the edge, so it reads as the beach at the waterline and never overhangs the bank."""
    _x, _z, w, l = rect
    kids = [{"name": "Surface", "position": [0, -0.05, 0], "scale": [w, 0.1, l],
             "components": [renderer("box", [material], False), {"type": "WaterRipple"}]}]
    half = POND_SHORE / 2
    for name, pos, scale in (("ShoreN", (0, l / 2 - half), (w, POND_SHORE)),
                             ("ShoreS", (0, -l / 2 + half), (w, POND_SHORE)),
                             ("ShoreE", (w / 2 - half, 0), (POND_SHORE, l - 2 * POND_SHORE)),
                             ("ShoreW", (-w / 2 + half, 0), (POND_SHORE, l - 2 * POND_SHORE))):
        kids.append({"name": name, "position": [_r(pos[0]), 0.02, _r(pos[1])],
                     "scale": [_r(scale[0]), 0.06, _r(scale[1])],
                     "components": [renderer("box", ["world/shore"], False)]})
    return kids


def _overlap(a, b):
    return (a.i0 < b.i0 + b.n and b.i0 < a.i0 + a.n and a.j0 < b.j0 + b.n and
            b.j0 < a.j0 + a.n)


def basin_groups(basins):
    """Basins whose blocks overlap, joined into groups (lists), in the order given."""
    groups = []
    for b in basins:
        touching = [g for g in groups if any(_overlap(b, o) for o in g)]
        merged = [b] + [o for g in touching for o in g]
        groups = [g for g in groups if g not in touching] + [merged]
    return groups


def _patch(hf, i0, j0, n, heights, base, height_range, renderer, oid, name, active):
    """A square of ground laid over the terrain's own, 2 cm above it so the two never fight
    where they meet. It is left out of the navigation mesh."""
    span = (n - 1) * hf.step
    return {"id": oid, "name": name, "active": active,
            "position": [_r(hf.x0 + i0 * hf.step), _r(base + 0.02, 3), _r(hf.z0 + j0 * hf.step)],
            "components": [{"type": "TerrainCollider", "resolution": n,
                            "size": [span, height_range, span], "shapesNavigation": False,
                            "heights": [round((h - base) / height_range, 5) for h in heights]},
                           renderer("terrain", ["game/grass"])],
            "children": []}


def pond_covers(hf, original, groups, base, height_range, renderer):
    """Cover objects per group, and for each basin of a shared group its own bank. `original`
    holds the terrain's heights before any pond was dug. Returns (objects, {rect: (cover id,
    own bank id or None)}, [(cover object, block test)])."""
    objs, refs, blocks = [], {}, []
    for k, group in enumerate(groups):
        i0 = min(b.i0 for b in group)
        j0 = min(b.j0 for b in group)
        n = max(max(b.i0 + b.n for b in group) - i0, max(b.j0 + b.n for b in group) - j0)
        res = hf.resolution

        def block(heights):
            return [heights[min(max(j0 + j, 0), res - 1) * res + min(max(i0 + i, 0), res - 1)]
                    for j in range(n) for i in range(n)]

        cover = _patch(hf, i0, j0, n, block(original), base, height_range, renderer,
                       f"pondCover{k}", "PondCover", True)
        objs.append(cover)
        blocks.append((cover, (hf.x0 + i0 * hf.step, hf.z0 + j0 * hf.step, (n - 1) * hf.step)))
        for m, b in enumerate(group):
            own = None
            if len(group) > 1:
                alone = terrain.HeightField(hf.x0, hf.z0, hf.size, res, list(original))
                terrain.dig(alone, b)
                own = f"pondBank{k}_{m}"
                objs.append(_patch(hf, i0, j0, n, block(alone.heights), base, height_range,
                                   renderer, own, "PondBank", False))
            refs[tuple(b.rect)] = (cover["id"], own)
    return objs, refs, blocks
