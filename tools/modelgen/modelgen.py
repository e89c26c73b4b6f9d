#!/usr/bin/env python3
"""Writes the game's models as data: assets/models/<name>.json, one file per model.

A model is a list of parts, each a primitive of the engine ("box", "sphere", "cylinder",
"capsule", "cone", "plane") placed by position, Euler rotation (degrees) and scale, with the
material slot of the renderer that may repaint it (-1: never) and the colour it has when that
slot holds no material. Origins sit on the ground under the model's centre, +z is the front.

Levels of detail: the engine draws four, the last for copies a few dozen pixels tall. A part
may be limited to some of them ("lods": [first, last]). Far away a vehicle keeps its body,
cabin and glass, and each pair of wheels becomes one dark axle box under it: the outline
reads the same with under half the triangles. Bumpers, roof bars and spare wheels go too.

Slots: 0 paint, 1 trim, 2 glass, 3 tyres unless noted.
  car_jeep        open-topped olive off-roader with a roll bar and a spare wheel
  car_suv         tall red sport utility car
  car_prado       long silver estate with a roof rack
  car_rangerover  low dark-blue luxury car
  bus_0           yellow school bus          bus_1  red double-decker
  bus_2           blue city bus              bus_3  green coach
  bus_4           orange minibus
  figure          a standing person (0 clothes, 1 skin, 2 trousers, 3 hair)
  figure_torso    the same person without legs and arms, for figures whose limbs are
                  separate objects that swing (0 clothes, 1 skin, 3 hair)
  figure_leg, figure_arm  one of those limbs, hanging from its origin at the hip or the
                  shoulder (0 its colour)
  arrow           a guidance arrow pointing +z (0 colour)
  marker          a checkpoint: ground ring, light column and a floating arrowhead pointing
                  down (0 colour; give it a translucent material)
  tree, house     scenery (0 leaves / walls, 1 trunk / roof)

Run from the repository root: python3 tools/modelgen/modelgen.py [--out DIR]
"""

import argparse
import json
import os

TYRE = (0.08, 0.08, 0.09, 1.0)
GLASS = (0.16, 0.22, 0.3, 1.0)
HEADLIGHT = (1.0, 0.97, 0.8, 1.0)
TAILLIGHT = (0.85, 0.08, 0.06, 1.0)
NO_TURN = (0.0, 0.0, 0.0)
FORMAT_VERSION = 1


FAR_LOD = 3  # the coarsest level of detail the engine draws
NEAR_LODS = (0, FAR_LOD - 1)


def part(primitive, position, rotation, scale, slot, color, lods=None):
    p = {"primitive": primitive, "position": list(position), "rotation": list(rotation),
         "scale": list(scale), "slot": slot, "color": list(color)}
    if lods is not None:
        p["lods"] = list(lods)
    return p


def wheels(parts, half_track, radius, width, axles):
    for z in axles:
        for side in (-1.0, 1.0):
            parts.append(part("cylinder", (side * half_track, radius, z), (0.0, 0.0, 90.0),
                              (radius * 2.0, width * 0.5, radius * 2.0), 3, TYRE, NEAR_LODS))
        # Far away, one box per axle spans both wheels.
        parts.append(part("box", (0.0, radius, z), NO_TURN,
                          ((half_track + width * 0.5) * 2.0, radius * 1.8, radius * 1.8), 3, TYRE,
                          (FAR_LOD, FAR_LOD)))


def lights(parts, half_width, y, front_z):
    for side in (-1.0, 1.0):
        parts.append(part("box", (side * half_width * 0.7, y, front_z), NO_TURN,
                          (0.3, 0.15, 0.06), -1, HEADLIGHT))
        parts.append(part("box", (side * half_width * 0.75, y, -front_z), NO_TURN,
                          (0.25, 0.15, 0.06), -1, TAILLIGHT))


def car(length, width, clearance, body_height, cabin_length, cabin_height, cabin_z,
        wheel_radius, paint, trim):
    p = []
    body_y = clearance + body_height * 0.5
    cabin_y = clearance + body_height + cabin_height * 0.5
    p.append(part("box", (0.0, body_y, 0.0), NO_TURN, (width, body_height, length), 0, paint))
    p.append(part("box", (0.0, cabin_y, cabin_z), NO_TURN,
                  (width * 0.9, cabin_height, cabin_length), 0, paint))
    # The glass band is a little larger than the cabin so it shows on every side.
    p.append(part("box", (0.0, cabin_y + cabin_height * 0.05, cabin_z), NO_TURN,
                  (width * 0.92, cabin_height * 0.6, cabin_length * 1.03), 2, GLASS))
    for end in (-1.0, 1.0):
        p.append(part("box", (0.0, clearance + 0.12, end * length * 0.5), NO_TURN,
                      (width * 1.02, 0.24, 0.18), 1, trim, NEAR_LODS))
    wheels(p, width * 0.5 - 0.12, wheel_radius, 0.32,
           (length * 0.5 - wheel_radius * 1.5, -length * 0.5 + wheel_radius * 1.5))
    lights(p, width * 0.5, body_y + body_height * 0.2, length * 0.5 + 0.01)
    return p


def bus(length, width, height, decks, paint, stripe, axles):
    p = []
    clearance = 0.35
    p.append(part("box", (0.0, clearance + height * 0.5, 0.0), NO_TURN, (width, height, length),
                  0, paint))
    deck_height = height / decks
    for d in range(decks):
        y = clearance + deck_height * (d + 0.62)
        p.append(part("box", (0.0, y, -0.2), NO_TURN,
                      (width * 1.02, deck_height * 0.36, length * 0.8), 2, GLASS))
    # Windscreen and a stripe along the sides.
    p.append(part("box", (0.0, clearance + deck_height * 0.6, length * 0.5), NO_TURN,
                  (width * 0.86, deck_height * 0.45, 0.08), 2, GLASS))
    p.append(part("box", (0.0, clearance + deck_height * 0.28, 0.0), NO_TURN,
                  (width * 1.02, 0.22, length * 1.005), 1, stripe))
    wheels(p, width * 0.5 - 0.15, 0.5, 0.38, axles)
    lights(p, width * 0.5, clearance + 0.45, length * 0.5 + 0.02)
    return p


def figure():
    shirt = (0.85, 0.3, 0.45, 1.0)
    skin = (0.93, 0.76, 0.62, 1.0)
    trousers = (0.2, 0.25, 0.45, 1.0)
    hair = (0.25, 0.15, 0.08, 1.0)
    return [
        part("capsule", (-0.12, 0.45, 0.0), NO_TURN, (0.2, 0.45, 0.2), 2, trousers),
        part("capsule", (0.12, 0.45, 0.0), NO_TURN, (0.2, 0.45, 0.2), 2, trousers),
        part("capsule", (0.0, 1.15, 0.0), NO_TURN, (0.44, 0.38, 0.28), 0, shirt),
        part("capsule", (-0.3, 1.12, 0.0), (0.0, 0.0, -8.0), (0.13, 0.33, 0.13), 0, shirt),
        part("capsule", (0.3, 1.12, 0.0), (0.0, 0.0, 8.0), (0.13, 0.33, 0.13), 0, shirt),
        part("sphere", (0.0, 1.62, 0.0), NO_TURN, (0.26, 0.28, 0.26), 1, skin),
        part("sphere", (0.0, 1.68, -0.03), NO_TURN, (0.28, 0.2, 0.28), 3, hair),
    ]


def figure_torso():
    # The figure's torso, head and hair; a walker's legs and arms are objects of their own.
    parts = figure()
    return [parts[2], parts[5], parts[6]]


def figure_limb(length, thickness, color):
    # Hangs from its origin, so turning the limb's object swings it about the joint.
    return [part("capsule", (0.0, -length / 2, 0.0), NO_TURN,
                 (thickness, length / 2, thickness), 0, color)]


def catalog():
    models = {}
    jeep = car(3.9, 1.85, 0.45, 0.75, 1.9, 0.75, -0.3, 0.42, (0.36, 0.42, 0.2, 1.0),
               (0.12, 0.12, 0.12, 1.0))
    # Open top: the cabin becomes a roll bar, and a spare wheel hangs at the back.
    jeep[1] = part("box", (0.0, 1.95, -0.6), NO_TURN, (1.7, 0.1, 0.12), 1, (0.1, 0.1, 0.1, 1.0))
    jeep[2] = part("box", (0.0, 1.55, 0.35), (-20.0, 0.0, 0.0), (1.6, 0.5, 0.06), 2, GLASS)
    jeep.append(part("cylinder", (0.0, 1.05, -2.05), (90.0, 0.0, 0.0), (0.8, 0.12, 0.8), 3, TYRE,
                     NEAR_LODS))
    models["car_jeep"] = jeep
    models["car_suv"] = car(4.5, 1.95, 0.5, 0.8, 2.9, 0.85, -0.35, 0.45,
                            (0.78, 0.1, 0.1, 1.0), (0.2, 0.2, 0.22, 1.0))
    prado = car(4.8, 1.9, 0.45, 0.75, 3.3, 0.8, -0.5, 0.43, (0.78, 0.8, 0.82, 1.0),
                (0.35, 0.35, 0.38, 1.0))
    for z in (-1.6, -0.4, 0.8):
        prado.append(part("box", (0.0, 2.05, z), NO_TURN, (1.6, 0.06, 0.08), 1,
                          (0.15, 0.15, 0.15, 1.0), NEAR_LODS))
    models["car_prado"] = prado
    models["car_rangerover"] = car(4.9, 2.0, 0.38, 0.7, 2.8, 0.65, -0.45, 0.44,
                                   (0.1, 0.14, 0.3, 1.0), (0.75, 0.75, 0.78, 1.0))
    models["bus_0"] = bus(9.5, 2.5, 2.6, 1, (0.98, 0.76, 0.08, 1.0), (0.1, 0.1, 0.1, 1.0),
                          (3.2, -3.0))
    models["bus_1"] = bus(10.5, 2.55, 4.2, 2, (0.8, 0.08, 0.08, 1.0), (0.95, 0.85, 0.3, 1.0),
                          (3.6, -3.4))
    models["bus_2"] = bus(12.0, 2.55, 2.9, 1, (0.12, 0.38, 0.8, 1.0), (0.95, 0.95, 0.95, 1.0),
                          (4.2, -3.8))
    models["bus_3"] = bus(13.0, 2.55, 3.4, 1, (0.1, 0.55, 0.3, 1.0), (0.9, 0.9, 0.85, 1.0),
                          (4.6, -3.2, -4.6))
    models["bus_4"] = bus(7.0, 2.2, 2.4, 1, (0.95, 0.5, 0.1, 1.0), (0.98, 0.98, 0.98, 1.0),
                          (2.4, -2.3))
    models["figure"] = figure()
    models["figure_torso"] = figure_torso()
    models["figure_leg"] = figure_limb(0.9, 0.2, (0.2, 0.25, 0.45, 1.0))
    models["figure_arm"] = figure_limb(0.62, 0.13, (0.85, 0.3, 0.45, 1.0))
    arrow = (1.0, 0.82, 0.1, 1.0)
    models["arrow"] = [
        part("box", (0.0, 0.0, -0.35), NO_TURN, (0.35, 0.15, 1.0), 0, arrow),
        part("cone", (0.0, 0.0, 0.45), (90.0, 0.0, 0.0), (0.9, 0.6, 0.15), 0, arrow),
    ]
    marker = (1.0, 0.85, 0.1, 0.45)
    models["marker"] = [
        part("cylinder", (0.0, 0.03, 0.0), NO_TURN, (5.0, 0.03, 5.0), 0, marker),
        part("cylinder", (0.0, 2.5, 0.0), NO_TURN, (3.0, 2.5, 3.0), 0, marker),
        part("cone", (0.0, 6.5, 0.0), (180.0, 0.0, 0.0), (1.6, 1.4, 1.6), 0,
             (marker[0], marker[1], marker[2], 1.0)),
    ]
    models["tree"] = [
        part("cylinder", (0.0, 1.2, 0.0), NO_TURN, (0.45, 1.2, 0.45), 1, (0.4, 0.27, 0.15, 1.0)),
        part("sphere", (0.0, 3.6, 0.0), NO_TURN, (3.0, 3.2, 3.0), 0, (0.2, 0.5, 0.2, 1.0)),
    ]
    models["house"] = [
        part("box", (0.0, 2.0, 0.0), NO_TURN, (8.0, 4.0, 6.0), 0, (0.9, 0.86, 0.76, 1.0)),
        part("box", (0.0, 4.0, 0.0), (0.0, 0.0, 45.0), (4.3, 4.3, 6.2), 1,
             (0.6, 0.22, 0.15, 1.0)),
    ]
    return models


def rounded(value):
    if isinstance(value, float):
        r = round(value, 5)
        return 0.0 if r == 0 else r
    if isinstance(value, list):
        return [rounded(v) for v in value]
    if isinstance(value, dict):
        return {k: rounded(v) for k, v in value.items()}
    return value


def render(name, parts):
    lines = ['{', f'  "format": {FORMAT_VERSION},', f'  "name": "{name}",', '  "parts": [']
    for i, p in enumerate(parts):
        comma = "," if i + 1 < len(parts) else ""
        lines.append("    " + json.dumps(rounded(p), separators=(", ", ": ")) + comma)
    lines += ["  ]", "}", ""]
    return "\n".join(lines)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.join(here, "..", "..", "assets", "models")
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=default_out, help="folder to write (default assets/models)")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, parts in catalog().items():
        with open(os.path.join(args.out, name + ".json"), "w", encoding="utf-8") as f:
            f.write(render(name, parts))
    print(f"wrote {len(catalog())} models to {os.path.normpath(args.out)}")


if __name__ == "__main__":
    main()
