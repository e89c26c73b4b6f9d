#!/usr/bin/env python3
"""Writes the application icons (dist/linux/icons/NxN/curbside.png).

The icon is drawn from a few shapes, like the other generated assets: a rounded tile of sky
over a road with its centre line, a yellow car seen from the side and a map pin over it.
Standard library only (zlib for PNG); each pixel is supersampled 4x4 for smooth edges.

    python3 tools/gen_icons/gen_icons.py        # rewrites every size
"""
import os
import struct
import zlib

SIZES = (32, 48, 64, 128, 256)
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "dist", "linux", "icons")

SKY = (120, 190, 235)
GRASS = (96, 170, 90)
ROAD = (70, 74, 82)
LINE = (240, 240, 235)
BODY = (250, 196, 40)
GLASS = (60, 90, 120)
TYRE = (30, 30, 34)
PIN = (225, 60, 60)
WHITE = (255, 255, 255)


def rounded_tile(x, y):
    """Inside the rounded square that frames the icon (unit coordinates)."""
    r = 0.18
    cx = min(max(x, r), 1 - r)
    cy = min(max(y, r), 1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def in_rounded_rect(x, y, x0, y0, x1, y1, r):
    if not (x0 <= x <= x1 and y0 <= y <= y1):
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def in_circle(x, y, cx, cy, r):
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def colour_at(x, y):
    """The icon's colour at unit coordinates (origin top left), or None outside the tile."""
    if not rounded_tile(x, y):
        return None
    # Map pin: a disc with a point below it and a white dot.
    if in_circle(x, y, 0.70, 0.22, 0.05):
        return WHITE
    if in_circle(x, y, 0.70, 0.22, 0.11):
        return PIN
    if 0.22 < y < 0.42 and abs(x - 0.70) < 0.11 * (0.42 - y) / 0.20:
        return PIN
    # Car: body, cabin with a window, two wheels.
    if in_circle(x, y, 0.33, 0.70, 0.075) or in_circle(x, y, 0.63, 0.70, 0.075):
        inner = in_circle(x, y, 0.33, 0.70, 0.03) or in_circle(x, y, 0.63, 0.70, 0.03)
        return (180, 180, 185) if inner else TYRE
    if in_rounded_rect(x, y, 0.36, 0.46, 0.62, 0.60, 0.05):
        if in_rounded_rect(x, y, 0.40, 0.49, 0.58, 0.58, 0.03):
            return GLASS
        return BODY
    if in_rounded_rect(x, y, 0.18, 0.56, 0.80, 0.72, 0.06):
        return BODY
    # Road with a dashed centre line, grass verge, sky.
    if 0.74 <= y <= 0.92:
        if 0.82 <= y <= 0.84 and int(x * 8) % 2 == 0:
            return LINE
        return ROAD
    if y > 0.62:
        return GRASS
    return SKY


def render(size):
    sub = 4
    rows = []
    for py in range(size):
        row = bytearray([0])  # PNG filter type: none
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(sub):
                for sx in range(sub):
                    c = colour_at((px + (sx + 0.5) / sub) / size, (py + (sy + 0.5) / sub) / size)
                    if c is not None:
                        acc[0] += c[0]
                        acc[1] += c[1]
                        acc[2] += c[2]
                        acc[3] += 255
            n = sub * sub
            covered = acc[3] // 255
            if covered:
                row += bytes([acc[0] // covered, acc[1] // covered, acc[2] // covered, acc[3] // n])
            else:
                row += bytes([0, 0, 0, 0])
        rows.append(bytes(row))
    return b"".join(rows)


def png(size, pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b""))


def main():
    for size in SIZES:
        folder = os.path.join(OUT, f"{size}x{size}")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "curbside.png"), "wb") as f:
            f.write(png(size, render(size)))
    print(f"wrote {len(SIZES)} icons under {os.path.relpath(OUT, ROOT)}")


if __name__ == "__main__":
    main()
