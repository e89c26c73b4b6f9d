"""Drafts a level table (levels.toml) from the fixed start positions and the terrain.

Run once to get a first layout, then edit levels.toml by hand; the scene generator reads only
levels.toml. The draft puts the drop-off at another level's flat start or passenger spot at a
comfortable distance, strings the checkpoints along the way with small side steps, and puts
each level's water beside its longest leg.
"""

import math
import sys

import fixed_starts
import world

PICKUP_OFFSET = 8.0


def unit(dx, dz):
    d = math.hypot(dx, dz)
    return (dx / d, dz / d) if d > 1e-9 else (1.0, 0.0)


def seg_dist(p, a, b):
    ax, az = b[0] - a[0], b[1] - a[1]
    L2 = ax * ax + az * az
    t = 0.0 if L2 == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * ax + (p[1] - a[1]) * az) / L2))
    return math.hypot(a[0] + ax * t - p[0], a[1] + az * t - p[1])


def anchors():
    out = []
    for s, _, g in fixed_starts.STARTS.values():
        out += [(s[0], s[2]), (g[0], g[2])]
    for g2, _ in fixed_starts.SECOND_PASSENGER.values():
        out.append((g2[0], g2[2]))
    out.append((world.SCENE_START[0][0], world.SCENE_START[0][2]))
    out.append((world.SCENE_PASSENGER[0], world.SCENE_PASSENGER[2]))
    uniq = []
    for a in out:
        if all(math.hypot(a[0] - b[0], a[1] - b[1]) > 12 for b in uniq):
            uniq.append(a)
    return uniq


def pickup(girl, towards):
    ux, uz = unit(towards[0] - girl[0], towards[1] - girl[1])
    return (round(girl[0] + ux * PICKUP_OFFSET, 1), round(girl[1] + uz * PICKUP_OFFSET, 1))


def checkpoints_between(a, b, n, side):
    ux, uz = unit(b[0] - a[0], b[1] - a[1])
    out = []
    for k in range(n):
        t = (k + 1) / (n + 1)
        off = 5.0 * (1 if (k + side) % 2 == 0 else -1)
        out.append((round(a[0] + (b[0] - a[0]) * t - uz * off, 1),
                    round(a[1] + (b[1] - a[1]) * t + ux * off, 1)))
    return out


def choose_dropoff(hf, girl, heading, avoid, used, lo=90, hi=190):
    best, best_score = None, 1e18
    for a in anchors():
        d = math.hypot(a[0] - girl[0], a[1] - girl[1])
        if not lo <= d <= hi or a in used:
            continue
        if any(seg_dist(p, girl, a) < 18 for p in avoid):
            continue
        dx, dz = unit(a[0] - girl[0], a[1] - girl[1])
        turn = math.degrees(math.acos(max(-1, min(1, dx * heading[0] + dz * heading[1]))))
        score = abs(d - 130) + 600 * hf.max_grade(girl, a) + 2.0 * turn
        if score < best_score:
            best, best_score = a, score
    if best is None:
        raise SystemExit(f"no drop-off found near {girl}")
    return best


def water_beside(legs, avoid_points, hf):
    a, b = max(legs, key=lambda ab: math.hypot(ab[1][0] - ab[0][0], ab[1][1] - ab[0][1]))
    ux, uz = unit(b[0] - a[0], b[1] - a[1])
    mid = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
    for side in (1, -1):
        for off in (26, 32, 40):
            c = (round(mid[0] - uz * off * side, 1), round(mid[1] + ux * off * side, 1))
            if all(seg_dist(c, p, q) > 20 for p, q in legs) and \
                    all(math.hypot(c[0] - p[0], c[1] - p[1]) > 25 for p in avoid_points):
                return c
    return None


def draft():
    hf, _ = world.build_terrain()
    levels = []
    scene_used = []
    for n in range(1, 36):
        if n <= 30:
            s, _, g = fixed_starts.STARTS[n]
        else:
            s, g = world.SCENE_START[0], world.SCENE_PASSENGER
        start, girl = (s[0], s[2]), (g[0], g[2])
        heading = unit(girl[0] - start[0], girl[1] - start[1])
        second = fixed_starts.SECOND_PASSENGER.get(n)
        avoid = [(second[0][0], second[0][2])] if second else []
        ncp = 2 + (n - 1) % 5
        n1 = 2 if second else ncp
        drop = choose_dropoff(hf, girl, heading, avoid, scene_used if n > 30 else [])
        if n > 30:
            scene_used.append(drop)
        lvl = {"level": n, "pickup": pickup(girl, start), "dropoff": drop,
               "checkpoints": checkpoints_between(girl, drop, n1, n % 2)}
        legs = [(start, lvl["pickup"])]
        route = [lvl["pickup"]] + lvl["checkpoints"] + [drop]
        legs += list(zip(route[:-1], route[1:]))
        if second:
            g2 = (second[0][0], second[0][2])
            h2 = unit(g2[0] - drop[0], g2[1] - drop[1])
            drop2 = choose_dropoff(hf, g2, h2, [], [drop], 80, 200)
            st = {"pickup": pickup(g2, drop), "dropoff": drop2,
                  "checkpoints": checkpoints_between(g2, drop2, max(1, ncp - 2), n % 2)}
            lvl["second"] = st
            r2 = [drop, st["pickup"]] + st["checkpoints"] + [drop2]
            legs += list(zip(r2[:-1], r2[1:]))
        points = [start, girl] + avoid
        w = water_beside(legs, points, hf)
        if w:
            lvl["water"] = [w[0], w[1], 16.0, 16.0]
        if n % 3 == 0:
            a, b = legs[1]
            lvl["shallow"] = [round((a[0] + b[0]) / 2, 1), round((a[1] + b[1]) / 2, 1), 10.0, 10.0]
        if n == 33:
            lvl["swap"] = [round(start[0] + heading[0] * 25, 1), round(start[1] + heading[1] * 25, 1)]
        levels.append(lvl)
    return levels


def fmt_pt(p):
    return "[" + ", ".join(f"{v:g}" for v in p) + "]"


def write_toml(levels, out):
    out.write("# Curbside level table: one [[level]] per numbered level, 1 to 35.\n")
    out.write("# Positions are ground (x, z) in world metres; heights come from the terrain.\n")
    out.write("# pickup: zone where the driver stops for the passenger (beside her, facing the\n")
    out.write("#   approach); dropoff: where she gets out; checkpoints: passed in nearest-first\n")
    out.write("#   order after the pick-up; water: [x, z, width, length] of a pond that loses the\n")
    out.write("#   level; shallow: [x, z, width, length] of harmless splashing water; swap: the\n")
    out.write("#   vehicle-swap trigger; second: the second passenger's stage on levels 5, 10, ...\n")
    out.write("# start, yaw, passenger (x, y, z): where the set-up puts the vehicles and the\n")
    out.write("#   passenger on levels 1 to 30 (the generator writes them into the set-up code's\n")
    out.write("#   game/level/level_starts.h); levels 31 to 35 start from the scene start\n")
    out.write("#   (world.py). A second stage's passenger and passenger_yaw place the second\n")
    out.write("#   passenger.\n")
    for lvl in levels:
        n = lvl["level"]
        out.write(f"\n[[level]]\nlevel = {n}\n")
        if n in fixed_starts.STARTS:
            s, yaw, g = fixed_starts.STARTS[n]
            out.write(f"start = {fmt_pt(s)}\nyaw = {yaw:g}\npassenger = {fmt_pt(g)}\n")
        out.write(f"pickup = {fmt_pt(lvl['pickup'])}\n")
        out.write("checkpoints = [" + ", ".join(fmt_pt(c) for c in lvl["checkpoints"]) + "]\n")
        out.write(f"dropoff = {fmt_pt(lvl['dropoff'])}\n")
        for k in ("water", "shallow", "swap"):
            if k in lvl:
                out.write(f"{k} = {fmt_pt(lvl[k])}\n")
        if "second" in lvl:
            st = lvl["second"]
            out.write("[level.second]\n")
            if n in fixed_starts.SECOND_PASSENGER:
                g2, yaw2 = fixed_starts.SECOND_PASSENGER[n]
                out.write(f"passenger = {fmt_pt(g2)}\npassenger_yaw = {yaw2:g}\n")
            out.write(f"pickup = {fmt_pt(st['pickup'])}\n")
            out.write("checkpoints = [" + ", ".join(fmt_pt(c) for c in st["checkpoints"]) + "]\n")
            out.write(f"dropoff = {fmt_pt(st['dropoff'])}\n")
    out.write("\n# Environment visits (the environment screen, free driving included): where the "
              "vehicle\n# starts in each environment.\n")
    for name, (p, yaw) in fixed_starts.ENVIRONMENT_STARTS.items():
        out.write(f'\n[[environment]]\nname = "{name}"\nstart = {fmt_pt(p)}\nyaw = {yaw:g}\n')


if __name__ == "__main__":
    write_toml(draft(), sys.stdout)
