"""Generated textures of the level world: road markings, facades, the minimap.

Owns a small PNG writer (standard library only) and the pictures drawn into assets/textures/.
Textures are white where a material's colour should show through, so one picture serves every
tint of a palette. On a unit box, u runs along the box's length (z) on the top face and up the
wall on the sides; v runs across.
"""

import os
import struct
import zlib


def write_png(path, width, height, pixel):
    """`pixel(x, y)` gives (r, g, b, a) bytes; row 0 is the top of the picture."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    png = (b"\x89PNG\r\n\x1a\n" +
           chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def _grain(x, y, amount):
    # A fixed hash keeps the picture identical between runs.
    h = (x * 73856093 ^ y * 19349663) & 0xFFFF
    return (h % 17 - 8) * amount / 8


def road(path, dashed=True, edge=(235, 235, 230), centre=(235, 235, 230), base=78, worn=0):
    """Carriageway: u (picture x) along the road, two dash periods per picture; v (picture y)
    across it, kerb edge to kerb edge."""
    W, H = 64, 56

    def px(x, y):
        g = base + _grain(x, y, 6)
        c = (g, g, g + 4)
        line = y in (2, 3) or y in (H - 4, H - 3)
        mid = H // 2
        if y in (mid - 1, mid) and (not dashed or (x % 32) < 16):
            line, c = True, centre
        elif line:
            c = edge
        # Worn paint: a fixed share of the line's pixels shows the asphalt through.
        if line and worn and (x * 7 + y * 13) % 100 < worn:
            c = (g, g, g + 4)
        return tuple(int(max(0, min(255, v))) for v in c) + (255,)

    write_png(path, W, H, px)


def gravel(path):
    """Packed gravel: brown-grey grain, no markings."""
    W, H = 64, 56

    def px(x, y):
        g = _grain(x, y, 14)
        return (int(128 + g), int(112 + g), int(90 + g), 255)

    write_png(path, W, H, px)


def facade(path, window=(70, 92, 120), frame=(250, 250, 250), door=False):
    """One storey bay of a wall: u (picture x) up the wall, v (picture y) along it. The wall is
    white, so the material's colour tints it; windows keep most of their own colour."""
    S = 32

    def px(x, y):
        up, along = x, y
        c = (245 + _grain(x, y, 4),) * 3
        if door and up < 20 and 10 <= along < 22:
            c = (120, 75, 50)
        elif 9 <= up < 25 and 7 <= along < 25:
            if up in (9, 24) or along in (7, 24):
                c = frame
            else:
                light = 20 if (along - 7) < (up - 9) else 0  # a diagonal glint
                c = tuple(v + light for v in window)
        return tuple(int(max(0, min(255, v))) for v in c) + (255,)

    write_png(path, S, S, px)


def water(path):
    """Ripples: a soft pattern of lighter bands, scrolled by the water behaviour."""
    import math
    S = 64

    def px(x, y):
        a = math.sin((x + y * 0.5) * 2 * math.pi / 32) + math.sin((y - x * 0.3) * 2 * math.pi / 21)
        v = 200 + int(a * 25)
        return (v, min(255, v + 20), 255, 255)

    write_png(path, S, S, px)


def minimap(path, streets, x0, z0, size, ground=(60, 96, 58, 200), pixels=256):
    """North-up picture of the streets over the world square: x to the right, +z up."""
    scale = pixels / size
    field = bytearray([0]) * (pixels * pixels)
    for s in streets:
        L = max(1.0, s.length)
        n = int(L * scale * 2) + 1
        for k in range(n + 1):
            px, pz = s.point(k / n)
            cx, cy = (px - x0) * scale, pixels - 1 - (pz - z0) * scale
            for dx in (-2, -1, 0, 1, 2):
                for dy in (-2, -1, 0, 1, 2):
                    ix, iy = int(cx + dx), int(cy + dy)
                    if 0 <= ix < pixels and 0 <= iy < pixels and dx * dx + dy * dy <= 4:
                        field[iy * pixels + ix] = 1

    def px(x, y):
        if field[y * pixels + x]:
            return (235, 235, 225, 255)
        return ground

    write_png(path, pixels, pixels, px)
