#!/usr/bin/env python3
"""The browser build in headless Chromium: the level scene renders, a hidden
page holds game time and sound and shows PAUSED back in front until a tap, a
whole road played with touch events reaches the verdict (drawn again after a
lost WebGL context comes back), stores the next level index and unlocks the
sound, a steady stretch of the road's scenario creates or resizes no WebGL
buffer, the road's stage waits for its scenario pack held back on the network, the stored index survives a reload of the page, and a corrupt store
starts the first level with one warning.

Usage: web_test.py PAGE_DIR   (tools/test --web builds the page and runs this)

The road is the page's autoplay (index.html?autoplay=PLAN): it finds the items,
buttons and spots on screen through the game's main camera, as native
`mixblast play --autoplay` does, and queues each finger action; this client
delivers each as a touch event at that point of the canvas, so the game gets
it through the browser's touch path."""

import base64
import json
import os
import socket
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Browser  # noqa: E402
from png import read_png  # noqa: E402

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ROAD = "recipe=2"  # the freeze: wins level 0 (stores 1), then plays a sound
ROAD_SCALE = 0.5  # its canvas: 180 x 320 drawable pixels
# A phone-sized page whose canvas is 540 x 960 drawable pixels, as in headless runs.
VIEW = {"width": 360, "height": 640, "deviceScaleFactor": 1.5, "mobile": True}
# Colours of the level's first picture: the sky, the character and the banner.
SCENE_COLOURS = {"sky": (187, 209, 249), "character": (70, 178, 197), "banner": (72, 64, 124)}


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Page:
    """The game's page in the browser, with its console read as it runs."""

    def __init__(self, browser, url):
        self.browser, self.url = browser, url
        self.trace, self.lines, self.problems = [], [], []
        browser.send("Runtime.enable")
        browser.send("Page.enable")
        browser.send("Emulation.setDeviceMetricsOverride", **VIEW)
        browser.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)

    def open(self):
        self.trace.clear()
        self.lines.clear()
        self.browser.send("Page.navigate", url=self.url)
        self.wait(lambda: self.query("clock") is not None, 120, "the game did not start")

    def read_console(self):
        for event in self.browser.take_events():
            if event["method"] == "Runtime.exceptionThrown":
                details = event["params"]["exceptionDetails"]
                self.problems.append(details.get("exception", {}).get("description") or details.get("text", "exception"))
            if event["method"] != "Runtime.consoleAPICalled":
                continue
            text = " ".join(str(a.get("value", "")) for a in event["params"]["args"])
            if text.startswith("{"):
                self.trace.append(json.loads(text))
                continue
            self.lines.append(text)
            if text.startswith("mixblast:") or "Aborted" in text:
                self.problems.append(text)

    def query(self, question):
        reply = self.browser.evaluate(
            "typeof Module !== 'undefined' && Module.calledRun ? "
            f"Module.ccall('mb_query', 'string', ['string'], [{json.dumps(question)}]) : 'null'")
        self.read_console()
        check(not self.problems, "the page reported: " + "\n".join(self.problems))
        return json.loads(reply)

    def wait(self, done, seconds, message):
        deadline = time.time() + seconds
        while time.time() < deadline:
            if done():
                return
            time.sleep(0.01)
        raise Failure(message)

    def wait_clock(self, key, at, seconds=300):
        self.wait(lambda: self.query("clock")[key] >= at - 1e-9, seconds, f"the game's {key} clock stopped before {at}")

    def canvas(self):
        return self.browser.evaluate(
            "(() => { const c = document.getElementById('canvas'), r = c.getBoundingClientRect();"
            " return {left: r.left, top: r.top, width: r.width, height: r.height, w: c.width, h: c.height}; })()")

    def touch(self, kind, point=None):
        """A finger down, moved or up at a point in drawable pixels (origin bottom left)."""
        points = []
        if point is not None:
            c = self.canvas()
            points = [{"x": c["left"] + point[0] * c["width"] / c["w"],
                       "y": c["top"] + (1 - point[1] / c["h"]) * c["height"], "id": 0}]
        self.browser.send("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def screenshot(self):
        c = self.canvas()
        clip = {"x": c["left"], "y": c["top"], "width": c["width"], "height": c["height"], "scale": 1}
        data = self.browser.send("Page.captureScreenshot", format="png", clip=clip)["data"]
        return read_png(base64.b64decode(data))


def share_near(rows, colour, tolerance=40):
    pixels = [p for row in rows[::4] for p in row[::4]]
    near = sum(1 for p in pixels if sum(abs(a - b) for a, b in zip(p, colour)) <= tolerance)
    return near / len(pixels)


def check_scene_renders(page):
    page.wait_clock("unscaled", 2.0)
    c = page.canvas()
    pixels = (round(c["width"] * VIEW["deviceScaleFactor"]), round(c["height"] * VIEW["deviceScaleFactor"]))
    check((c["w"], c["h"]) == pixels, f"the canvas has {c['w']} x {c['h']} pixels, not its size on screen {pixels}")
    width, height, rows = page.screenshot()
    check(height > width, f"the canvas is {width} x {height}, not portrait")
    for name, colour in SCENE_COLOURS.items():
        share = share_near(rows, colour)
        check(share > 0.02, f"the {name}'s colour {colour} covers {share:.1%} of the canvas")
    print(f"ok: the level renders ({width} x {height} canvas)")


def play_road(page, during=None):
    """The page's autoplay decides each finger action; each is delivered here as
    a touch event at its point, and the held game goes on. Returns the road's
    lines once it has ended. `during(page)` is called between deliveries."""
    deadline = time.time() + 600
    kinds = {"press": "touchStart", "move": "touchMove", "release": "touchEnd"}
    while time.time() < deadline:
        if during:
            during(page)
        actions = page.browser.evaluate("Module.mbTouches ? Module.mbTouches.splice(0) : []")
        for action in actions:
            point = None if action["kind"] == "release" else (action["x"], action["y"])
            page.touch(kinds[action["kind"]], point)
        if actions:
            page.browser.evaluate("Module.resumeMainLoop()")
        page.read_console()
        check(not page.problems, "the page reported: " + "\n".join(page.problems))
        road = [line for line in page.lines if line.startswith("autoplay:")]
        missed = [line for line in road if "missed" in line]
        check(not missed, f"the road missed a milestone: {missed}")
        if any("the level scene loads again" in line for line in road):
            return road
        if not actions:
            time.sleep(0.002)
    raise Failure("the road did not end in time")


def sound_state(page):
    return page.browser.evaluate("Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'")


def set_hidden(page, hidden):
    """The page hidden or shown as a phone does when another app comes in front."""
    page.browser.evaluate(
        f"Object.defineProperty(document, 'hidden', {{value: {json.dumps(hidden)}, configurable: true}});"
        f"Object.defineProperty(document, 'visibilityState', {{value: '{'hidden' if hidden else 'visible'}',"
        " configurable: true}); document.dispatchEvent(new Event('visibilitychange'))")


def mean_brightness(rows):
    pixels = [p for row in rows[::4] for p in row[::4]]
    return sum(sum(p) for p in pixels) / (3 * len(pixels))


def check_hidden_pauses(page):
    """Hidden: game time and the sound stop at once; shown again: PAUSED over
    the frozen picture, until a tap goes on."""
    c = page.canvas()
    sky = (20, c["h"] * 0.8)
    page.touch("touchStart", sky)
    page.touch("touchEnd")
    page.wait(lambda: sound_state(page) == "running", 30, f"the touch did not start the sound ({sound_state(page)})")
    page.wait_clock("time", page.query("clock")["time"] + 0.5)
    _, _, before = page.screenshot()

    set_hidden(page, True)
    held = page.query("clock")
    page.wait(lambda: sound_state(page) == "suspended", 5, f"hidden, the sound is {sound_state(page)}")
    page.wait_clock("unscaled", held["unscaled"] + 0.5)
    check(page.query("clock")["time"] == held["time"], "hidden, the game's time ran on")
    pauses = [e for e in page.trace if e.get("event") == "pause"]
    check(len(pauses) == 1 and pauses[0]["reason"] == "background", f"hidden, the trace shows {pauses}")

    set_hidden(page, False)
    page.wait_clock("unscaled", page.query("clock")["unscaled"] + 0.3)
    _, _, paused = page.screenshot()
    check(mean_brightness(paused) < 0.85 * mean_brightness(before),
          f"back in front the picture is not dimmed for PAUSED ({mean_brightness(paused):.0f} vs "
          f"{mean_brightness(before):.0f})")
    check(page.query("clock")["time"] == held["time"] and sound_state(page) == "suspended",
          "back in front, before a tap, the game went on")

    page.touch("touchStart", sky)
    page.touch("touchEnd")
    page.wait_clock("time", held["time"] + 0.5, 30)
    page.wait(lambda: sound_state(page) == "running", 5, f"after the tap the sound is {sound_state(page)}")
    check(any(e.get("event") == "resume" for e in page.trace), "no resume in the trace")
    _, _, going = page.screenshot()
    check(mean_brightness(going) > 0.9 * mean_brightness(before), "after the tap PAUSED is still shown")


class ContextLoss:
    """Loses the page's WebGL context a while into the road and restores it:
    the level is drawn again in its colours and the road goes on."""

    def __init__(self):
        self.stage = "waiting"
        self.shares = None
        self.at = 0

    def __call__(self, page):
        if self.stage == "waiting" and page.query("clock")["time"] >= 3.0:
            _, _, rows = page.screenshot()
            self.shares = {name: share_near(rows, colour) for name, colour in SCENE_COLOURS.items()}
            page.browser.evaluate("window.mbLoseContext = Module.ctx.getExtension('WEBGL_lose_context');"
                                  " window.mbLoseContext.loseContext()")
            self.stage, self.at = "lost", time.time()
        elif self.stage == "lost" and time.time() > self.at + 0.5:
            check(page.browser.evaluate("Module.ctx.isContextLost()"), "the context was not lost")
            page.browser.evaluate("window.mbLoseContext.restoreContext()")
            self.stage, self.at = "restored", time.time()
        elif self.stage == "restored" and time.time() > self.at + 1.0:
            check(not page.browser.evaluate("Module.ctx.isContextLost()"), "the context never came back")
            _, _, rows = page.screenshot()
            for name, colour in SCENE_COLOURS.items():
                share = share_near(rows, colour)
                check(share > 0.5 * self.shares[name],
                      f"after the context came back the {name}'s colour covers {share:.1%}, before {self.shares[name]:.1%}")
            logs = [e["text"] for e in page.trace if e.get("event") == "log"]
            check(any("GL device was reset" in text for text in logs), "the renderer was not built again")
            self.stage = "checked"


class PackHold:
    """The scenario packs held back on the network (the page bypassing its
    service worker): the road's stage, once it starts, holds the game with the
    loading bar up and the clock still; the packs let through, the bar goes
    and the road goes on."""

    def __init__(self, browser):
        self.browser, self.stage, self.clock, self.at = browser, "blocked", None, 0
        browser.send("Network.enable")
        browser.send("Network.setBypassServiceWorker", bypass=True)
        browser.send("Network.setBlockedURLs", urls=["*/packs/*"])

    def bar_shown(self):
        return self.browser.evaluate("getComputedStyle(document.getElementById('loading')).display !== 'none'")

    def __call__(self, page):
        if self.stage == "blocked" and self.bar_shown():
            self.stage, self.clock, self.at = "held", page.query("clock"), time.time()
        elif self.stage == "held" and time.time() > self.at + 1.0:
            check(self.bar_shown(), "the loading bar went while the packs were held back")
            check(page.query("clock") == self.clock, f"the game went on without its pack: {self.clock} {page.query('clock')}")
            self.browser.send("Network.setBlockedURLs", urls=[])
            self.browser.send("Network.setBypassServiceWorker", bypass=False)
            self.stage = "released"
        elif self.stage == "released" and not self.bar_shown() and page.query("clock")["unscaled"] > self.clock["unscaled"]:
            self.stage = "checked"


def check_sound_unlocked(page):
    """The road's sound plays through a running audio context: the touches unlocked it."""
    page.wait(lambda: page.query("clock") and any(e.get("event") == "audio.play" for e in page.trace), 120,
              "the road played no sound")
    state = page.browser.evaluate("Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'")
    logs = [e["text"] for e in page.trace if e.get("event") == "log" and e["text"].startswith("audio")]
    check(state == "running", f"the game's sound is {state} after the touches, not running {logs}")


def check_corrupt_store(page):
    """Unreadable stored settings: the first level, and one warning naming the file."""
    synced = page.browser.evaluate("Module.mbPersistedCount")
    page.browser.evaluate("FS.writeFile('/persist/settings.json', '{\"currentlevel\": 1'); Module.mbPersist()")
    page.wait(lambda: page.browser.evaluate("Module.mbPersistedCount") > synced, 30,
              "the broken file never reached the browser's storage")
    page.open()
    check(page.query("setting currentlevel") is None, "a corrupt store still gave a level")
    warnings = [line for line in page.lines if "settings.json" in line]  # read before the trace starts
    check(len(warnings) == 1, f"a corrupt store gave {len(warnings)} warnings: {warnings}")


# Counts the page's WebGL buffer uploads from its first script on, and notes
# the count when the game's clock passes each of STEADY_STRETCH's times.
STEADY_STRETCH = (35.0, 40.0)  # unscaled seconds of the freeze road: the city snowing, nothing new being built
GL_CALL_COUNTER = """
(() => {
  const calls = {bufferData: 0, bufferSubData: 0, marks: []};
  window.mbGlCalls = calls;
  const proto = WebGL2RenderingContext.prototype, data = proto.bufferData, sub = proto.bufferSubData;
  proto.bufferData = function (...args) { calls.bufferData++; return data.apply(this, args); };
  proto.bufferSubData = function (...args) { calls.bufferSubData++; return sub.apply(this, args); };
  const times = %s;
  const watch = () => {
    if (typeof Module !== 'undefined' && Module.calledRun && calls.marks.length < times.length) {
      const clock = JSON.parse(Module.ccall('mb_query', 'string', ['string'], ['clock']));
      if (clock && clock.unscaled >= times[calls.marks.length])
        calls.marks.push({frame: clock.frame, bufferData: calls.bufferData});
    }
    requestAnimationFrame(watch);
  };
  requestAnimationFrame(watch);
})();
""" % json.dumps(STEADY_STRETCH)


def check_steady_buffers(page):
    """Over a steady stretch of the road's scenario no buffer was created or
    resized (bufferData): dynamic data goes into buffers sized once and
    updated in place."""
    marks = page.browser.evaluate("window.mbGlCalls.marks")
    check(len(marks) == 2, f"the road's clock did not pass {STEADY_STRETCH} ({marks})")
    frames, stores = marks[1]["frame"] - marks[0]["frame"], marks[1]["bufferData"] - marks[0]["bufferData"]
    check(frames > 0, "the page drew no frames in the steady stretch")
    check(stores == 0, f"{stores} bufferData calls in {frames} steady frames of the freeze")
    print(f"ok: no bufferData in {frames} steady frames of the freeze ({STEADY_STRETCH[0]}-{STEADY_STRETCH[1]} s)")


def stored_level(page):
    settings = [e for e in page.trace if e.get("event") == "setting" and e.get("key") == "currentlevel"]
    return settings[-1]["value"] if settings else None


def main():
    page_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(TOP, "build-web")
    port = free_port()
    server = subprocess.Popen([sys.executable, os.path.join(TOP, "web", "serve.py"), "--port", str(port), page_dir],
                              stdout=subprocess.DEVNULL)
    browser = None
    try:
        browser = Browser()
        base = f"http://127.0.0.1:{port}/index.html?trace=1"
        page = Page(browser, base)
        page.open()
        check_scene_renders(page)
        check_hidden_pauses(page)
        print("ok: hidden, time and sound stop; back in front PAUSED waits for a tap")

        # The road on a small canvas: software WebGL draws it several times faster.
        browser.send("Emulation.setDeviceMetricsOverride", **{**VIEW, "deviceScaleFactor": ROAD_SCALE})
        browser.send("Page.addScriptToEvaluateOnNewDocument", source=GL_CALL_COUNTER)
        page.url = f"{base}&autoplay={ROAD}"
        context_loss = ContextLoss()
        pack_hold = PackHold(browser)  # the first start's packs are in the worker's cache: past it
        page.open()
        road = play_road(page, lambda p: (context_loss(p), pack_hold(p)))
        check(context_loss.stage == "checked", f"the road ended with the context {context_loss.stage}")
        check(pack_hold.stage == "checked", f"the road ended with its packs {pack_hold.stage}")
        print(f"ok: the autoplay road {ROAD} played by touch events ({len(road)} milestones)")
        print("ok: a lost WebGL context comes back and the level is drawn again")
        print(f"ok: a stage whose pack is late waits with the loading bar ({pack_hold.clock['time']:.1f} s), then goes on")
        check_steady_buffers(page)
        page.wait(lambda: page.query("clock") and stored_level(page) is not None, 120,
                  "the road ended without a verdict storing the next level")
        check(stored_level(page) == 1, f"the verdict stored level {stored_level(page)}, not 1")
        page.wait(lambda: browser.evaluate("Module.mbPersistedCount") > 0, 30,
                  "the stored level never reached the browser's storage")
        print("ok: the road stores the next level")
        check_sound_unlocked(page)
        print("ok: the touches unlocked the sound")

        page.url = base
        page.open()  # a reload: the page starts again from the browser's storage
        check(page.query("setting currentlevel") == 1, "the stored level did not survive a reload")
        print("ok: the stored level survives a reload")

        check_corrupt_store(page)
        print("ok: a corrupt store starts the first level with one warning")

    except Failure as e:
        print(f"FAILED: {e}")
        return 1
    finally:
        if browser:
            browser.close()
        server.terminate()
        server.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
