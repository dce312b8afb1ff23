#!/usr/bin/env python3
"""Start-up of the browser build as a phone on a mobile network sees it:
opens the page in headless Chromium on an emulated phone (412 x 915 at 2.625,
touch) under DevTools network throttling and prints, for each network, the
bytes transferred and the times from navigation to the first frame drawn and
to the first shelf accepting a tap; then a warm start (files in the service
worker's cache, network on) and an offline start (the server gone). Bytes:
those received by the first frame (the first download) and by the first
shelf taking a tap (with the scenario packs that came meanwhile).

  cold   cache and service worker cleared (a fresh profile)
  warm   the same profile again, the server still up
  offline  the same profile, the server stopped

Usage: bench/page_load.py [PAGE_DIR]   (default build-web, made by tools/web)

Networks (DevTools' presets): fast 4G 8.1 Mbit/s down with 150 ms latency;
slow 4G 1.44 Mbit/s with 562.5 ms. The first frame: the game's clock has
counted one. The first shelf takes a tap when the page's autoplay
(autoplay=recipe=1, dt=0: frames of the real time elapsed, as a player's)
queues its first touch: it taps an item once the item is on screen and has
come to rest, as a player would. Software WebGL draws the phone's 1081 x 2402
pixels slowly, so the times after the first frame are longer than a phone's."""

import json
import os
import subprocess
import sys
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(TOP, "tests", "web"))
from cdp import Browser  # noqa: E402
from web_test import free_port  # noqa: E402

PHONE = {"width": 412, "height": 915, "deviceScaleFactor": 2.625, "mobile": True}
NETWORKS = {"fast 4G": (8.1e6, 150.0), "slow 4G": (1.44e6, 562.5)}


def start_server(page_dir):
    port = free_port()
    server = subprocess.Popen([sys.executable, os.path.join(TOP, "web", "serve.py"), "--port", str(port), page_dir],
                              stdout=subprocess.PIPE)
    server.stdout.readline()
    return server, port


def open_page(browser, url, network):
    """Times (s) to the first frame and to the shelf taking taps, and bytes received."""
    browser.send("Network.enable")
    if network:
        down, latency = NETWORKS[network]
        browser.send("Network.emulateNetworkConditions", offline=False, latency=latency,
                     downloadThroughput=down / 8, uploadThroughput=down / 8)
    else:
        browser.send("Network.emulateNetworkConditions", offline=False, latency=0, downloadThroughput=-1,
                     uploadThroughput=-1)
    browser.take_events()
    browser.send("Page.navigate", url=url)
    start = time.time()
    first_frame = tappable = None
    received = first_frame_bytes = 0
    deadline = start + 180
    while time.time() < deadline and tappable is None:
        state = browser.evaluate(
            "(() => { if (typeof Module === 'undefined' || !Module.calledRun) return null;"
            " const ask = q => JSON.parse(Module.ccall('mb_query', 'string', ['string'], [q]));"
            " const c = ask('clock'); return c && c.frame > 0 ? (Module.mbTouches.length ? 2 : 1) : null; })()")
        now = time.time() - start
        for event in browser.take_events():
            if event["method"] == "Network.loadingFinished":
                received += event["params"].get("encodedDataLength", 0)
        if state and first_frame is None:
            first_frame, first_frame_bytes = now, received
        if state == 2:
            tappable = now
        time.sleep(0.01)
    heap = browser.evaluate("typeof wasmMemory === 'undefined' ? 0 : wasmMemory.buffer.byteLength")
    return {"first_frame_s": round(first_frame, 2) if first_frame else None,
            "first_shelf_tappable_s": round(tappable, 2) if tappable else None,
            "first_frame_bytes": first_frame_bytes, "bytes": received,
            "memory_mb": round(heap / 2**20)}


def main():
    page_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(TOP, "build-web")
    server, port = start_server(page_dir)
    url = f"http://127.0.0.1:{port}/index.html?autoplay=recipe=1&dt=0"
    results = []
    try:
        for network in NETWORKS:
            browser = Browser()
            try:
                browser.send("Runtime.enable")
                browser.send("Emulation.setDeviceMetricsOverride", **PHONE)
                browser.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)
                results.append({"start": "cold", "network": network, **open_page(browser, url, network)})
                if network == "fast 4G":
                    time.sleep(3)  # the service worker keeps the files meanwhile
                    deadline = time.time() + 120  # and the scenario packs, once they are in
                    while time.time() < deadline and not browser.evaluate("!!Module.mbPacksKept"):
                        time.sleep(0.1)
                    results.append({"start": "warm", "network": network, **open_page(browser, url, network)})
                    server.terminate()
                    server.wait()
                    results.append({"start": "offline", "network": "none", **open_page(browser, url, None)})
                    server, port = start_server(page_dir)
                    url = f"http://127.0.0.1:{port}/index.html?autoplay=recipe=1&dt=0"
            finally:
                browser.close()
    finally:
        server.terminate()
        server.wait()
    for result in results:
        print(json.dumps(result))


if __name__ == "__main__":
    main()
