"""Each level's extra props on the stage floor: the range's sliding target, balloon and score
lamp; the sled and bird of the snow; the oasis pond and lantern; the jungle's fruit basket,
trough and parrot. Node trees copy the scene's children, positions included."""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kit import ball, box, capsule, cyl, frame, node, part, run  # noqa: E402


def sliding_target():
    """SlidingTarget > Board (1.4 x 0.7 x 0.2), Bullseye (facing +Z)."""
    root = node("SlidingTarget", [])
    node("Board", [box("PropsBalloon", (1.4, 0.7, 0.2), bevel=0.06),
                   box("TrimLight", (1.44, 0.08, 0.24), (0, -0.33, 0), bevel=0.03),
                   box("WoodDark", (0.12, 0.2, 0.14), (-0.5, -0.42, 0), bevel=0.03),
                   box("WoodDark", (0.12, 0.2, 0.14), (0.5, -0.42, 0), bevel=0.03)], root)
    node("Bullseye", [cyl("TargetWhite", 0.4, 0.05, bevel=0.015, verts=24),
                      cyl("TargetRed", 0.26, 0.06, bevel=0.015, verts=20),
                      cyl("TargetWhite", 0.1, 0.07, bevel=0.01, verts=12)],
         root, pos=(0, 0, 0.12), rot=(90, 0, 0))


def balloon():
    """Upright > Envelope (0.9 x 1.1), Knot, String (1.2 m, hanging below the knot)."""
    root = node("Upright", [])
    drop = lambda v: (v.x * (1 - 0.18 * max(0.0, -v.y / 0.55)), v.y, v.z * (1 - 0.18 * max(0.0, -v.y / 0.55)))
    node("Envelope", [part("sphere", "PropsBalloon", (0.9, 1.1, 0.9), verts=20, rings=12, shape=drop),
                      ball("TargetWhite", 0.14, (-0.2, 0.25, 0.33), scale=(1, 1.4, 0.5), verts=10, rings=6)], root)
    node("Knot", [part("cone", "PropsBalloon", (0.14, 0.12, 0.14), (0, 0.0, 0), (180, 0, 0), verts=10)], root,
         pos=(0, -0.58, 0))

    def wiggle(v):
        return (v.x + 0.04 * math.sin(v.y * 5), v.y, v.z)
    node("String", [part("cyl", "PropsString", (0.02, 1.2, 0.02), verts=6, shape=None, bend=wiggle)], root,
         pos=(0, -1.2, 0))


def lamp_post(name):
    """ScoreLamp / Lantern > Post (2.8 m), Arm, Glass (the glowing ball the scene recolours)."""
    root = node(name, [])
    node("Post", [cyl("PropsPost", 0.14, 2.8, bevel=0.03, verts=12),
                  cyl("PropsPost", 0.34, 0.16, (0, -1.32, 0), bevel=0.05, verts=14),
                  cyl("Rim", 0.2, 0.06, (0, 0.9, 0), bevel=0.015, verts=12),
                  ball("PropsPost", 0.18, (0, 1.42, 0), verts=10, rings=6)], root, pos=(0, 1.4, 0))
    node("Arm", [box("PropsPost", (0.6, 0.08, 0.08), bevel=0.025),
                 cyl("PropsPost", 0.16, 0.1, (0.25, -0.06, 0), bevel=0.02, verts=12)], root, pos=(0.25, 2.8, 0))
    node("Glass", [ball("PropsLampCold", 0.45, verts=16, rings=10),
                   cyl("PropsPost", 0.2, 0.08, (0, 0.22, 0), bevel=0.02, verts=12)], root, pos=(0.5, 2.62, 0))


def bird(name="Upright", body="PropsBird"):
    """A small bird facing +X: Upright > Body, Head, Beak, WingLeft, WingRight."""
    root = node(name, [])
    node("Body", [ball(body, 1.0, scale=(0.7, 0.35, 0.35), verts=16, rings=10),
                  part("cone", body, (0.2, 0.3, 0.06), (-0.42, 0.04, 0), (0, 0, 100), verts=8),
                  ball("TargetWhite", 1.0, (0.08, -0.06, 0), scale=(0.4, 0.2, 0.28), verts=12, rings=8)], root)
    node("Head", [ball(body, 0.24, verts=14, rings=8),
                  ball("EyeWhite", 0.08, (0.06, 0.03, 0.09), verts=8, rings=6),
                  ball("EyeWhite", 0.08, (0.06, 0.03, -0.09), verts=8, rings=6),
                  ball("Pupil", 0.045, (0.085, 0.03, 0.115), verts=6, rings=4),
                  ball("Pupil", 0.045, (0.085, 0.03, -0.115), verts=6, rings=4)], root, pos=(0.38, 0.12, 0))
    node("Beak", [part("cone", "PropsBeak", (0.06, 0.16, 0.06), (0, 0, 0), (0, 0, -90), verts=8)], root,
         pos=(0.53, 0.1, 0))
    for wing, s in (("WingLeft", 1), ("WingRight", -1)):
        feather = lambda v: (v.x - 0.25 * (v.z * s) ** 2, v.y, v.z)
        node(wing, [part("sphere", body, (0.35, 0.04, 0.55), verts=12, rings=6, shape=feather)], root,
             pos=(0, 0.12, s * 0.35), rot=(s * 25, 0, 0))


def tray_box(name, mat, size=(1.8, 0.3, 1.3), walls=0.12, height=0.3):
    """Sled / FruitBasket: Tray, WallFront, WallBack, WallLeft, WallRight (the scene's colliders)."""
    w, _, d = size
    root = node(name, [])
    node("Tray", [box(mat, (w, 0.3, d), bevel=0.06)], root, pos=(0, 0.15, 0))
    for wall, pos, dims in (("WallFront", (0, 0.45, d / 2 - walls / 2), (w, height, walls)),
                            ("WallBack", (0, 0.45, -(d / 2 - walls / 2)), (w, height, walls)),
                            ("WallLeft", (-(w / 2 - walls / 2), 0.45, 0), (walls, height, d - 2 * walls + 0.02)),
                            ("WallRight", (w / 2 - walls / 2, 0.45, 0), (walls, height, d - 2 * walls + 0.02))):
        node(wall, [box(mat, dims, bevel=0.04)], root, pos=pos)
    return root


def sled():
    root = tray_box("Sled", "PropsSled")
    runners = []
    for sz in (-0.5, 0.5):
        runners += [box("TargetRed", (1.9, 0.05, 0.08), (0, -0.01, sz), bevel=0.02),
                    capsule("TargetRed", 0.08, 0.34, (1.0, 0.12, sz), (0, 0, 40), verts=8, rings=6)]
    node("Runners", runners, root)


def fruit_basket():
    root = tray_box("FruitBasket", "PropsBasket")
    node("Weave", [p for y in (0.12, 0.36, 0.55) for p in frame("WoodDark", (1.84, 0.05, 1.34), 0.04, (0, y, 0))],
         root)


def rimmed_pool(name, mat, w, d, water):
    """Pond / Trough: Bed, RimFront, RimBack, RimLeft, RimRight (scene positions); the water stays
    the scene's own grid."""
    root = node(name, [])
    node("Bed", [box(mat, (w, 0.2, d), bevel=0.05), box(water, (w - 0.3, 0.02, d - 0.3), (0, 0.1, 0), bevel=0.0)],
         root, pos=(0, 0.1, 0))
    rim = 0.18
    for wall, pos, dims in (("RimFront", (0, 0.275, d / 2 - rim / 2), (w, 0.55, rim)),
                            ("RimBack", (0, 0.275, -(d / 2 - rim / 2)), (w, 0.55, rim)),
                            ("RimLeft", (-(w / 2 - rim / 2), 0.275, 0), (rim, 0.55, d - 2 * rim)),
                            ("RimRight", (w / 2 - rim / 2, 0.275, 0), (rim, 0.55, d - 2 * rim))):
        node(wall, [box(mat, dims, bevel=0.06)], root, pos=pos)


def snowball():
    node("Ball", [ball("PropsSnowball", 0.44, verts=14, rings=8),
                  ball("Snow", 0.2, (0.1, 0.12, 0.1), scale=(1, 0.5, 1), verts=8, rings=4)])


def coconut():
    node("Ball", [ball("PropsCoconut", 0.44, verts=14, rings=8, flat=False),
                  ball("FireDoorWood", 0.06, (0.0, 0.18, 0.12), verts=6, rings=4),
                  ball("FireDoorWood", 0.06, (0.08, 0.18, 0.05), verts=6, rings=4),
                  ball("FireDoorWood", 0.06, (-0.08, 0.18, 0.05), verts=6, rings=4)])


if __name__ == "__main__":
    run([("sliding_target.glb", sliding_target), ("balloon.glb", balloon),
         ("score_lamp.glb", lambda: lamp_post("ScoreLamp")), ("lantern.glb", lambda: lamp_post("Lantern")),
         ("bird.glb", bird), ("parrot.glb", lambda: bird("Upright", "PropsParrot")),
         ("sled.glb", sled), ("fruit_basket.glb", fruit_basket),
         ("pond.glb", lambda: rimmed_pool("Pond", "PropsSandstone", 2.36, 1.76, "PropsWaterOasis")),
         ("trough.glb", lambda: rimmed_pool("Trough", "PropsStone", 1.96, 1.36, "PropsWaterPond")),
         ("snowball.glb", snowball), ("coconut.glb", coconut)])
