"""The four shelf guns and the weapons made from them.

Guns point along +X with the grip down, like the scene's gun slot
(about 1.15 x 0.6 x 0.26 m, from x -0.35 to 0.8).
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kit import ball, box, capsule, cyl, node, run


def grip(mat, x=-0.2, tilt=-12):
    return [box(mat, (0.17, 0.36, 0.2), (x, -0.27, 0), (0, 0, tilt), bevel=0.05),
            box("Metal", (0.22, 0.05, 0.14), (x - 0.04, -0.46, 0), (0, 0, tilt), bevel=0.02)]


def trigger(x=-0.04):
    return [cyl("Metal", 0.14, 0.03, (x, -0.2, 0), (90, 0, 0), bevel=0.01, dz=0.14, verts=16),
            box("Metal", (0.03, 0.1, 0.04), (x + 0.01, -0.19, 0), (0, 0, 10), bevel=0.01)]


def gun1():
    """Red: a chunky pistol blaster in deep red with a white muzzle ring, two white stripes and a top fin."""
    parts = [box("GunCrimson", (0.66, 0.28, 0.26), (0.0, 0.0, 0), bevel=0.09),
             cyl("Metal", 0.16, 0.34, (0.45, 0.02, 0), (0, 0, 90), verts=20),
             cyl("TrimLight", 0.22, 0.1, (0.6, 0.02, 0), (0, 0, 90), bevel=0.03, verts=24),
             box("TrimLight", (0.06, 0.29, 0.27), (0.1, 0.0, 0), bevel=0.02),
             box("TrimLight", (0.06, 0.29, 0.27), (-0.08, 0.0, 0), bevel=0.02),
             box("GunCrimson", (0.26, 0.1, 0.06), (-0.02, 0.18, 0), bevel=0.03),
             ball("Chrome", 0.08, (-0.28, 0.06, 0.12), scale=(1, 1, 0.5))]
    node("Gun1", parts + grip("Metal") + trigger())


def gun2():
    """Blue: a long rifle with a scope and a shoulder stock."""
    parts = [box("GunBlue", (0.6, 0.22, 0.2), (0.05, 0.0, 0), bevel=0.07),
             cyl("Metal", 0.1, 0.5, (0.55, 0.02, 0), (0, 0, 90), verts=16),
             cyl("Metal", 0.13, 0.06, (0.78, 0.02, 0), (0, 0, 90), bevel=0.02, verts=16),
             box("GunBlue", (0.3, 0.18, 0.14), (-0.36, -0.06, 0), (0, 0, 8), bevel=0.05),
             cyl("Metal", 0.09, 0.3, (0.05, 0.19, 0), (0, 0, 90), verts=16),
             cyl("FightDroneEye", 0.07, 0.02, (0.2, 0.19, 0), (0, 0, 90), verts=12, bevel=0.005),
             box("Metal", (0.04, 0.08, 0.05), (0.05, 0.12, 0), bevel=0.01)]
    node("Gun2", parts + grip("GunBlue", x=-0.12, tilt=-8) + trigger(0.06))


def gun3():
    """Snow white: a frost gun with a glowing tank on top and coil rings."""
    parts = [box("GunSnow", (0.62, 0.26, 0.24), (0.0, 0.0, 0), bevel=0.09),
             cyl("Metal", 0.12, 0.36, (0.48, 0.02, 0), (0, 0, 90), verts=16)]
    for i in range(3):
        parts.append(cyl("FreezeIceGlow", 0.17, 0.04, (0.36 + i * 0.1, 0.02, 0), (0, 0, 90),
                         bevel=0.015, verts=16, segments=1))
    parts += [cyl("GunSnow", 0.24, 0.06, (0.7, 0.02, 0), (0, 0, 90), bevel=0.02, verts=24),
              capsule("FreezeIceGlow", 0.15, 0.34, (-0.02, 0.2, 0), (0, 0, 90), verts=16, rings=8),
              cyl("Metal", 0.17, 0.04, (-0.2, 0.2, 0), (0, 0, 90), bevel=0.01, verts=16),
              cyl("Metal", 0.17, 0.04, (0.16, 0.2, 0), (0, 0, 90), bevel=0.01, verts=16)]
    node("Gun3", parts + grip("Metal") + trigger())


def gun4():
    """Purple: a blunderbuss with a flared bell and a pump grip."""
    bell = cyl("GunPurple", 0.3, 0.2, (0.66, 0.03, 0), (0, 0, 90), bevel=0.03, verts=24,
               shape=lambda v: (v.x * (0.55 + 0.45 * (v.y + 0.1) / 0.2), v.y, v.z * (0.55 + 0.45 * (v.y + 0.1) / 0.2)))
    parts = [box("GunPurple", (0.56, 0.26, 0.24), (-0.02, 0.0, 0), bevel=0.1),
             cyl("Metal", 0.13, 0.36, (0.4, 0.03, 0), (0, 0, 90), verts=16),
             bell,
             cyl("Chrome", 0.27, 0.03, (0.77, 0.03, 0), (0, 0, 90), bevel=0.01, verts=24),
             box("WoodDark", (0.22, 0.09, 0.14), (0.38, -0.1, 0), bevel=0.035),
             ball("TntBand", 0.07, (-0.24, 0.16, 0)),
             cyl("Metal", 0.03, 0.08, (-0.24, 0.12, 0), verts=8, bevel=0.005)]
    node("Gun4", parts + grip("WoodDark", x=-0.22, tilt=-18) + trigger(-0.06))


def mixed_gun():
    """The gun the mix turns into: red body, gold trim, chrome barrel, glowing core."""
    parts = [box("GunRed", (0.7, 0.28, 0.26), (0.0, 0.0, 0), bevel=0.1),
             cyl("Chrome", 0.15, 0.42, (0.5, 0.04, 0), (0, 0, 90), verts=20),
             cyl("Rim", 0.21, 0.07, (0.36, 0.04, 0), (0, 0, 90), bevel=0.02, verts=24),
             cyl("Rim", 0.21, 0.07, (0.7, 0.04, 0), (0, 0, 90), bevel=0.02, verts=24),
             cyl("LiquidPink", 0.14, 0.28, (0.0, 0.03, 0), (90, 0, 0), bevel=0.03, dz=0.14, verts=20),
             box("Rim", (0.72, 0.05, 0.27), (0.0, -0.1, 0), bevel=0.02),
             box("GunRed", (0.3, 0.1, 0.08), (-0.05, 0.18, 0), bevel=0.035)]
    node("MixedGun", parts + grip("Metal") + trigger())


def snow_gun():
    """Freeze blaster with its tank: slot x -0.38..0.92, y -0.46..0.39."""
    parts = [box("GunSnow", (0.75, 0.3, 0.3), (0, 0, 0), bevel=0.1),
             cyl("Metal", 0.16, 0.5, (0.6, 0.05, 0), (0, 0, 90), verts=20)]
    for i in range(3):
        parts.append(cyl("FreezeIceGlow", 0.22, 0.04, (0.46 + i * 0.1, 0.05, 0), (0, 0, 90),
                         bevel=0.015, verts=16, segments=1))
    parts += [cyl("GunSnow", 0.28, 0.12, (0.86, 0.05, 0), (0, 0, 90), bevel=0.04, verts=24),
              cyl("FreezeIceGlow", 0.16, 0.02, (0.925, 0.05, 0), (0, 0, 90), bevel=0.005, verts=20)]
    tank = [capsule("FreezeIceGlow", 0.24, 0.52, (0, 0, 0), (0, 0, 90), verts=16, rings=10),
            cyl("Metal", 0.27, 0.05, (-0.16, 0, 0), (0, 0, 90), bevel=0.015, verts=16, segments=1),
            cyl("Metal", 0.27, 0.05, (0.16, 0, 0), (0, 0, 90), bevel=0.015, verts=16, segments=1),
            box("Metal", (0.06, 0.1, 0.08), (0, -0.12, 0), bevel=0.02)]
    gun = node("SnowGun", parts + grip("Metal") + trigger())
    node("Tank", tank, parent=gun, pos=(-0.05, 0.27, 0))


def water_gun():
    """Water gun: orange body, blue barrel; its tank is a separate node (slot like the shelf gun)."""
    parts = [box("FireGunBody", (0.7, 0.28, 0.26), (0, 0, 0), bevel=0.1),
             cyl("FireGunBarrel", 0.14, 0.46, (0.55, 0.04, 0), (0, 0, 90), verts=20),
             cyl("FireGunBody", 0.2, 0.08, (0.77, 0.04, 0), (0, 0, 90), bevel=0.03, verts=20),
             cyl("FireGunBarrel", 0.1, 0.03, (0.82, 0.04, 0), (0, 0, 90), bevel=0.01, verts=16),
             box("FireGunBarrel", (0.16, 0.12, 0.2), (0.35, -0.12, 0), bevel=0.05),
             cyl("Chrome", 0.05, 0.1, (-0.18, 0.18, 0), verts=12, bevel=0.01)]
    node("WaterGun", parts + grip("FireGunBody") + trigger())


def water_tank():
    """The water gun's tank: diameter 0.22, length 0.36 along Y (the scene lays it sideways)."""
    parts = [capsule("FireWater", 0.22, 0.36, verts=20, rings=10),
             cyl("FireGunBody", 0.24, 0.04, (0, 0.1, 0), bevel=0.012, verts=20),
             cyl("FireGunBody", 0.24, 0.04, (0, -0.1, 0), bevel=0.012, verts=20),
             cyl("Chrome", 0.08, 0.06, (0, 0.19, 0), bevel=0.01, verts=12)]
    node("WaterTank", parts)


def banana_launcher():
    """Tube launcher along +Z (muzzle at z 0.7), grip below, a banana loaded at the mouth."""
    parts = [cyl("GunPurple", 0.26, 1.0, (0, 0, 0.15), (90, 0, 0), bevel=0.05, verts=24),
             cyl("Rim", 0.34, 0.1, (0, 0, 0.66), (90, 0, 0), bevel=0.03, verts=24),
             cyl("Metal", 0.3, 0.08, (0, 0, -0.3), (90, 0, 0), bevel=0.025, verts=24),
             cyl("Metal", 0.2, 0.03, (0, 0, 0.705), (90, 0, 0), bevel=0.01, verts=20),
             box("Metal", (0.13, 0.32, 0.17), (0, -0.24, 0.05), (-15, 0, 0), bevel=0.04),
             box("GunPurple", (0.1, 0.1, 0.3), (0, 0.16, 0.2), bevel=0.035),
             ball("BananaStem", 0.08, (0, 0.22, 0.32))]
    launcher = node("BananaLauncher", parts)
    from ingredients import banana_parts
    node("Loaded", banana_parts(scale=0.45), parent=launcher, pos=(0, 0.02, 0.74), rot=(0, 90, 0))


if __name__ == "__main__":
    run([("gun1.glb", gun1), ("gun2.glb", gun2), ("gun3.glb", gun3), ("gun4.glb", gun4),
         ("mixed_gun.glb", mixed_gun), ("snow_gun.glb", snow_gun), ("water_gun.glb", water_gun),
         ("water_tank.glb", water_tank), ("banana_launcher.glb", banana_launcher)])
