"""The stage: shelves, each level's panel and trays, the mixing tools and lamps."""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kit import ball, box, capsule, cyl, node, part, run  # noqa: E402

TRAY_X = (-1.875, -0.625, 0.625, 1.875)


def shelf():
    """A shelf board, 4.9 x 0.16 x 1.0, centred, with a front lip and two brackets below."""
    parts = [box("Wood", (4.9, 0.16, 1.0), bevel=0.05),
             box("WoodDark", (4.94, 0.08, 0.08), (0, 0.0, 0.5), bevel=0.03)]
    for x in (-1.9, 1.9):
        parts.append(box("WoodDark", (0.14, 0.5, 0.12), (x, -0.33, -0.42), bevel=0.04))
        parts.append(box("WoodDark", (0.12, 0.1, 0.8), (x, -0.12, -0.05), (-25, 0, 0), bevel=0.035))
    node("Board", parts)


def tray(mat, trim):
    """One tray: an oval dish 0.9 x 0.06 x 0.7 with a raised rim."""
    return [cyl(mat, 0.9, 0.06, bevel=0.025, dz=0.7, verts=20),
            cyl(trim, 0.78, 0.03, (0, 0.03, 0), bevel=0.01, dz=0.58, verts=20, segments=1)]


def panel_parts(level):
    """The back panel of each level's shelf set, 4.8 x 1.1 x 0.08, with that level's dress."""
    mat = "Level%d" % level
    parts = [box(mat, (4.8, 1.1, 0.08), bevel=0.035),
             box("TrimLight", (4.86, 0.08, 0.12), (0, -0.53, 0.01), bevel=0.03)]
    if level == 1:  # the range: little bullseyes along the panel
        for x in (-1.875, -0.625, 0.625, 1.875):
            parts += [cyl("TargetWhite", 0.42, 0.03, (x, 0.1, 0.05), (90, 0, 0), bevel=0.01, verts=16, segments=1),
                      cyl("TargetRed", 0.26, 0.035, (x, 0.1, 0.055), (90, 0, 0), bevel=0.01, verts=16, segments=1),
                      cyl("TargetWhite", 0.1, 0.04, (x, 0.1, 0.06), (90, 0, 0), bevel=0.01, verts=10, segments=1)]
    elif level == 2:  # snow: a snow cap with drips and flakes
        parts.append(box("Snow", (4.9, 0.16, 0.16), (0, 0.56, 0.01), bevel=0.07))
        for i in range(9):
            x = -2.1 + i * 0.53
            parts.append(capsule("Snow", 0.14, 0.22 + 0.1 * (i % 3), (x, 0.47 - 0.04 * (i % 3), 0.04), verts=8,
                                 rings=6))
        for x in (-1.25, 0.0, 1.25):
            for a in (0, 60, 120):
                parts.append(box("Snow", (0.3, 0.04, 0.02), (x, 0.05, 0.05), (0, 0, a), bevel=0.01, segments=1))
    elif level == 3:  # desert: a crenellated sandstone top and a sun
        for i in range(8):
            parts.append(box(mat, (0.36, 0.2, 0.1), (-2.1 + i * 0.6, 0.62, 0), bevel=0.03))
        parts.append(cyl("TntBand", 0.4, 0.03, (0, 0.1, 0.05), (90, 0, 0), bevel=0.01, verts=20))
        for a in range(8):
            r = math.radians(a * 45)
            parts.append(box("TntBand", (0.06, 0.12, 0.02), (0.3 * math.sin(r), 0.1 + 0.3 * math.cos(r), 0.05),
                             (0, 0, -a * 45), bevel=0.01, segments=1))
    else:  # jungle: broad leaves hanging over the top edge, and a vine
        for i in range(9):
            x = -2.2 + i * 0.55
            a = (i * 37) % 50 - 25
            parts.append(part("sphere", "Canopy" if i % 2 else "CanopyLight", (0.26, 0.5, 0.04),
                              (x, 0.5, 0.07), (0, 0, a), verts=10, rings=8,
                              shape=lambda v: (v.x * (1 - max(0.0, v.y / 0.25) ** 2 * 0.6), v.y,
                                               v.z + 0.06 * (v.y / 0.25) ** 2)))
        for i in range(12):
            x = -2.3 + i * 0.42
            parts.append(ball("Canopy", 0.09, (x, 0.28 + 0.08 * math.sin(i * 1.3), 0.06), verts=8, rings=4))
    return parts


def level_group(level):
    """LevelN > Panel, Tray1..Tray4, at the scene's positions under Shelf*/LevelGroups."""
    root = node("Level%d" % level, [])
    node("Panel", panel_parts(level), root, pos=(0, 0.7, -0.45))
    trim = {1: "TrimLight", 2: "Ice", 3: "TrimLight", 4: "CanopyLight"}[level]
    for i, x in enumerate(TRAY_X):
        node("Tray%d" % (i + 1), tray("Level%d" % level, trim), root, pos=(x, 0.14, 0))


def laser_gun():
    """A laser emitter along Y, 0.18 x 1.2 (the scene's laser-gun slot), lens at the +Y end."""
    parts = [cyl("FightRobotShell", 0.18, 0.8, (0, -0.15, 0), bevel=0.04, verts=16),
             cyl("Metal", 0.24, 0.12, (0, -0.5, 0), bevel=0.03, verts=16),
             cyl("Metal", 0.22, 0.22, (0, 0.32, 0), bevel=0.04, verts=16),
             cyl("Laser", 0.14, 0.06, (0, 0.45, 0), bevel=0.02, verts=16),
             ball("Laser", 0.1, (0, 0.48, 0), scale=(1, 0.6, 1), verts=10, rings=6),
             cyl("Rim", 0.21, 0.04, (0, 0.15, 0), bevel=0.01, verts=16)]
    for a in (0, 120, 240):
        parts.append(box("Laser", (0.02, 0.36, 0.12), (0.1 * math.cos(math.radians(a)), -0.2,
                                                        -0.1 * math.sin(math.radians(a))), (0, a, 0), bevel=0.008))
    node("LaserGun", parts)


def laser_beam():
    """A beam, 0.05 x 0.9 along Y, with a soft outer sleeve."""
    node("Beam", [cyl("Laser", 0.05, 0.9, bevel=0.02, verts=10),
                  cyl("LiquidPink", 0.09, 0.86, bevel=0.04, verts=10)])


def stick():
    """A wooden stirring paddle along Y, 0.1 x 1.6: knob on top, blade at the bottom."""
    parts = [cyl("Stick", 0.08, 1.2, (0, 0.15, 0), bevel=0.02, verts=10),
             ball("Stick", 0.14, (0, 0.78, 0), verts=10, rings=6),
             cyl("Rim", 0.1, 0.05, (0, 0.6, 0), bevel=0.015, verts=10),
             box("Stick", (0.22, 0.36, 0.05), (0, -0.6, 0), bevel=0.024,
                 shape=lambda v: (v.x * (0.55 + 0.45 * (0.18 - v.y) / 0.36), v.y, v.z))]
    node("Stick", parts)


def stage_lamp():
    """A footlight, a glowing 0.5 m bulb in a little metal cup (centred like the scene's lamp)."""
    node("Lamp", [ball("Lamp", 0.42, (0, 0.04, 0), verts=16, rings=10),
                  cyl("Metal", 0.5, 0.2, (0, -0.16, 0), bevel=0.05, verts=16),
                  cyl("Rim", 0.52, 0.04, (0, -0.06, 0), bevel=0.01, verts=16)])


if __name__ == "__main__":
    builders = [("shelf.glb", shelf)]
    for n in range(1, 5):
        builders.append(("level_group_%d.glb" % n, lambda n=n: level_group(n)))
    builders += [("laser_gun.glb", laser_gun), ("laser_beam.glb", laser_beam), ("stick.glb", stick),
                 ("stage_lamp.glb", stage_lamp)]
    run(builders)
