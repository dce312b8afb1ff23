#!/usr/bin/env python3
"""Splits the game's files into the page's first download and one pack per
scenario, from what the scene files name.

A scenario's pack holds the models that only its scene part names, on
objects (and templates) switched off when the level loads, and the sounds
whose cue is scoped to an object of that part ("FreezeStage:reveal") or that
only its components name; everything else (the room, the character, the
shelves and their items, the props, the sounds of the opening and the
mixing) is in the first download. In place of each model it moves to a
pack, the first download has the model's outline (the JSON part of its
.glb: models/outline/NAME.json), from which the game builds the model's
objects before its meshes arrive. A model the outline cannot carry
(animations, skins, images) stays in the first download.

The low-detail files of the first download's models (lod/NAME.glb: shadows
and far objects) come first, in the "details" pack, which no stage waits for.

Writes
  FIRST_DIR/scenes, FIRST_DIR/assets   the first download's tree (copies)
  FIRST_DIR/assets/packs.json          the packs, in the order they are fetched:
                                       [{name, url, bytes, needed, files: [{path, offset, size}]}]
  PAGE_DIR/packs/NAME-HASH.data        each pack's files, one after another

and fails (exit 1), naming the file, when a scene names a file that is in
neither the first download nor the pack of the scenario that needs it.

Usage: packs.py TOP FIRST_DIR PAGE_DIR SCENARIO_PART...   (the web build runs it;
SCENARIO_PART is a scene part of scenes/level.json, e.g. level/fight.json)"""

import hashlib
import json
import os
import shutil
import struct
import sys

LEVEL = "level.json"


def fail(message):
    sys.exit("packs.py: " + message)


def read_json(path):
    try:
        with open(path) as f:
            return json.load(f)
    except (OSError, ValueError) as e:
        fail(f"{path}: {e}")


def object_models(node, active, on, off):
    """Models named by objects under `node`: `on` for objects switched on at
    load, `off` for the others (templates count as off)."""
    if isinstance(node, list):
        for item in node:
            object_models(item, active, on, off)
        return
    if not isinstance(node, dict):
        return
    active = active and node.get("active", True)
    model = node.get("model")
    if isinstance(model, str):
        (on if active else off).add(model.split("/")[0])
    for below in ("children", "objects"):
        if below in node:
            object_models(node[below], active, on, off)
    for template in (node.get("templates") or {}).values() if isinstance(node.get("templates"), dict) else []:
        object_models(template, False, on, off)


def object_names(node, out):
    if isinstance(node, list):
        for item in node:
            object_names(item, out)
    elif isinstance(node, dict):
        if isinstance(node.get("name"), str):
            out.add(node["name"])
        for below in ("children", "objects"):
            if below in node:
                object_names(node[below], out)
        if isinstance(node.get("templates"), dict):
            out.update(node["templates"].keys())
            object_names(list(node["templates"].values()), out)


def strings(node, out):
    """Every string value under `node` (the cue names components give)."""
    if isinstance(node, str):
        out.add(node)
    elif isinstance(node, list):
        for item in node:
            strings(item, out)
    elif isinstance(node, dict):
        for key, value in node.items():
            if key != "assets":
                strings(value, out)


def glb_json(path):
    """The JSON part of a binary glTF file."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 20 or data[:4] != b"glTF" or data[16:20] != b"JSON":
        fail(f"{path}: not a binary glTF file")
    length = struct.unpack_from("<I", data, 12)[0]
    return data[20:20 + length]


def outline_allowed(gltf_bytes):
    gltf = json.loads(gltf_bytes)
    return not any(gltf.get(part) for part in ("animations", "skins", "images"))


class Split:
    def __init__(self, top, parts):
        self.top = top
        self.scenes = os.path.join(top, "scenes")
        level = read_json(os.path.join(self.scenes, LEVEL))
        includes = level.get("include", [])
        for part in parts:
            if part not in includes:
                fail(f"{part} is not a part of scenes/{LEVEL}")
        docs = {LEVEL: level}
        for part in includes:
            docs[part] = read_json(os.path.join(self.scenes, part))
        self.models = {}  # model name -> file under assets/
        self.sounds = {}  # cue -> file under assets/
        for name, doc in docs.items():
            assets = doc.get("assets", {})
            for model, entry in assets.get("models", {}).items():
                self.models[model] = entry["file"]
            for cue, entry in assets.get("sounds", {}).items():
                if "file" in entry:
                    folder = os.path.dirname(os.path.join(self.scenes, LEVEL))
                    path = os.path.normpath(os.path.join(folder, entry["file"]))
                    self.sounds[cue] = os.path.relpath(path, os.path.join(top, "assets"))
        self.packs = {}  # scenario -> set of files under assets/
        on, elsewhere = set(), set()
        scenario_models, scenario_objects, scenario_strings = {}, {}, {}
        for name, doc in docs.items():
            if name in parts:
                off = set()
                object_models(doc, True, on, off)
                scenario_models[name] = off
                scenario_objects[name] = set()
                object_names(doc, scenario_objects[name])
                scenario_strings[name] = set()
                strings(doc, scenario_strings[name])
            else:
                object_models(doc, True, elsewhere, elsewhere)
        other_strings = set()
        for name, doc in docs.items():
            if name not in parts:
                strings(doc, other_strings)
        for part in parts:
            scenario = os.path.splitext(os.path.basename(part))[0]
            files = set()
            others = set().union(*(scenario_models[p] for p in parts if p != part))
            for model in scenario_models[part] - on - elsewhere - others:
                if model not in self.models:
                    continue  # the game reports the unknown model
                path = os.path.join(top, "assets", self.models[model])
                if outline_allowed(glb_json(path)):
                    files.add(self.models[model])
                    lod = os.path.join(os.path.dirname(self.models[model]), "lod", os.path.basename(self.models[model]))
                    if os.path.exists(os.path.join(top, "assets", lod)):
                        files.add(lod)
            for cue, file in self.sounds.items():
                scope = cue.split(":")[0] if ":" in cue else None
                mine = scope in scenario_objects[part] if scope else cue in scenario_strings[part]
                theirs = any(scope in scenario_objects[p] if scope else cue in scenario_strings[p]
                             for p in parts if p != part)
                if mine and not theirs and (scope or cue not in other_strings):
                    files.add(file)
            self.packs[scenario] = files
        # A file two packs want stays in the first download.
        counts = {}
        for files in self.packs.values():
            for f in files:
                counts[f] = counts.get(f, 0) + 1
        for files in self.packs.values():
            files -= {f for f, n in counts.items() if n > 1}
        self.deferred = set().union(*self.packs.values()) if self.packs else set()
        self.needed = {LEVEL: set(self.models.values()) | set(self.sounds.values())}

    def check(self, first_files):
        """Every file the level names is in the first download or a pack."""
        packed = set().union(*self.packs.values()) if self.packs else set()
        for file in sorted(self.needed[LEVEL]):
            if file not in first_files and file not in packed:
                fail(f"scenes/{LEVEL} names assets/{file}, which is in no download")
        for scenario, files in self.packs.items():
            for file in files:
                if not os.path.isfile(os.path.join(self.top, "assets", file)):
                    fail(f"the {scenario} pack names assets/{file}, which does not exist")


def copy_tree(source, target, skip):
    for folder, _, names in os.walk(source):
        for name in names:
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, source)
            if rel in skip:
                continue
            out = os.path.join(target, rel)
            os.makedirs(os.path.dirname(out), exist_ok=True)
            shutil.copy2(path, out)
            yield rel


def main():
    if len(sys.argv) < 5:
        fail("usage: packs.py TOP FIRST_DIR PAGE_DIR SCENARIO_PART...")
    top, first_dir, page_dir, parts = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    split = Split(top, parts)
    shutil.rmtree(first_dir, ignore_errors=True)
    # The input scripts are fetched when a page option names one.
    list(copy_tree(os.path.join(top, "scenes"), os.path.join(first_dir, "scenes"), set()))
    shutil.rmtree(os.path.join(first_dir, "scenes", "scripts"), ignore_errors=True)
    first_files = set(copy_tree(os.path.join(top, "assets"), os.path.join(first_dir, "assets"), split.deferred))
    for file in split.deferred:
        if file.endswith(".glb") and os.path.basename(os.path.dirname(file)) != "lod":
            outline = os.path.join(first_dir, "assets", os.path.dirname(file), "outline",
                                   os.path.splitext(os.path.basename(file))[0] + ".json")
            os.makedirs(os.path.dirname(outline), exist_ok=True)
            with open(outline, "wb") as f:
                f.write(glb_json(os.path.join(top, "assets", file)))
    split.check(first_files)
    # The low-detail meshes of the first download's models (shadows and far
    # objects) come in a pack of their own; until then those are drawn at full detail.
    details = {f for f in first_files if f.startswith("models/lod/")}
    for f in details:
        os.remove(os.path.join(first_dir, "assets", f))

    packs_dir = os.path.join(page_dir, "packs")
    os.makedirs(packs_dir, exist_ok=True)
    table, written = [], set()
    # The low-detail meshes first: until they come, the opening draws its
    # shadows and far objects at full detail, which costs a slow device frames.
    packs = [("details", details, False)] + [(scenario, split.packs[scenario], True) for scenario in sorted(split.packs)]
    for scenario, pack_files, needed in packs:
        blob, files = bytearray(), []
        for file in sorted(pack_files):
            with open(os.path.join(top, "assets", file), "rb") as f:
                data = f.read()
            files.append({"path": "/assets/" + file, "offset": len(blob), "size": len(data)})
            blob += data
        name = f"{scenario}-{hashlib.sha256(blob).hexdigest()[:12]}.data"
        with open(os.path.join(packs_dir, name), "wb") as f:
            f.write(blob)
        written.add(name)
        table.append({"name": scenario, "url": "packs/" + name, "bytes": len(blob), "needed": needed, "files": files})
    for name in os.listdir(packs_dir):  # packs of earlier builds
        if name not in written and name.split(".")[0] + ".data" not in written:
            os.remove(os.path.join(packs_dir, name))
    with open(os.path.join(first_dir, "assets", "packs.json"), "w") as f:
        json.dump({"packs": table}, f, indent=1)
    for entry in table:
        print(f"packs.py: {entry['url']}: {len(entry['files'])} files, {entry['bytes']} bytes")


if __name__ == "__main__":
    main()
