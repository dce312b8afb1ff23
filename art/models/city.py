"""The two cities: snow-city buildings and people, the burning street's facade
pieces, fires and people."""

import math
import os
import sys

import bpy

from mathutils import Vector

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kit import BASIS, ball, box, capsule, cyl, node, part, run, shape_key  # noqa: E402

FLOOR_M = 2.6  # storey height the scene's window rows use
END_STRIP_M = 1.5  # how much of an end wall stays with the body, from the front


def pane(window, outward):
    """A window pane set into a wall: only its face looking `outward` (a unit axis of the
    game's frame), two triangles. Its thin sides would cost a phone's GPU a block of pixels
    per sliver for a line no one sees."""
    import bmesh
    out = (BASIS.to_3x3() @ outward).normalized()  # the mesh is in Blender's frame
    bm = bmesh.new()
    bm.from_mesh(window.obj.data)
    bm.normal_update()
    others = [f for f in bm.faces if f.normal.dot(out) < 0.99]
    bmesh.ops.delete(bm, geom=others, context="FACES")
    bm.to_mesh(window.obj.data)
    bm.free()
    return window


def split_off_ends(wall, front):
    """Cuts a block's end walls (its faces looking along X) at game z = front and returns
    the part of them behind the cut as a part of its own; `wall` keeps the rest. In a row
    the end walls face the neighbours, so from the street all but their front strip is
    hidden, yet a phone's GPU would shade it all."""
    import bmesh
    bm = bmesh.new()
    bm.from_mesh(wall.obj.data)
    bmesh.ops.bisect_plane(bm, geom=bm.verts[:] + bm.edges[:] + bm.faces[:], plane_co=(0, -front, 0),
                           plane_no=(0, 1, 0))  # Blender's -y is the game's z
    bm.normal_update()

    def behind(f):
        return abs(f.normal.x) > 0.99 and all(v.co.y >= -front - 1e-4 for v in f.verts)
    ends = wall.obj.copy()
    ends.data = wall.obj.data.copy()
    bpy.context.scene.collection.objects.link(ends)
    back = bm.copy()
    bmesh.ops.delete(bm, geom=[f for f in bm.faces if behind(f)], context="FACES")
    bmesh.ops.delete(back, geom=[f for f in back.faces if not behind(f)], context="FACES")
    bm.to_mesh(wall.obj.data)
    back.to_mesh(ends.data)
    bm.free()
    back.free()
    return type(wall)(ends)


def building(mat, width=8.0, height=16.0, depth=9.0, roof="flat"):
    """A storeyed block standing on y=0: window rows every 2.6 m on all four sides, a door in
    front (+Z), a cornice and a roof. Nodes: Building > Body, Windows, Roof, Ends (the end
    walls and their windows but for a strip of END_STRIP_M at the front, which a scene
    leaves out where a neighbour hides them)."""
    root = node("Building", [])
    wall = box(mat, (width, height, depth), (0, height / 2, 0), bevel=0.25, segments=2)
    front = depth / 2 - END_STRIP_M
    ends = [split_off_ends(wall, front)]
    body = [wall,
            box("FreezeRoof", (width + 0.2, 0.5, depth + 0.2), (0, 0.25, 0), bevel=0.12, segments=1),
            box("TrimLight", (width + 0.1, 0.18, depth + 0.1), (0, 1.25, 0), bevel=0.06, segments=1)]
    node("Body", body, root)
    windows = [box("FireDoorWood", (1.4, 2.0, 0.2), (0, 1.05, depth / 2), bevel=0.06),
               box("FreezeRoof", (2.0, 0.2, 0.7), (0, 2.3, depth / 2 + 0.25), bevel=0.06)]
    rows = int((height - 3.0) / FLOOR_M)
    for r in range(rows):
        y = 3.6 + r * FLOOR_M
        for face, span, off in ((0, width, depth / 2), (1, depth, width / 2)):
            n = max(1, int(span / 1.8))
            for i in range(n):
                t = (i + 0.5) / n - 0.5
                for s in (-1, 1):
                    if face == 0:
                        pos, size, out = (t * span, y, s * off), (1.0, 1.3, 0.16), (0, 0, s)
                    else:
                        pos, size, out = (s * off, y, t * span), (0.16, 1.3, 1.0), (s, 0, 0)
                    glass = pane(box("FreezeGlass", size, pos, bevel=0), Vector(out))
                    (ends if face == 1 and pos[2] + 0.5 < front else windows).append(glass)
    node("Windows", windows, root)
    node("Ends", ends, root)
    top = [box("FreezeRoof", (width + 0.4, 0.4, depth + 0.4), (0, height + 0.1, 0), bevel=0.12, segments=1),
           box("FreezeRoof", (1.4, 0.9, 1.2), (width * 0.2, height + 0.6, -depth * 0.15), bevel=0.1)]
    if roof == "tank":
        top.append(cyl("TrimLight", 1.4, 1.4, (-width * 0.22, height + 1.0, depth * 0.1), bevel=0.1, verts=16))
    node("Roof", top, root)


def person(shirt):
    """A snow-city passer-by facing +Z, 0.6 x 1.65 m. Nodes: Person > Figure > ArmL, ArmR."""
    root = node("Person", [])
    fig = [capsule(shirt, 0.58, 0.9, (0, 0.72, 0), dz=0.5, verts=14, rings=8),
           capsule("Pants", 0.2, 0.46, (-0.12, 0.3, 0), verts=10, rings=6),
           capsule("Pants", 0.2, 0.46, (0.12, 0.3, 0), verts=10, rings=6),
           ball("FireDoorWood", 0.22, (-0.12, 0.1, 0.04), scale=(1, 0.6, 1.4), verts=10, rings=6),
           ball("FireDoorWood", 0.22, (0.12, 0.1, 0.04), scale=(1, 0.6, 1.4), verts=10, rings=6),
           ball("FreezeSkin", 0.54, (0, 1.38, 0), verts=16, rings=10),
           ball("Hair", 0.56, (0, 1.47, -0.03), scale=(1, 0.7, 1), verts=16, rings=8),
           cyl("TrimLight", 0.34, 0.1, (0, 1.1, 0), bevel=0.03, dz=0.3, verts=14),
           ball("Pupil", 0.08, (-0.1, 1.41, 0.24), scale=(1, 1.2, 0.6), verts=8, rings=6),
           ball("Pupil", 0.08, (0.1, 1.41, 0.24), scale=(1, 1.2, 0.6), verts=8, rings=6),
           ball("Cheek", 0.08, (-0.16, 1.33, 0.22), scale=(1, 0.6, 0.4), verts=8, rings=4),
           ball("Cheek", 0.08, (0.16, 1.33, 0.22), scale=(1, 0.6, 0.4), verts=8, rings=4)]
    figure = node("Figure", fig, root)
    for name, s in (("ArmL", -1), ("ArmR", 1)):
        node(name, [capsule(shirt, 0.15, 0.5, (0, -0.22, 0), verts=10, rings=6),
                    ball("FreezeSkin", 0.14, (0, -0.47, 0), verts=10, rings=6)],
             figure, pos=(s * 0.36, 1.02, 0))


def fire_person(shirt):
    """A street bystander facing +Z, 0.5 x 1.46 m. Nodes: Person > Rig > Body, Head, ArmL, ArmR."""
    root = node("Person", [])
    rig = node("Rig", [], root)
    node("Body", [capsule(shirt, 0.4, 0.66, (0, 0.8, 0), dz=0.34, verts=14, rings=8),
                  capsule("FirePants", 0.15, 0.54, (0.09, 0.27, 0), verts=10, rings=6),
                  capsule("FirePants", 0.15, 0.54, (-0.09, 0.27, 0), verts=10, rings=6),
                  ball("FireDoorWood", 0.17, (0.09, 0.04, 0.03), scale=(1, 0.6, 1.4), verts=10, rings=6),
                  ball("FireDoorWood", 0.17, (-0.09, 0.04, 0.03), scale=(1, 0.6, 1.4), verts=10, rings=6)],
         rig)
    node("Head", [ball("FireSkin", 0.34, verts=16, rings=10),
                  ball("Hair", 0.36, (0, 0.06, -0.02), scale=(1, 0.7, 1), verts=16, rings=8),
                  ball("FireEye", 0.06, (0.06, 0.02, 0.15), scale=(1, 1.2, 0.6), verts=8, rings=6),
                  ball("FireEye", 0.06, (-0.06, 0.02, 0.15), scale=(1, 1.2, 0.6), verts=8, rings=6),
                  ball("Mouth", 0.07, (0, -0.07, 0.15), scale=(1, 0.5, 0.5), verts=8, rings=4)],
         rig, pos=(0, 1.3, 0))
    for name, s in (("ArmL", 1), ("ArmR", -1)):
        node(name, [capsule(shirt, 0.12, 0.42, (0, -0.18, 0), verts=10, rings=6),
                    ball("FireSkin", 0.11, (0, -0.4, 0), verts=8, rings=6)],
             rig, pos=(s * 0.25, 1.02, 0), rot=(0, 0, s * 8))


def fire():
    """A flame, 0.82 x 1.2 m, centred like the scene's fire (base at y -0.62).

    Nodes: Fire > Flame (three licking tongues round a bright core) with shape key Flicker.
    """
    from kit import lathe
    drop = [(0, -0.62), (0.22, -0.58), (0.34, -0.46), (0.38, -0.3), (0.35, -0.1), (0.27, 0.08),
            (0.18, 0.25), (0.09, 0.42), (0, 0.56)]

    def lick(x, y, z, a, lean=0.12, lobes=3):
        k = 1 + 0.7 * max(0.0, y + 0.15) * math.cos(lobes * a + 4 * y)
        return (x * k + lean * max(0.0, y + 0.3) ** 2, y, z * k)
    parts = [lathe("FireOuter", drop, verts=18, warp=lick),
             lathe("FireOuter", [(r * 0.55, y * 0.8) for r, y in drop], (0.26, -0.12, 0.04), (0, 0, -24),
                   verts=12, warp=lambda x, y, z, a: lick(x, y, z, a, 0.08, 2)),
             lathe("FireOuter", [(r * 0.5, y * 0.7) for r, y in drop], (-0.26, -0.18, -0.02), (0, 0, 26),
                   verts=12, warp=lambda x, y, z, a: lick(x, y, z, a, -0.08, 2)),
             lathe("FireCore", [(r * 0.5, y * 0.85) for r, y in drop], (0.02, -0.12, 0.16), verts=14,
                   warp=lambda x, y, z, a: lick(x, y, z, a, -0.05, 3))]
    flame = node("Flame", parts, node("Fire", []))
    shape_key(flame, "Flicker", lambda v: (v.x + 0.18 * max(0.0, v.y + 0.1) ** 2,
                                           v.y + 0.08 * max(0.0, v.y), v.z * 0.95))


def fire_window(mat="FireWindowDark"):
    """A sash window set in a frame, facing -X like the street's facades: 0.08 x 1.0 x 0.72."""
    parts = [box("TrimLight", (0.08, 1.0, 0.72), bevel=0.025),
             box(mat, (0.09, 0.84, 0.56), (-0.01, 0.0, 0), bevel=0.015),
             box("TrimLight", (0.1, 0.04, 0.58), (-0.02, 0.0, 0), bevel=0.01),
             box("TrimLight", (0.1, 0.86, 0.04), (-0.02, 0.0, 0), bevel=0.01),
             box("TrimLight", (0.16, 0.06, 0.82), (-0.04, -0.52, 0), bevel=0.02)]
    node("Window", parts)


def fire_shop_window():
    """A lit shop window facing -X: 0.08 x 1.3 x 1.4."""
    parts = [box("FireDoorWood", (0.08, 1.3, 1.4), bevel=0.03),
             box("FireWindowLit", (0.09, 1.1, 1.2), (-0.01, 0.04, 0), bevel=0.02),
             box("FireDoorWood", (0.1, 0.05, 1.22), (-0.02, 0.3, 0), bevel=0.012),
             box("FireDoorWood", (0.18, 0.12, 1.5), (-0.05, -0.62, 0), bevel=0.03)]
    node("ShopWindow", parts)


def fire_door():
    """A panelled front door facing -X: 0.08 x 1.8 x 0.9."""
    parts = [box("FireRoof", (0.08, 1.8, 0.9), bevel=0.025),
             box("FireDoorWood", (0.09, 1.66, 0.76), (-0.01, -0.04, 0), bevel=0.02)]
    for y in (0.35, -0.45):
        parts.append(box("FireDoorWood", (0.11, 0.55, 0.56), (-0.02, y, 0), bevel=0.03))
    parts.append(ball("Rim", 0.07, (-0.06, -0.05, 0.26), verts=8, rings=6))
    node("Door", parts)


def awning():
    """A striped shop awning, 0.7 x 0.08 x 1.0 (the scene stretches it along Z)."""
    parts = []
    for i in range(5):
        parts.append(box("FireAwning" if i % 2 == 0 else "TrimLight", (0.7, 0.08, 0.2),
                         (0, 0, -0.4 + i * 0.2), bevel=0.02, segments=1))
    parts.append(box("FireAwning", (0.06, 0.16, 1.0), (-0.35, -0.06, 0), bevel=0.02))
    node("Awning", parts)


def fire_block(mat, width, height, depth):
    """A burning street's building block, centred like the scene's Block (w x h x d, the street
    facade at -X): body, storey bands and a cornice; windows and doors are their own models."""
    parts = [box(mat, (width, height, depth), bevel=0.12),
             box("FireRoof", (width + 0.3, 0.35, depth + 0.1), (0, height / 2 + 0.05, 0), bevel=0.1, segments=1),
             box("TrimLight", (width + 0.12, 0.2, depth + 0.04), (0, height / 2 - 0.35, 0), bevel=0.06, segments=1),
             box("FireRoof", (width + 0.1, 0.5, depth + 0.02), (0, -height / 2 + 0.25, 0), bevel=0.08, segments=1)]
    for y in range(1, int(height / 2.95)):
        parts.append(box("TrimLight", (width + 0.06, 0.12, depth + 0.02), (0, -height / 2 + y * 2.95 + 0.2, 0),
                         bevel=0.04, segments=1))
    node("Block", parts)


def palm():
    """A palm for the snow city: a leaning trunk 3.4 m high and six fronds. Nodes: Palm > Trunk, Canopy."""
    root = node("Palm", [])
    trunk = []
    for i in range(6):
        y = 0.3 + i * 0.55
        trunk.append(cyl("Trunk", 0.4 - i * 0.03, 0.56, (0.04 * i * i / 5, y, 0), (0, 0, -3 - i), bevel=0.08,
                         verts=10, shape=lambda v: (v.x * (1.1 - 0.3 * (v.y + 0.28)), v.y, v.z * (1.1 - 0.3 * (v.y + 0.28)))))
    node("Trunk", trunk, root)
    fronds = [ball("Stem", 0.45, (0.3, 3.4, 0), verts=12, rings=8)]
    for i in range(6):
        a = i * 60
        fronds.append(leaf_frond((0.3, 3.45, 0), a))
    for c in range(3):
        fronds.append(ball("Stem", 0.22, (0.3 + 0.15 * math.cos(c * 2.1), 3.25, 0.15 * math.sin(c * 2.1)),
                           verts=10, rings=6))
    node("Canopy", fronds, root)


def leaf_frond(base, yaw):
    length = 1.8

    def droop(v):
        t = (v.x / length) + 0.5
        w = math.sin(math.pi * min(max(t, 0.0), 1.0)) ** 0.7
        return (v.x, v.y - 0.7 * t * t + 0.25 * t, v.z * w)
    bx, by, bz = base
    a = math.radians(yaw)
    return part("sphere", "Canopy", (length, 0.06, 0.55), (bx + math.cos(a) * length / 2, by,
                                                           bz - math.sin(a) * length / 2),
                (0, yaw, 0), verts=14, rings=6, shape=droop)


if __name__ == "__main__":
    builders = []
    for letter, mat, size, roof in (("a", "FreezeBuildingA", (8.8, 17.7, 7.5), "flat"),
                                    ("b", "FreezeBuildingB", (8.5, 14.3, 10.4), "tank"),
                                    ("c", "FreezeBuildingC", (8.2, 11.5, 10.9), "flat"),
                                    ("d", "FreezeBuildingD", (7.6, 17.0, 8.7), "tank"),
                                    ("e", "FreezeBuildingE", (6.0, 11.9, 8.8), "flat")):
        builders.append(("building_%s.glb" % letter,
                         lambda m=mat, s=size, r=roof: building(m, *s, roof=r)))
    for i in range(1, 7):
        builders.append(("person_%d.glb" % i, lambda i=i: person("FreezeShirt%d" % i)))
    for colour in ("Red", "Green", "Blue"):
        builders.append(("bystander_%s.glb" % colour.lower(), lambda c=colour: fire_person("FireShirt" + c)))
    builders += [("fire.glb", fire), ("fire_window.glb", fire_window),
                 ("fire_window_lit.glb", lambda: fire_window("FireWindowLit")),
                 ("fire_shop_window.glb", fire_shop_window), ("fire_door.glb", fire_door),
                 ("awning.glb", awning), ("palm.glb", palm),
                 ("fire_block_brick.glb", lambda: fire_block("FireBrick", 6.0, 10.2, 6.45)),
                 ("fire_block_stone.glb", lambda: fire_block("FireStone", 6.0, 7.0, 2.3)),
                 ("fire_block_concrete.glb", lambda: fire_block("FireConcrete", 6.0, 13.0, 6.25))]
    run(builders)
