#!/usr/bin/env python3
"""The browser build as a phone's app, in headless Chromium on an emulated
phone (412 x 915 at 2.625, touch): the page is installable; every button
is at least 48 dp; the phone's back button pauses the game; turned to
landscape the canvas fills the screen and the scene is drawn across it; a
second tab of the same site waits, saying the game is open elsewhere, and
starts once the first has closed; a bench page leaves the player's store
alone and logs no errors; a new build replaces the cached one whole; and
after one visit a whole level plays with the server gone.

Usage: app_test.py PAGE_DIR   (tools/test --web builds the page and runs this)

The page is served from a copy of PAGE_DIR, which the new-build case changes."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Browser  # noqa: E402
from web_test import ROAD, ROAD_SCALE, VIEW, TOP, Failure, Page, check, free_port, play_road, stored_level  # noqa: E402,E501

PHONE = {"width": 412, "height": 915, "deviceScaleFactor": 2.625, "mobile": True}
LANDSCAPE = {**PHONE, "width": 915, "height": 412, "screenOrientation": {"type": "landscapePrimary", "angle": 90}}
BENCH_SCRIPT = "scripts/level-full-recipe1.json"


class Server:
    def __init__(self, page_dir):
        self.page_dir, self.port = page_dir, free_port()
        self.start()

    def start(self):
        self.process = subprocess.Popen([sys.executable, os.path.join(TOP, "web", "serve.py"), "--port",
                                         str(self.port), self.page_dir], stdout=subprocess.PIPE)
        self.process.stdout.readline()  # "serving ...": it listens

    def url(self, query=""):
        return f"http://127.0.0.1:{self.port}/index.html?trace=1{query}"

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait()


def copy_page(page_dir, into):
    """The page's files (not the build's own folders beside them)."""
    for name in os.listdir(page_dir):
        source = os.path.join(page_dir, name)
        if os.path.isfile(source):
            shutil.copy2(source, into)
    for folder in ("icons", "scenes", "packs"):
        shutil.copytree(os.path.join(page_dir, folder), os.path.join(into, folder))


def worker_caches(page):
    """The cache names once the page's service worker has taken it over."""
    page.wait(lambda: page.browser.evaluate("!!navigator.serviceWorker.controller"), 60,
              "no service worker took the page over")
    return page.browser.evaluate("caches.keys()")


def check_installable(page):
    worker_caches(page)
    errors = page.browser.send("Page.getInstallabilityErrors")["installabilityErrors"]
    check(not errors, f"the page is not installable: {errors}")
    manifest = page.browser.send("Page.getAppManifest")
    check(not manifest.get("errors"), f"the manifest has errors: {manifest.get('errors')}")
    print("ok: the page is installable")


def check_landscape(page):
    page.browser.send("Emulation.setDeviceMetricsOverride", **LANDSCAPE)
    page.wait(lambda: page.canvas()["w"] > page.canvas()["h"], 30, "the canvas stayed portrait in landscape")
    # A frame at the new size, with the first shelf in view: the pale sky and
    # floor of the second level alone show fewer colours than the test asks of a scene.
    page.wait_clock("unscaled", max(page.query("clock")["unscaled"] + 0.5, 4.5))
    c = page.canvas()
    check((round(c["width"]), round(c["height"])) == (915, 412), f"the canvas covers {c['width']} x {c['height']}")
    width, height, rows = page.screenshot()
    columns = [[row[x] for row in rows[::8]] for x in (width // 10, width // 2, width * 9 // 10)]
    black = [sum(1 for p in column if sum(p) < 30) / len(column) for column in columns]
    check(max(black) < 0.5, f"parts of the landscape canvas are black: {black}")
    colours = {tuple(c // 32 for c in p) for row in rows[::8] for p in row[::8]}
    check(len(colours) >= 8, f"the landscape canvas shows {len(colours)} colours, not a scene")
    page.browser.send("Emulation.setDeviceMetricsOverride", **PHONE)
    print(f"ok: landscape fills the screen ({width} x {height} canvas)")


def check_touch_targets(page):
    """Every button at least 48 dp, a CSS pixel being a dp: the canvas is
    drawn in device pixels, so sizes are divided by the pixel ratio."""
    ratio = page.browser.evaluate("window.devicePixelRatio")
    small = [f"{b['path']} {b['w'] / ratio:.0f}x{b['h'] / ratio:.0f}" for b in page.query("buttons")
             if min(b["w"], b["h"]) / ratio < 48]
    check(not small, f"buttons under 48 dp: {small}")
    print(f"ok: every button is at least 48 dp at 412 x 915 (ratio {ratio})")


def check_back_button(page):
    """The phone's back button (the page's history going back) pauses the
    game; the page itself stays."""
    check(page.query("paused") is False, "the game was paused before the back button")
    page.browser.evaluate("history.back()")
    page.wait(lambda: page.query("paused") is True, 10, "the back button did not pause the game")
    check(page.browser.evaluate("!!Module.calledRun"), "the page went away")
    print("ok: the phone's back button pauses the game and the page stays")


def check_second_tab(browser, page, url):
    second = browser.new_tab()
    second.send("Runtime.enable")
    second.send("Page.navigate", url=url)
    deadline = time.time() + 60
    while time.time() < deadline and not second.evaluate("typeof Module !== 'undefined' && !!Module.mbOpenElsewhere"):
        time.sleep(0.05)
    text = second.evaluate("document.getElementById('message').textContent")
    check("open in another" in text, f"the second tab says {text!r}")
    time.sleep(1.0)
    check(not second.evaluate("!!Module.calledRun"), "the second tab started a game beside the first")
    page.browser.send("Page.navigate", url="about:blank")  # the first page closes
    page.wait(lambda: page.browser.evaluate("location.href") == "about:blank", 30, "the first page did not close")
    deadline = time.time() + 60
    while time.time() < deadline and not second.evaluate("!!Module.calledRun"):
        time.sleep(0.05)
    check(second.evaluate("!!Module.calledRun"), "the second tab did not start once the first had closed")
    browser.send("Target.closeTarget", targetId=second.target_id)
    print("ok: a second tab waits while the game is open elsewhere")


def check_bench_leaves_store(page, server):
    page.url = server.url()
    page.open()
    page.browser.evaluate("FS.writeFile('/persist/settings.json', '{\"currentlevel\": 2}\\n'); Module.mbPersist()")
    page.wait(lambda: page.browser.evaluate("Module.mbPersistedCount") > 0, 30, "the store was not written")
    errors = []
    page.browser.take_events()
    page.browser.send("Page.navigate", url=f"http://127.0.0.1:{server.port}/index.html?bench={BENCH_SCRIPT}&draw=0")
    deadline = time.time() + 300
    report = None
    while report is None and time.time() < deadline:
        page.browser.evaluate("1")
        for event in page.browser.take_events():
            if event["method"] == "Runtime.consoleAPICalled":
                text = " ".join(str(a.get("value", "")) for a in event["params"]["args"])
                if event["params"]["type"] == "error":
                    errors.append(text)
                if text.startswith("mixblast bench: "):
                    report = text
        time.sleep(0.1)
    check(report is not None, "the bench page gave no report")
    check(not errors, f"the bench page logged errors: {errors}")
    page.open()
    check(page.query("setting currentlevel") == 2, "the bench page changed the player's stored level")
    print("ok: the bench page leaves the store alone and logs no errors")


def check_new_build(page, server):
    old = worker_caches(page)
    check(len(old) == 1, f"caches before the new build: {old}")
    index = os.path.join(server.page_dir, "index.html")
    with open(index) as f:
        text = f.read()
    with open(index, "w") as f:
        f.write(text.replace("<title>", '<meta name="build" content="next"><title>'))
    subprocess.run([sys.executable, os.path.join(TOP, "web", "package.py"), server.page_dir,
                    os.path.join(TOP, "web", "sw.js")], check=True)
    page.open()  # the browser reads sw.js again: the new build's worker installs
    page.wait(lambda: (lambda keys: len(keys) == 1 and keys != old)(page.browser.evaluate("caches.keys()")), 60,
              f"the new build did not replace the cache {old}: {page.browser.evaluate('caches.keys()')}")
    page.open()
    check(page.browser.evaluate("!!document.querySelector('meta[name=build]')"), "the next start is not the new build")
    print("ok: a new build replaces the cached one")


def check_offline_level(browser, page, server):
    worker_caches(page)
    page.wait(lambda: page.browser.evaluate("Module.mbPacksKept"), 120, "the scenario packs were not kept by the worker")
    server.stop()
    browser.send("Emulation.setDeviceMetricsOverride", **{**VIEW, "deviceScaleFactor": ROAD_SCALE})
    page.url = server.url(f"&autoplay={ROAD}")
    page.open()
    play_road(page)
    page.wait(lambda: page.query("clock") and stored_level(page) is not None, 120,
              "the road ended without a verdict storing the next level")
    heap = browser.evaluate("wasmMemory.buffer.byteLength") / 2**20  # it only grows: the peak
    server.start()  # the same address again
    browser.send("Emulation.setDeviceMetricsOverride", **PHONE)
    page.url = server.url()
    print(f"ok: a whole level plays offline after one visit (memory {heap:.0f} MB of 256)")


def main():
    page_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(TOP, "build-web")
    served = tempfile.mkdtemp(prefix="mixblast-page-")
    browser = server = page = None
    try:
        copy_page(page_dir, served)
        server = Server(served)
        browser = Browser()
        page = Page(browser, server.url())
        browser.send("Emulation.setDeviceMetricsOverride", **PHONE)
        page.open()
        check_installable(page)
        check_touch_targets(page)
        check_offline_level(browser, page, server)
        page.open()
        check_landscape(page)
        check_second_tab(browser, page, server.url())
        check_bench_leaves_store(page, server)
        check_new_build(page, server)
        page.open()
        check_back_button(page)
    except Failure as e:
        print(f"FAILED: {e}")
        if page and page.lines:
            print("the page's last lines:\n" + "\n".join(page.lines[-12:]))
        return 1
    finally:
        if browser:
            browser.close()
        if server:
            server.stop()
        shutil.rmtree(served, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
