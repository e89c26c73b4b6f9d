"""The world shared by every numbered level: ground control points and the terrain grid.

Vehicle positions are the vehicle's origin, which rests `VEHICLE_CLEARANCE` above the ground;
a passenger's position is at her feet.
"""

import fixed_starts
import terrain

VEHICLE_CLEARANCE = 0.6   # origin above the ground of a vehicle at rest
PASSENGER_CLEARANCE = 0.05

# Levels 31 to 35 start where the scene stores the vehicles and the passenger.
SCENE_START = ((160.0, 16.0, 230.0), 90.0)
SCENE_PASSENGER = (235.0, 16.0, 215.0)

# The terrain square: origin corner, side length and samples per side (5 m spacing).
TERRAIN_X0, TERRAIN_Z0 = -40.0, -40.0
TERRAIN_SIZE = 840.0
TERRAIN_RESOLUTION = 169

# The forest environment lies inside the world; its start area is a wide level clearing.
FOREST_CLEARING_RADIUS = 45.0


def control_points():
    pts = []
    for level, (start, _yaw, girl) in fixed_starts.STARTS.items():
        pts.append(terrain.ControlPoint(start[0], start[2], start[1] - VEHICLE_CLEARANCE, 7.0,
                                        f"start {level}"))
        pts.append(terrain.ControlPoint(girl[0], girl[2], girl[1] - PASSENGER_CLEARANCE, 5.0,
                                        f"passenger {level}"))
    for level, (girl2, _yaw) in fixed_starts.SECOND_PASSENGER.items():
        pts.append(terrain.ControlPoint(girl2[0], girl2[2], girl2[1] - PASSENGER_CLEARANCE, 5.0,
                                        f"second passenger {level}"))
    start, _ = SCENE_START
    pts.append(terrain.ControlPoint(start[0], start[2], start[1] - VEHICLE_CLEARANCE, 7.0,
                                    "scene start"))
    pts.append(terrain.ControlPoint(SCENE_PASSENGER[0], SCENE_PASSENGER[2],
                                    SCENE_PASSENGER[1] - PASSENGER_CLEARANCE, 5.0,
                                    "scene passenger"))
    forest, _ = fixed_starts.ENVIRONMENT_STARTS["forest"]
    pts.append(terrain.ControlPoint(forest[0], forest[2], forest[1] - VEHICLE_CLEARANCE,
                                    FOREST_CLEARING_RADIUS, "forest environment"))
    return terrain.merge_close(pts, 10.0)


def build_terrain():
    pts = control_points()
    pts += terrain.add_fill_points(pts, TERRAIN_X0, TERRAIN_Z0, TERRAIN_SIZE, 80.0, 60.0)
    return terrain.build(pts, TERRAIN_X0, TERRAIN_Z0, TERRAIN_SIZE, TERRAIN_RESOLUTION), pts
