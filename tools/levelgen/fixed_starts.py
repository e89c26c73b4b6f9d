"""The start positions of the level table (levels.toml), in the shapes the generators use.

The level set-up places the vehicles and the passengers of levels 1 to 30 there and the
environment set-up the vehicle of each environment, from game/level/level_starts.h, which
build_scenes.py writes from the same table; the world is built around these points. Levels 31
to 35 start wherever the scene stores the vehicles and the passenger (world.py).
"""

import os
import tomllib

TABLE_PATH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "levels.toml")


def _load():
    with open(TABLE_PATH, "rb") as f:
        return tomllib.load(f)


TABLE = _load()

# level: (vehicle start (x, y, z), vehicle yaw, passenger (x, y, z))
STARTS = {e["level"]: (tuple(e["start"]), e["yaw"], tuple(e["passenger"]))
          for e in TABLE["level"] if "start" in e}

# level: (second passenger (x, y, z), yaw), placed on the two-passenger levels.
SECOND_PASSENGER = {e["level"]: (tuple(e["second"]["passenger"]), e["second"]["passenger_yaw"])
                    for e in TABLE["level"] if "passenger" in e.get("second", {})}

# Where the environment set-up puts the vehicle: name: (position, yaw), in table order.
ENVIRONMENT_STARTS = {e["name"]: (tuple(e["start"]), e["yaw"]) for e in TABLE["environment"]}
