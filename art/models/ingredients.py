"""Shelf ingredients (except the guns), the baskets and their pieces, the bottle."""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from mathutils import Vector  # noqa: E402

from kit import ball, box, capsule, cyl, frame, node, part, run, shape_key  # noqa: E402


def leaf(pos, rot, length=0.2, width=0.09, mat="Leaf"):
    """A pointed leaf lying in its local XZ plane, its stalk at the origin pointing +X."""
    def pointy(v):
        t = (v.x / length) + 0.5  # 0 at the stalk, 1 at the tip
        w = math.sin(math.pi * min(max(t, 0), 1)) ** 0.8
        return (v.x, v.y + 0.03 * math.sin(math.pi * t), v.z * w)
    return part("sphere", mat, (length, 0.025, width), verts=12, rings=6,
                shape=pointy, pos=pos, rot=rot)


def orange_parts(d, mat, pos=(0, 0, 0), squash=1.0, leaves=1, verts=20):
    """A citrus with a dimpled crown, a stalk and leaves."""
    def dimple(v):
        r = v.length or 1
        k = 1.0 - 0.06 * max(0.0, v.y / r) ** 6
        return (v.x, v.y * k, v.z)
    x, y, z = pos
    h = d * squash
    parts = [part("sphere", mat, (d, h, d), (x, y, z), verts=verts, rings=verts * 3 // 5, shape=dimple),
             cyl("Stem", d * 0.08, d * 0.12, (x, y + h * 0.5, z), bevel=0.005, verts=8)]
    for i in range(leaves):
        a = 30 + 140 * i
        parts.append(leaf((x + d * 0.13 * math.cos(math.radians(a)), y + h * 0.5 + 0.01,
                           z - d * 0.13 * math.sin(math.radians(a))), (0, a, 20),
                          length=d * 0.55, width=d * 0.25))
    return parts


def orange():
    """Orange2: a round orange, 0.6 m across."""
    node("Orange2", orange_parts(0.6, "Orange"))


def tangerine():
    """Orange3: a peeled tangerine, 0.55 x 0.5 m: eight pale segments round a white pith core, sitting on
    its deep-orange peel spread open into five petals (nothing else on the shelves looks like it)."""
    parts = [cyl("Pith", 0.09, 0.44, (0, 0.02, 0), bevel=0.03, verts=10)]
    count = 8
    for i in range(count):
        a = 360.0 * i / count
        x, z = 0.13 * math.cos(math.radians(a)), -0.13 * math.sin(math.radians(a))
        # A segment: a tall wedge, round on the outside; neighbours leave a groove.
        parts.append(part("sphere", "TangerineFlesh", (0.26, 0.38, 0.12), (x, 0.0, z), (0, a, 0),
                          verts=12, rings=8))
    for i in range(5):
        a = 36 + 72 * i
        parts.append(leaf((0.1 * math.cos(math.radians(a)), -0.19, -0.1 * math.sin(math.radians(a))),
                          (0, a, 22), length=0.4, width=0.26, mat="Tangerine"))
    node("Orange3", parts)


def orange_piece():
    """One orange out of the basket: 0.32 m."""
    node("Piece", orange_parts(0.32, "Orange"))


def crate_parts(w, h, d, mat="Wood", dark="WoodDark", slats=3, seg=1):
    """An open-topped slatted crate standing on y=0, w x h x d."""
    parts = [box(dark, (w * 0.94, 0.04, d * 0.94), (0, 0.03, 0), bevel=0.01)]
    gap = h / slats
    for i in range(slats):
        y = gap * (i + 0.5)
        for sz in (-1, 1):
            parts.append(box(mat, (w, gap * 0.72, 0.04), (0, y, sz * (d / 2 - 0.02)), bevel=0.012, segments=seg))
        for sx in (-1, 1):
            parts.append(box(mat, (0.04, gap * 0.72, d), (sx * (w / 2 - 0.02), y, 0), bevel=0.012, segments=seg))
    for sx in (-1, 1):
        for sz in (-1, 1):
            parts.append(box(dark, (0.07, h, 0.07), (sx * (w / 2 - 0.03), h / 2, sz * (d / 2 - 0.03)),
                             bevel=0.015))
    return parts


def orange_crate():
    """Orange1: a tall wooden crate, 0.72 x 0.6 x 0.5 (y from -0.29 to 0.32), with a blue label on
    its front; the tops of three small oranges just show over its rim, so it reads as a box."""
    parts = [p for p in crate_parts(0.72, 0.48, 0.5)]
    parts.append(box("CrateLabel", (0.34, 0.18, 0.03), (0, 0.25, 0.255), bevel=0.02))
    parts.append(ball("Orange", 0.1, (0, 0.25, 0.27), scale=(1, 1, 0.4), verts=12, rings=6))
    for p in parts:
        p.obj.data.transform(_lift(-0.29))
    for x, z, s in ((-0.17, -0.06, 0.26), (0.16, 0.04, 0.26), (0.0, 0.1, 0.24)):
        parts += orange_parts(s, "Orange", (x, 0.16, z), leaves=0, verts=12)
    node("Orange1", parts)


def _lift(dy):
    from mathutils import Matrix
    return Matrix.Translation((0, 0, dy))  # Blender z is game y


def feather():
    """A white feather with a blue tip, 0.3 x 0.98 x 0.06, quill downwards, vanes notched."""
    from kit import mesh_part

    def quill_x(t):
        return 0.035 * math.sin(math.pi * t)

    def vane(side, width, notch, t0, t1, mat, rows=14, cols=4):
        pts, faces = [], []
        for r in range(rows + 1):
            t = t0 + (t1 - t0) * r / rows
            w = width * math.sin(math.pi * (0.06 + 0.94 * t)) ** 0.55 * (1 - 0.25 * t)
            w *= 1 - 0.55 * math.exp(-((t - notch) / 0.035) ** 2)
            for c in range(cols + 1):
                u = c / cols
                x = quill_x(t) + side * (0.008 + w * u)
                y = -0.3 + 0.76 * t + 0.5 * w * u
                pts.append((x, y, -0.05 * u * u))
        for r in range(rows):
            for c in range(cols):
                a = r * (cols + 1) + c
                faces.append((a, a + 1, a + cols + 2, a + cols + 1) if side > 0 else
                             (a, a + cols + 1, a + cols + 2, a + 1))
        return mesh_part(mat, pts, faces, thickness=0.012)
    parts = []
    for side, width, notch in ((-1, 0.17, 0.33), (1, 0.14, 0.58)):
        parts.append(vane(side, width, notch, 0.0, 0.8, "Feather"))
        parts.append(vane(side, width, notch, 0.8, 1.0, "FeatherTip", rows=4))
        for k in range(3):  # downy wisps at the base
            parts.append(part("sphere", "Feather", (0.05, 0.12, 0.02), verts=8, rings=6,
                              pos=(side * (0.03 + 0.02 * k), -0.33 - 0.03 * k, 0), rot=(0, 0, side * (25 + 15 * k))))
    parts.append(part("cone", "FeatherQuill", (0.026, 1.0, 0.026), verts=8, pos=(0.0, -0.02, 0.004),
                      bend=lambda v: (v.x + quill_x(min(max((v.y + 0.3) / 0.76, 0), 1)), v.y, v.z)))
    node("Feather", parts)


def tnt_parts(scale=1.0):
    s = scale
    parts = []
    for i, x in enumerate((-0.22, 0.0, 0.22)):
        parts.append(cyl("TntRed", 0.22 * s, 0.56 * s, (x * s, 0, 0), bevel=0.02 * s, verts=14))
        for y in (0.285, -0.285):
            parts.append(cyl("Label", 0.18 * s, 0.02 * s, (x * s, y * s, 0), bevel=0.006 * s, verts=14, segments=1))
    parts.append(box("TntBand", (0.7 * s, 0.12 * s, 0.25 * s), (0, 0.02 * s, 0), bevel=0.03 * s))
    parts.append(box("FightBarrelLabel", (0.26 * s, 0.07 * s, 0.02 * s), (0, 0.02 * s, 0.125 * s), bevel=0.008 * s))
    # The fuse: a curling wire out of the middle stick with a spark on its end.
    def curl(v):
        t = (v.y / (0.2 * s)) + 0.5
        return (v.x + 0.08 * s * math.sin(t * 2.2), v.y, v.z)
    parts.append(cyl("Fuse", 0.025 * s, 0.2 * s, (0, 0.38 * s, 0), bevel=0.004 * s, verts=8, shape=curl))
    parts.append(ball("Spark", 0.07 * s, (0.07 * s, 0.49 * s, 0), verts=10, rings=6))
    for a in range(4):
        parts.append(part("cone", "Spark", (0.025 * s, 0.09 * s, 0.025 * s), verts=6,
                          pos=(0.07 * s, 0.49 * s, 0), rot=(0, a * 45, 45 + a * 90)))
    return parts


def tnt():
    """Tnt1: three sticks of TNT banded together with a lit fuse, 0.7 x 0.6 x 0.24 (+ fuse)."""
    node("Tnt1", tnt_parts())


def bomb():
    """The fire level's bomb: TNT bundle (0.7 x 0.6 x 0.24 before the scene's 1.5 scale) with a timer."""
    parts = tnt_parts()
    parts += [cyl("TargetWhite", 0.2, 0.05, (0, 0.02, 0.15), (90, 0, 0), bevel=0.015, dz=0.2, verts=20),
              cyl("Metal", 0.23, 0.03, (0, 0.02, 0.135), (90, 0, 0), bevel=0.01, dz=0.23, verts=20),
              box("FightBarrelLabel", (0.012, 0.07, 0.01), (0, 0.045, 0.18), bevel=0.003),
              box("TntRed", (0.05, 0.012, 0.01), (0.02, 0.02, 0.18), bevel=0.003)]
    node("Bomb", parts)


def ice_cube():
    """Tnt2: a big glossy ice cube, 0.56 m, with a frosty cap and a frozen bubble or two."""
    parts = [box("IceCrate", (0.56, 0.56, 0.56), bevel=0.08, segments=3),
             box("Ice", (0.5, 0.06, 0.5), (0, 0.265, 0), bevel=0.03),
             ball("Ice", 0.1, (0.12, 0.05, 0.23), scale=(1, 1, 0.4)),
             ball("Ice", 0.06, (-0.1, -0.12, 0.25), scale=(1, 1, 0.4)),
             ball("Snow", 0.14, (-0.12, 0.3, 0.1), scale=(1, 0.45, 1)),
             ball("Snow", 0.1, (0.14, 0.3, -0.12), scale=(1, 0.45, 1))]
    node("Tnt2", parts)


def ice_piece():
    """One ice cube out of the ice tub: 0.26 m."""
    node("Piece", [box("Ice", (0.26, 0.26, 0.26), bevel=0.05, segments=3),
                   box("IceCrate", (0.2, 0.03, 0.2), (0, 0.125, 0), bevel=0.012)])


def bottle_body(mat, s=1.0):
    """A round potion flask: body, shoulder, neck and lip (y from -0.35 s to 0.4 s)."""
    return [ball(mat, 0.42 * s, (0, -0.1 * s, 0), scale=(1, 0.95, 1), verts=24, rings=14),
            cyl(mat, 0.2 * s, 0.3 * s, (0, 0.2 * s, 0), bevel=0.02 * s, verts=20),
            cyl(mat, 0.26 * s, 0.05 * s, (0, 0.36 * s, 0), bevel=0.02 * s, verts=20)]


def bottle():
    """Tnt3: a purple potion bottle with a label, 0.42 x 0.82 m (y -0.35..0.47), cap as a child."""
    parts = bottle_body("BottleGlass") + [
        cyl("Label", 0.43, 0.14, (0, -0.1, 0), bevel=0.01, verts=24),
        ball("Spark", 0.06, (0, -0.1, 0.215), scale=(1, 1, 0.3), verts=10, rings=6)]
    b = node("Tnt3", parts)
    node("Cap", [cyl("Cork", 0.22, 0.12, bevel=0.035, verts=16)], parent=b, pos=(0, 0.43, 0))


def bottle_pour():
    """The pouring bottle of the side sequence at its played size (the old body scale 1.3 baked in).

    Nodes: Bottle1 > Body (clear glass) > Liquid (shape keys), Cap, Base.
    """
    root = node("Bottle1", [])
    body = node("Body", bottle_body("BottleGlassClear", 1.3), parent=root)
    liquid = node("Liquid", [part("cyl", "LiquidPurple", (0.44, 0.52, 0.44), verts=20,
                                  bevel=0.04)], parent=body, pos=(0, -0.182, 0))
    add_liquid_keys(liquid, 0.26)
    node("Cap", [cyl("Cork", 0.2, 0.16, bevel=0.04, verts=16)], parent=root, pos=(0, 0.62, 0))
    node("Base", [cyl("BottleGlass", 0.65, 0.08, bevel=0.03, verts=24)], parent=root, pos=(0, -0.5, 0))


def add_liquid_keys(obj, half_height):
    """Slosh (surface tilts and twists), Swell, Pouring (top drops), Empty (top near the floor)."""
    top = half_height * 0.5

    def slosh(v):
        a = math.radians(40) * (v.y / half_height)
        x = v.x * math.cos(a) - v.z * math.sin(a)
        z = v.x * math.sin(a) + v.z * math.cos(a)
        return (x, v.y + (0.25 * v.x if v.y > top else 0), z)

    def swell(v):
        return (v.x * 1.06, v.y, v.z * 1.06)
    shape_key(obj, "Slosh", slosh)
    shape_key(obj, "Swell", swell)
    shape_key(obj, "Pouring", lambda v: (v.x, v.y - half_height * 0.5, v.z), where=lambda v, m: v.y > top * 0.3)
    shape_key(obj, "Empty", lambda v: (v.x, v.y - half_height * 1.8, v.z), where=lambda v, m: v.y > top * 0.3)


def banana_parts(scale=1.0, pos=(0, 0, 0), rot=(0, 0, 0)):
    """One banana lying along X, curving up at both ends, five-sided: 0.62 x 0.2 m before scale."""
    from kit import game_matrix, lathe, to_blender
    s = scale
    half = 0.31 * s
    profile = [(0.0, -half), (0.025 * s, -0.3 * s), (0.045 * s, -0.26 * s), (0.062 * s, -0.18 * s),
               (0.07 * s, -0.08 * s), (0.072 * s, 0.02 * s), (0.068 * s, 0.12 * s), (0.056 * s, 0.2 * s),
               (0.04 * s, 0.26 * s), (0.03 * s, 0.3 * s), (0.0, half)]

    def arc(x, y, z, a):  # lathe axis Y becomes +X below; its -x becomes up
        t = y / half
        return (x - 0.12 * s * t * t, y, z)
    parts = [lathe("Banana", profile, rot=(0, 0, -90), verts=5, warp=arc),
             cyl("BananaTip", 0.04 * s, 0.05 * s, (-half, 0.12 * s, 0), (0, 0, 90 - 35), bevel=0.01 * s, verts=8),
             cyl("BananaStem", 0.045 * s, 0.1 * s, (half + 0.02 * s, 0.13 * s, 0), (0, 0, 90 + 40), bevel=0.01 * s,
                 verts=6)]
    for p in parts:
        p.obj.data.transform(to_blender(game_matrix(pos, rot)))
    return parts


def banana():
    """The banana bunch: three fingers from one crown, 0.85 x 0.3 x 0.2 m."""
    parts = []
    for i, (a, y, z) in enumerate(((-24, -0.03, -0.09), (0, 0.02, 0.0), (24, -0.03, 0.09))):
        parts += banana_parts(1.0, (-0.06, y - 0.02, z), (0, a, -6))
    parts.append(cyl("BananaStem", 0.06, 0.12, (0.32, 0.16, 0), (0, 0, 50), bevel=0.012, verts=8))
    parts.append(ball("BananaStem", 0.09, (0.27, 0.12, 0), verts=10, rings=6))
    node("Banana", parts)


def banana_single():
    """One banana (monkeys' ammo, the launcher's load), 0.62 x 0.2 m."""
    node("Banana", banana_parts())


def basket():
    """Basket1: a wicker basket for the oranges, 0.75 x 0.3 x 0.5, hollow with an open top, two handles."""
    flare = lambda v: (v.x * (1 + 0.12 * (v.y / 0.3)), v.y, v.z * (1 + 0.12 * (v.y / 0.3)))
    parts = [box("Wicker", (0.72, 0.3, 0.48), bevel=0.07, segments=3, shape=flare, hollow=0.035, open_top=True),
             box("Stem", (0.62, 0.02, 0.38), (0, -0.12, 0), bevel=0.0)]
    for y, grow in ((-0.08, 0.97), (0.02, 1.01)):
        parts += frame("WoodDark", (0.77 * grow, 0.03, 0.52 * grow), 0.04, (0, y, 0), bevel=0.01)
    parts += frame("Wicker", (0.84, 0.05, 0.58), 0.08, (0, 0.15, 0), bevel=0.02)
    for i in range(7):  # upright ribs of the weave on the long sides
        for sz in (-1, 1):
            parts.append(box("WoodDark", (0.03, 0.26, 0.02), (-0.3 + i * 0.1, 0.0, sz * 0.255), (sz * -6, 0, 0),
                             bevel=0.009, segments=1))
    for sx in (-1, 1):
        parts.append(box("WoodDark", (0.05, 0.14, 0.2), (sx * 0.41, 0.22, 0), bevel=0.02))
        parts.append(box("WoodDark", (0.05, 0.04, 0.2), (sx * 0.41, 0.3, 0), bevel=0.018))
    node("Basket1", parts)


def ice_tub():
    """Basket2: an icy tub for the ice cubes, 0.75 x 0.3 x 0.5, hollow with an open top."""
    parts = [box("IceCrate", (0.75, 0.3, 0.5), bevel=0.08, segments=3, hollow=0.04, open_top=True),
             box("Ice", (0.64, 0.02, 0.39), (0, -0.12, 0), bevel=0.0),
             *frame("Snow", (0.8, 0.05, 0.55), 0.08, (0, 0.16, 0), bevel=0.02),
             ball("Snow", 0.16, (-0.3, 0.18, 0.2), scale=(1, 0.5, 1)),
             ball("Snow", 0.12, (0.32, 0.18, -0.18), scale=(1, 0.5, 1))]
    node("Basket2", parts)


if __name__ == "__main__":
    run([("orange_crate.glb", orange_crate), ("orange.glb", orange), ("tangerine.glb", tangerine),
         ("orange_piece.glb", orange_piece), ("feather.glb", feather), ("tnt.glb", tnt),
         ("bomb.glb", bomb), ("ice_cube.glb", ice_cube), ("ice_piece.glb", ice_piece),
         ("bottle.glb", bottle), ("bottle_pour.glb", bottle_pour), ("banana.glb", banana),
         ("banana_single.glb", banana_single), ("basket.glb", basket), ("ice_tub.glb", ice_tub)])
