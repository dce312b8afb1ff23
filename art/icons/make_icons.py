#!/usr/bin/env python3
"""Draws the game's app icons into web/icons/: a round-bottomed flask of pink
mix with bubbles on the game's gold, in the character's teal glass.

  icon-192.png, icon-512.png   the manifest's icons (rounded square)
  maskable-512.png             full bleed; the drawing stays inside the
                               central circle every mask keeps
  apple-touch-icon.png         180 px, full bleed (iOS rounds it itself)
  favicon.ico                  32 px, a PNG inside an ICO container

Standard-library Python only (zlib for PNG): each pixel's cover comes from
signed distances to the shapes, so edges are smooth without supersampling.
The same drawing always gives the same bytes.

Usage: art/icons/make_icons.py [OUT_DIR]   (tools/make-art runs it)"""

import math
import os
import struct
import sys
import zlib

GOLD = (0xF2, 0xB2, 0x33)
GOLD_DEEP = (0xE0, 0x8A, 0x1F)
GLASS = (0x3C, 0xC8, 0xD8)
GLASS_DARK = (0x2A, 0x8F, 0xB0)
INSIDE = (0xD9, 0xF6, 0xFF)
PINK = (0xFF, 0x5F, 0xA2)
WHITE = (0xFF, 0xFF, 0xFF)


def circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def box(x, y, cx, cy, hw, hh, radius=0.0):
    qx, qy = abs(x - cx) - hw + radius, abs(y - cy) - hh + radius
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def union(a, b):
    return min(a, b)


def mix(base, colour, cover):
    return tuple(b + (c - b) * cover for b, c in zip(base, colour))


def flask_layers(x, y):
    """(distance, colour) from back to front, in units where the drawing spans
    -1..1 and y grows downwards."""
    bulb = circle(x, y, 0.0, 0.22, 0.5)
    neck = box(x, y, 0.0, -0.42, 0.17, 0.3, 0.04)
    lip = box(x, y, 0.0, -0.72, 0.26, 0.07, 0.06)
    glass = union(union(bulb, neck), lip)
    outline = glass - 0.07
    inside = union(circle(x, y, 0.0, 0.22, 0.41), box(x, y, 0.0, -0.42, 0.09, 0.3))
    liquid = max(circle(x, y, 0.0, 0.22, 0.41), -(y - 0.08))  # filled up to y = 0.08
    shine = max(circle(x, y, -0.2, 0.08, 0.12), -circle(x, y, -0.13, 0.14, 0.12))
    bubbles = min(circle(x, y, 0.12, 0.34, 0.07), circle(x, y, -0.1, 0.46, 0.045),
                  circle(x, y, 0.2, -0.2, 0.055), circle(x, y, 0.05, -0.5, 0.04))
    return [(outline + 0.07, GLASS_DARK), (glass, GLASS), (inside, INSIDE), (liquid, PINK),
            (shine, WHITE), (bubbles, WHITE)]


def draw(size, full_bleed, scale):
    """Rows of RGBA bytes. scale: the drawing's half width as a share of the
    icon's half width."""
    pixel = 2.0 / size  # one pixel in icon units (-1..1)
    rows = []
    for j in range(size):
        row = bytearray()
        v = (j + 0.5) * pixel - 1.0
        for i in range(size):
            u = (i + 0.5) * pixel - 1.0
            if full_bleed:
                alpha = 1.0
            else:
                alpha = min(max(0.5 - box(u, v, 0, 0, 0.96, 0.96, 0.36) / pixel, 0.0), 1.0)
            colour = mix(GOLD, GOLD_DEEP, min(max((v + 0.2) * 0.6, 0.0), 1.0))
            if alpha > 0:
                for distance, layer in flask_layers(u / scale, v / scale):
                    cover = min(max(0.5 - distance * scale / pixel, 0.0), 1.0)
                    if cover > 0:
                        colour = mix(colour, layer, cover)
            row += bytes(round(c) for c in colour) + bytes([round(alpha * 255)])
        rows.append(bytes(row))
    return rows


def png(size, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + row for row in rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def ico(size, png_bytes):
    """An ICO holding one PNG image (every current browser reads these)."""
    entry = struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(png_bytes), 6 + 16)
    return struct.pack("<HHH", 0, 1, 1) + entry + png_bytes


def main():
    top = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(top, "web", "icons")
    os.makedirs(out, exist_ok=True)
    # name, size, full bleed, drawing scale (maskable: inside the 80 % circle)
    icons = [("icon-192.png", 192, False, 0.8), ("icon-512.png", 512, False, 0.8),
             ("maskable-512.png", 512, True, 0.62), ("apple-touch-icon.png", 180, True, 0.72)]
    for name, size, full_bleed, scale in icons:
        with open(os.path.join(out, name), "wb") as f:
            f.write(png(size, draw(size, full_bleed, scale)))
    with open(os.path.join(out, "favicon.ico"), "wb") as f:
        f.write(ico(32, png(32, draw(32, False, 0.85))))
    print(f"make-icons: {len(icons) + 1} icons in {os.path.relpath(out, top)}")


if __name__ == "__main__":
    main()
