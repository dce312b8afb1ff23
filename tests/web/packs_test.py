#!/usr/bin/env python3
"""web/packs.py on a small scene tree: a model only one scenario part names
on objects switched off at load goes into that scenario's pack (with its
low-detail file) and leaves its outline in the first download, whose own
models' low-detail files go into a pack of their own; models the
level or another part names, or that are on at load, or that an outline
cannot carry (animations) stay in the first download, as do sounds not
scoped to a scenario's objects; and a scene naming a file that is not there
fails the split, naming the file. Then the same on the real scenes.

Usage: packs_test.py   (ctest runs it)"""

import json
import os
import struct
import subprocess
import sys
import tempfile

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PACKS = os.path.join(TOP, "web", "packs.py")
PARTS = ["level/fight.json", "level/freeze.json", "level/fire.json", "level/monkeys.json"]


def glb(gltf):
    body = json.dumps(gltf).encode()
    body += b" " * (-len(body) % 4)
    return b"glTF" + struct.pack("<II", 2, 20 + len(body)) + struct.pack("<I", len(body)) + b"JSON" + body


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb" if isinstance(data, bytes) else "w") as f:
        f.write(data if isinstance(data, (bytes, str)) else json.dumps(data))


def tree(top, level_models):
    plain = {"nodes": [{"name": "N"}]}
    for name in ("shelf", "drone", "gate", "crate", "snowgun", "walker"):
        write(f"{top}/assets/models/{name}.glb", glb(plain))
    write(f"{top}/assets/models/lod/drone.glb", glb(plain))
    write(f"{top}/assets/models/lod/shelf.glb", glb(plain))
    write(f"{top}/assets/models/walker.glb", glb({**plain, "animations": [{"channels": [], "samplers": []}]}))
    write(f"{top}/assets/sounds/tap.ogg", b"OggS")
    write(f"{top}/assets/sounds/shot.ogg", b"OggS")
    write(f"{top}/scenes/level.json", {
        "include": ["level/fight.json", "level/freeze.json"],
        "assets": {"models": {k: {"file": f"models/{v}.glb"} for k, v in level_models.items()},
                   "sounds": {"tap": {"file": "../assets/sounds/tap.ogg"},
                              "Arena:shot": {"file": "../assets/sounds/shot.ogg"}}},
        "objects": [{"name": "Shelf", "model": "Shelf"}, {"name": "Box", "model": "Crate"}]})
    write(f"{top}/scenes/level/fight.json", {"objects": [
        {"name": "Arena", "active": False, "children": [
            {"name": "D", "model": "Drone"}, {"name": "G", "model": "Gate"}, {"name": "C", "model": "Crate"},
            {"name": "W", "model": "Walker"}]}]})
    write(f"{top}/scenes/level/freeze.json", {"objects": [
        {"name": "Stage", "children": [{"name": "Gun", "model": "SnowGun"}]},
        {"name": "City", "active": False, "children": [{"name": "G", "model": "Gate"}, {"name": "S", "model": "SnowGun"}]}]})


def run(top, parts):
    return subprocess.run([sys.executable, PACKS, top, f"{top}/first", f"{top}/page", *parts],
                          capture_output=True, text=True)


def main():
    models = {"Shelf": "shelf", "Drone": "drone", "Gate": "gate", "Crate": "crate", "SnowGun": "snowgun",
              "Walker": "walker"}
    failures = []
    with tempfile.TemporaryDirectory() as top:
        tree(top, models)
        result = run(top, ["level/fight.json", "level/freeze.json"])
        if result.returncode != 0:
            failures.append(f"the split failed: {result.stderr}")
        else:
            with open(f"{top}/first/assets/packs.json") as f:
                packs = {p["name"]: sorted(x["path"] for x in p["files"]) for p in json.load(f)["packs"]}
            want = {"fight": ["/assets/models/drone.glb", "/assets/models/lod/drone.glb", "/assets/sounds/shot.ogg"],
                    "freeze": [], "details": ["/assets/models/lod/shelf.glb"]}
            if packs != want:
                failures.append(f"packs {packs}, expected {want}")
            first = {os.path.relpath(os.path.join(d, n), f"{top}/first/assets")
                     for d, _, names in os.walk(f"{top}/first/assets") for n in names}
            for kept in ("models/shelf.glb", "models/gate.glb", "models/crate.glb", "models/snowgun.glb",
                         "models/walker.glb", "models/outline/drone.json", "sounds/tap.ogg"):
                if kept not in first:
                    failures.append(f"{kept} is not in the first download")
            for moved in ("models/drone.glb", "models/lod/drone.glb", "sounds/shot.ogg", "models/lod/shelf.glb"):
                if moved in first:
                    failures.append(f"{moved} is in the first download and a pack")
        os.remove(f"{top}/assets/models/gate.glb")
        result = run(top, ["level/fight.json", "level/freeze.json"])
        if result.returncode == 0 or "gate.glb" not in result.stderr:
            failures.append(f"a missing file passed the split: {result.returncode} {result.stderr!r}")
    with tempfile.TemporaryDirectory() as out:
        result = subprocess.run([sys.executable, PACKS, TOP, f"{out}/first", f"{out}/page", *PARTS],
                                capture_output=True, text=True)
        if result.returncode != 0:
            failures.append(f"the real scenes do not split: {result.stderr}")
    for f in failures:
        print("FAILED:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
