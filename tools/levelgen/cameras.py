"""The level scene's cameras: the first game's intro flight, the free-look view and the ground
where the vehicle camera pulls in.

Depends on roads.py (the street pieces) and town.py (where the blocks of flats stand);
build_scenes.py puts the pieces into the scene.

Rules:
- Intro flight: 17 s over the town round the player's vehicle, from high ahead of it, round
  one side and down behind it, ending on the vehicle camera's own resting place (the flight
  adds that last point at run time, so it fits a car and a bus alike). Points are in the
  vehicle's frame (x right, y up, z ahead, metres), so one flight serves every level and every
  environment; the camera keeps clear of the ground and roofs under its path.
- Free look: a camera of its own over the vehicle camera, dragged round the driven vehicle by
  a finger or the held mouse (key "c" or the Look button). Gentle gains, so a drag across the
  screen is about one turn, and a pitch that stays above the road.
- Close ground ("zameen"): the town centre's streets, where the blocks of flats (12 to 30 m)
  stand over the pavements (within FLATS_RING of the centre, the ring town.py builds flats in),
  carry a thin trigger strip along the carriageway tagged "zameen". The vehicle camera looks
  through the car at the road ahead; over a strip it pulls in to 5 m for 5 s, so the narrow
  street between tall walls stays in view. Triggers keep the road's surface and the navigation
  mesh as they are. No strip lies within START_CLEAR of a level's start, so each level opens on
  the vehicle camera's usual view, with the road ahead clear of the guidance arrow.
"""

import math

import fixed_starts
import roads
import town
import world

INTRO_SECONDS = 17.0
INTRO_PATH = [
    (70.0, 75.0, 150.0),    # high ahead and to the right: the town laid out round the start
    (-60.0, 62.0, 110.0),
    (-110.0, 45.0, -10.0),  # round the left side
    (-50.0, 30.0, -80.0),
    (15.0, 16.0, -45.0),    # down behind the vehicle
    (0.0, 8.0, -22.0),
]

FREE_LOOK_KEY = "c"
FREE_LOOK = {"distance": 9.0, "xSpeed": 25.0, "ySpeed": 12.0, "yMinLimit": 5.0,
             "yMaxLimit": 70.0}

FLATS_RING = town.TOWN_RADIUS * 0.45
STRIP_THICKNESS = 0.6  # centred on the road's surface, so the view meets it at any grade
START_CLEAR = 30.0  # m round a level's start kept free of strips (three camera distances)


def intro_flight():
    """The flight component for the level camera, beside its Animator and CamScript."""
    return {"type": "IntroFlight", "duration": INTRO_SECONDS,
            "path": [list(p) for p in INTRO_PATH]}


def free_look(chase_camera_id, camera_component):
    """The free-look camera (off until switched on) and the object carrying its switch."""
    view = {"id": "freeLookCamera", "name": "FreeLookCamera", "active": False,
            "components": [{**camera_component, "depth": 1},
                           {"type": "AnotherCamera", **FREE_LOOK}]}
    switch = {"id": "freeLook", "name": "FreeLook",
              "components": [{"type": "FreeLookSwitch", "view": "freeLookCamera",
                              "chaseCamera": chase_camera_id}]}
    return [view, switch]


LOOK_EVENTS = [{"target": "freeLook", "type": "FreeLookSwitch", "op": "Toggle"}]


def _in_centre(p):
    return math.hypot(p[0] - town.TOWN_CENTRE[0], p[1] - town.TOWN_CENTRE[1]) < FLATS_RING


def _level_starts():
    starts = [start for start, _, _ in fixed_starts.STARTS.values()]
    return starts + [world.SCENE_START[0]]


def _near_a_start(p, starts):
    return any(math.hypot(p[0] - s[0], p[1] - s[2]) < START_CLEAR for s in starts)


def close_ground(net, hf, box_collider):
    """One trigger strip tagged "zameen" per street piece in the town centre, away from starts."""
    strips = []
    starts = _level_starts()
    for si, s in enumerate(net.streets):
        for k, (mid, yaw, pitch, length) in enumerate(roads.street_pieces(s, hf)):
            if not _in_centre((mid[0], mid[2])) or _near_a_start((mid[0], mid[2]), starts):
                continue
            strips.append({"name": f"CloseGround{si}_{k}", "tag": "zameen",
                           "position": [round(mid[0], 2), round(mid[1] + roads.ROAD_LIFT, 3),
                                        round(mid[2], 2)],
                           "rotation": [round(pitch, 2), round(yaw, 2), 0],
                           "components": [box_collider((2 * roads.ROAD_HALF, STRIP_THICKNESS,
                                                        round(length, 2)), trigger=True)]})
    return {"id": "closeGround", "name": "CloseGround", "children": strips}
