"""The jungle's monkeys and every tree, bush, rock, stump, cactus and snowman."""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kit import ball, box, capsule, cyl, node, part, run, shape_key  # noqa: E402


def monkey():
    """A monkey sitting up, facing -Z, 0.7 x 1.3 m, tail curling behind (+Z).

    Nodes: Monkey > Body > (ArmPX, ArmNX), Face (shape keys Grin, LookDown, Puff, Shock).
    """
    root = node("Monkey", [])
    tail = []
    for i in range(7):  # a curling tail out of the back
        a = i / 6.0
        tail.append(ball("MonkeysFur", 0.1 - 0.03 * a,
                         (0.05 * math.sin(a * 3), 0.35 + 0.55 * a + 0.12 * math.sin(a * 5),
                          0.32 + 0.3 * math.sin(a * 2.2)), verts=8, rings=6))
    body = [ball("MonkeysFur", 0.6, (0, 0.55, 0), scale=(1, 1.2, 0.9), verts=18, rings=10),
            ball("MonkeysSkin", 0.4, (0, 0.52, -0.2), scale=(1, 1.15, 0.45), verts=14, rings=8),
            ball("MonkeysFur", 0.6, (0, 1.02, 0), verts=18, rings=10),
            ball("MonkeysFur", 0.24, (0.3, 1.07, 0), scale=(0.5, 1, 1), verts=12, rings=8),
            ball("MonkeysFur", 0.24, (-0.3, 1.07, 0), scale=(0.5, 1, 1), verts=12, rings=8),
            ball("MonkeysSkin", 0.15, (0.33, 1.07, 0), scale=(0.4, 1, 1), verts=10, rings=6),
            ball("MonkeysSkin", 0.15, (-0.33, 1.07, 0), scale=(0.4, 1, 1), verts=10, rings=6),
            capsule("MonkeysFur", 0.18, 0.4, (0.14, 0.18, -0.02), verts=10, rings=8),
            capsule("MonkeysFur", 0.18, 0.4, (-0.14, 0.18, -0.02), verts=10, rings=8),
            ball("MonkeysSkin", 0.17, (0.15, 0.03, -0.1), scale=(1, 0.6, 1.4), verts=10, rings=6),
            ball("MonkeysSkin", 0.17, (-0.15, 0.03, -0.1), scale=(1, 0.6, 1.4), verts=10, rings=6),
            ball("MonkeysFur", 0.14, (0, 1.34, -0.02), scale=(0.6, 1, 0.6), verts=8, rings=6)] + tail
    b = node("Body", body, root)
    for name, s in (("ArmPX", 1), ("ArmNX", -1)):
        node(name, [capsule("MonkeysFur", 0.14, 0.5, (0, -0.2, 0), verts=10, rings=8),
                    ball("MonkeysSkin", 0.17, (0, -0.44, 0), verts=10, rings=6)],
             b, pos=(s * 0.27, 0.78, 0), rot=(0, 0, s * 140))
    face = [ball("MonkeysSkin", 0.4, (0, 1.04, -0.22), scale=(1.2, 1.0, 0.4), verts=16, rings=8),
            ball("MonkeysSkin", 0.24, (0, 0.93, -0.3), scale=(1.35, 0.85, 0.75), verts=14, rings=8),
            ball("Pupil", 0.03, (0.03, 0.96, -0.385), verts=6, rings=4),
            ball("Pupil", 0.03, (-0.03, 0.96, -0.385), verts=6, rings=4)]
    for s in (-1, 1):
        face += [ball("EyeWhite", 0.12, (s * 0.075, 1.09, -0.29), scale=(1, 1.15, 0.7), verts=12, rings=8),
                 ball("Pupil", 0.065, (s * 0.075, 1.08, -0.34), scale=(1, 1.15, 0.6), verts=10, rings=6),
                 ball("EyeWhite", 0.02, (s * 0.075 - 0.015, 1.1, -0.365), verts=6, rings=4),
                 capsule("MonkeysFur", 0.04, 0.13, (s * 0.08, 1.19, -0.3), (0, 0, 90 + s * 15), verts=6, rings=4)]
    face.append(part("sphere", "MonkeysMouth", (0.17, 0.045, 0.05), (0, 0.88, -0.38), verts=12, rings=6,
                     shape=lambda v: (v.x, v.y + 1.2 * v.x * v.x, v.z)))
    f = node("Face", face, root)
    mouth = lambda v, m: m == "MonkeysMouth"
    shape_key(f, "Grin", lambda v: (v.x * 1.2, v.y + 0.02 + 2.0 * v.x * v.x, v.z), where=mouth)
    shape_key(f, "LookDown", lambda v: (v.x, v.y - 0.02, v.z),
              where=lambda v, m: m == "Pupil" and v.y > 1.0)
    shape_key(f, "Puff", lambda v: (v.x * 1.12, 0.93 + (v.y - 0.93) * 1.08, v.z - 0.03),
              where=lambda v, m: m == "MonkeysSkin" and v.y < 1.0)
    shape_key(f, "Shock", lambda v: (v.x * 0.7, 0.88 + (v.y - 0.88) * 2.6 - 0.01, v.z), where=mouth)


def blob_canopy(mat, light, size, centre, n=5, seed=1):
    """A cloud of overlapping faceted balls filling size = (w, h, d) around centre."""
    w, h, d = size
    cx, cy, cz = centre
    parts = [ball(mat, 1.0, (cx, cy, cz), scale=(w * 0.75, h * 0.75, d * 0.75), verts=12, rings=8)]
    for i in range(n):
        a = i * 2 * math.pi / n + seed
        r = 0.3
        parts.append(ball(light if i % 2 else mat, 1.0,
                          (cx + math.cos(a) * w * r, cy + (0.12 if i % 2 else -0.08) * h, cz + math.sin(a) * d * r),
                          scale=(w * 0.5, h * 0.55, d * 0.5), verts=12, rings=8))
    parts.append(ball(light, 1.0, (cx, cy + h * 0.25, cz), scale=(w * 0.5, h * 0.45, d * 0.5), verts=12, rings=8))
    return parts


def tree():
    """A round leafy tree: trunk 0.3 x 1.8, canopy 1.6 x 1.4 x 1.6 at 2.2 (the Level4 prop tree).

    Nodes: Tree > Trunk, Canopy (the scene's children, at the scene's positions).
    """
    root = node("Tree", [])
    taper = lambda v: (v.x * (1.0 - 0.25 * (v.y + 0.9) / 1.8), v.y, v.z * (1.0 - 0.25 * (v.y + 0.9) / 1.8))
    trunk = [part("cyl", "Trunk", (0.34, 1.8, 0.34), verts=10, bevel=0.05, shape=taper),
             cyl("Trunk", 0.12, 0.5, (0.22, 0.45, 0), (0, 0, -45), verts=8, bevel=0.03),
             cyl("Trunk", 0.5, 0.12, (0, -0.86, 0), verts=10, bevel=0.05)]
    node("Trunk", trunk, root, pos=(0, 0.9, 0))
    node("Canopy", blob_canopy("Canopy", "CanopyLight", (1.6, 1.4, 1.6), (0, 0, 0)), root, pos=(0, 2.2, 0))


def bush():
    """A bush, 1.4 x 0.9 x 1.0, centred (the scene's bushes are centred spheres)."""
    node("Bush", blob_canopy("Canopy", "CanopyLight", (1.3, 0.85, 0.95), (0, -0.02, 0), n=4, seed=0.5) +
         [ball("CactusFlower", 0.12, (0.3, 0.3, 0.35), verts=8, rings=6),
          ball("TargetWhite", 0.1, (-0.35, 0.2, 0.32), verts=8, rings=6)])


def rock():
    """A chunky faceted boulder filling a 1 m cube, centred (the scene scales it)."""
    def lumps(v):
        k = 1 + 0.12 * math.sin(v.x * 9 + 1) * math.cos(v.z * 7) + 0.08 * math.sin(v.y * 11)
        return (v.x * k, v.y * k * (0.9 if v.y > 0 else 1.0), v.z * k)
    parts = [part("sphere", "MonkeysRock", (0.95, 0.95, 0.95), verts=10, rings=7, shape=lumps, flat=True),
             part("sphere", "MonkeysRockDark", (0.4, 0.35, 0.4), (0.3, -0.3, 0.25), verts=8, rings=5,
                  shape=lumps, flat=True),
             part("sphere", "Moss", (0.45, 0.1, 0.4), (-0.08, 0.4, 0.05), verts=10, rings=5)]
    node("Rock", parts)


def stump():
    """A tree stump filling a 1 m cylinder slot (centred), growth rings on top and roots."""
    parts = [cyl("Trunk", 0.86, 0.95, bevel=0.06, verts=14),
             cyl("Wood", 0.76, 0.04, (0, 0.475, 0), bevel=0.015, verts=14),
             cyl("WoodDark", 0.46, 0.02, (0, 0.5, 0), bevel=0.005, verts=14),
             cyl("Wood", 0.3, 0.02, (0, 0.51, 0), bevel=0.005, verts=12)]
    for i in range(4):
        a = i * 90 + 20
        parts.append(ball("Trunk", 1.0, (0.4 * math.cos(math.radians(a)), -0.38, -0.4 * math.sin(math.radians(a))),
                          (0, a, -30), scale=(0.4, 0.22, 0.22), verts=10, rings=6))
    parts.append(ball("Moss", 0.3, (-0.3, 0.48, 0.1), scale=(1, 0.3, 1), verts=8, rings=5))
    node("Stump", parts)


def cactus():
    """A desert cactus, 0.45 x 2.0 stem with one arm, standing on y=0. Nodes: Cactus > Stem, Arm."""
    root = node("Cactus", [])
    ribs = lambda v: (v.x * (1 + 0.06 * math.cos(8 * math.atan2(v.z, v.x))), v.y,
                      v.z * (1 + 0.06 * math.cos(8 * math.atan2(v.z, v.x))))
    node("Stem", [part("capsule", "Cactus", (0.45, 2.0, 0.45), verts=16, rings=12, shape=ribs),
                  ball("CactusFlower", 0.18, (0, 1.0, 0), verts=10, rings=6),
                  ball("TntBand", 0.07, (0, 1.07, 0), verts=6, rings=4)], root, pos=(0, 1.0, 0))
    node("Arm", [part("capsule", "Cactus", (0.3, 0.8, 0.3), verts=12, rings=10, shape=ribs),
                 capsule("Cactus", 0.26, 0.55, (-0.2, 0.55, 0), (0, 0, 60), verts=12, rings=8)],
         root, pos=(0.4, 1.2, 0), rot=(0, 0, -60))


def snowman():
    """A snowman on y=0: base 1.0, head 0.6 at 1.25, carrot nose +Z, hat and scarf."""
    parts = [ball("Snow", 1.0, (0, 0.5, 0), verts=18, rings=10),
             ball("Snow", 0.75, (0, 0.95, 0), verts=16, rings=10),
             ball("Snow", 0.6, (0, 1.35, 0), verts=16, rings=10),
             part("cone", "Carrot", (0.1, 0.3, 0.1), (0, 1.34, 0.4), (90, 0, 0), verts=8),
             ball("Pupil", 0.07, (-0.11, 1.45, 0.26), verts=8, rings=6),
             ball("Pupil", 0.07, (0.11, 1.45, 0.26), verts=8, rings=6),
             cyl("TargetRed", 0.62, 0.12, (0, 1.12, 0), bevel=0.04, verts=16),
             box("TargetRed", (0.14, 0.4, 0.06), (0.16, 0.95, 0.3), (10, 0, 10), bevel=0.025),
             cyl("Pupil", 0.5, 0.05, (0, 1.62, 0), bevel=0.015, verts=16),
             cyl("Pupil", 0.34, 0.3, (0, 1.78, 0), bevel=0.04, verts=16),
             cyl("TargetRed", 0.35, 0.06, (0, 1.68, 0), bevel=0.015, verts=16)]
    for y in (0.82, 0.98):
        parts.append(ball("Pupil", 0.07, (0, y, 0.37 if y < 0.9 else 0.36), verts=8, rings=6))
    node("Snowman", parts)


def ice_block():
    """The snow level's ice block prop: 1 m, centred."""
    node("IceBlock", [box("Level2", (1.0, 1.0, 1.0), bevel=0.12, segments=3),
                      box("Ice", (0.9, 0.08, 0.9), (0, 0.48, 0), bevel=0.04),
                      ball("Snow", 0.4, (-0.2, 0.52, 0.15), scale=(1, 0.35, 1), verts=12, rings=6),
                      ball("Ice", 0.2, (0.22, 0.1, 0.44), scale=(1, 1, 0.35), verts=10, rings=6)])


def target():
    """A range target in the cylinder's frame (face along +Y, so the scene's 90 degree tilt faces it
    to the player): Target > Outer (1.4 x 0.1), Inner (0.8), Bull."""
    root = node("Target", [])
    node("Outer", [cyl("TargetRed", 1.4, 0.1, bevel=0.03, verts=32),
                   cyl("TargetWhite", 1.1, 0.02, (0, 0.05, 0), bevel=0.005, verts=32)], root)
    node("Inner", [cyl("TargetRed", 0.8, 0.1, bevel=0.02, verts=32),
                   cyl("TargetWhite", 0.45, 0.02, (0, 0.05, 0), bevel=0.005, verts=24),
                   cyl("TargetRed", 0.22, 0.03, (0, 0.06, 0), bevel=0.008, verts=20)], root, pos=(0, 0.02, 0))


if __name__ == "__main__":
    run([("monkey.glb", monkey), ("tree.glb", tree), ("bush.glb", bush), ("rock.glb", rock),
         ("stump.glb", stump), ("cactus.glb", cactus), ("snowman.glb", snowman),
         ("ice_block.glb", ice_block), ("target.glb", target)])
