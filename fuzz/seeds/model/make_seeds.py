#!/usr/bin/env python3
"""Writes the model fuzz seeds that our art lacks: a textured quad whose 8x8
PNG sits in the BIN chunk (textured.glb) and the same with the PNG in a
data: URI (textured_uri.glb). Run from this folder."""
import base64, json, struct, zlib


def png(w, h):
    rows = b"".join(b"\0" + b"".join(bytes((x * 32 % 256, y * 32 % 256, 128, 255)) for x in range(w))
                    for y in range(h))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def pad(b, fill=b"\0"):
    return b + fill * (-len(b) % 4)


def glb(embedded):
    positions = struct.pack("<12f", 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0)
    uvs = struct.pack("<8f", 0, 1, 1, 1, 1, 0, 0, 0)
    indices = struct.pack("<6H", 0, 1, 2, 0, 2, 3)
    image = png(8, 8)
    bin_ = pad(positions + uvs + indices)
    views = [{"buffer": 0, "byteOffset": 0, "byteLength": 48},
             {"buffer": 0, "byteOffset": 48, "byteLength": 32},
             {"buffer": 0, "byteOffset": 80, "byteLength": 12}]
    if embedded:
        views.append({"buffer": 0, "byteOffset": len(bin_), "byteLength": len(image)})
        images = [{"bufferView": 3, "mimeType": "image/png", "name": "Checks"}]
        bin_ = pad(bin_ + image)
    else:
        images = [{"uri": "data:image/png;base64," + base64.b64encode(image).decode(), "name": "Checks"}]
    doc = {
        "asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
        "nodes": [{"name": "Quad", "mesh": 0, "translation": [0, 1, 0]}],
        "meshes": [{"name": "Quad", "primitives": [
            {"attributes": {"POSITION": 0, "TEXCOORD_0": 1}, "indices": 2, "material": 0}]}],
        "materials": [{"name": "Checked", "pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}}],
        "textures": [{"source": 0}], "images": images,
        "accessors": [
            {"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]},
            {"bufferView": 1, "componentType": 5126, "count": 4, "type": "VEC2"},
            {"bufferView": 2, "componentType": 5123, "count": 6, "type": "SCALAR"}],
        "bufferViews": views, "buffers": [{"byteLength": len(bin_)}],
    }
    text = pad(json.dumps(doc, separators=(",", ":")).encode(), b" ")
    body = struct.pack("<I4s", len(text), b"JSON") + text + struct.pack("<I4s", len(bin_), b"BIN\0") + bin_
    return struct.pack("<4sII", b"glTF", 2, 12 + len(body)) + body


for name, embedded in (("textured.glb", True), ("textured_uri.glb", False)):
    with open(name, "wb") as f:
        f.write(glb(embedded))
