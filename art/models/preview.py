"""Renders a contact sheet of models (Cycles on the CPU, so it runs headless).

blender -b --factory-startup --python art/models/preview.py -- OUT.png [yaw] [file.glb ...]
Each model is scaled to fit one grid cell and labelled with its file name.
"""

import glob
import math
import os
import sys

import bpy
import numpy

if not hasattr(numpy, "bool"):  # the 3.4 glTF importer still uses the old alias
    numpy.bool = bool
from mathutils import Vector

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kit import MODELS_DIR, reset  # noqa: E402


def bounds(objs):
    lo = Vector((1e9, 1e9, 1e9))
    hi = -lo
    for o in objs:
        if o.type != "MESH":
            continue
        for c in o.bound_box:
            w = o.matrix_world @ Vector(c)
            lo = Vector(map(min, lo, w))
            hi = Vector(map(max, hi, w))
    return lo, hi


def place(path, cx, cy, yaw):
    before = set(bpy.data.objects)
    bpy.ops.import_scene.gltf(filepath=path)
    new = [o for o in bpy.data.objects if o not in before]
    roots = [o for o in new if o.parent is None]
    keys = dict(kv.split("=") for kv in os.environ.get("PREVIEW_KEYS", "").split(",") if "=" in kv)
    for o in new:  # PREVIEW_KEYS="Open=1,Smile=1" poses shape keys by name
        if o.type == "MESH" and o.data.shape_keys:
            for kb in o.data.shape_keys.key_blocks:
                if kb.name in keys:
                    kb.value = float(keys[kb.name])
    bpy.context.view_layer.update()
    lo, hi = bounds(new)
    size = max(hi - lo) or 1.0
    centre = (lo + hi) / 2
    pivot = bpy.data.objects.new("pivot", None)
    bpy.context.scene.collection.objects.link(pivot)
    for r in roots:
        r.parent = pivot
        r.location -= centre
    pivot.scale = (0.9 / size,) * 3
    pivot.rotation_euler = (0, 0, math.radians(yaw))
    pivot.location = (cx, 0, cy)
    label = bpy.data.curves.new("label", "FONT")
    label.body = os.path.basename(path)[:-4]
    label.size = 0.09
    label.align_x = "CENTER"
    text = bpy.data.objects.new("label", label)
    text.location = (cx, -0.6, cy - 0.58)
    text.rotation_euler = (math.radians(90), 0, 0)
    bpy.context.scene.collection.objects.link(text)


def main():
    argv = sys.argv[sys.argv.index("--") + 1:]
    out = argv[0]
    yaw = float(argv[1]) if len(argv) > 1 else 30.0
    files = argv[2:] or sorted(glob.glob(os.path.join(MODELS_DIR, "*.glb")))
    reset()
    cols = max(1, math.ceil(math.sqrt(len(files) * 1.3)))
    rows = math.ceil(len(files) / cols)
    for i, f in enumerate(files):
        place(f, (i % cols) * 1.1, -(i // cols) * 1.25, yaw)
    scene = bpy.context.scene
    cam = bpy.data.objects.new("cam", bpy.data.cameras.new("cam"))
    scene.collection.objects.link(cam)
    cam.data.type = "ORTHO"
    cam.data.ortho_scale = max(cols * 1.1, rows * 1.25) + 0.2
    cam.rotation_euler = (math.radians(68), 0, 0)
    cam.location = ((cols - 1) * 1.1 / 2, -20, -(rows - 1) * 1.25 / 2 + 20 * math.tan(math.radians(22)))
    scene.camera = cam
    sun = bpy.data.objects.new("sun", bpy.data.lights.new("sun", "SUN"))
    sun.data.energy = 3.5
    sun.rotation_euler = (math.radians(50), math.radians(-20), math.radians(-30))
    scene.collection.objects.link(sun)
    world = bpy.data.worlds.new("w")
    world.use_nodes = True
    world.node_tree.nodes["Background"].inputs[0].default_value = (0.75, 0.8, 0.9, 1)
    world.node_tree.nodes["Background"].inputs[1].default_value = 0.9
    scene.world = world
    scene.render.engine = "CYCLES"
    scene.cycles.samples = 24
    scene.cycles.use_denoising = False
    scene.view_settings.view_transform = "Standard"
    px = int(os.environ.get("PREVIEW_PX", "150"))
    scene.render.resolution_x = int(cols * px * 1.1 * (1 if cols * 1.1 >= rows * 1.25 else 1))
    scene.render.resolution_y = int(rows * px * 1.25)
    if cols * 1.1 < rows * 1.25:
        scene.render.resolution_x = int(cols * 1.1 * px)
    scene.render.filepath = out
    scene.render.threads = 6
    bpy.ops.render.render(write_still=True)


main()
