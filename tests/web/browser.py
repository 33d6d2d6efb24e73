#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The web version in Debian's Chromium, served from 127.0.0.1 by a plain static server.

    browser.py --test  SITE LINUX_BUILD
    browser.py --bench SITE LINUX_BUILD RESULTS_FILE BARE_SITE

LINUX_BUILD is the Linux build folder: its program, whose window the page must show as it is,
its end-to-end tests, which drive the program in the page as they drive the Linux and the
Windows program, and tests/facts.json, the places of the window definition and the task set that
the C++ tests know. BARE_SITE is the yardstick of the bench: an empty Qt window of the program's
size, built with the same Qt for WebAssembly (bench/bare.html).

Runs in an X server with a window manager (tests/e2e/run-under-xvfb.sh). Chromium is headful,
with WebGL on SwiftShader, and is driven through the DevTools protocol over a pipe; clicks are
real X input from xdotool, and what the page shows is read from the X screen.
"""

import base64
import errno
import functools
import http.server
import json
import os
import re
import select
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

import schoolserver
import updates

MODE, SITE, LINUX_BUILD = sys.argv[1:4]
LINUX = os.path.join(LINUX_BUILD, "app", "kalimbara")
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CONVERT = "/usr/bin/convert"  # Debian's ImageMagick
# How long any one wait for the browser, the page or the program may take, in seconds: an idle
# machine needs a fraction of it, a loaded one with two cores seconds. The scripts give it, as
# the C++ tests' Patience (scripts/setup.sh).
if "KALIMBARA_PATIENCE" not in os.environ:
    sys.exit("browser.py: no KALIMBARA_PATIENCE; scripts/web.sh sets it")
PATIENCE = int(os.environ["KALIMBARA_PATIENCE"])

WHITE = (255, 255, 255)


@functools.cache
def facts():
    """What the C++ tests know of the program without running it (tests/support/exportfacts.cpp)."""
    with open(os.path.join(LINUX_BUILD, "tests", "facts.json"), encoding="utf-8") as file:
        return json.load(file)


def place(*names):
    """Where the window definition puts the controls, together: x, y, width, height in the
    client area."""
    rects = [facts()["places"][name]["inWindow"] for name in names]
    left, top = min(r[0] for r in rects), min(r[1] for r in rects)
    right, bottom = max(r[0] + r[2] for r in rects), max(r[1] + r[3] for r in rects)
    return (left, top, right - left, bottom - top)


def client_size():
    """The window's client area, width and height, as its definition gives it."""
    return tuple(facts()["clientSize"])


def click_point(name):
    return tuple(facts()["places"][name]["click"])


def right_option(task):
    return facts()["tasks"][task - 1]["rightOption"]


def wrong_option(task):
    return facts()["tasks"][task - 1]["wrongOption"]


def told(what, option=None):
    """What a screen reader is to be told of a press (tests/support/told.h): "right", "wrong" and
    "lastAnswer" of an option, "nextRefused", "restart"."""
    said = facts()["told"][what]
    return said if option is None else said[option - 1]


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


# ---- Pictures: raw RGB read through ImageMagick -------------------------------------------------

class Image:
    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def crop(self, rect):
        x, y, w, h = rect
        rows = [self.data[((y + r) * self.width + x) * 3:((y + r) * self.width + x + w) * 3]
                for r in range(h)]
        return Image(w, h, b"".join(rows))

    def __eq__(self, other):
        return (self.width, self.height, self.data) == (other.width, other.height, other.data)

    def save(self, path):
        subprocess.run([CONVERT, "-size", f"{self.width}x{self.height}", "-depth", "8", "rgb:-",
                        path], input=self.data, check=True)


def read_picture(path):
    size = subprocess.run([CONVERT, path + "[0]", "-format", "%w %h", "info:"],
                          capture_output=True, text=True, check=True).stdout.split()
    data = subprocess.run([CONVERT, path + "[0]", "-depth", "8", "rgb:-"],
                          capture_output=True, check=True).stdout
    return Image(int(size[0]), int(size[1]), data)


def grab_screen(rect):
    """The X screen in rect, as the user sees it."""
    x, y, w, h = rect
    xwd = subprocess.run(["xwd", "-root", "-silent"], capture_output=True, check=True).stdout
    data = subprocess.run([CONVERT, "xwd:-", "-crop", f"{w}x{h}+{x}+{y}", "+repage",
                           "-depth", "8", "rgb:-"], input=xwd, capture_output=True,
                          check=True).stdout
    return Image(w, h, data)


def xdotool(*arguments):
    return subprocess.run(["xdotool", *map(str, arguments)], capture_output=True, text=True,
                          check=True, timeout=PATIENCE).stdout.strip()


# ---- The DevTools protocol over a pipe ----------------------------------------------------------

class Chromium:
    def __init__(self, extra_flags=()):
        self.profile = tempfile.mkdtemp(prefix="kalimbara-chromium-")
        # The protocol runs over file descriptors 3 (commands) and 4 (answers and events).
        commands_r, self.commands = os.pipe()
        self.answers, answers_w = os.pipe()
        flags = ["--user-data-dir=" + self.profile, "--no-first-run", "--no-default-browser-check",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                 "--ignore-gpu-blocklist", "--remote-debugging-pipe", "--kiosk",
                 "--window-position=0,0", "--password-store=basic", *extra_flags]
        if os.geteuid() == 0:
            flags += ["--no-sandbox", "--test-type"]

        def descriptors():
            os.dup2(commands_r, 3)
            os.dup2(answers_w, 4)

        high_r, high_w = os.dup(commands_r), os.dup(answers_w)
        commands_r, answers_w = high_r, high_w
        self.process = subprocess.Popen(["chromium", *flags, "about:blank"], pass_fds=(3, 4),
                                        preexec_fn=descriptors, stdout=subprocess.DEVNULL,
                                        stderr=open(os.path.join(self.profile, "stderr"), "w"))
        os.close(commands_r)
        os.close(answers_w)
        self.lock = threading.Lock()
        self.next_id = 0
        self.waiting = {}
        self.listeners = []
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        buffer = b""
        while True:
            chunk = os.read(self.answers, 1 << 16)
            if not chunk:
                break
            buffer += chunk
            while b"\0" in buffer:
                raw, buffer = buffer.split(b"\0", 1)
                message = json.loads(raw)
                if "id" in message:
                    with self.lock:
                        slot = self.waiting.pop(message["id"], None)
                    if slot:
                        slot[1].append(message)
                        slot[0].set()
                else:
                    for listener in list(self.listeners):
                        listener(message)

    def send(self, method, params=None, session=None, timeout=PATIENCE):
        with self.lock:
            self.next_id += 1
            ident = self.next_id
            slot = (threading.Event(), [])
            self.waiting[ident] = slot
        message = {"id": ident, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self.commands, json.dumps(message).encode() + b"\0")
        if not slot[0].wait(timeout):
            raise Failure(f"no answer to {method} in {timeout} s")
        answer = slot[1][0]
        if "error" in answer:
            raise Failure(f"{method}: {answer['error']}")
        return answer.get("result", {})

    def close(self):
        try:
            self.send("Browser.close", timeout=PATIENCE)
        except Failure:
            pass
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        subprocess.run(["rm", "-rf", self.profile])


# Recorded in the page before any of its own scripts: the time of the first drawing call on a
# WebGL context (the program's first frame), and the frames the page is given while it is hidden.
PAGE_HOOK = """
(() => {
  const record = window.__kalimbara = { firstDraw: null, frames: 0 };
  for (const kind of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
    if (!kind) continue;
    for (const name of ["drawArrays", "drawElements"]) {
      const original = kind.prototype[name];
      kind.prototype[name] = function (...args) {
        if (record.firstDraw === null) record.firstDraw = performance.now();
        return original.apply(this, args);
      };
    }
  }
  const count = () => { record.frames++; requestAnimationFrame(count); };
  requestAnimationFrame(count);
})();
"""


# Recorded as well: the mark of the deployment the running WebAssembly carries, a custom section
# that the tests' second version adds ("" for the version as built).
DEPLOY_HOOK = """
(() => {
  const record = window.__kalimbaraDeploy = { mark: null };
  const look = module => {
    const found = WebAssembly.Module.customSections(module, "kalimbara-deploy");
    record.mark = found.length ? new TextDecoder().decode(found[0]) : "";
  };
  const instantiate = WebAssembly.instantiate, streaming = WebAssembly.instantiateStreaming;
  WebAssembly.instantiate = async (...args) => {
    const result = await instantiate.apply(WebAssembly, args);
    look(result.module || args[0]);
    return result;
  };
  if (streaming) {
    WebAssembly.instantiateStreaming = async (...args) => {
      const result = await streaming.apply(WebAssembly, args);
      look(result.module);
      return result;
    };
  }
})();
"""


class Page:
    """One tab of the browser, with what its console said."""

    def __init__(self, browser, target=None):
        self.browser = browser
        if target is None:
            target = next(t["targetId"] for t in browser.send("Target.getTargets")["targetInfos"]
                          if t["type"] == "page")
        self.target = target
        self.session = browser.send("Target.attachToTarget",
                                    {"targetId": target, "flatten": True})["sessionId"]
        self.problems = []
        browser.listeners.append(self.listen)
        for domain in ("Runtime.enable", "Log.enable", "Page.enable"):
            self.send(domain)
        self.send("Page.addScriptToEvaluateOnNewDocument", {"source": PAGE_HOOK})
        self.send("Page.addScriptToEvaluateOnNewDocument", {"source": DEPLOY_HOOK})

    def send(self, method, params=None, timeout=PATIENCE):
        return self.browser.send(method, params, self.session, timeout)

    def listen(self, message):
        if message.get("sessionId") != self.session:
            return
        method, params = message.get("method"), message.get("params", {})
        if method == "Runtime.consoleAPICalled" and params["type"] in ("error", "warning", "assert"):
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params["args"])
            self.problems.append(f"console.{params['type']}: {text}")
        elif method == "Runtime.exceptionThrown":
            details = params["exceptionDetails"]
            self.problems.append("exception: " + details.get("exception", {}).get(
                "description", details.get("text", "")))
        elif method == "Log.entryAdded" and params["entry"]["level"] in ("error", "warning"):
            entry = params["entry"]
            self.problems.append(f"{entry['source']} {entry['level']}: {entry['text']} "
                                 f"{entry.get('url', '')}")

    def evaluate(self, expression):
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True})
        if "exceptionDetails" in result:
            raise Failure(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def open(self, url):
        self.send("Page.navigate", {"url": url})

    def activate(self):
        self.browser.send("Target.activateTarget", {"targetId": self.target})


def wait_for(what, probe, timeout=PATIENCE, interval=0.05, seen=lambda: ""):
    end = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > end:
            last = seen()
            raise Failure(f"timed out waiting for {what}" + (f"; last seen: {last}" if last else ""))
        time.sleep(interval)


def new_document_drawn(page):
    """Whether a document loaded since mark_document() has drawn its first frame."""
    try:
        return page.evaluate("window.__replaced === undefined && window.__kalimbara.firstDraw")
    except Failure:
        return None  # between two documents


# ---- The program in the page --------------------------------------------------------------------

def page_says(page):
    """The page's own note, for a message when the program did not come."""
    try:
        return page.evaluate("document.getElementById('status')?.textContent || ''")
    except Failure as failure:
        return str(failure)


class WebProgram:
    """The program in the tab: opened at url, or with url None the page loaded again (a reload),
    or with url AS_IT_GOES the page the tab has, as it goes on (drawn now, or once it has loaded
    itself again). drawn_after: the seconds from then to its first frame."""

    AS_IT_GOES = False

    def __init__(self, page, url, timeout=PATIENCE):
        self.page = page
        begun = time.monotonic()
        if url is not WebProgram.AS_IT_GOES:
            page.evaluate("window.__replaced = true")
            if url is None:
                page.send("Page.reload")
            else:
                page.open(url)
        self.first_draw = wait_for("the first frame", lambda: new_document_drawn(page), timeout,
                                   seen=lambda: page_says(page))
        self.drawn_after = time.monotonic() - begun
        geometry = page.evaluate("""(() => {
            const r = document.getElementById('screen').getBoundingClientRect();
            return { left: r.left, top: r.top, width: r.width, height: r.height,
                     screenX: window.screenX, screenY: window.screenY,
                     chromeX: window.outerWidth - window.innerWidth,
                     chromeY: window.outerHeight - window.innerHeight,
                     innerWidth: window.innerWidth, innerHeight: window.innerHeight,
                     ratio: window.devicePixelRatio };
        })()""")
        self.geometry = geometry
        check(geometry["ratio"] == 1, f"device pixel ratio {geometry['ratio']}")
        origin_x = geometry["screenX"] + geometry["chromeX"] // 2
        origin_y = geometry["screenY"] + geometry["chromeY"]
        self.viewport = (origin_x, origin_y, geometry["innerWidth"], geometry["innerHeight"])
        self.client = (origin_x + round(geometry["left"]), origin_y + round(geometry["top"]),
                       *client_size())
        self.settle()

    def grab(self):
        return grab_screen(self.client)

    def settle(self, timeout=PATIENCE):
        """Waits until the window no longer changes, so that a grab shows what the last input did."""
        last = self.grab()
        steady = 0
        end = time.monotonic() + timeout
        while steady < 2:
            if time.monotonic() > end:
                raise Failure("the window does not settle")
            time.sleep(0.05)
            now = self.grab()
            steady = steady + 1 if now == last else 0
            last = now
        return last

    def press(self, point):
        """A real click at a point of the window; returns once the X server has it."""
        xdotool("mousemove", "--sync", self.client[0] + point[0], self.client[1] + point[1])
        xdotool("click", "1")

    def click(self, point):
        self.press(point)
        return self.settle()


class LinuxProgram:
    """The Linux program's window on the same X server, as the page must show it."""

    @staticmethod
    def grab():
        process = subprocess.Popen([LINUX], env=dict(os.environ, QT_QPA_PLATFORM="xcb"))
        try:
            window = xdotool("search", "--sync", "--onlyvisible", "--pid", process.pid,
                             "--name", "^КАЛИМБАРА$").split("\n")[0]
            last, steady = None, 0
            end = time.monotonic() + 20
            while steady < 4:
                check(time.monotonic() < end, "the Linux window does not settle")
                info = subprocess.run(["xwininfo", "-id", window], capture_output=True,
                                      text=True).stdout
                values = dict(line.strip().split(":", 1) for line in info.splitlines()
                              if ":" in line)
                rect = (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                        int(values["Width"]), int(values["Height"]))
                shot = grab_screen(rect)
                steady = steady + 1 if (rect, shot) == last else 0
                last = (rect, shot)
                time.sleep(0.1)
            return last[1]
        finally:
            process.terminate()
            process.wait()


# ---- Reading the window -------------------------------------------------------------------------

GLYPHS = []


def tenths_shown(shot):
    """The six digits of the stopwatch as tenths of a second, or -1 if a cell shows no glyph."""
    if not GLYPHS:
        GLYPHS.extend(read_picture(os.path.join(ROOT, f"assets/digits/digit{n}.gif"))
                      for n in range(10))
    total = 0
    for name, worth in (("Img_he", 36000), ("Img_md", 6000), ("Img_me", 600), ("Img_sd", 100),
                        ("Img_se", 10), ("Img_s_01", 1)):
        cell = shot.crop(place(name))
        digit = next((n for n, glyph in enumerate(GLYPHS) if glyph == cell), None)
        if digit is None:
            return -1
        total += digit * worth
    return total


def red_in(shot, rect):
    x0, y0, w, h = rect
    red = 0
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            r, g, b = shot.pixel(x, y)
            red += r > 200 and g < 80 and b < 80
    return red


def differences(a, b):
    """Pixels that differ, and the largest difference in one channel."""
    count, largest = 0, 0
    for i in range(0, len(a.data), 3):
        pa, pb = a.data[i:i + 3], b.data[i:i + 3]
        if pa != pb:
            count += 1
            largest = max(largest, *(abs(p - q) for p, q in zip(pa, pb)))
    return count, largest


# ---- The cases ----------------------------------------------------------------------------------

def first_frame(program, linux):
    page = program.page
    check(page.evaluate("document.title") == "КАЛИМБАРА", "the page's title")
    g = program.geometry
    W, H = client_size()
    check((g["width"], g["height"]) == (W, H), f"the window is {g['width']} x {g['height']}")
    centre_x, centre_y = (g["innerWidth"] - W) / 2, (g["innerHeight"] - H) / 2
    check(abs(g["left"] - centre_x) <= 1 and abs(g["top"] - centre_y) <= 1,
          f"the window at {g['left']}, {g['top']} is not centred ({centre_x}, {centre_y})")
    # The page around the window is white.
    view = grab_screen(program.viewport)
    for x, y in ((5, 5), (view.width - 5, view.height - 5), (int(g["left"]) - 3, view.height // 2),
                 (view.width // 2, int(g["top"]) + H + 3)):
        check(view.pixel(x, y) == WHITE, f"the page at ({x}, {y}) is {view.pixel(x, y)}, not white")

    shot = program.grab()
    out = os.environ.get("KALIMBARA_SCREENSHOT_DIR")
    if out:
        shot.save(os.path.join(out, "web-window.png"))
        linux.save(os.path.join(out, "linux-window.png"))
    count, largest = differences(shot, linux)
    print(f"  first frame against the Linux window: {count} of {W * H} pixels differ, "
          f"largest difference {largest}")
    # The texts in the carried faces, the task picture, the counters, the owl and the digits are
    # the Linux window's to the pixel.
    frame, answers, stopwatch = place("Shp_z"), place("GB1"), place("GroupBox1")
    buttons = place("k1", "k2", "k3", "k4")
    for name, rect in (
            ("title, heading and task", (0, 0, frame[0] + frame[2], answers[1])),
            ("counters", place("GroupBox2", "GroupBox3")), ("owl", place("Image1")),
            ("digits", place("Img_he", "Img_md", "Img_me", "Img_sd", "Img_se", "Img_s_01")),
            ("answer buttons", (buttons[0] - 2, buttons[1] - 2, buttons[2] + 4, buttons[3] + 4)),
            ("group captions", answers[:3] + (12,)), ("stopwatch caption", stopwatch[:3] + (12,))):
        check(shot.crop(rect) == linux.crop(rect), f"the {name} differ from the Linux window")
    # Elsewhere the style's rounded button corners may be blended a level apart.
    check(largest <= 2 and count <= 100,
          f"{count} pixels differ from the Linux window, by up to {largest}")
    check(tenths_shown(shot) == 0, "the stopwatch does not show 0.00.00.0")


def stopwatch_runs(program, seconds, during=None, started_at=None):
    """Starts the stopwatch, lets it run, pauses it; the tenths shown and the milliseconds passed."""
    check(tenths_shown(program.click(click_point("Button3"))) == 0, "сброс does not show 0.00.00.0")
    program.press(click_point("SpeedButton1"))
    started = time.monotonic()
    if started_at is not None:
        started_at[0] = started
    if during:
        during()
    time.sleep(max(0.0, started + seconds - time.monotonic()))
    program.press(click_point("SpeedButton2"))
    passed = (time.monotonic() - started) * 1000
    tenths = tenths_shown(program.settle())
    check(tenths >= 0, "a stopwatch digit shows no glyph")
    return tenths, passed


def tab_hidden(program, browser):
    page = program.page
    seen = {}

    def away():
        time.sleep(0.5)
        other = browser.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        browser.send("Target.activateTarget", {"targetId": other})
        wait_for("the tab to be hidden",
                 lambda: page.evaluate("document.visibilityState") == "hidden", timeout=PATIENCE)
        frames = page.evaluate("window.__kalimbara.frames")
        time.sleep(6)
        seen["frames"] = page.evaluate("window.__kalimbara.frames") - frames
        page.activate()
        browser.send("Target.closeTarget", {"targetId": other})
        wait_for("the tab to be shown",
                 lambda: page.evaluate("document.visibilityState") == "visible", timeout=PATIENCE)
        # What the tab shows as it comes back: its last frame from before it was hidden.
        seen["on_return"] = tenths_shown(program.grab())

    started = [0.0]
    tenths, passed = stopwatch_runs(program, 8, away, started)
    on_return = "no frame yet" if seen["on_return"] < 0 else f"{seen['on_return']} tenths"
    print(f"  tab hidden for 6 s: {seen['frames']} frames while hidden, {on_return} on show as it "
          f"came back; {passed:.0f} ms passed, {tenths} tenths shown")
    # A hidden tab gets no frames at all: it was in the background.
    check(seen["frames"] == 0, f"{seen['frames']} frames while the tab was hidden")
    check(abs(tenths * 100 - passed) <= 250, f"{passed:.0f} ms passed, {tenths} tenths shown")


def closing(program):
    page = program.page
    program.press(click_point("Button2"))
    wait_for("the page to say the program has ended",
             lambda: page.evaluate("document.getElementById('window').classList.contains('ended')"),
             timeout=PATIENCE)
    status = page.evaluate("document.getElementById('status').textContent")
    more = page.evaluate("document.getElementById('more').textContent")
    check(status == "Программа завершена.", f"the page says {status!r}")
    check("начать снова" in more, f"the page does not say how to start again: {more!r}")
    check(page.evaluate("getComputedStyle(document.getElementById('screen')).display") == "none",
          "the program's window is still on the page")
    # Once the browser has painted the page again, no part of the window is left on it.
    shot = program.settle()
    check(red_in(shot, (0, 0, *client_size())) == 0 and tenths_shown(shot) < 0,
          "the ended page still shows the window")
    # The way to start again that the page gives starts the program afresh.
    page.evaluate("document.querySelector('#more a').click()")
    time.sleep(0.2)
    wait_for("the program to start again", lambda: page.evaluate(
        "window.__kalimbara.firstDraw !== null && "
        "!document.getElementById('window').classList.contains('ended')"))
    check(tenths_shown(program.settle()) == 0, "started again, the stopwatch is not at 0.00.00.0")


# ---- The C++ end-to-end tests, on the program in the page ----------------------------------------

def browser_window(page):
    """The X window of the browser that shows the page, and the browser's process."""
    pid = page.browser.process.pid
    return xdotool("search", "--onlyvisible", "--pid", pid).split("\n")[0], pid


def ended(page):
    try:
        return page.evaluate("document.getElementById('window').classList.contains('ended')")
    except Failure:
        return False  # between two documents


def driven(page, opener, test, *functions):
    """Runs the end-to-end test (tests/e2e in the Linux build) on the program in the page, as it
    runs on the Linux and the Windows program. Its driver starts the program's command, which
    here makes a pipe named by its own process and reads it; for each such pipe the program is
    opened afresh (opener) and the pipe says where it is, as the driver asks of a program shown in
    another's window, and it is closed once the page says the program has ended, which ends the
    command. The driver ends the command itself when it has done with the program."""
    work = tempfile.mkdtemp(prefix="kalimbara-driven-")
    command = f'sh -c "mkfifo {work}/$$ && exec cat {work}/$$"'
    log = open(os.path.join(work, "log"), "w+", encoding="utf-8")
    process = subprocess.Popen([os.path.join(LINUX_BUILD, "tests", "e2e", test), *functions],
                               env=dict(os.environ, KALIMBARA_PROGRAM_COMMAND=command),
                               stdout=log, stderr=subprocess.STDOUT)
    window, pid = browser_window(page)
    served = set()
    try:
        while process.poll() is None:
            pipes = [n for n in os.listdir(work) if n.isdigit() and n not in served]
            if not pipes:
                time.sleep(0.05)
                continue
            served.add(pipes[0])
            try:
                end = os.open(os.path.join(work, pipes[0]), os.O_WRONLY | os.O_NONBLOCK)
            except OSError as error:
                if error.errno == errno.ENXIO:  # the command has gone before it read
                    continue
                raise
            try:
                x, y, w, h = opener().client
                os.write(end, f"window={window} client={x},{y},{w},{h} processes={pid}\n".encode())
                # Until the driver has ended the command, and so the reading end, or the program.
                reader = select.poll()
                reader.register(end, 0)
                while not reader.poll(50) and not ended(page):
                    pass
            finally:
                os.close(end)
        log.seek(0)
        output = log.read()
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        log.close()
        shutil.rmtree(work)
    totals = next((line for line in output.splitlines() if line.startswith("Totals:")), "no totals")
    name = " ".join((test,) + functions)
    check(process.returncode == 0, f"{name} failed:\n{output}")
    print(f"  {name}: {totals}")


# ---- Serving ----------------------------------------------------------------------------------------

# The site lies in a folder of the server's, as on a school's server beside other things.
FOLDER = "school/kalimbara"
NGINX_BROTLI = "/usr/lib/nginx/modules/ngx_http_brotli_static_module.so"


class Deployment:
    """A server's folder tree with the site in FOLDER; put() swaps in another site at once."""

    def __init__(self, site):
        self.root = tempfile.mkdtemp(prefix="kalimbara-www-")
        os.makedirs(os.path.join(self.root, os.path.dirname(FOLDER)))
        self.put(site)

    def put(self, site):
        link = os.path.join(self.root, FOLDER)
        os.symlink(os.path.abspath(site), link + ".new")
        os.replace(link + ".new", link)

    def url(self, port, name="kalimbara.html"):
        return f"http://127.0.0.1:{port}/{FOLDER}/{name}"

    def remove(self):
        subprocess.run(["rm", "-rf", self.root])


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class StaticServer:
    """A plain static server on 127.0.0.1 (Python's) with a log of the answers it gave: path and
    status. Stopped, it answers nothing more, also on connections the browser opened ahead."""

    def __init__(self, root):
        self.root, self.port, self.log, self.server = root, 0, [], None
        self.connections = set()
        self.start()

    def start(self):
        log, connections = self.log, self.connections

        class Handler(http.server.SimpleHTTPRequestHandler):
            def setup(self):
                super().setup()
                connections.add(self.connection)

            def finish(self):
                super().finish()
                connections.discard(self.connection)

            def log_message(self, *args):
                pass

            def log_request(self, code="-", size="-"):
                log.append((self.path.split("?")[0], int(code)))

        self.server = http.server.ThreadingHTTPServer(
            ("127.0.0.1", self.port), functools.partial(Handler, directory=self.root))
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def stop(self):
        if self.server:
            self.server.shutdown()
            self.server.server_close()
            self.server = None
        for connection in list(self.connections):
            try:
                connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass


class Nginx:
    """Debian's nginx with the brotli module on 127.0.0.1, run by the tests as a process of their
    own, with its configuration, logs and temporary files in a folder of its own. It serves the
    .br and .gz copies beside the files to browsers that ask for them, and logs for every answer
    the bytes it sent and their encoding."""

    def __init__(self, root, ports):
        self.dir = tempfile.mkdtemp(prefix="kalimbara-nginx-")
        self.ports = ports
        self.log = os.path.join(self.dir, "access.log")
        listen = "\n".join(f"        listen 127.0.0.1:{port};" for port in ports)
        temp = "\n".join(f"    {kind}_temp_path {self.dir}/{kind};"
                         for kind in ("client_body", "proxy", "fastcgi", "uwsgi", "scgi"))
        config = f"""
daemon off;
master_process off;
pid {self.dir}/nginx.pid;
error_log {self.dir}/error.log;
load_module {NGINX_BROTLI};
events {{ worker_connections 256; }}
http {{
    include /etc/nginx/mime.types;
    default_type application/octet-stream;
    log_format sent '$server_port $uri $status $bytes_sent $body_bytes_sent '
                    '"$sent_http_content_encoding" "$http_accept_encoding"';
    access_log {self.log} sent;
{temp}
    server {{
{listen}
        root {root};
        brotli_static on;
        gzip_static on;
    }}
}}
"""
        with open(os.path.join(self.dir, "nginx.conf"), "w") as out:
            out.write(config)
        self.process = subprocess.Popen(
            ["nginx", "-p", self.dir, "-c", os.path.join(self.dir, "nginx.conf"), "-e",
             os.path.join(self.dir, "error.log")], stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(self.dir, "stderr"), "w"))

        def listening():
            if self.process.poll() is not None:
                said = ""
                for name in ("stderr", "error.log"):
                    if os.path.exists(os.path.join(self.dir, name)):
                        said += open(os.path.join(self.dir, name)).read()
                raise Failure(f"nginx stopped: {said.strip()}")
            try:
                socket.create_connection(("127.0.0.1", ports[-1]), timeout=1).close()
                return True
            except OSError:
                return False

        wait_for("nginx to listen", listening, timeout=PATIENCE)

    def answers(self, port=None):
        """What nginx sent, one dict an answer, for one port or all."""
        found = []
        for line in open(self.log):
            p = line.split(" ", 5)
            if len(p) == 6 and (port is None or int(p[0]) == port):
                encoding, accepted = p[5].strip().split('" "')
                found.append({"port": int(p[0]), "path": p[1], "status": int(p[2]),
                              "bytes": int(p[3]), "body": int(p[4]),
                              "encoding": encoding.strip('"'), "accepted": accepted.strip('"')})
        return found

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def remove(self):
        self.stop()
        subprocess.run(["rm", "-rf", self.dir])


def site_files(site):
    """The files of the site a browser may fetch, without the compressed copies beside them."""
    return sorted(n for n in os.listdir(site)
                  if os.path.isfile(os.path.join(site, n)) and not n.endswith((".br", ".gz")))


def site_version(site):
    text = open(os.path.join(site, "sw.js"), encoding="utf-8").read()
    return re.search(r'const VERSION = "(\w+)"', text).group(1)


def second_version(site, folder, mark, wasm=None):
    """Another version of the site in folder: the same program carrying a mark of its own in a
    custom section of its WebAssembly and in a global of its script (which change nothing it
    does), stamped as a build is."""
    data = open(wasm or os.path.join(site, "kalimbara.wasm"), "rb").read()

    def leb(n):
        out = bytearray()
        while True:
            byte, n = n & 0x7F, n >> 7
            out.append(byte | (0x80 if n else 0))
            if not n:
                return bytes(out)

    name = b"kalimbara-deploy"
    payload = leb(len(name)) + name + mark.encode()
    os.makedirs(folder, exist_ok=True)
    marked = os.path.join(folder, "marked.wasm")
    with open(marked, "wb") as out:
        out.write(data + b"\0" + leb(len(payload)) + payload)
    script = os.path.join(folder, "marked.js")
    with open(script, "wb") as out:
        out.write(open(os.path.join(site, "kalimbara.js"), "rb").read()
                  + f'\nglobalThis.__kalimbaraScriptMark = "{mark}";\n'.encode())
    out_site = os.path.join(folder, "site")
    subprocess.run([sys.executable, os.path.join(ROOT, "app/web/site.py"), out_site, "--plain",
                    "--web", os.path.join(ROOT, "app/web"), "--icons",
                    os.path.join(ROOT, "assets/icon"), "--program", script, marked,
                    "--client-size", "{}x{}".format(*client_size())], check=True,
                   stdout=subprocess.DEVNULL)
    os.remove(marked)
    os.remove(script)
    return out_site


# What the page knows of its version and of the service worker's cache.
OFFLINE_STATE = """(async () => {
  // Pages that are no secure context (plain http) have no caches and no service worker.
  const keys = self.caches ? await caches.keys() : [];
  const mine = keys.filter(k => k.startsWith("kalimbara "));
  const files = [];
  for (const key of mine)
    for (const request of await (await caches.open(key)).keys())
      files.push(new URL(request.url).pathname.split("/").pop());
  const registration = navigator.serviceWorker && await navigator.serviceWorker.getRegistration();
  const worker = w => w ? w.state : null;
  return { page: typeof VERSION === "string" ? VERSION : null,
           workers: registration ? [worker(registration.installing), worker(registration.waiting),
                                    worker(registration.active)] : null,
           controlled: !!(navigator.serviceWorker && navigator.serviceWorker.controller),
           caches: mine, files: files.sort(), mark: window.__kalimbaraDeploy.mark,
           script: window.__kalimbaraScriptMark || "" };
})()"""


def offline_state(page):
    return page.evaluate(OFFLINE_STATE)


def wait_until_kept(page, site):
    """Waits until the service worker controls the page and holds every file of the site's
    version in the one cache of that version; returns that state."""
    version = site_version(site)
    wanted = [n for n in site_files(site) if n != "sw.js"]
    last = {}

    def kept():
        last.update(offline_state(page))
        return (last["controlled"] and last["page"] == version and len(last["caches"]) == 1
                and last["caches"][0].endswith(" " + version) and last["files"] == wanted)

    wait_for(f"the service worker to keep version {version}", kept, timeout=PATIENCE,
             seen=lambda: json.dumps(last, ensure_ascii=False))
    return last


def fetched_once(answers, site, where, every=True):
    """Every file of the site came over the wire once at most (a revalidation answered 304 is no
    download), and unless every is False, every file did come."""
    bodies = {}
    for path, status in answers:
        if status == 200:
            bodies[path] = bodies.get(path, 0) + 1
    twice = [f"{p} {n} times" for p, n in bodies.items() if n > 1]
    check(not twice, f"{where}: downloaded more than once: {', '.join(twice)}")
    missing = [n for n in site_files(site) if f"/{FOLDER}/{n}" not in bodies]
    check(not every or not missing, f"{where}: never downloaded: {', '.join(missing)}")


def expected_console_offline(page):
    """With the server stopped, the one thing the console may say: that the page's check for a
    newer version (sw.js) found no server."""
    page.problems[:] = [p for p in page.problems
                        if not ("sw.js" in p and ("ERR_CONNECTION_REFUSED" in p or "fetch" in p))]


def installable(page):
    """Chromium finds the page installable as an app, and its manifest without a fault."""
    errors = page.send("Page.getInstallabilityErrors")["installabilityErrors"]
    check(not errors, f"installability errors: {errors}")
    manifest = page.send("Page.getAppManifest")
    check(not manifest["errors"], f"manifest errors: {manifest['errors']}")
    data = json.loads(manifest["data"])
    folder = manifest["url"].rsplit("/", 1)[0] + "/"
    check(folder.endswith(f"/{FOLDER}/"), f"the manifest is at {manifest['url']}")
    check(data["name"] == "КАЛИМБАРА", f"the app's name is {data['name']!r}")
    check(data["display"] == "standalone", f"display {data['display']!r}")
    start = urllib.parse.urljoin(manifest["url"], data["start_url"])
    check(start == folder + "kalimbara.html", f"the start address {start} is not the page")
    for icon in data["icons"]:
        path = os.path.join(SITE, icon["src"])
        check(os.path.exists(path), f"no icon {icon['src']}")
        size = read_picture(path)
        check(f"{size.width}x{size.height}" == icon["sizes"],
              f"{icon['src']} is {size.width}x{size.height}, not {icon['sizes']}")
    check(any(int(i["sizes"].split("x")[0]) >= 144 for i in data["icons"]),
          "no icon big enough for an app")
    print(f"  installable: {data['name']}, {len(data['icons'])} icons, start {start}")


def offline(page):
    """A first visit keeps every file once; with the server stopped a reload starts the program,
    and a whole pass works."""
    deployment = Deployment(SITE)
    server = StaticServer(deployment.root)
    try:
        program = WebProgram(page, deployment.url(server.port))
        state = wait_until_kept(page, SITE)
        fetched_once(server.log, SITE, "first visit")
        installable(page)
        server.stop()
        program = WebProgram(page, None)
        expected_console_offline(page)
        check(offline_state(page)["page"] == state["page"], "offline, another version started")
        print(f"  offline: first frame {program.first_draw:.0f} ms after the reload, "
              f"server stopped")
        check(tenths_shown(program.grab()) == 0, "offline: the stopwatch is not at 0.00.00.0")
        # Every start of the pass reloads the page with the server still stopped.
        driven(page, lambda: WebProgram(page, None), "tst_e2e_pass", "wholePassWithOneWrongAnswer")
        expected_console_offline(page)
    finally:
        server.stop()
        deployment.remove()


def new_version(page, work):
    """A second version put on the server takes the first one's place on the next load, whole:
    the page, the WebAssembly and the cache are all of it. A server half-way through the copy of
    a version (its page and worker, the old WebAssembly) leaves the version on hand running."""
    first = site_version(SITE)
    second_site = second_version(SITE, os.path.join(work, "second"), "second")
    second = site_version(second_site)
    half = os.path.join(work, "half")
    shutil.copytree(second_site, half)
    shutil.copy(os.path.join(SITE, "kalimbara.wasm"), os.path.join(half, "kalimbara.wasm"))
    deployment = Deployment(SITE)
    server = StaticServer(deployment.root)
    try:
        WebProgram(page, deployment.url(server.port))
        state = wait_until_kept(page, SITE)
        check(state["mark"] == "", f"the first version runs a WebAssembly marked {state['mark']!r}")

        deployment.put(half)
        WebProgram(page, None)
        state = offline_state(page)
        check((state["page"], state["mark"]) == (first, ""),
              f"with half a version on the server, page {state['page']} runs the WebAssembly "
              f"marked {state['mark']!r}, not the first version whole")
        check(len(state["caches"]) == 1 and state["caches"][0].endswith(first),
              f"with half a version on the server the caches are {state['caches']}")

        deployment.put(second_site)
        server.log.clear()
        program = WebProgram(page, None)
        state = wait_until_kept(page, second_site)
        check((state["page"], state["mark"]) == (second, "second"),
              f"after the second version was put up, page {state['page']} runs the WebAssembly "
              f"marked {state['mark']!r}")
        # Most of it came already with the half copy, and is not downloaded again.
        fetched_once(server.log, second_site, "the second version", every=False)
        print(f"  version {first} replaced by {second} on the next load, in "
              f"{program.first_draw:.0f} ms to the first frame; the first version's cache gone")
        check(tenths_shown(program.grab()) == 0, "the second version does not show 0.00.00.0")
    finally:
        server.stop()
        deployment.remove()


def brotli_from_nginx(page):
    """Served by nginx with its brotli module, every file of a first visit comes brotli-compressed,
    once, and its bytes are those of the .br copy the bench counts."""
    deployment = Deployment(SITE)
    port = free_port()
    nginx = Nginx(deployment.root, [port])
    try:
        WebProgram(page, deployment.url(port))
        wait_until_kept(page, SITE)
        answers = nginx.answers(port)
        fetched_once([(a["path"], a["status"]) for a in answers], SITE, "nginx")
        wire = 0
        for a in answers:
            name = a["path"].rsplit("/", 1)[1]
            check("br" in a["accepted"].replace(" ", "").split(","),
                  f"Chromium did not ask for brotli for {name}: {a['accepted']!r}")
            if a["status"] != 200:
                continue
            br = os.path.getsize(os.path.join(SITE, name + ".br"))
            check(a["encoding"] == "br" and a["body"] == br,
                  f"{name}: {a['body']} bytes {a['encoding'] or 'plain'}, not the {br} of {name}.br")
            wire += a["bytes"]
        print(f"  nginx with brotli: {wire:,} bytes over the wire for a first visit, headers included")
    finally:
        nginx.remove()
        deployment.remove()


# ---- What a screen reader is told -----------------------------------------------------------------

# Every node the program puts into the page's live region, in turn, as the browser saw it come.
LISTEN_TO_ANNOUNCEMENTS = """(() => {
    const region = document.getElementById('announcements');
    window.__announced = [];
    new MutationObserver(changes => {
        for (const change of changes)
            for (const node of change.addedNodes)
                window.__announced.push(node.textContent);
    }).observe(region, { childList: true });
    return region.getAttribute('aria-live');
})()"""


def live_region_reads(page):
    """The text of the page's assertive live region in the browser's accessibility tree, the tree a
    screen reader reads; None where the tree has no such region."""
    nodes = page.send("Accessibility.getFullAXTree")["nodes"]
    by_id = {node["nodeId"]: node for node in nodes}

    def live(node):
        return any(p["name"] == "live" and p["value"].get("value") == "assertive"
                   for p in node.get("properties", []))

    def text(node):
        if node.get("role", {}).get("value") == "StaticText":
            return node.get("name", {}).get("value", "")
        return "".join(text(by_id[child]) for child in node.get("childIds", []) if child in by_id)

    region = next((node for node in nodes if live(node)), None)
    return None if region is None else text(region)


def announcements(page, url):
    """A whole pass with one wrong answer, by real clicks and keys: after each press the live region
    holds what a screen reader is to say of it, put there once."""
    program = WebProgram(page, url)
    check(page.evaluate(LISTEN_TO_ANNOUNCEMENTS) == "assertive", "the page has no assertive live region")
    page.send("Accessibility.enable")
    heard = 0

    def after(what, send, expected):
        nonlocal heard
        earlier = page.evaluate(f"window.__announced.slice({heard})")
        check(not earlier, f"before {what}, the page was told {earlier}")
        send()
        given = wait_for(f"the page to be told of {what}",
                         lambda: page.evaluate(f"window.__announced.slice({heard})"),
                         timeout=PATIENCE)
        heard += len(given)
        said = given[0] if len(given) == 1 else None
        check(said == expected, f"after {what} the page was told {given}, not once {expected!r}")
        # The accessibility tree gives the text as it is shown: its blanks made single.
        reads = live_region_reads(page)
        check(reads is not None and reads.split() == said.split(),
              f"after {what} the live region reads {reads!r}, not {said!r}")
        return said

    def click(name):
        return lambda: program.press(click_point(name))

    def key(name):
        return lambda: xdotool("key", name)

    after("далее before an answer", click("Btn_zd"), told("nextRefused"))
    for task in range(1, facts()["pass"] + 1):
        if task > 1:
            after(f"далее to task {task}", click("Btn_zd"), facts()["tasks"][task - 1]["told"])
        if task == 3:
            wrong = wrong_option(task)
            after("a wrong answer", click(f"k{wrong}"), told("wrong", wrong))
            # Space on the button the click focused: the words on show stay as they were.
            after("Space on the same wrong answer", key("space"), told("wrong", wrong))
            after("далее after a wrong answer", click("Btn_zd"), told("nextRefused"))
        right = told("lastAnswer" if task == facts()["pass"] else "right", right_option(task))
        after(f"the right answer to task {task}", click(f"k{right_option(task)}"), right)
        if task == 1:
            after("Space once the task is answered right", key("space"), right)
    after("повторить", click("Btn_2"), told("restart"))
    wrong = facts()["tasks"][0]["wrongBeforeWrong"]
    after("a wrong answer after повторить", click(f"k{wrong}"), told("wrong", wrong))
    after("Tab and Space on the next answer", lambda: xdotool("key", "Tab", "space"),
          told("wrong", wrong + 1))


# ---- The window on every screen, by touch and by mouse -----------------------------------------

# Phones and tablets, emulated over the DevTools protocol: a viewport in CSS pixels, the device
# pixels to a CSS pixel, a mobile browser (which reads the page's viewport tag) and touch; and
# whether the device is turned the other way up while the program runs, before its passes.
SCREENS = (
    ("a phone on its side", 844, 390, 2, True),
    ("a phone upright", 390, 844, 2, False),
    ("a phone on its side, 3 device pixels", 844, 390, 3, False),
    ("a phone upright, 3 device pixels", 390, 844, 3, False),
    ("a tablet on its side", 1024, 768, 2, False),
    ("a tablet upright", 768, 1024, 2, True),
)
# A desktop's page zoomed as its user zooms it, from 100 % by Ctrl - and Ctrl +, real keys to the
# browser: a zoom changes the device pixel ratio and the viewport at once, while the program runs,
# which no emulation does alike. Chromium's steps: 90, 80, 75, 67, 50 and 110, 125, 150, 175, 200.
# At 125 % the window still fits the X screen's 1280 x 1024 at its own size: only its device
# pixels change.
ZOOMS = (("50 %", 0.5, ("ctrl+minus",) * 5), ("100 %", 1, ()), ("125 %", 1.25, ("ctrl+plus",) * 2),
         ("200 %", 2, ("ctrl+plus",) * 5))

# Where the page shows the window, and what its layout makes of the viewport, in CSS pixels.
FITTED = """(() => {
    const canvas = document.getElementById('screen'), root = document.documentElement;
    const r = canvas.getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height,
             viewportWidth: root.clientWidth, viewportHeight: root.clientHeight,
             scrollWidth: root.scrollWidth, scrollHeight: root.scrollHeight,
             pixelsWidth: canvas.width, pixelsHeight: canvas.height,
             zoom: visualViewport.scale, offsetX: visualViewport.offsetLeft,
             offsetY: visualViewport.offsetTop, scrollX: window.scrollX, scrollY: window.scrollY,
             selection: getSelection().toString(), selectionType: getSelection().type };
})()"""


def emulate(page, width, height, ratio):
    page.send("Emulation.setDeviceMetricsOverride", {"width": width, "height": height,
                                                      "deviceScaleFactor": ratio, "mobile": True})
    page.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})


def emulation_ended(page):
    page.send("Emulation.clearDeviceMetricsOverride")
    page.send("Emulation.setTouchEmulationEnabled", {"enabled": False})


def magick(image, size, *operations):
    """The image through ImageMagick's operations, which give it size."""
    data = subprocess.run([CONVERT, "-size", f"{image.width}x{image.height}", "-depth", "8",
                           "rgb:-", *operations, "-depth", "8", "rgb:-"], input=image.data,
                          capture_output=True, check=True).stdout
    return Image(size[0], size[1], data)


class FittedProgram:
    """The program in the tab wherever the page shows it, at ratio device pixels to a CSS pixel:
    its place in CSS pixels, what it shows in the page's own screenshots (device pixels), and
    presses at a control's place there, by touch (the DevTools protocol's touch events), by the
    protocol's mouse, or by real X clicks from the viewport's origin on the X screen (origin)."""

    def __init__(self, page, ratio, url=None, origin=None):
        self.page, self.ratio, self.origin = page, ratio, origin
        if url:
            page.evaluate("window.__replaced = true")
            page.open(url)
            wait_for("the first frame", lambda: new_document_drawn(page),
                     seen=lambda: page_says(page))
        self.measure()

    def measure(self):
        self.geometry = self.page.evaluate(FITTED)
        return self.geometry

    def device(self):
        """The window's place in the screenshots."""
        g, r = self.geometry, self.ratio
        return (round(g["left"] * r), round(g["top"] * r), round(g["width"] * r),
                round(g["height"] * r))

    def shot(self):
        data = self.page.send("Page.captureScreenshot", {"format": "png"})["data"]
        with tempfile.NamedTemporaryFile(suffix=".png") as file:
            file.write(base64.b64decode(data))
            file.flush()
            return read_picture(file.name)

    def settle(self):
        """The screenshot once the window no longer changes between two of them."""
        last, steady = self.shot(), 0
        end = time.monotonic() + PATIENCE
        while steady < 2:
            check(time.monotonic() < end, "the window does not settle")
            now = self.shot()
            steady = steady + 1 if now.crop(self.device()) == last.crop(self.device()) else 0
            last = now
        return last

    def at(self, name, dx=0.0, dy=0.0):
        """A point of the control's in CSS pixels, dx and dy in the window's own pixels away from
        where a click on it lands."""
        g = self.geometry
        x, y = click_point(name)
        scale = g["width"] / client_size()[0]
        return (g["left"] + (x + dx) * scale, g["top"] + (y + dy) * scale)

    def touch(self, kind, points):
        self.page.send("Input.dispatchTouchEvent", {
            "type": kind, "touchPoints": [{"x": x, "y": y, "id": 1} for x, y in points]})

    def tap(self, name, slide=None):
        """A finger down on the control, moved in ten steps by slide (in the window's pixels)
        where given, and lifted."""
        self.touch("touchStart", [self.at(name)])
        if slide:
            for step in range(1, 11):
                self.touch("touchMove", [self.at(name, slide[0] * step / 10, slide[1] * step / 10)])
        self.touch("touchEnd", [])

    def gesture(self, point, **details):
        """A gesture of the browser's own by touch, at a point in CSS pixels: taps, long presses."""
        self.page.send("Input.synthesizeTapGesture", {"x": point[0], "y": point[1],
                                                      "gestureSourceType": "touch", **details})

    def drag(self, point, distance):
        self.page.send("Input.synthesizeScrollGesture", {
            "x": point[0], "y": point[1], "xDistance": distance[0], "yDistance": distance[1],
            "gestureSourceType": "touch", "speed": 1200})

    def click(self, name):
        x, y = self.at(name)
        if self.origin:
            xdotool("mousemove", "--sync", round(self.origin[0] + x * self.ratio),
                    round(self.origin[1] + y * self.ratio))
            xdotool("click", "1")
            return
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            self.page.send("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y,
                                                        "button": "left", "clickCount": 1})


def drawn_as(shot, reference):
    """How far a screenshot of the window, in its device pixels, is from the window at its own
    size (reference) scaled to them: the largest difference of a cell's mean colour (a cell is
    eight by eight of the window's pixels), and the dark pixels with nothing dark near them in
    the reference. A patch or a line that nothing draws shows in both, a whole window in
    neither."""
    w, h = shot.width, shot.height
    expected = magick(reference, (w, h), "-resize", f"{w}x{h}!")
    cells = (reference.width // 8, reference.height // 8)
    mean = lambda image: magick(image, cells, "-scale", f"{cells[0]}x{cells[1]}!").data
    worst = max(abs(a - b) for a, b in zip(mean(shot), mean(expected)))
    dark = [max(expected.data[i:i + 3]) < 160 for i in range(0, len(expected.data), 3)]
    stray = []
    for y in range(h):
        for x in range(w):
            i = (y * w + x) * 3
            if max(shot.data[i:i + 3]) >= 60:
                continue
            if not any(dark[v * w + u] for v in range(max(0, y - 2), min(h, y + 3))
                       for u in range(max(0, x - 2), min(w, x + 3))):
                stray.append((x, y))
    return worst, stray


def fitted(program, name, ratio, reference):
    """The window is shown whole, in the middle of the viewport, at its own size where that fits
    and else at the largest that fits; nothing to scroll; drawn for the device pixels it has (where
    the screen has fewer than the window, for its own); every part drawn as at its own size."""
    W, H = client_size()
    g = program.measure()
    check(program.page.evaluate(f"matchMedia('(resolution: {ratio}dppx)').matches"),
          f"{name}: the screen has not {ratio} device pixels to a CSS pixel")
    room = (g["viewportWidth"], g["viewportHeight"])
    check((g["scrollWidth"], g["scrollHeight"]) == room,
          f"{name}: the page is {g['scrollWidth']} x {g['scrollHeight']} in a viewport of "
          f"{room[0]} x {room[1]}: it scrolls")
    fits = min(1, room[0] / W, room[1] / H)
    size = (round(W * fits), round(H * fits))
    check((g["width"], g["height"]) == size,
          f"{name}: the window is {g['width']} x {g['height']}, not {size[0]} x {size[1]}, the "
          f"largest that fits {room[0]} x {room[1]}")
    check(0 <= g["left"] and g["left"] + g["width"] <= room[0] and 0 <= g["top"]
          and g["top"] + g["height"] <= room[1],
          f"{name}: the window is not inside the viewport: {g}")
    check(abs(g["left"] - (room[0] - size[0]) / 2) <= 1
          and abs(g["top"] - (room[1] - size[1]) / 2) <= 1,
          f"{name}: the window at {g['left']}, {g['top']} is not in the middle of {room}")
    # Where the screen has fewer device pixels than the window has pixels, the window's own.
    scale = min(size[0] / W, size[1] / H)
    pixels = [max(side * ratio, side / scale) for side in size]
    check(abs(g["pixelsWidth"] - pixels[0]) <= 1 and abs(g["pixelsHeight"] - pixels[1]) <= 1,
          f"{name}: the window is drawn in {g['pixelsWidth']} x {g['pixelsHeight']} pixels, not "
          f"{pixels[0]:.0f} x {pixels[1]:.0f}, for {size[0] * ratio} x {size[1] * ratio} device "
          f"pixels")
    shot = program.settle()
    out = os.environ.get("KALIMBARA_SCREENSHOT_DIR")
    if out:
        shot.save(os.path.join(out, "web-" + re.sub(r"\W+", "-", name).strip("-") + ".png"))
    worst, stray = drawn_as(shot.crop(program.device()), reference)
    print(f"  {name}: viewport {room[0]} x {room[1]} at {ratio}, the window {size[0]} x {size[1]} "
          f"(scale {size[0] / W:.3f}) drawn in {g['pixelsWidth']} x {g['pixelsHeight']} pixels; "
          f"cells within {worst} of its own size")
    check(not stray, f"{name}: {len(stray)} dark device pixels where the window shows none, the "
                     f"first at {stray[0] if stray else ''} of the window")
    check(worst <= 64, f"{name}: a part of the window differs from it at its own size by {worst}")


class LiveRegion:
    """What the program puts into the page's live region, press by press: the oracle of what
    each press did."""

    def __init__(self, page):
        self.page = page
        check(page.evaluate(LISTEN_TO_ANNOUNCEMENTS) == "assertive",
              "the page has no assertive live region")
        self.heard = 0

    def after(self, what, action, *expected):
        """Runs action, after which the page must be told the texts expected, in turn, and
        nothing else."""
        earlier = self.page.evaluate(f"window.__announced.slice({self.heard})")
        check(not earlier, f"before {what}, the page was told {earlier}")
        action()
        given = wait_for(f"the page to be told of {what}", lambda: (lambda t: t if len(t) >= len(
            expected) else None)(self.page.evaluate(f"window.__announced.slice({self.heard})")))
        self.heard += len(given)
        check(given == list(expected), f"after {what} the page was told {given}, not "
                                       f"{list(expected)}")


def whole_pass(region, press, how):
    """A whole pass with one wrong answer, every press by press, each told in the live region."""
    last = facts()["pass"]
    for task in range(1, last + 1):
        right = right_option(task)
        if task > 1:
            region.after(f"далее to task {task} {how}", lambda: press("Btn_zd"),
                         facts()["tasks"][task - 1]["told"])
        else:
            wrong = wrong_option(task)
            region.after(f"a wrong answer {how}", lambda: press(f"k{wrong}"), told("wrong", wrong))
            region.after(f"далее after it {how}", lambda: press("Btn_zd"), told("nextRefused"))
        region.after(f"the right answer to task {task} {how}", lambda: press(f"k{right}"),
                     told("lastAnswer" if task == last else "right", right))
    region.after(f"повторить {how}", lambda: press("Btn_2"), told("restart"))


def on_screens(page, url, linux):
    """Phones both ways up at 2 and 3 device pixels, tablets both ways up, and a phone and a tablet
    turned as the program runs: the window fits and is drawn, and a whole pass works by touch and
    by mouse."""
    W, H = client_size()
    try:
        for name, width, height, ratio, turned in SCREENS:
            emulate(page, width, height, ratio)
            program = FittedProgram(page, ratio, url)
            fitted(program, name, ratio, linux)
            if turned:
                emulate(page, height, width, ratio)
                name += ", turned as the program runs"
                wait_for(f"the window fitted on {name}", lambda: program.measure()["width"] == round(
                    W * min(1, height / W, width / H)))
                fitted(program, name, ratio, linux)
            region = LiveRegion(page)
            whole_pass(region, program.tap, f"by touch on {name}")
            whole_pass(region, program.click, f"by mouse on {name}")
    finally:
        emulation_ended(page)


def zoomed(page, url, linux):
    """The page zoomed to 50 %, 100 %, 125 % and 200 % while the program runs: the window fits
    and is drawn, also after a press, and a whole pass works by touch and by real clicks."""
    W, H = client_size()
    window, _ = browser_window(page)
    try:
        for name, ratio, keys in ZOOMS:
            page.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
            origin = WebProgram(page, url).viewport[:2]
            for key in keys:
                xdotool("key", "--window", window, key)
            wait_for(f"the page at {name}", lambda: page.evaluate(
                f"matchMedia('(resolution: {ratio}dppx)').matches"))
            program = FittedProgram(page, ratio, origin=origin)
            # The layout follows the zoom at once; the program takes it in on its next frame.
            wait_for(f"the window fitted at {name}", lambda: program.measure()["width"] == round(
                W * min(1, program.geometry["viewportWidth"] / W,
                        program.geometry["viewportHeight"] / H)))
            # A press that changes nothing on show (сброс at 0.00.00.0) draws its button again:
            # the rest of the window must stay drawn too.
            program.click("Button3")
            fitted(program, f"the page at {name}", ratio, linux)
            region = LiveRegion(page)
            whole_pass(region, program.tap, f"by touch at {name}")
            whole_pass(region, program.click, f"by real clicks at {name}")
            xdotool("key", "--window", window, "ctrl+0")
            wait_for("the page at 100 %", lambda: page.evaluate(
                "matchMedia('(resolution: 1dppx)').matches"))
    finally:
        xdotool("key", "--window", window, "ctrl+0")
        page.send("Emulation.setTouchEmulationEnabled", {"enabled": False})


def by_touch(page, url):
    """On a phone upright, the smallest scale: two quick taps on an answer are two presses, a long
    press on one is one; a tap that slides off a button presses nothing, also off the window, and
    the finger's next tap presses; one that stays on it presses it; and neither a double tap, nor
    a long press, nor a drag, over the window or beside it, zooms, selects or moves anything: the
    window stays where it was."""
    name, width, height, ratio, _ = SCREENS[1]
    emulate(page, width, height, ratio)
    try:
        program = FittedProgram(page, ratio, url)
        region = LiveRegion(page)
        still = dict(program.measure())
        beside = (width / 2, program.geometry["top"] / 2)

        def unmoved(what):
            g = program.measure()
            moved = {k: (still[k], g[k]) for k in still if g[k] != still[k]}
            check(not moved, f"after {what} the page changed: {moved}")

        right = right_option(1)
        wrong = [n for n in range(1, 5) if n != right]
        region.after("two quick taps on an answer", lambda: program.gesture(
            program.at(f"k{wrong[0]}"), tapCount=2), *[told("wrong", wrong[0])] * 2)
        unmoved("two quick taps on an answer")
        # The press of далее after it is the first the page is told of: the slide pressed nothing.
        region.after("a tap that slides off an answer, then далее", lambda: (
            program.tap(f"k{wrong[1]}", slide=(0, 60)), program.tap("Btn_zd")), told("nextRefused"))
        # The finger lifted beyond the window is lifted for the program too: its next tap presses.
        region.after("a tap that slides off the window, then далее by the same finger", lambda: (
            program.tap(f"k{wrong[1]}", slide=(0, -2 * client_size()[1])), program.tap("Btn_zd")),
            told("nextRefused"))
        region.after("a tap that slides on an answer", lambda: program.tap(
            f"k{wrong[2]}", slide=(3, 3)), told("wrong", wrong[2]))
        for where, point in (("over the window", program.at("Shp_z")), ("beside it", beside)):
            program.gesture(point, tapCount=2)
            unmoved(f"a double tap {where}")
            program.gesture(point, duration=1500)
            unmoved(f"a long press {where}")
            program.drag(point, (-80, -160))
            unmoved(f"a drag {where}")
        region.after("a long press on an answer", lambda: program.gesture(
            program.at(f"k{right}"), duration=1500), told("right", right))
        unmoved("a long press on an answer")
        print(f"  {name}: double taps, long presses, slides and drags by touch, the window at "
              f"{still['width']} x {still['height']} throughout")
    finally:
        emulation_ended(page)


# ---- Running --------------------------------------------------------------------------------------

class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve():
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(QuietHandler, directory=SITE))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, f"http://127.0.0.1:{server.server_address[1]}/kalimbara.html"


def run_tests():
    os.environ.setdefault("XDG_RUNTIME_DIR", tempfile.mkdtemp(prefix="kalimbara-runtime-"))
    work = tempfile.mkdtemp(prefix="kalimbara-web-")
    server, url = serve()
    started = time.monotonic()
    linux = LinuxProgram.grab()
    certificate = schoolserver.Certificate(work)
    browser = Chromium(certificate.chromium_flags())
    failures = 0
    cases = 0
    try:
        page = Page(browser)

        def case(name, body, *arguments):
            nonlocal failures, cases
            cases += 1
            begun = time.monotonic()
            try:
                body(*arguments)
                problems = list(page.problems)
                page.problems.clear()
                check(not problems, "the console: " + "; ".join(problems))
                print(f"PASS {name} ({time.monotonic() - begun:.1f} s)")
            except Failure as failure:
                failures += 1
                page.problems.clear()
                print(f"FAIL {name}: {failure}")

        def fresh():
            return WebProgram(page, url)

        program = fresh()
        case("first frame matches the Linux window", first_frame, program, linux)
        case("a whole pass with one wrong answer, далее refused, повторить", lambda: (
            driven(page, fresh, "tst_e2e_pass", "wholePassWithOneWrongAnswer"),
            driven(page, fresh, "tst_e2e_window", "nextRefusedUntilTheRightAnswer")))
        case("the stopwatch against the wall clock", driven, page, fresh, "tst_e2e_stopwatch")
        case("a whole pass by keys: the focus on Button1, Tab in the desktop's order, Space and "
             "Enter", lambda: (driven(page, fresh, "tst_e2e_window", "keyboardFromTheStart"),
                               driven(page, fresh, "tst_e2e_pass", "wholePassByKeys")))
        program = fresh()
        case("the stopwatch while the tab is hidden and shown again", tab_hidden, program, browser)
        case("закрыть ends the program and the page says so", closing, program)
        case("installable; after a first visit, with the server stopped, a reload starts the "
             "program and a whole pass works", offline, page)
        case("a second version replaces the first whole on the next load", new_version, page, work)
        for name, body in updates.cases(sys.modules[__name__], page, browser, work, certificate):
            case(name, body)
        case("nginx with brotli serves what the bench counts", brotli_from_nginx, page)
        case("every press is told in the page's live region", announcements, page, url)
        case("on phones and tablets the window fits, drawn, and works by touch and by mouse",
             on_screens, page, url, linux)
        case("zoomed to 50 % to 200 % the window fits, drawn, and works by touch and by real "
             "clicks", zoomed, page, url, linux)
        case("by touch: a tap is a press, two are two, a slide off none; nothing zooms, selects or "
             "scrolls", by_touch, page, url)
    finally:
        browser.close()
        server.shutdown()
        subprocess.run(["rm", "-rf", work])
    print(f"{failures} of {cases} cases failed, {time.monotonic() - started:.1f} s")
    return 1 if failures else 0


# ---- The bench ----------------------------------------------------------------------------------------

def first_frames(page, url, loads):
    """First frames of loads of url, each on an origin of its own: nothing cached, no worker."""
    times = []
    for port in loads:
        page.open("about:blank")
        time.sleep(0.3)
        times.append(WebProgram(page, url(port)).first_draw)
    return times


# Set by the bench beside the page hook: the first drawing call on a WebGL context leaves a mark
# in the browser's trace, so that the trace can be cut at the first frame.
FIRST_FRAME_MARK = "kalimbara first frame"
FIRST_FRAME_MARK_HOOK = """
(() => {
  let marked = false;
  for (const kind of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
    if (!kind) continue;
    for (const name of ["drawArrays", "drawElements"]) {
      const original = kind.prototype[name];
      kind.prototype[name] = function (...args) {
        if (!marked) { marked = true; performance.mark("%s"); }
        return original.apply(this, args);
      };
    }
  }
})();
""" % FIRST_FRAME_MARK
# V8 compiles a WebAssembly function when it is first called (wasm.CompileLazy in v8.wasm); the
# renderer's tasks are the toplevel slices of its main thread; the mark is a user timing.
TRACE_CATEGORIES = ["v8.wasm", "toplevel", "blink.user_timing", "__metadata"]


def traced(browser, load):
    """The events Chromium traces while load() runs, from every process of the browser."""
    events, done = [], threading.Event()

    def listen(message):
        if message.get("method") == "Tracing.dataCollected":
            events.extend(message["params"]["value"])
        elif message.get("method") == "Tracing.tracingComplete":
            done.set()

    browser.listeners.append(listen)
    try:
        browser.send("Tracing.start", {"traceConfig": {"includedCategories": TRACE_CATEGORIES},
                                       "transferMode": "ReportEvents"})
        try:
            load()
        finally:
            browser.send("Tracing.end")
            check(done.wait(PATIENCE), "the browser's trace did not come in")
    finally:
        browser.listeners.remove(listen)
    return events


def before_first_frame(events):
    """From a trace of one page load: how many WebAssembly functions V8 compiled in the page's
    renderer before the first frame, and how long the renderer's main thread worked until then
    (its time on the CPU in its tasks, from the page's navigation start), in ms."""
    marks = [e for e in events
             if e.get("name") == FIRST_FRAME_MARK and e.get("cat") == "blink.user_timing"]
    check(len(marks) == 1, f"{len(marks)} first-frame marks in the trace")
    mark = marks[0]
    pid, end = mark["pid"], mark["ts"]
    main = {e["tid"] for e in events if e.get("pid") == pid and e.get("ph") == "M"
            and e.get("name") == "thread_name" and e["args"].get("name") == "CrRendererMain"}
    check(main, "no renderer main thread in the trace")
    starts = [e["ts"] for e in events if e.get("pid") == pid and e.get("name") == "navigationStart"
              and e["ts"] <= end]
    check(starts, "no navigation start in the trace")
    start = min(starts)
    compiled = sum(1 for e in events if e.get("pid") == pid and e.get("name") == "wasm.CompileLazy"
                   and start <= e["ts"] < end)
    check(compiled, "V8 traced no WebAssembly function compiled: its events are named otherwise")
    # Toplevel slices nest; only the outermost count, each up to the mark.
    tasks = sorted((e for e in events if e.get("pid") == pid and e.get("tid") in main
                    and e.get("ph") == "X" and e.get("cat") == "toplevel"
                    and start <= e["ts"] < end), key=lambda e: e["ts"])
    cpu, reach = 0, 0
    for task in tasks:
        if task["ts"] >= reach:
            reach = task["ts"] + task.get("dur", 0)
            whole = task.get("dur", 0)
            part = (min(reach, end) - task["ts"]) / whole if whole else 1
            cpu += task.get("tdur", whole) * part
    return compiled, cpu / 1000


def traced_first_visit(browser, page, url):
    page.open("about:blank")
    time.sleep(0.3)
    return before_first_frame(traced(browser, lambda: WebProgram(page, url, timeout=60)))


def run_bench(results, bare_site, rounds=5, traced_rounds=3):
    files = site_files(SITE)
    sizes = {n: tuple(os.path.getsize(os.path.join(SITE, n + s)) for s in ("", ".gz", ".br"))
             for n in files}
    bare_files = site_files(bare_site)
    bare_sizes = {n: tuple(os.path.getsize(os.path.join(bare_site, n + s))
                           for s in ("", ".gz", ".br")) for n in bare_files}
    deployment = Deployment(SITE)
    os.symlink(os.path.abspath(bare_site), os.path.join(deployment.root, "school", "bare"))
    # An origin for every cold load, so nothing of one load is cached for the next.
    ports = set()
    while len(ports) < 2 * (rounds + traced_rounds):
        ports.add(free_port())
    ports = sorted(ports)
    nginx = Nginx(deployment.root, ports)
    browser = Chromium()
    kalimbara, bare, warm, later = [], [], [], []
    work = {"kalimbara": [], "bare": []}
    offline_ms = None
    wire = {}
    try:
        page = Page(browser)
        page.send("Page.addScriptToEvaluateOnNewDocument", {"source": FIRST_FRAME_MARK_HOOK})
        program_url = lambda port: deployment.url(port)
        bare_url = lambda port: f"http://127.0.0.1:{port}/school/bare/bare.html"
        for r in range(rounds):
            k_port, b_port = ports[2 * r], ports[2 * r + 1]
            # The order changes every round, so neither always comes first.
            if r % 2:
                bare += first_frames(page, bare_url, [b_port])
            kalimbara += first_frames(page, program_url, [k_port])
            wait_until_kept(page, SITE)
            if r == 0:
                wire["kalimbara"] = sum(a["bytes"] for a in nginx.answers(k_port))
            # The next load of the same origin finds the worker's cache warm.
            page.open("about:blank")
            time.sleep(0.3)
            warm.append(WebProgram(page, program_url(k_port)).first_draw)
            # And once more: a page opened afresh gets a renderer of its own, which compiles
            # the functions it calls again; this shows whether anything of the last load helped.
            page.open("about:blank")
            time.sleep(0.3)
            later.append(WebProgram(page, program_url(k_port)).first_draw)
            if not r % 2:
                bare += first_frames(page, bare_url, [b_port])
            if r == 0:
                wire["bare"] = sum(a["bytes"] for a in nginx.answers(b_port))
        # First visits again, traced (which slows them, so they are timed above untraced): the
        # work of each program before its first frame.
        for r in range(traced_rounds):
            k_port, b_port = ports[2 * (rounds + r)], ports[2 * (rounds + r) + 1]
            work["kalimbara"].append(traced_first_visit(browser, page, program_url(k_port)))
            work["bare"].append(traced_first_visit(browser, page, bare_url(b_port)))
        # With the server stopped, a reload of the program still starts it.
        WebProgram(page, program_url(ports[0]))
        nginx.stop()
        offline_ms = WebProgram(page, None).first_draw
    finally:
        browser.close()
        nginx.remove()
        deployment.remove()
    with open(results, "w") as out:
        for name in files:
            out.write(f"web file={name} bytes={sizes[name][0]} gzip={sizes[name][1]} "
                      f"brotli={sizes[name][2]}\n")
        out.write("web total " + " ".join(f"{k}={sum(s[i] for s in sizes.values())}"
                                          for i, k in enumerate(("bytes", "gzip", "brotli")))
                  + f" wire_brotli={wire['kalimbara']}\n")
        out.write("web bare_total " + " ".join(f"{k}={sum(s[i] for s in bare_sizes.values())}"
                                               for i, k in enumerate(("bytes", "gzip", "brotli")))
                  + f" wire_brotli={wire['bare']}\n")
        for name, times in (("first_frame", kalimbara), ("bare_first_frame", bare),
                            ("warm_first_frame", warm), ("later_first_frame", later)):
            out.write(f"web {name} ms={statistics.median(times):.0f} rounds={len(times)} "
                      f"all={','.join(f'{t:.0f}' for t in times)}\n")
        out.write(f"web offline_first_frame ms={offline_ms:.0f}\n")
        for name in ("kalimbara", "bare"):
            compiled = [c for c, _ in work[name]]
            cpu = [t for _, t in work[name]]
            out.write(f"web before_first_frame_{name} compiled={statistics.median(compiled):.0f} "
                      f"main_thread_ms={statistics.median(cpu):.0f} rounds={len(cpu)} "
                      f"all_compiled={','.join(str(c) for c in compiled)} "
                      f"all_ms={','.join(f'{t:.0f}' for t in cpu)}\n")
    print(open(results).read(), end="")
    return 0


if __name__ == "__main__":
    sys.exit(run_tests() if MODE == "--test" else run_bench(sys.argv[4], sys.argv[5]))
