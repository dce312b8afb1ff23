"""Tiny glTF files for the importer's tests (written to tests/fixtures/models/).

morph_cube.glb    node "Cube": a 1 m cube, one morph target "Open" (top four corners up 0.5 m)
two_nodes.glb     node "Parent" (1 m cube at the origin) with child node "Child" (0.5 m cube at x=2)
skinned_limb.glb  root node "Limb" skinned to armature node "Arm" with bones "Upper" (root, at y=0) and "Lower"
                  (at y=1); 1 m per bone along +Y; one clip "Wave" (1 s, 30 fps): Lower swings 0 -> 45
                  -> 0 degrees about Z
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bmesh  # noqa: E402
import bpy  # noqa: E402
from mathutils import Matrix  # noqa: E402

from kit import FIXTURES_DIR, export, material, node, part, reset, shape_key  # noqa: E402


def cube(name, size, parent=None, pos=(0, 0, 0)):
    return node(name, [part("box", "Robot", (size, size, size), flat=True)], parent, pos=pos)


def morph_cube():
    c = cube("Cube", 1.0)
    shape_key(c, "Open", lambda v: (v.x, v.y + 0.5 if v.y > 0 else v.y, v.z))


def two_nodes():
    parent = cube("Parent", 1.0)
    cube("Child", 0.5, parent, pos=(2, 0, 0))


def skinned_limb():
    arm_data = bpy.data.armatures.new("Arm")
    arm = bpy.data.objects.new("Arm", arm_data)
    bpy.context.scene.collection.objects.link(arm)
    bpy.context.view_layer.objects.active = arm
    bpy.ops.object.mode_set(mode="EDIT")
    upper = arm_data.edit_bones.new("Upper")
    upper.head, upper.tail = (0, 0, 0), (0, 0, 1)  # Blender z is the game's up
    lower = arm_data.edit_bones.new("Lower")
    lower.head, lower.tail = (0, 0, 1), (0, 0, 2)
    lower.parent = upper
    lower.use_connect = True
    bpy.ops.object.mode_set(mode="OBJECT")

    bm = bmesh.new()
    bmesh.ops.create_cube(bm, size=1.0)
    bmesh.ops.transform(bm, matrix=Matrix.Diagonal((0.2, 0.2, 2.0, 1)), verts=bm.verts)
    bmesh.ops.translate(bm, vec=(0, 0, 1), verts=bm.verts)
    edges = [e for e in bm.edges if abs(e.verts[0].co.z - e.verts[1].co.z) > 1e-6]
    bmesh.ops.subdivide_edges(bm, edges=edges, cuts=3)
    mesh = bpy.data.meshes.new("Limb")
    bm.to_mesh(mesh)
    bm.free()
    mesh.materials.append(material("Robot"))
    limb = bpy.data.objects.new("Limb", mesh)
    bpy.context.scene.collection.objects.link(limb)
    groups = {n: limb.vertex_groups.new(name=n) for n in ("Upper", "Lower")}
    for v in mesh.vertices:
        w = min(max((v.co.z - 0.75) / 0.5, 0.0), 1.0)  # blend across the elbow
        groups["Upper"].add([v.index], 1.0 - w, "REPLACE")
        groups["Lower"].add([v.index], w, "REPLACE")
    limb.modifiers.new("skin", "ARMATURE").object = arm

    action = bpy.data.actions.new("Wave")
    arm.animation_data_create().action = action
    bone = arm.pose.bones["Lower"]
    bone.rotation_mode = "XYZ"
    scene = bpy.context.scene
    scene.frame_start, scene.frame_end, scene.render.fps = 0, 30, 30
    for frame, deg in ((0, 0), (15, 45), (30, 0)):
        bone.rotation_euler = (0, 0, math.radians(deg))  # bone-local Z of an upright bone is the game's +Z
        bone.keyframe_insert("rotation_euler", frame=frame)


def main():
    for name, fn, anim in (("morph_cube.glb", morph_cube, False), ("two_nodes.glb", two_nodes, False),
                           ("skinned_limb.glb", skinned_limb, True)):
        reset()
        fn()
        export(name, FIXTURES_DIR, animations=anim, skins=anim)


main()
