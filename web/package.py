#!/usr/bin/env python3
"""Finishes a built page: writes its service worker (the first download's
files and their content hash) and a brotli and a gzip copy beside every file
a browser gets compressed, as a static host serves them (serve.py does).

Usage: package.py PAGE_DIR SW_TEMPLATE   (the web build runs it)"""

import gzip
import hashlib
import json
import os
import subprocess
import sys

# What a start needs; everything else (the input scripts) is fetched when asked for.
FIRST_DOWNLOAD = ["index.html", "game.js", "game.wasm", "game.data", "manifest.webmanifest", "favicon.ico",
                  "icons/icon-192.png", "icons/icon-512.png", "icons/maskable-512.png",
                  "icons/apple-touch-icon.png"]
PAGE_FOLDERS = ("icons", "scenes", "packs")
# Already compressed formats (PNG) gain nothing.
COMPRESSED_KINDS = (".html", ".js", ".wasm", ".data", ".webmanifest", ".json", ".ico")


def first_download(page_dir):
    """[{"url", "sha256"}] of the files a start needs."""
    files = []
    for name in FIRST_DOWNLOAD:
        with open(os.path.join(page_dir, name), "rb") as f:
            files.append({"url": name, "sha256": hashlib.sha256(f.read()).hexdigest()})
    return files


def scenario_packs(page_dir):
    """{url: sha256} of the scenario packs (packs.py writes them; the first
    download's packs.json names them, so the build's hash covers them)."""
    folder = os.path.join(page_dir, "packs")
    packs = {}
    for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        if name.endswith(".data"):
            with open(os.path.join(folder, name), "rb") as f:
                packs["packs/" + name] = hashlib.sha256(f.read()).hexdigest()
    return packs


def write_worker(page_dir, template):
    files = first_download(page_dir)
    build = hashlib.sha256(json.dumps(files).encode()).hexdigest()[:16]
    with open(template) as f:
        text = f.read()
    text = (text.replace("'@BUILD@'", json.dumps(build)).replace("@FILES@", json.dumps(files, indent=1))
            .replace("@PACKS@", json.dumps(scenario_packs(page_dir), indent=1)))
    with open(os.path.join(page_dir, "sw.js"), "w") as f:
        f.write(text)


def stale(copy, original):
    return not os.path.exists(copy) or os.path.getmtime(copy) < os.path.getmtime(original)


def compress(path):
    if stale(path + ".gz", path):
        with open(path, "rb") as f, open(path + ".gz", "wb") as out:
            out.write(gzip.compress(f.read(), 9, mtime=0))
    if stale(path + ".br", path):
        subprocess.run(["brotli", "--force", "--best", "--output=" + path + ".br", path], check=True)


def main():
    page_dir, template = sys.argv[1], sys.argv[2]
    write_worker(page_dir, template)
    for path in page_files(page_dir):
        if path.endswith((".br", ".gz")):
            if not os.path.exists(path[:-3]):
                os.remove(path)  # its original is gone
        elif path.endswith(COMPRESSED_KINDS):
            compress(path)


def page_files(page_dir):
    """The page's files: those beside index.html and in its folders (not the
    build's own folders in the same place)."""
    for name in os.listdir(page_dir):
        if os.path.isfile(os.path.join(page_dir, name)):
            yield os.path.join(page_dir, name)
    for sub in PAGE_FOLDERS:
        for folder, _, names in os.walk(os.path.join(page_dir, sub)):
            yield from (os.path.join(folder, name) for name in names)

if __name__ == "__main__":
    main()
