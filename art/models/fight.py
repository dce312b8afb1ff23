"""The fight level: robots, drones and their pads, barrels, cannon, gate, crates."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kit import ball, box, capsule, cyl, node, part, run  # noqa: E402


def robot(paint, horns):
    """A stubby robot facing -Z, 1.05 x 2.0 x 0.5 m, feet at y=0.

    Nodes: Robot > LegLeft, LegRight, Body, Head, ArmLeft, ArmRight (each
    pivots where it joins the body, so a rig or tween can swing it).
    """
    root = node("Robot", [])
    for name, sx in (("LegLeft", -0.15), ("LegRight", 0.15)):
        node(name, [capsule("FightRobotJoint", 0.14, 0.42, (0, -0.2, 0), verts=12, rings=8),
                    box(paint, (0.22, 0.14, 0.3), (0, -0.5, -0.03), bevel=0.05)],
             root, pos=(sx, 0.62, 0))
    body = [box("FightRobotShell", (0.72, 0.62, 0.46), bevel=0.16, segments=3),
            box(paint, (0.5, 0.3, 0.06), (0, 0.02, -0.22), bevel=0.03),
            ball("FightBulb", 0.1, (0, 0.02, -0.25), scale=(1, 1, 0.5), verts=12, rings=6),
            cyl("FightRobotJoint", 0.42, 0.08, (0, -0.33, 0), bevel=0.02, verts=16)]
    node("Body", body, root, pos=(0, 0.92, 0))
    head = [box(paint, (0.48, 0.4, 0.42), bevel=0.13, segments=3),
            box("FightRobotJoint", (0.4, 0.14, 0.06), (0, 0.03, -0.2), bevel=0.04),
            box("FightVisor", (0.34, 0.07, 0.04), (0, 0.03, -0.225), bevel=0.02),
            cyl("FightRobotJoint", 0.04, 0.26, (0, 0.33, 0), bevel=0.01, verts=8),
            ball("FightBulb", 0.14, (0, 0.49, 0), verts=12, rings=8)]
    for s in (-1, 1):
        head.append(cyl("FightRobotJoint", 0.16, 0.06, (s * 0.26, 0, 0), (0, 0, 90), bevel=0.02, verts=12))
        if horns:
            head.append(part("cone", "FightRobotShell", (0.1, 0.22, 0.1), (s * 0.17, 0.26, 0), (0, 0, -s * 25),
                             verts=10))
    node("Head", head, root, pos=(0, 1.46, 0))
    for name, s in (("ArmLeft", -1), ("ArmRight", 1)):
        node(name, [ball("FightRobotJoint", 0.18, (0, 0, 0), verts=12, rings=8),
                    capsule("FightRobotShell", 0.15, 0.42, (0, -0.22, 0), verts=12, rings=8),
                    ball(paint, 0.19, (0, -0.46, 0), verts=12, rings=8)],
             root, pos=(s * 0.45, 1.12, 0), rot=(0, 0, s * 8))


def drone():
    """A quadcopter facing -Z, 1.4 x 0.4 x 1.4 m. Nodes: Drone > Body, Rotor1..4 (spin about Y)."""
    root = node("Drone", [])
    body = [box("FightDroneBody", (0.62, 0.22, 0.62), bevel=0.09, segments=3),
            ball("FightDroneBody", 0.5, (0, 0.08, 0), scale=(1, 0.45, 1), verts=16, rings=8),
            box("FightDroneArm", (1.3, 0.06, 0.1), (0, 0.06, 0), (0, 45, 0), bevel=0.025),
            box("FightDroneArm", (1.3, 0.06, 0.1), (0, 0.06, 0), (0, -45, 0), bevel=0.025),
            box("FightDroneEye", (0.34, 0.07, 0.04), (0, 0, -0.31), bevel=0.02),
            ball("FightRobotJoint", 0.24, (0, -0.13, 0), verts=12, rings=8),
            ball("FightDroneEye", 0.1, (0, -0.18, -0.06), verts=10, rings=6)]
    for sx in (-1, 1):
        for sz in (-1, 1):
            body.append(cyl("FightRobotJoint", 0.1, 0.08, (sx * 0.46, 0.08, sz * 0.46), bevel=0.02, verts=10))
    node("Body", body, root)
    for i, (sx, sz) in enumerate(((1, 1), (-1, 1), (1, -1), (-1, -1))):
        blades = [cyl("FightDroneRotor", 0.06, 0.04, bevel=0.01, verts=10)]
        for a in (0, 90):
            blades.append(box("FightDroneRotor", (0.46, 0.015, 0.07), (0, 0.01, 0), (8, a, 0), bevel=0.007))
        node("Rotor%d" % (i + 1), blades, root, pos=(sx * 0.46, 0.13, sz * 0.46))


def drone_pad():
    """A landing pad, 1.5 m across, 0.14 high, standing on y=0."""
    parts = [cyl("FightPadBase", 1.5, 0.12, (0, 0.06, 0), bevel=0.04, verts=32),
             cyl("FightPadPaint", 1.0, 0.02, (0, 0.125, 0), bevel=0.008, verts=32),
             cyl("FightPadBase", 0.8, 0.022, (0, 0.128, 0), bevel=0.006, verts=32),
             box("FightPadPaint", (0.1, 0.02, 0.42), (-0.14, 0.136, 0), bevel=0.008),
             box("FightPadPaint", (0.1, 0.02, 0.42), (0.14, 0.136, 0), bevel=0.008),
             box("FightPadPaint", (0.28, 0.02, 0.09), (0, 0.136, 0), bevel=0.008)]
    node("Pad", parts)


def barrel():
    """An explosive barrel, 0.76 across, 1.0 high, standing on y=0, a hazard label front and back."""
    bulge = lambda v: (v.x * (1 + 0.08 * (1 - (v.y / 0.5) ** 2)), v.y, v.z * (1 + 0.08 * (1 - (v.y / 0.5) ** 2)))
    parts = [part("cyl", "TntRed", (0.7, 1.0, 0.7), (0, 0.5, 0), bevel=0.06, verts=20, shape=None),
             cyl("TntBand", 0.76, 0.09, (0, 0.22, 0), bevel=0.025, verts=20),
             cyl("TntBand", 0.76, 0.09, (0, 0.78, 0), bevel=0.025, verts=20),
             cyl("FightRobotJoint", 0.12, 0.04, (0.18, 1.0, 0.1), bevel=0.01, verts=10)]
    for sz in (-1, 1):
        parts.append(box("TntBand", (0.3, 0.24, 0.04), (0, 0.5, sz * 0.36), bevel=0.015))
        parts.append(part("cone", "FightBarrelLabel", (0.16, 0.04, 0.14), (0, 0.5, sz * 0.38),
                          (sz * 90, 0, 0), verts=3))
    node("Barrel", parts)
    del bulge


def cannon():
    """A cannon on a wheeled carriage, barrel along -Z. Nodes: Cannon > Carriage, Barrel (pivot at
    the trunnions, 0.62 up)."""
    root = node("Cannon", [])
    carriage = [box("Wood", (0.5, 0.26, 1.1), (0, 0.3, 0.05), bevel=0.06),
                box("WoodDark", (0.56, 0.1, 0.2), (0, 0.46, -0.25), bevel=0.03)]
    for s in (-1, 1):
        for z, d in ((-0.25, 0.6), (0.45, 0.44)):
            carriage += [cyl("WoodDark", d, 0.1, (s * 0.33, d / 2, z), (0, 0, 90), bevel=0.03, verts=20),
                         cyl("FightCannonIron", d * 0.35, 0.12, (s * 0.34, d / 2, z), (0, 0, 90), bevel=0.02,
                             verts=12)]
    node("Carriage", carriage, root)
    flare = lambda v: (v.x * (1 - 0.25 * (v.y + 0.75) / 1.5), v.y, v.z * (1 - 0.25 * (v.y + 0.75) / 1.5))
    barrel = [part("cyl", "FightCannonIron", (0.46, 1.5, 0.46), (0, 0, 0.0), (90, 0, 0), bevel=0.05,
                   verts=20, shape=flare),
              cyl("FightCannonIron", 0.5, 0.14, (0, 0, -0.75), (90, 0, 0), bevel=0.04, verts=20),
              cyl("FightRobotJoint", 0.24, 0.02, (0, 0, -0.825), (90, 0, 0), bevel=0.0, verts=16),
              ball("FightCannonIron", 0.52, (0, 0, 0.75), verts=16, rings=8),
              ball("FightCannonIron", 0.14, (0, 0, 1.02), verts=10, rings=6),
              cyl("Rim", 0.5, 0.05, (0, 0, 0.35), (90, 0, 0), bevel=0.015, verts=20),
              cyl("FightCannonIron", 0.12, 0.66, (0, 0, 0), (0, 0, 90), bevel=0.02, verts=10)]
    node("Barrel", barrel, root, pos=(0, 0.62, -0.25))


def gate():
    """The robots' gate (scene positions kept): Gate > PillarLeft, PillarRight, Beam, Portal."""
    root = node("Gate", [])
    for name, x in (("PillarLeft", -4.2), ("PillarRight", 4.2)):
        parts = [box("FightGateStone", (0.9, 4.8, 0.9), bevel=0.12),
                 box("FightRobotJoint", (1.1, 0.3, 1.1), (0, -2.25, 0), bevel=0.08),
                 box("FightRobotJoint", (1.05, 0.2, 1.05), (0, 1.2, 0), bevel=0.06)]
        for y in (-1.0, 0.2, 1.8):
            parts.append(box("FightGateGlow", (0.2, 0.2, 0.06), (0, y, 0.46), (0, 0, 45), bevel=0.03))
        node(name, parts, root, pos=(x, 2.4, 0))
    beam = [box("FightGateStone", (9.3, 0.7, 1.0), bevel=0.12),
            box("FightRobotJoint", (9.5, 0.16, 1.1), (0, 0.38, 0), bevel=0.06),
            box("FightWalkerPaint", (2.0, 0.44, 0.08), (0, 0, 0.5), bevel=0.04),
            ball("FightBulb", 0.2, (-0.7, 0, 0.55), scale=(1, 1, 0.5), verts=12, rings=6),
            ball("FightBulb", 0.2, (0.7, 0, 0.55), scale=(1, 1, 0.5), verts=12, rings=6)]
    node("Beam", beam, root, pos=(0, 5.1, 0))
    node("Portal", [box("FightGateGlow", (7.5, 4.8, 0.1), bevel=0.04),
                    box("FightChaserPaint", (7.3, 0.1, 0.12), (0, 1.6, 0.01), bevel=0.03),
                    box("FightChaserPaint", (7.3, 0.1, 0.12), (0, 0.0, 0.01), bevel=0.03),
                    box("FightChaserPaint", (7.3, 0.1, 0.12), (0, -1.6, 0.01), bevel=0.03)],
         root, pos=(0, 2.4, -0.1))


def crate():
    """A 1 m wooden crate, centred (the scene scales it: fight crates 1.5, cargo 0.4-0.5)."""
    parts = [box("Wood", (0.9, 0.9, 0.9), bevel=0.04)]
    for axis in range(3):
        for s in (-1, 1):
            for t in (-1, 1):
                size = [1.0, 1.0, 1.0]
                size[axis] = 1.0
                size[(axis + 1) % 3] = 0.12
                size[(axis + 2) % 3] = 0.12
                pos = [0, 0, 0]
                pos[(axis + 1) % 3] = s * 0.44
                pos[(axis + 2) % 3] = t * 0.44
                parts.append(box("WoodDark", tuple(size), tuple(pos), bevel=0.035))
    for sz in (-1, 1):
        parts.append(box("WoodDark", (1.2, 0.1, 0.05), (0, 0, sz * 0.46), (0, 0, 45), bevel=0.02,
                         shape=lambda v: (v.x * 0.95, v.y, v.z)))
    for sx in (-1, 1):
        parts.append(box("WoodDark", (0.05, 0.1, 1.2), (sx * 0.46, 0, 0), (45, 0, 0), bevel=0.02))
    node("Crate", parts)


def cannonball():
    node("Cannonball", [ball("FightCannonIron", 0.38, verts=16, rings=10),
                        ball("Chrome", 0.08, (0.08, 0.1, 0.12), verts=8, rings=4)])


if __name__ == "__main__":
    run([("robot_walker.glb", lambda: robot("FightWalkerPaint", False)),
         ("robot_chaser.glb", lambda: robot("FightChaserPaint", True)),
         ("drone.glb", drone), ("drone_pad.glb", drone_pad), ("barrel.glb", barrel),
         ("cannon.glb", cannon), ("gate.glb", gate), ("crate.glb", crate), ("cannonball.glb", cannonball)])
