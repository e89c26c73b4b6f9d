"""Materials and generated textures of the level world (streets, town, countryside).

Owns the palette: warm facades with coloured awnings, dark asphalt that is not black, white
markings, green verges; and which generated picture each material carries. Depends on
textures.py for the pictures.
"""

import os

import fixed_starts
import places
import textures

ROAD_TEXTURE = "textures/road.png"
FACADE_TEXTURE = "textures/facade.png"
SHOP_TEXTURE = "textures/shopfront.png"
WATER_TEXTURE = "textures/water.png"
MINIMAP_TEXTURE = "textures/minimap.png"
# The map of each environment that lies off the town's square, on its own ground's colour.
PLACE_MAPS = {"city": ("textures/minimap_city.png", (70, 72, 80, 200)),
              "desert": ("textures/minimap_desert.png", (150, 120, 70, 200))}


def _m(name, color, **extra):
    return {"name": name, "color": list(color) + ([1] if len(color) == 3 else []), **extra}


WALLS = {"cream": (0.93, 0.88, 0.76), "sand": (0.86, 0.76, 0.6), "grey": (0.78, 0.77, 0.74),
         "rose": (0.88, 0.72, 0.66)}
FLATS = {"concrete": (0.74, 0.74, 0.72), "blue": (0.66, 0.74, 0.82)}

WORLD_MATERIALS = (
    [_m("world/road", (1, 1, 1), texture=ROAD_TEXTURE, tiling=[3, 1]),
     _m("world/asphalt", (0.31, 0.31, 0.33)), _m("world/gravel", (0.5, 0.44, 0.35)),
     _m("world/pavement", (0.6, 0.59, 0.57)),
     _m("world/roof_red", (0.66, 0.3, 0.24)), _m("world/roof_brown", (0.45, 0.33, 0.26)),
     _m("world/roof_flat", (0.5, 0.5, 0.5)),
     _m("world/awning_red", (0.82, 0.22, 0.2)), _m("world/awning_green", (0.2, 0.6, 0.35)),
     _m("world/awning_blue", (0.2, 0.42, 0.75)),
     _m("world/paint_yellow", (0.95, 0.78, 0.15)),
     _m("world/lamp_pole", (0.3, 0.32, 0.35)), _m("world/lamp_head", (1.0, 0.95, 0.75),
                                                   unlit=True),
     _m("world/sign_blue", (0.15, 0.35, 0.8)), _m("world/fence", (0.55, 0.42, 0.3)),
     _m("world/leaves_light", (0.35, 0.58, 0.22)), _m("world/conifer", (0.12, 0.33, 0.18)),
     _m("world/hill", (0.33, 0.5, 0.3)), _m("world/hill_far", (0.42, 0.56, 0.42)),
     _m("world/meadow", (0.38, 0.56, 0.3)),
     _m("world/lake", (0.2, 0.45, 0.7, 0.85), texture=WATER_TEXTURE, tiling=[30, 8]),
     _m("world/shore", (0.82, 0.74, 0.55)),
     # Mission places glow (unlit) so they read from afar and in any light.
     _m("world/gate_post", (0.92, 0.92, 0.95)),
     _m("world/gate_banner", (1.0, 0.78, 0.1), unlit=True),
     _m("world/pickup_glow", (0.3, 1.0, 0.4, 0.22), unlit=True),
     _m("world/dropoff_glow", (0.3, 0.6, 1.0, 0.22), unlit=True),
     _m("world/swap_glow", (0.9, 0.3, 0.9, 0.22), unlit=True)]
    # A wall material per kind, so one facade picture tiles right on every copy: (storeys,
    # bays) on a unit box's sides.
    + [_m(f"world/wall_{n}_house", c, texture=FACADE_TEXTURE, tiling=[2, 2])
       for n, c in WALLS.items()]
    + [_m(f"world/wall_{n}_shop", c, texture=SHOP_TEXTURE, tiling=[1, 3])
       for n, c in WALLS.items()]
    + [_m(f"world/flats_{n}_{s}", c, texture=FACADE_TEXTURE, tiling=[s, 4])
       for n, c in FLATS.items() for s in (4, 6, 8)]
)


def write_textures(assets, net, hf):
    at = lambda rel: os.path.join(assets, rel)  # noqa: E731
    textures.road(at(ROAD_TEXTURE))
    textures.road(at("textures/highway.png"), dashed=False, centre=(225, 180, 60), base=95,
                  worn=35)
    textures.gravel(at("textures/gravel.png"))
    textures.facade(at(FACADE_TEXTURE))
    textures.facade(at(SHOP_TEXTURE), window=(60, 80, 100), door=True)
    textures.water(at(WATER_TEXTURE))
    textures.minimap(at(MINIMAP_TEXTURE), net.streets, hf.x0, hf.z0, hf.size)
    for name, (texture, ground) in PLACE_MAPS.items():
        x0, z0 = place_map_corner(name)
        textures.minimap(at(texture), places.map_streets(name, fixed_starts.ENVIRONMENT_STARTS[
            name][0]), x0, z0, places.PLACE_SIZE, ground)


def place_map_corner(name):
    """World x, z of the bottom left of an environment's map: its square ground's corner."""
    start = fixed_starts.ENVIRONMENT_STARTS[name][0]
    return start[0] - places.PLACE_SIZE / 2, start[2] - places.PLACE_SIZE / 2
