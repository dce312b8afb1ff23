#!/usr/bin/env python3
"""Stores exported binary glTF models compactly (KHR_mesh_quantization).

Usage: compact.py [--check] FILE_OR_FOLDER ...   (a folder: its *.glb files)

Per mesh primitive:
- positions as normalised int16 in the mesh's own unit cube: the mesh moves
  to a new child node of its node, marked {"dequantization": true}, whose
  translation and uniform scale bring the cube back to the mesh's size, so any
  glTF reader draws it where it was (the game's importer folds the child back
  into its parent). Skinned meshes keep float positions (a skinned node's
  transform is ignored).
- normals and morph normal deltas as normalised int8, morph position deltas as
  normalised int16 in the same unit cube, UVs and colours in 0..1 as
  normalised uint16 / uint8, joints as uint8, weights as normalised uint8
  (rounded so that each vertex's still add up to 1); indices as uint8, uint16
  or uint32, the smallest that holds them. Data of one kind shares one view.
- triangles in vertex-cache order (meshoptimizer, except for blended
  materials, whose triangle order is their drawing order), then vertices in
  the order the triangles first use them.

A file that already uses KHR_mesh_quantization is left as it is, so the
pass can run over every model after any export. --check only reports the
files that are not compact yet (exit status 1 if any).
"""

import ctypes
import json
import pathlib
import struct
import sys

import numpy as np

FLOAT, BYTE, UBYTE, SHORT, USHORT, UINT = 5126, 5120, 5121, 5122, 5123, 5125
NUMPY = {FLOAT: np.float32, BYTE: np.int8, UBYTE: np.uint8, SHORT: np.int16, USHORT: np.uint16, UINT: np.uint32}
WIDTH = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}
TYPE_OF_WIDTH = {1: "SCALAR", 2: "VEC2", 3: "VEC3", 4: "VEC4"}
NORM_MAX = {BYTE: 127, UBYTE: 255, SHORT: 32767, USHORT: 65535}
EXTENSION = "KHR_mesh_quantization"
ARRAY_BUFFER, ELEMENT_ARRAY_BUFFER = 34962, 34963

_meshopt = None


def meshopt():
    global _meshopt
    if _meshopt is None:
        try:
            _meshopt = ctypes.CDLL("libmeshoptimizer.so.2d")
        except OSError:
            sys.exit("compact: libmeshoptimizer is missing (tools/make-art installs Debian's libmeshoptimizer2d)")
        for name in ("meshopt_optimizeVertexCache",):
            getattr(_meshopt, name).restype = None
        _meshopt.meshopt_optimizeVertexFetchRemap.restype = ctypes.c_size_t
    return _meshopt


def cache_order(indices, vertex_count):
    out = np.empty_like(indices)
    meshopt().meshopt_optimizeVertexCache(out.ctypes.data_as(ctypes.c_void_p), indices.ctypes.data_as(ctypes.c_void_p),
                                          ctypes.c_size_t(len(indices)), ctypes.c_size_t(vertex_count))
    return out


def fetch_remap(indices, vertex_count):
    remap = np.empty(vertex_count, dtype=np.uint32)
    used = meshopt().meshopt_optimizeVertexFetchRemap(remap.ctypes.data_as(ctypes.c_void_p),
                                                      indices.ctypes.data_as(ctypes.c_void_p),
                                                      ctypes.c_size_t(len(indices)), ctypes.c_size_t(vertex_count))
    return remap, used


# ------------------------------------------------------------------ files

def read_glb(path):
    data = path.read_bytes()
    magic, version, length = struct.unpack_from("<4sII", data)
    if magic != b"glTF" or version != 2 or length > len(data):
        raise ValueError("not a binary glTF 2 file")
    json_length, kind = struct.unpack_from("<II", data, 12)
    doc = json.loads(data[20:20 + json_length])
    at = 20 + json_length
    bin_chunk = b""
    if at + 8 <= length:
        bin_length, kind = struct.unpack_from("<II", data, at)
        bin_chunk = data[at + 8:at + 8 + bin_length]
    if any("uri" in b for b in doc.get("buffers", [])):
        raise ValueError("has external buffers (only the BIN chunk is compacted)")
    return doc, bin_chunk


def write_glb(path, doc, bin_chunk):
    text = json.dumps(doc, separators=(",", ":")).encode()
    text += b" " * (-len(text) % 4)
    bin_chunk += b"\0" * (-len(bin_chunk) % 4)
    out = struct.pack("<4sII", b"glTF", 2, 12 + 8 + len(text) + (8 + len(bin_chunk) if bin_chunk else 0))
    out += struct.pack("<II", len(text), 0x4E4F534A) + text
    if bin_chunk:
        out += struct.pack("<II", len(bin_chunk), 0x004E4942) + bin_chunk
    path.write_bytes(out)


def read_accessor(doc, bin_chunk, index):
    """Accessor `index` as float32 (normalised integers scaled) or uint32, shape (count, width)."""
    a = doc["accessors"][index]
    if "sparse" in a:
        raise ValueError(f"accessor {index} is sparse")
    width, ctype = WIDTH[a["type"]], a["componentType"]
    dtype = np.dtype(NUMPY[ctype]).newbyteorder("<")
    if "bufferView" not in a:
        values = np.zeros((a["count"], width), dtype=np.float32)
    else:
        view = doc["bufferViews"][a["bufferView"]]
        element = dtype.itemsize * width
        stride = view.get("byteStride", element)
        start = view.get("byteOffset", 0) + a.get("byteOffset", 0)
        raw = np.frombuffer(bin_chunk, dtype=np.uint8, count=stride * (a["count"] - 1) + element, offset=start)
        rows = np.lib.stride_tricks.as_strided(raw, shape=(a["count"], element), strides=(stride, 1))
        values = np.ascontiguousarray(rows).view(dtype).reshape(a["count"], width)
    if ctype == FLOAT:
        return values.astype(np.float32)
    if a.get("normalized"):
        return np.maximum(values.astype(np.float32) / NORM_MAX[ctype], -1.0)
    return values.astype(np.uint32) if ctype in (UBYTE, USHORT, UINT) else values.astype(np.float32)


class Writer:
    """The new BIN chunk with its views and accessors. Mesh data of one kind
    (indices, or vertex elements of one size) shares one view."""

    def __init__(self, doc):
        self.doc, self.bin = doc, bytearray()
        self.views, self.accessors = [], []
        self.copied = {}
        self.pools = {}  # (target, stride) -> (bytes, accessors in it)

    def view(self, data, target=None, stride=None):
        self.bin += b"\0" * (-len(self.bin) % 4)
        view = {"buffer": 0, "byteOffset": len(self.bin), "byteLength": len(data)}
        if stride:
            view["byteStride"] = stride
        if target:
            view["target"] = target
        self.bin += data
        self.views.append(view)
        return len(self.views) - 1

    def accessor(self, values, ctype, normalized=False, target=ARRAY_BUFFER, bounds=False):
        """`values` (count, width) already in the stored type's range."""
        count, width = values.shape
        stored = values.astype(np.dtype(NUMPY[ctype]).newbyteorder("<"))
        element = stored.itemsize * width
        # Vertex elements start on 4-byte boundaries: int16 triples take 8.
        stride = (element + 3) // 4 * 4 if target == ARRAY_BUFFER else None
        rows = stored.view(np.uint8).reshape(count, element)
        if stride and stride != element:
            rows = np.hstack([rows, np.zeros((count, stride - element), dtype=np.uint8)])
        data, members = self.pools.setdefault((target, stride), (bytearray(), []))
        data += b"\0" * (-len(data) % 4)
        a = {"componentType": ctype, "count": count, "type": TYPE_OF_WIDTH[width]}
        if data:
            a["byteOffset"] = len(data)
        data += rows.tobytes()
        if normalized:
            a["normalized"] = True
        if bounds:
            cast = float if ctype == FLOAT else int
            a["min"] = [cast(v) for v in stored.min(axis=0)]
            a["max"] = [cast(v) for v in stored.max(axis=0)]
        members.append(a)
        self.accessors.append(a)
        return len(self.accessors) - 1

    def finish(self):
        for (target, stride), (data, members) in self.pools.items():
            view = self.view(bytes(data), target, stride)
            for a in members:
                a["bufferView"] = view
        self.bin += b"\0" * (-len(self.bin) % 4)
        return bytes(self.bin)

    def copy(self, old_doc, bin_chunk, index):
        """Accessor `index` of the old file with its bytes as they were (skins, animations), once."""
        if index in self.copied:
            return self.copied[index]
        a = dict(old_doc["accessors"][index])
        if "bufferView" in a:
            view = old_doc["bufferViews"][a["bufferView"]]
            start = view.get("byteOffset", 0)
            a["bufferView"] = self.view(bin_chunk[start:start + view["byteLength"]], view.get("target"), view.get("byteStride"))
        self.accessors.append(a)
        self.copied[index] = len(self.accessors) - 1
        return self.copied[index]


def quantize(values, ctype):
    top = NORM_MAX[ctype]
    return np.clip(np.rint(values * top), -top if ctype in (BYTE, SHORT) else 0, top)


def unit_weights(weights):
    """uint8 weights adding up to 255 per vertex (largest remainders get the rest)."""
    total = weights.sum(axis=1, keepdims=True)
    scaled = np.where(total > 0, weights / np.where(total > 0, total, 1), 0) * 255
    out = np.floor(scaled)
    short = (255 - out.sum(axis=1)).astype(int)
    order = np.argsort(-(scaled - out), axis=1)
    for v in np.nonzero((short > 0) & (total[:, 0] > 0))[0]:
        out[v, order[v, :short[v]]] += 1
    return out


# ------------------------------------------------------------------ meshes

def mesh_frame(doc, bin_chunk, mesh):
    """Centre and half-size of the cube that holds the mesh's positions and morph position deltas."""
    positions, deltas = [], []
    for p in mesh["primitives"]:
        positions.append(read_accessor(doc, bin_chunk, p["attributes"]["POSITION"]))
        for t in p.get("targets", []):
            if "POSITION" in t:
                deltas.append(read_accessor(doc, bin_chunk, t["POSITION"]))
    all_positions = np.vstack(positions)
    low, high = all_positions.min(axis=0), all_positions.max(axis=0)
    centre = (low + high) / 2
    half = float(np.abs(all_positions - centre).max())
    if deltas:
        half = max(half, float(np.abs(np.vstack(deltas)).max()))
    # As the file keeps them (float32, written in their shortest form).
    return [float(str(v)) for v in centre.astype(np.float32)], float(str(np.float32(half if half > 0 else 1.0)))


def write_attribute(w, name, values, frame):
    if name == "POSITION" and frame is not None:
        centre, half = frame
        return w.accessor(quantize((values - np.array(centre)) / half, SHORT), SHORT, True, bounds=True)
    if name == "POSITION":
        return w.accessor(values, FLOAT, bounds=True)
    if name in ("NORMAL", "TANGENT"):
        return w.accessor(quantize(values, BYTE), BYTE, True)
    if name.startswith("TEXCOORD_") and values.min() >= 0 and values.max() <= 1:
        return w.accessor(quantize(values, USHORT), USHORT, True)
    if name.startswith("COLOR_") and values.min() >= 0 and values.max() <= 1:
        return w.accessor(quantize(values, UBYTE), UBYTE, True)
    if name.startswith("JOINTS_"):
        return w.accessor(values, UBYTE if values.max(initial=0) < 256 else USHORT)
    if name.startswith("WEIGHTS_"):
        return w.accessor(unit_weights(values), UBYTE, True)
    return w.accessor(values.astype(np.float32), FLOAT)


def write_target(w, name, values, frame):
    if name == "POSITION":
        if frame is None:
            return w.accessor(values, FLOAT, bounds=True)
        return w.accessor(quantize(values / frame[1], SHORT), SHORT, True, bounds=True)
    if name == "NORMAL" and np.abs(values).max(initial=0) <= 1:
        return w.accessor(quantize(values, BYTE), BYTE, True)
    return w.accessor(values, FLOAT, bounds=name == "POSITION")


def compact_primitive(doc, bin_chunk, w, prim, frame):
    attributes = {k: read_accessor(doc, bin_chunk, a) for k, a in prim["attributes"].items()}
    targets = [{k: read_accessor(doc, bin_chunk, a) for k, a in t.items()} for t in prim.get("targets", [])]
    n = len(attributes["POSITION"])
    indices = (read_accessor(doc, bin_chunk, prim["indices"])[:, 0] if "indices" in prim
               else np.arange(n, dtype=np.uint32)).astype(np.uint32)
    if prim.get("mode", 4) == 4 and len(indices) % 3 == 0 and len(indices) and indices.max() < n:
        material = doc.get("materials", [])[prim["material"]] if "material" in prim else {}
        if material.get("alphaMode") != "BLEND":
            indices = cache_order(indices, n)
        remap, used = fetch_remap(indices, n)
        order = np.empty(used, dtype=np.int64)
        kept = remap != 0xFFFFFFFF
        order[remap[kept]] = np.nonzero(kept)[0]
        attributes = {k: v[order] for k, v in attributes.items()}
        targets = [{k: v[order] for k, v in t.items()} for t in targets]
        indices = remap[indices]
        n = used
    out = dict(prim)
    out["attributes"] = {k: write_attribute(w, k, v, frame) for k, v in attributes.items()}
    if targets:
        out["targets"] = [{k: write_target(w, k, v, frame) for k, v in t.items()} for t in targets]
    # The largest value of each type is not an index (it restarts strips).
    kind = UBYTE if n <= 255 else USHORT if n <= 65535 else UINT
    out["indices"] = w.accessor(indices.reshape(-1, 1), kind, target=ELEMENT_ARRAY_BUFFER)
    return out


def compact(doc, bin_chunk):
    w = Writer(doc)
    nodes = doc.get("nodes", [])
    skinned = {n["mesh"] for n in nodes if "mesh" in n and "skin" in n}
    frames = {}
    meshes = []
    for i, mesh in enumerate(doc.get("meshes", [])):
        frame = None if i in skinned else mesh_frame(doc, bin_chunk, mesh)
        frames[i] = frame
        m = dict(mesh)
        m["primitives"] = [compact_primitive(doc, bin_chunk, w, p, frame) for p in mesh["primitives"]]
        meshes.append(m)
    # Everything else that reads the buffer keeps its bytes.
    for skin in doc.get("skins", []):
        if "inverseBindMatrices" in skin:
            skin["inverseBindMatrices"] = w.copy(doc, bin_chunk, skin["inverseBindMatrices"])
    for anim in doc.get("animations", []):
        for s in anim["samplers"]:
            s["input"], s["output"] = w.copy(doc, bin_chunk, s["input"]), w.copy(doc, bin_chunk, s["output"])
    for image in doc.get("images", []):
        if "bufferView" in image:
            view = doc["bufferViews"][image["bufferView"]]
            start = view.get("byteOffset", 0)
            image["bufferView"] = w.view(bin_chunk[start:start + view["byteLength"]])
    # Each quantized mesh hangs on a child node that maps its cube back.
    helpers = {}
    for i, node in enumerate(list(nodes)):
        if "mesh" not in node or frames[node["mesh"]] is None:
            continue
        centre, half = frames[node["mesh"]]
        helper = {"name": node.get("name", f"Node{i}") + "Mesh", "mesh": node.pop("mesh"),
                  "translation": centre, "scale": [half] * 3, "extras": {"dequantization": True}}
        if "weights" in node:
            helper["weights"] = node.pop("weights")
        nodes.append(helper)
        node.setdefault("children", []).append(len(nodes) - 1)
        helpers[i] = len(nodes) - 1
    for anim in doc.get("animations", []):
        for ch in anim["channels"]:
            target = ch.get("target", {})
            if target.get("path") == "weights" and target.get("node") in helpers:
                target["node"] = helpers[target["node"]]
    bin_out = w.finish()
    doc["meshes"], doc["accessors"], doc["bufferViews"] = meshes, w.accessors, w.views
    doc["buffers"] = [{"byteLength": len(bin_out)}]
    for key in ("extensionsUsed", "extensionsRequired"):
        doc[key] = sorted(set(doc.get(key, [])) | {EXTENSION})
    return doc, bin_out


def is_compact(doc):
    return EXTENSION in doc.get("extensionsUsed", [])


def main(args):
    check = "--check" in args
    paths = []
    for a in (a for a in args if a != "--check"):
        p = pathlib.Path(a)
        paths += sorted(p.glob("*.glb")) if p.is_dir() else [p]
    status, before, after = 0, 0, 0
    for path in paths:
        try:
            doc, bin_chunk = read_glb(path)
            if is_compact(doc):
                continue
            if check:
                print(f"compact: {path} is not compact", file=sys.stderr)
                status = 1
                continue
            size = path.stat().st_size
            write_glb(path, *compact(doc, bin_chunk))
            before, after = before + size, after + path.stat().st_size
            print(f"COMPACT {path}: {size} -> {path.stat().st_size} bytes")
        except (ValueError, KeyError, IndexError, json.JSONDecodeError) as e:
            print(f"compact: {path}: {e}", file=sys.stderr)
            status = 1
    if before:
        print(f"COMPACT {before} -> {after} bytes")
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
