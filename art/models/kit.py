"""Shared helpers for the model scripts (run inside Blender).

Every coordinate here is in the game's frame: +Y up, +Z towards the viewer,
metres. Blender is Z-up, so geometry goes through BASIS on the way in and the
glTF exporter's Y-up conversion brings it back out unchanged.

A model is a tree of nodes; a node is one mesh object joined from parts
(bevelled boxes, rounded cylinders, spheres, capsules...). Modifiers are baked
into each part before the join, so shape keys can be added on the result.
"""

import math
import os
import sys

import bmesh
import bpy
from mathutils import Euler, Matrix, Vector

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from palette import PALETTE, rgb  # noqa: E402

# game (x, y, z) -> Blender (x, -z, y)
BASIS = Matrix(((1, 0, 0, 0), (0, 0, -1, 0), (0, 1, 0, 0), (0, 0, 0, 1)))
BASIS_INV = BASIS.inverted()

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
MODELS_DIR = os.path.join(REPO, "assets", "models")
FIXTURES_DIR = os.path.join(REPO, "tests", "fixtures", "models")


def reset():
    """Empties the file: no objects, meshes, materials or actions left over."""
    bpy.ops.wm.read_factory_settings(use_empty=True)
    for coll in (bpy.data.meshes, bpy.data.materials, bpy.data.actions, bpy.data.armatures):
        for block in list(coll):
            coll.remove(block)


def material(name):
    """A Principled BSDF material from the palette, made once per file."""
    mat = bpy.data.materials.get(name)
    if mat:
        return mat
    colour, rough, metal, glow = PALETTE[name]
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    bsdf = mat.node_tree.nodes["Principled BSDF"]
    lin = rgb(colour)
    bsdf.inputs["Base Color"].default_value = (*lin, 1.0)
    bsdf.inputs["Roughness"].default_value = rough
    bsdf.inputs["Metallic"].default_value = metal
    if glow > 0:
        bsdf.inputs["Emission"].default_value = (*lin, 1.0)
        bsdf.inputs["Emission Strength"].default_value = glow
    mat.diffuse_color = (*lin, 1.0)
    mat.use_backface_culling = True  # every mesh is closed, so glTF gets single-sided materials
    return mat


def game_matrix(pos=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1)):
    """Game-frame TRS; rotation in degrees applied Z, then X, then Y like the scene."""
    rx, ry, rz = (math.radians(a) for a in rot)
    r = (Matrix.Rotation(ry, 4, "Y") @ Matrix.Rotation(rx, 4, "X") @ Matrix.Rotation(rz, 4, "Z"))
    s = Matrix.Diagonal((*scale, 1.0))
    return Matrix.Translation(pos) @ r @ s


def to_blender(m):
    return BASIS @ m @ BASIS_INV


# --- parts -----------------------------------------------------------------

class Part:
    """A baked mesh in node-local Blender coordinates with one material."""

    def __init__(self, obj):
        self.obj = obj


def _new_object(name, bm):
    mesh = bpy.data.meshes.new(name)
    bm.to_mesh(mesh)
    bm.free()
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    return obj


def _deform(obj, fn):
    """Moves every vertex through fn(Vector game) -> Vector game."""
    for v in obj.data.vertices:
        g = BASIS_INV @ v.co
        v.co = BASIS @ Vector(fn(g))


def _bake(obj):
    """Applies the modifier stack into the mesh."""
    deps = bpy.context.evaluated_depsgraph_get()
    mesh = bpy.data.meshes.new_from_object(obj.evaluated_get(deps), preserve_all_data_layers=True,
                                           depsgraph=deps)
    old = obj.data
    obj.modifiers.clear()
    obj.data = mesh
    bpy.data.meshes.remove(old)


def _check_outward(name, obj):
    """Single-sided materials hide an inside-out part, so say so at build time."""
    bm = bmesh.new()
    bm.from_mesh(obj.data)
    if all(e.is_manifold for e in bm.edges) and bm.calc_volume(signed=True) < 0:
        print("WARNING %s: a %s part is inside out" % (name, obj.data.materials[0].name))
    bm.free()


def _outward_normals(obj):
    bm = bmesh.new()
    bm.from_mesh(obj.data)
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    bm.to_mesh(obj.data)
    bm.free()


def _open_faces(obj, top, bottom):
    bm = bmesh.new()
    bm.from_mesh(obj.data)
    bm.normal_update()
    doomed = [f for f in bm.faces if (top and f.normal.z > 0.99) or (bottom and f.normal.z < -0.99)]
    bmesh.ops.delete(bm, geom=doomed, context="FACES")
    bm.to_mesh(obj.data)
    bm.free()


def part(kind, mat, size=(1, 1, 1), pos=(0, 0, 0), rot=(0, 0, 0), bevel=0.0, segments=2,
         subdiv=0, verts=24, rings=12, shape=None, bend=None, smooth=True, flat=False,
         hollow=0.0, open_top=False, open_bottom=False):
    """One primitive.

    kind: 'box' (size = edge lengths), 'cyl' (size = diameter x, height y,
    diameter z; axis Y), 'sphere' (size = diameters), 'capsule' (size =
    diameter x, full height y, diameter z), 'cone' (like cyl, top radius 0).
    bevel: rounded-edge width in metres; subdiv: subdivision-surface levels.
    shape(v) deforms the scaled primitive before the modifiers, bend(v) after.
    hollow: wall thickness (inwards) for a box/cyl with open_top/open_bottom.
    """
    bm = bmesh.new()
    sx, sy, sz = size
    if kind == "box":
        bmesh.ops.create_cube(bm, size=1.0)
        scale = (sx, sy, sz)
    elif kind in ("cyl", "cone"):
        bmesh.ops.create_cone(bm, cap_ends=True, segments=verts, radius1=0.5,
                              radius2=0.5 if kind == "cyl" else 0.0, depth=1.0)
        scale = (sx, sy, sz)
    elif kind in ("sphere", "capsule"):
        bmesh.ops.create_uvsphere(bm, u_segments=verts, v_segments=rings, radius=0.5)
        scale = (sx, sx if kind == "capsule" else sy, sz)
    else:
        raise ValueError(kind)
    bmesh.ops.transform(bm, matrix=to_blender(Matrix.Diagonal((*scale, 1.0))), verts=bm.verts)
    if kind == "capsule":
        stretch = max(0.0, (sy - sx) / 2)
        for v in bm.verts:  # Blender z is game y
            v.co.z += stretch if v.co.z > 1e-6 else (-stretch if v.co.z < -1e-6 else 0)
    bm.normal_update()
    obj = _new_object("part", bm)
    if shape:
        _deform(obj, shape)
    obj.data.materials.append(material(mat))
    if bevel > 0:
        mod = obj.modifiers.new("bevel", "BEVEL")
        mod.width = bevel
        mod.segments = segments
        mod.limit_method = "ANGLE"
        mod.angle_limit = math.radians(40)
        mod.use_clamp_overlap = True
    if hollow > 0:  # bevel the solid first, then open it and give it walls
        _bake(obj)
        _open_faces(obj, open_top, open_bottom)
        mod = obj.modifiers.new("solidify", "SOLIDIFY")
        mod.thickness = hollow
        mod.offset = -1.0
    if subdiv > 0:
        mod = obj.modifiers.new("subdiv", "SUBSURF")
        mod.levels = subdiv
        mod.render_levels = subdiv
    if obj.modifiers:
        _bake(obj)
    if hollow > 0:  # a ring open at both ends can come out of solidify inside out
        _outward_normals(obj)
    if bend:
        _deform(obj, bend)
    obj.data.transform(to_blender(game_matrix(pos, rot)))
    for p in obj.data.polygons:
        p.use_smooth = smooth and not flat
    obj.data.use_auto_smooth = True
    obj.data.auto_smooth_angle = math.radians(50 if not flat else 1)
    return Part(obj)


def box(mat, size, pos=(0, 0, 0), rot=(0, 0, 0), bevel=None, **kw):
    if bevel is None:
        bevel = min(size) * 0.18
    return part("box", mat, size, pos, rot, bevel=bevel, **kw)


def cyl(mat, d, h, pos=(0, 0, 0), rot=(0, 0, 0), bevel=None, dz=None, **kw):
    if bevel is None:
        bevel = min(d, h) * 0.15
    return part("cyl", mat, (d, h, dz or d), pos, rot, bevel=bevel, **kw)


def ball(mat, d, pos=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1), verts=20, rings=10, **kw):
    return part("sphere", mat, (d * scale[0], d * scale[1], d * scale[2]), pos, rot,
                verts=verts, rings=rings, **kw)


def capsule(mat, d, h, pos=(0, 0, 0), rot=(0, 0, 0), dz=None, verts=16, rings=10, **kw):
    return part("capsule", mat, (d, h, dz or d), pos, rot, verts=verts, rings=rings, **kw)


# --- nodes -----------------------------------------------------------------

def node(name, parts, parent=None, pos=(0, 0, 0), rot=(0, 0, 0)):
    """Joins parts into one mesh object named name, placed at pos/rot under parent."""
    if not parts:
        obj = bpy.data.objects.new(name, None)
        bpy.context.scene.collection.objects.link(obj)
    else:
        objs = [p.obj for p in parts]
        for o in objs:
            _check_outward(name, o)
        names = []
        for o in objs:
            if o.data.materials[0].name not in names:
                names.append(o.data.materials[0].name)
        for o in objs:  # same slot list everywhere, so the join keeps each part's material
            index = names.index(o.data.materials[0].name)
            o.data.materials.clear()
            for n in names:
                o.data.materials.append(bpy.data.materials[n])
            for p in o.data.polygons:
                p.material_index = index
        bpy.ops.object.select_all(action="DESELECT")
        for o in objs:
            o.select_set(True)
        bpy.context.view_layer.objects.active = objs[0]
        if len(objs) > 1:
            bpy.ops.object.join()
        obj = objs[0]
        obj.name = name
        obj.data.name = name
    obj.parent = parent
    obj.matrix_parent_inverse = Matrix.Identity(4)
    obj.matrix_basis = to_blender(game_matrix(pos, rot))
    return obj


def shape_key(obj, key_name, fn, where=None):
    """Adds a shape key: fn(Vector game-local) -> new position; where(v, material) limits it."""
    mesh = obj.data
    if mesh.shape_keys is None:
        obj.shape_key_add(name="Basis", from_mix=False)
    key = obj.shape_key_add(name=key_name, from_mix=False)
    mats = [mesh.materials[p.material_index].name for p in mesh.polygons]
    vmat = {}
    for p in mesh.polygons:
        for vi in p.vertices:
            vmat[vi] = mats[p.index]
    for i, v in enumerate(mesh.vertices):
        g = BASIS_INV @ v.co
        if where is None or where(g, vmat.get(i, "")):
            key.data[i].co = BASIS @ Vector(fn(g))
    return key


def mirror_x(parts_fn):
    """Calls parts_fn(sign) for sign in (-1, 1) and returns all parts."""
    return parts_fn(-1) + parts_fn(1)


# --- export ----------------------------------------------------------------

def triangles(obj):
    deps = bpy.context.evaluated_depsgraph_get()
    mesh = obj.evaluated_get(deps).to_mesh()
    mesh.calc_loop_triangles()
    n = len(mesh.loop_triangles)
    obj.evaluated_get(deps).to_mesh_clear()
    return n


def _write_glb(path, animations, skins):
    """The scene as binary glTF at `path`, with the names Blender suffixes cleaned."""
    bpy.ops.export_scene.gltf(
        filepath=path, export_format="GLB", export_apply=True, export_yup=True,
        export_texcoords=False, export_normals=True, export_tangents=False,
        export_materials="EXPORT", export_colors=False, export_morph=True,
        export_morph_normal=True, export_skins=skins, export_animations=animations,
        export_cameras=False, export_lights=False, export_extras=False)
    _strip_name_suffixes(path)


def export(file_name, out_dir=MODELS_DIR, animations=False, skins=False):
    """Writes the whole file as binary glTF and prints its triangle count."""
    os.makedirs(out_dir, exist_ok=True)
    path = os.path.join(out_dir, file_name)
    tris = sum(triangles(o) for o in bpy.data.objects if o.type == "MESH")
    _write_glb(path, animations, skins)
    print("MODEL %-28s %6d tris %7d bytes" % (file_name, tris, os.path.getsize(path)))
    if out_dir == MODELS_DIR:
        export_low_detail(file_name, animations, skins)
    return path


LOD_DIR = os.path.join(MODELS_DIR, "lod")
LOD_RATIO = 0.35      # share of triangles a low-detail mesh keeps
LOD_MIN_TRIS = 160    # meshes smaller than this keep their triangles


def export_low_detail(file_name, animations, skins):
    """Writes the same node tree with each busy static mesh decimated, to
    assets/models/lod/: the game draws it for shadows and far away. Small
    meshes, and those with shape keys or a skin (the game deforms those
    itself), are left out: their nodes have no mesh there."""
    decimated, emptied = [], []
    empty = bpy.data.meshes.new("lod-empty")
    for obj in bpy.data.objects:
        if obj.type != "MESH":
            continue
        if obj.data.shape_keys or any(m.type == "ARMATURE" for m in obj.modifiers) or triangles(obj) < LOD_MIN_TRIS:
            emptied.append((obj, obj.data))  # the node stays, without a mesh: the game keeps the full one
            obj.data = empty
            continue
        mod = obj.modifiers.new("lod", "DECIMATE")
        mod.decimate_type = "COLLAPSE"
        mod.ratio = LOD_RATIO
        mod.use_collapse_triangulate = True
        decimated.append((obj, mod))
    if not decimated:
        for obj, data in emptied:
            obj.data = data
        return
    os.makedirs(LOD_DIR, exist_ok=True)
    path = os.path.join(LOD_DIR, file_name)
    tris = sum(triangles(o) for o in bpy.data.objects if o.type == "MESH")
    _write_glb(path, animations, skins)
    for obj, mod in decimated:
        obj.modifiers.remove(mod)
    for obj, data in emptied:
        obj.data = data
    print("LOD   %-28s %6d tris %7d bytes" % (file_name, tris, os.path.getsize(path)))


def _strip_name_suffixes(path):
    """Blender names a second "Torso" "Torso.001"; the file keeps the plain name for both halves."""
    import json
    import re
    import struct
    with open(path, "rb") as f:
        data = f.read()
    length = struct.unpack_from("<I", data, 12)[0]
    doc = json.loads(data[20:20 + length])
    for section in ("nodes", "meshes"):
        for item in doc.get(section, []):
            if "name" in item:
                item["name"] = re.sub(r"\.\d{3}$", "", item["name"])
    text = json.dumps(doc, separators=(",", ":")).encode()
    text += b" " * (-len(text) % 4)
    rest = data[20 + length:]
    with open(path, "wb") as f:
        f.write(struct.pack("<III", 0x46546C67, 2, 12 + 8 + len(text) + len(rest)))
        f.write(struct.pack("<II", len(text), 0x4E4F534A))
        f.write(text)
        f.write(rest)


def run(builders):
    """Builds each (file_name, fn) from a fresh file, or only those named after '--'."""
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    for file_name, fn in builders:
        if argv and file_name not in argv and file_name.rsplit(".", 1)[0] not in argv:
            continue
        reset()
        fn()
        export(file_name)


def cut_x(obj, x, keep_below=True):
    """Slices a node's mesh at game x and caps the cut (how the character's halves are made)."""
    import bmesh as _bm
    bm = _bm.new()
    bm.from_mesh(obj.data)
    geom = bm.verts[:] + bm.edges[:] + bm.faces[:]
    res = _bm.ops.bisect_plane(bm, geom=geom, plane_co=(x, 0, 0),
                               plane_no=(1, 0, 0) if keep_below else (-1, 0, 0),
                               clear_outer=True)
    cut_edges = [e for e in res["geom_cut"] if isinstance(e, _bm.types.BMEdge)]
    filled = _bm.ops.holes_fill(bm, edges=cut_edges, sides=0)
    for f in filled["faces"]:
        f.smooth = False
    bm.to_mesh(obj.data)
    bm.free()


def mesh_part(mat, verts, faces, pos=(0, 0, 0), rot=(0, 0, 0), thickness=0.0, subdiv=0, smooth=True):
    """A part from game-frame vertices and faces (index tuples); thickness solidifies a sheet."""
    mesh = bpy.data.meshes.new("part")
    mesh.from_pydata([tuple(BASIS @ Vector(v)) for v in verts], [], faces)
    bm = bmesh.new()
    bm.from_mesh(mesh)
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    bm.to_mesh(mesh)
    bm.free()
    obj = bpy.data.objects.new("part", mesh)
    bpy.context.scene.collection.objects.link(obj)
    mesh.materials.append(material(mat))
    if thickness > 0:
        mod = obj.modifiers.new("solidify", "SOLIDIFY")
        mod.thickness = thickness
        mod.offset = 0.0
    if subdiv > 0:
        mod = obj.modifiers.new("subdiv", "SUBSURF")
        mod.levels = subdiv
    if obj.modifiers:
        _bake(obj)
    obj.data.transform(to_blender(game_matrix(pos, rot)))
    for p in obj.data.polygons:
        p.use_smooth = smooth
    obj.data.use_auto_smooth = True
    obj.data.auto_smooth_angle = math.radians(50)
    return Part(obj)


def lathe(mat, profile, pos=(0, 0, 0), rot=(0, 0, 0), verts=20, warp=None, subdiv=0):
    """A surface of revolution about Y from profile [(radius, y), ...] bottom to top.

    A radius of 0 closes that end to a point. warp(x, y, z, angle) -> (x, y, z) bends it.
    """
    points, faces, rings = [], [], []
    for r, y in profile:
        ring = []
        count = 1 if r == 0 else verts
        for i in range(count):
            a = 2 * math.pi * i / verts
            p = (r * math.cos(a), y, -r * math.sin(a))
            if warp:
                p = warp(p[0], p[1], p[2], a)
            ring.append(len(points))
            points.append(p)
        rings.append(ring)
    for lo, hi in zip(rings, rings[1:]):
        for i in range(verts):
            j = (i + 1) % verts
            if len(lo) == 1:
                faces.append((lo[0], hi[i], hi[j]))
            elif len(hi) == 1:
                faces.append((lo[i], hi[0], lo[j]))
            else:
                faces.append((lo[i], hi[i], hi[j], lo[j]))
    for end, flip in ((rings[0], True), (rings[-1], False)):
        if len(end) > 1:
            faces.append(tuple(reversed(end)) if flip else tuple(end))
    return mesh_part(mat, points, faces, pos, rot, subdiv=subdiv)


def frame(mat, size, bar, pos=(0, 0, 0), bevel=None, shape=None, segments=1):
    """A rectangular ring of four bevelled bars: outer size (w, h, d), bars bar wide."""
    w, h, d = size
    x, y, z = pos
    b = bevel if bevel is not None else min(h, bar) * 0.3
    return [box(mat, (w, h, bar), (x, y, z + s * (d - bar) / 2), bevel=b, shape=shape, segments=segments)
            for s in (-1, 1)] + \
           [box(mat, (bar, h, d - 2 * bar + 0.002), (x + s * (w - bar) / 2, y, z), bevel=b, shape=shape,
                segments=segments) for s in (-1, 1)]
