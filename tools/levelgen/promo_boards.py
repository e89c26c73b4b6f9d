"""Promotion boards along the desert highway: the maker's other games, as roadside billboards.

    highway_boards(start, top, box_collider, renderer) -> board objects for the desert's decor
    MATERIALS                                          -> their materials

Each board carries `Three_D_Ads_Offline` with the promoted package; pressing it (through the
camera) opens that game's store page. The boards stand on the right-hand shoulder, 9 m from
the highway's centre line (the cacti keep 10 m away), turned towards a driver coming from the
start, and away from the checkpoints and the sand shelter. Their colliders are triggers: the
press finds them by ray and they add nothing to the navigation meshes. The picture is the
menu's board (tools/menugen/promo_panels.py writes it).
"""

import math

import places

BOARD_TEXTURE = "textures/promo_board.png"
PACKAGE = "com.curbside.busrush"
MATERIALS = [
    {"name": "game/promo_board", "color": [1, 1, 1, 1], "texture": BOARD_TEXTURE,
     "unlit": True},
    {"name": "game/promo_post", "color": [0.3, 0.32, 0.36, 1]},
]
WIDTH, HEIGHT, LIFT = 8.0, 4.0, 3.0  # board size and the gap under it, metres
SHOULDER = 9.0                       # from the centre line
AHEAD = (70, 150)                    # metres along the highway from the start
KEEP_CLEAR = 15.0                    # from checkpoints and the shelter
SHELTER = (50, 0)                    # the sand shelter, from the start (build_scenes.py)


def highway_boards(start, top, box_collider, renderer):
    cx, cz = start[0], start[2]
    avoid = places.ring((cx, cz), 40, 140, 10, 0.3) + [(cx + SHELTER[0], cz + SHELTER[1])]
    boards = []
    for ahead in AHEAD:
        # Facing the road and back along it (yaw 150: the face's normal is -z turned).
        x, z = cx + ahead, cz - SHOULDER
        if any(math.hypot(x - p[0], z - p[1]) < KEEP_CLEAR for p in avoid):
            continue
        k = len(boards)
        face = {"name": "Face", "rotation": [-90, 0, 0], "scale": [WIDTH / 10, 1, HEIGHT / 10],
                "components": [renderer("plane", ["game/promo_board"], False)]}
        posts = [{"name": "Post", "position": [px, -(LIFT + HEIGHT / 2) / 2 - 0.05, 0.1],
                  "scale": [0.25, LIFT + HEIGHT / 2, 0.25],
                  "components": [renderer("cylinder", ["game/promo_post"])]}
                 for px in (-WIDTH / 2 + 0.8, WIDTH / 2 - 0.8)]
        boards.append({"id": f"desertPromoBoard{k}", "name": f"PromoBoard{k + 1}",
                       "position": [x, round(top + LIFT + HEIGHT / 2, 2), z],
                       "rotation": [0, 150, 0],
                       "components": [box_collider((WIDTH, HEIGHT, 0.2), trigger=True),
                                      {"type": "Three_D_Ads_Offline", "packageName": PACKAGE}],
                       "children": [face] + posts})
    return boards
