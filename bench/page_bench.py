#!/usr/bin/env python3
"""Frame times of the browser build: opens index.html?bench=SCRIPT in headless
Chromium (software WebGL) and prints the page's reports, the mean and the
worst frame time over a script played at 1/60 s per frame: once with the
drawing (step and draw), once without a window (steps only, draw=0); then
the download size of the page with its data (the first download), and of
the scenario packs that come after the first frame.

Usage: bench/page_bench.py [SCRIPT] [PAGE_DIR]
  SCRIPT    under scenes/ (default scripts/level-full-recipe1.json)
  PAGE_DIR  the built page (default build-web, made by tools/web)

Compare with bench/level_frame_bench, which plays the same script natively."""

import gzip
import json
import os
import subprocess
import sys
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(TOP, "tests", "web"))
from cdp import Browser  # noqa: E402
from web_test import VIEW, free_port  # noqa: E402

PAGE_FILES = ("index.html", "game.js", "game.wasm", "game.data")
# V8 runs new WebAssembly in a baseline tier and optimizes functions as they
# get hot, so a page reaches its speed after its first seconds of play. The
# bench measures that speed: the whole module is optimized before the start.
OPTIMIZED = ["--js-flags=--no-liftoff,--no-wasm-lazy-compilation"]


def download_size(page_dir):
    """Bytes of the page and its data: whole, gzip-compressed, and as the
    build's brotli copies (what a browser is sent)."""
    raw = packed = brotli = 0
    for name in PAGE_FILES:
        with open(os.path.join(page_dir, name), "rb") as f:
            data = f.read()
        raw += len(data)
        packed += len(gzip.compress(data, 9))
        brotli += os.path.getsize(os.path.join(page_dir, name + ".br"))
    return raw, packed, brotli


def packs_size(page_dir):
    """Bytes of the scenario packs fetched after the first frame, whole and as brotli copies."""
    folder = os.path.join(page_dir, "packs")
    names = [n for n in os.listdir(folder) if n.endswith(".data")] if os.path.isdir(folder) else []
    return (sum(os.path.getsize(os.path.join(folder, n)) for n in names),
            sum(os.path.getsize(os.path.join(folder, n + ".br")) for n in names))


def run_page(url):
    """The bench report the page prints to its console."""
    browser = Browser(OPTIMIZED)
    try:
        browser.send("Runtime.enable")
        browser.send("Emulation.setDeviceMetricsOverride", **VIEW)
        browser.send("Page.navigate", url=url)
        deadline = time.time() + 600
        while time.time() < deadline:
            browser.evaluate("1")  # collects the console events that came meanwhile
            for event in browser.take_events():
                if event["method"] != "Runtime.consoleAPICalled":
                    continue
                text = " ".join(str(a.get("value", "")) for a in event["params"]["args"])
                if text.startswith("mixblast bench: "):
                    return json.loads(text[len("mixblast bench: "):])
                if text.startswith("mixblast:"):
                    raise SystemExit(f"page_bench: {text}")
            time.sleep(0.2)
        raise SystemExit("page_bench: the page gave no report")
    finally:
        browser.close()


def main():
    script = sys.argv[1] if len(sys.argv) > 1 else "scripts/level-full-recipe1.json"
    page_dir = sys.argv[2] if len(sys.argv) > 2 else os.path.join(TOP, "build-web")
    port = free_port()
    server = subprocess.Popen([sys.executable, os.path.join(TOP, "web", "serve.py"), "--port", str(port), page_dir],
                              stdout=subprocess.DEVNULL)
    try:
        reports = [run_page(f"http://127.0.0.1:{port}/index.html?bench={script}{extra}") for extra in ("", "&draw=0")]
    finally:
        server.terminate()
        server.wait()
    raw, packed, brotli = download_size(page_dir)
    for report in reports:
        print(json.dumps(report))
    packs, packs_brotli = packs_size(page_dir)
    print(json.dumps({"download_bytes": raw, "download_gzip_bytes": packed, "download_brotli_bytes": brotli,
                      "packs_bytes": packs, "packs_brotli_bytes": packs_brotli}))


if __name__ == "__main__":
    main()
