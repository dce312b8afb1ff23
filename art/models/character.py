"""The character: a chunky friendly figure whose upper body splits into two
halves to show the vessel in its hips, plus the vessel's liquid.

The node tree copies the scene's /Character tree, positions included, with
every mesh authored at its played size (node scale 1). The upper body and head
are modelled whole, then sliced down the middle, so the halves meet flush.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kit import ball, box, capsule, cut_x, cyl, frame, node, part, run, shape_key  # noqa: E402

HALF = {"Left": -1, "Right": 1}


def leg(name, side, parent):
    parts = [capsule("RobotDark", 0.46, 1.3, (0, 0.15, 0), dz=0.54, verts=12, rings=8),
             box("RobotBelly", (0.58, 0.32, 0.8), (side * 0.02, -0.64, 0.1), bevel=0.14, segments=3),
             box("Rim", (0.6, 0.06, 0.82), (side * 0.02, -0.78, 0.1), bevel=0.03),
             cyl("Robot", 0.52, 0.12, (0, 0.55, 0), bevel=0.04, dz=0.6, verts=12)]
    node(name, parts, parent, pos=(side * 0.5, 0.8, 0))


def hips(root):
    h = node("Hips", [], root, pos=(0, 2.3, 0))
    shell = [box("Robot", (2.0, 1.4, 1.6), bevel=0.3, segments=3, hollow=0.08, open_top=True),
             box("VesselInside", (1.82, 0.04, 1.42), (0, -0.6, 0), bevel=0.02),
             box("RobotBelly", (1.2, 0.36, 0.06), (0, -0.1, 0.8), bevel=0.03, segments=2)]
    for sx, mat in ((-0.36, "LiquidPink"), (-0.12, "LiquidGreen"), (0.12, "LiquidBlue"), (0.36, "LiquidPurple")):
        shell.append(ball(mat, 0.16, (sx, -0.1, 0.835), scale=(1, 1, 0.45), verts=10, rings=6))
    node("Shell", shell, h)
    node("Rim", frame("Rim", (2.1, 0.06, 1.7), 0.14, bevel=0.025, segments=2),
         h, pos=(0, 0.71, 0))
    return h


def torso_parts(side):
    """The whole upper body in the half's frame (its middle at local x = -side * 0.5)."""
    cx = -side * 0.5
    return [box("Robot", (1.96, 1.4, 1.6), (cx, 0, 0), bevel=0.35, segments=3),
            cyl("RobotBelly", 0.62, 0.08, (cx, 0.0, 0.8), (90, 0, 0), bevel=0.03, verts=20, segments=1),
            cyl("LiquidPink", 0.34, 0.06, (cx, 0.0, 0.84), (90, 0, 0), bevel=0.025, verts=16),
            cyl("RobotDark", 0.5, 0.2, (cx, 0.76, 0), bevel=0.04, verts=16),
            box("Rim", (2.0, 0.1, 1.64), (cx, -0.66, 0), bevel=0.04),
            ball("EyeWhite", 0.08, (cx - 0.07, 0.07, 0.87), scale=(1, 1, 0.4), verts=8, rings=4)]


def head_parts(side):
    """The whole head in the head half's frame (its middle at local x = -side * 0.25)."""
    cx = -side * 0.25
    parts = [box("Robot", (1.2, 0.86, 0.9), (cx, 0.04, 0), bevel=0.32, segments=3),
             cyl("RobotDark", 0.1, 0.24, (cx, 0.56, 0), bevel=0.02, verts=10),
             ball("Rim", 0.18, (cx, 0.72, 0), verts=14, rings=8),
             part("sphere", "Mouth", (0.34, 0.09, 0.12), (cx, -0.15, 0.42), verts=16, rings=8,
                  shape=lambda v: (v.x, v.y + 0.6 * v.x * v.x, v.z))]
    for s in (-1, 1):  # ears and the face, mirrored about the head's middle
        ex = cx + s * 0.3
        parts += [cyl("RobotDark", 0.26, 0.12, (cx + s * 0.6, 0.02, 0), (0, 0, 90), bevel=0.035, verts=12),
                  ball("EyeWhite", 0.3, (ex, 0.06, 0.41), scale=(1, 1.12, 0.55), verts=16, rings=10),
                  ball("Pupil", 0.17, (ex - s * 0.015, 0.05, 0.48), scale=(1, 1.15, 0.45), verts=12, rings=8),
                  ball("EyeWhite", 0.06, (ex - 0.04, 0.1, 0.545), verts=8, rings=6),
                  capsule("Pupil", 0.045, 0.16, (ex, 0.27, 0.42), (0, 0, 90 - s * 10), verts=8, rings=6),
                  ball("Cheek", 0.13, (cx + s * 0.4, -0.12, 0.42), scale=(1, 0.6, 0.3), verts=10, rings=6)]
    return parts


def face_keys(head, side):
    """Smile, Surprise and Blink on a head half (the mouth's middle is on the cut, x = -side*0.25)."""
    mid = -side * 0.25

    def smile(v):
        d = abs(v.x - mid) / 0.13
        return (v.x, v.y + 0.05 * d * d - 0.015, v.z)

    def surprise_mouth(v):
        return (mid + (v.x - mid) * 0.55, -0.16 + (v.y + 0.16) * 2.4 - 0.03, v.z)

    def eye_scale(k):
        def f(v):
            ex = mid + side * 0.3 if abs(v.x - (mid + side * 0.3)) < 0.2 else mid - side * 0.3
            return (ex + (v.x - ex) * k, 0.06 + (v.y - 0.06) * k, v.z)
        return f
    is_mouth = lambda v, m: m == "Mouth"
    is_eye = lambda v, m: m in ("EyeWhite", "Pupil") and abs(v.y - 0.06) < 0.172
    is_brow = lambda v, m: m == "Pupil" and v.y > 0.232
    is_cheek = lambda v, m: m == "Cheek"
    shape_key(head, "Smile", lambda v: smile(v) if v.y < -0.05 else (v.x, v.y + 0.03, v.z),
              where=lambda v, m: is_mouth(v, m) or is_cheek(v, m))
    shape_key(head, "Surprise",
              lambda v: surprise_mouth(v) if v.y < -0.05 else (
                  (v.x, v.y + 0.07, v.z) if v.y > 0.232 else eye_scale(1.15)(v)),
              where=lambda v, m: is_mouth(v, m) or is_eye(v, m) or is_brow(v, m))
    shape_key(head, "Blink", lambda v: (v.x, 0.04 + (v.y - 0.04) * 0.12, v.z), where=is_eye)


def torso_keys(torso, side):
    """Lean, Twist, Swell (the reversal keys the scene plays from 100 to 0) and Open.

    Open tips the half outwards about its outer bottom edge, so the opened
    halves leave a wide gap over the vessel.
    """
    shape_key(torso, "Lean", lambda v: (v.x, v.y + (0.17 if v.y > 0.28 else 0.17 * max(0, v.y + 0.7) / 0.98), v.z))

    def twist(v):
        a = math.radians(30) * (v.y + 0.7) / 1.4 * -side
        return (v.x * math.cos(a) + v.z * math.sin(a), v.y, -v.x * math.sin(a) + v.z * math.cos(a))
    shape_key(torso, "Twist", twist)
    shape_key(torso, "Swell", lambda v: (v.x * 1.15, v.y * 1.08, v.z * 1.15))

    def open_(v):
        a = math.radians(28) * side
        px, py = side * 0.49, -0.7  # the outer bottom edge
        x, y = v.x - px, v.y - py
        return (px + x * math.cos(a) + y * math.sin(a), py - x * math.sin(a) + y * math.cos(a), v.z)
    shape_key(torso, "Open", open_)


def upper_half(name, side, upper):
    half = node(name, [], upper, pos=(side * 0.5, 0.7, 0.8))
    torso = node("Torso", torso_parts(side), half)
    cut_x(torso, -side * 0.5, keep_below=side < 0)
    torso_keys(torso, side)
    arm = [capsule("RobotDark", 0.36, 1.1, (0, 0.02, 0), dz=0.42, verts=12, rings=8),
           ball("RobotDark", 0.4, (0, 0.42, 0), verts=14, rings=8),
           ball("RobotBelly", 0.42, (side * 0.02, -0.58, 0.02), scale=(1, 0.9, 1), verts=12, rings=8),
           ball("RobotBelly", 0.16, (-side * 0.14, -0.5, 0.1), verts=10, rings=6)]
    node("Arm", arm, half, pos=(side * 0.7, -0.05, 0))
    head = node("Head", head_parts(side), half, pos=(-side * 0.25, 1.15, 0))
    cut_x(head, -side * 0.25, keep_below=side < 0)
    face_keys(head, side)


def character():
    """Nodes: Character > LegLeft, LegRight, Hips > (Shell, Rim), UpperBody > (LeftHalf, RightHalf) >
    (Torso, Arm, Head)."""
    root = node("Character", [])
    leg("LegLeft", -1, root)
    leg("LegRight", 1, root)
    hips(root)
    upper = node("UpperBody", [], root, pos=(0, 3.0, -0.8))
    upper_half("LeftHalf", -1, upper)
    upper_half("RightHalf", 1, upper)


def liquid():
    """The vessel's liquid: one surface per colour (Color1..Color4), 1.7 x 0.1 x 1.3,
    with shape keys Stir (a swirl dipping in the middle) and Bubble (a bulge)."""
    root = node("Liquid", [])
    for i, mat in enumerate(("LiquidPink", "LiquidGreen", "LiquidBlue", "LiquidPurple")):
        bubbles = [ball(mat, d, (x, 0.02, z), scale=(1, 0.6, 1), verts=10, rings=6)
                   for d, x, z in ((0.16, -0.45, 0.2), (0.1, -0.3, 0.32), (0.12, 0.5, -0.3), (0.08, 0.35, 0.35))]
        slab = node("Color%d" % (i + 1), [box(mat, (1.7, 0.1, 1.3), (0, -0.03, 0), bevel=0.04, segments=1,
                                              subdiv=1)] + bubbles, root)

        def stir(v):
            r = math.hypot(v.x, v.z)
            a = 0.6 * max(0.0, 1 - r / 0.9)
            x = v.x * math.cos(a) - v.z * math.sin(a)
            z = v.x * math.sin(a) + v.z * math.cos(a)
            return (x, v.y - (0.12 * max(0.0, 1 - r / 0.7) if v.y > 0 else 0), z)

        def bubble(v):
            r = math.hypot(v.x - 0.3, v.z + 0.2)
            return (v.x, v.y + (0.14 * max(0.0, 1 - r / 0.35) ** 2 if v.y > 0 else 0), v.z)
        shape_key(slab, "Stir", stir)
        shape_key(slab, "Bubble", bubble)


if __name__ == "__main__":
    run([("character.glb", character), ("liquid.glb", liquid)])
