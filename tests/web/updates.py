# SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The web version taking its versions from a school's server that misbehaves (schoolserver.py):
a file that stalls part of the way, a copy cut short that the server later calls "not modified" by
its date, a copy half done (the files of two versions mixed), a version whole but another. Each
case runs with a service worker (https) and without one (plain http, where browsers give none),
and each step of it ends with a whole version running, its page, script and WebAssembly of one
version (the one the step names), its window drawn and its live region answering a press, within
BOUND seconds of the load.

The cases use browser.py's pages, programs and checks, which it hands over as `kit`.
"""

import os
import time

from schoolserver import Folder, SchoolServer

# The longest a pupil may wait for a running window, whatever the server does: the page gives
# each of its waits a few seconds; a loaded machine with two cores takes a few more to start.
BOUND = 30

# The dates files are copied with, as `cp -p` keeps them: the second version built a day after
# the first; a copy cut short is written now, later than either.
FIRST_BUILT, SECOND_BUILT = time.time() - 2 * 86400, time.time() - 86400

# The initial note of the page: anything else on it says the page has done with its first try.
LOADING = "Загрузка…"


class Versions:
    """The site as built (the first version) and a second one made from it, each known by what the
    running program shows of it: the page's version, the marks of its script and WebAssembly."""

    def __init__(self, kit, work):
        self.first = kit.SITE
        self.second = kit.second_version(kit.SITE, os.path.join(work, "updates"), "second")
        self.marks = {self.first: (kit.site_version(self.first), "", ""),
                      self.second: (kit.site_version(self.second), "second", "second")}

    def name(self, site):
        return "the first version" if site == self.first else "the second version"


class Case:
    """One case on a server of its own, and so an origin of its own: no worker, cache or version of
    another case reaches it. worker: over https, where the page gets a service worker; else over
    plain http, where it gets none."""

    def __init__(self, kit, page, versions, certificate, worker):
        self.kit, self.page, self.versions, self.worker = kit, page, versions, worker
        self.folder = Folder()
        self.server = SchoolServer(self.folder, certificate if worker else None)
        self.url = self.server.url()
        self.times = []
        self.faulty = set()

    def running(self, how, site, what, page=None):
        """Loads the page (how: its address, None for a reload, or WebProgram.AS_IT_GOES for the
        page as it goes on) in the tab (this case's, or page) and checks that the site's version
        runs whole within BOUND, its window drawn and a press answered; records the seconds to its
        first frame."""
        kit, page = self.kit, page or self.page
        try:
            program = kit.WebProgram(page, how, timeout=BOUND)
        except kit.Failure as failure:
            raise kit.Failure(f"{what}: no window within {BOUND} s ({failure})") from None
        state = kit.offline_state(page)
        shown = (state["page"], state["script"], state["mark"])
        kit.check(shown == self.versions.marks[site],
                  f"{what}: the page {shown[0]} runs the script marked {shown[1]!r} and the "
                  f"WebAssembly marked {shown[2]!r}, not {self.versions.name(site)} whole")
        if self.worker and how is not kit.WebProgram.AS_IT_GOES:
            # On a first visit the worker takes the page over once it has installed, which may be
            # after the window is drawn.
            kit.wait_for(f"{what}: a service worker to control the page",
                         lambda: kit.offline_state(page)["controlled"], timeout=BOUND)
        answers_a_press(kit, program, what)
        self.times.append((what, program.drawn_after))
        return program

    def first_try_done(self):
        """Waits until the page has done with its first try at the program: drawn, or saying
        anything but that it is loading."""
        kit, page = self.kit, self.page

        kit.wait_for("the page's first try at the program", lambda: quietly(
            kit, page, f"window.__kalimbara.firstDraw !== null || "
                       f"document.getElementById('status').textContent !== '{LOADING}' || "
                       f"document.getElementById('more').textContent"),
            timeout=BOUND, seen=lambda: kit.page_says(page))

    def loaded(self):
        """Waits until the page the tab shows has all come in, cut short or not."""
        self.kit.wait_for("the page to come in", lambda: quietly(
            self.kit, self.page, "document.readyState === 'complete'"), timeout=BOUND)

    def forgive(self, *names):
        """What the browser says of the files the server spoils is no fault of the page's."""
        self.faulty.update(names)

    def close(self):
        self.page.open("about:blank")
        self.page.problems[:] = [p for p in self.page.problems
                                 if not any(name in p for name in self.faulty)]
        self.server.stop()
        self.folder.remove()
        for what, seconds in self.times:
            print(f"  {'with' if self.worker else 'without'} a worker, {what}: a running window in "
                  f"{seconds:.1f} s")


def quietly(kit, page, expression):
    """What the page's expression gives, or None between two documents."""
    try:
        return page.evaluate(expression)
    except kit.Failure:
        return None


def answers_a_press(kit, program, what):
    """A real click on "далее" before any answer: the live region says it is refused."""
    page = program.page
    kit.check(page.evaluate(kit.LISTEN_TO_ANNOUNCEMENTS) == "assertive",
              f"{what}: the page has no assertive live region")
    # From elsewhere: a move to where the pointer already is never ends (the press's --sync).
    kit.xdotool("mousemove", program.client[0], program.client[1])
    program.press(kit.click_point("Btn_zd"))
    said = kit.wait_for(f"{what}: the page to be told of далее",
                        lambda: page.evaluate("window.__announced"), timeout=kit.PATIENCE)
    kit.check(said == [kit.told("nextRefused")], f"{what}: after далее the page was told {said}")


def on_hand(case, site, date):
    """The site whole on the server, and running in the browser: kept by the worker, if any."""
    case.folder.copy(site, date)
    case.running(case.url, site, f"a first visit to {case.versions.name(site)}")
    if case.worker:
        case.kit.wait_until_kept(case.page, site)


def stalled(case):
    """The server stops part of the way through the WebAssembly. With a version on hand (the
    worker's), the newer one that stalls is not waited for; with none, the page gives up on the
    stalled answer and asks again. Once the server is whole, the next load runs the newer one."""
    first, second = case.versions.first, case.versions.second
    if case.worker:
        on_hand(case, first, FIRST_BUILT)
        case.folder.copy(second, SECOND_BUILT)
        case.server.stall("kalimbara.wasm")
        case.running(None, first, "the second version stalling on the server: the first one")
        case.server.release("kalimbara.wasm")
    else:
        case.folder.copy(first, FIRST_BUILT)
        case.server.stall("kalimbara.wasm", once=True)
        case.running(case.url, first, "a first visit, the WebAssembly stalling once")
        case.folder.copy(second, SECOND_BUILT)
    case.forgive("kalimbara.wasm")
    case.running(None, second, "the server whole again: the second version")


def cut_short(case, name):
    """The server holds a file cut short (a copy being written), then whole with the date it was
    built (`cp -p`), earlier than the cut copy's: the server answers "not modified" to a browser
    that kept the cut one. The cut copy is never run nor kept: with a worker the version on hand
    runs; without one the next load once the server is whole runs that version."""
    first, second = case.versions.first, case.versions.second
    if case.worker:
        on_hand(case, first, FIRST_BUILT)
        case.folder.copy(second, SECOND_BUILT)
        case.folder.cut(second, name)
        case.running(None, first, f"the second version with {name} cut short: the first one")
        case.folder.copy(second, SECOND_BUILT, [name])
        case.forgive(name)
        case.running(None, second, f"the second version whole, {name} dated before its cut copy")
    else:
        case.folder.copy(first, FIRST_BUILT)
        case.folder.cut(first, name)
        case.page.open(case.url)
        if name == "kalimbara.html":
            case.loaded()
        else:
            case.first_try_done()
        case.page.open("about:blank")
        case.folder.copy(first, FIRST_BUILT, [name])
        case.forgive(name)
        case.running(case.url, first, f"the first version whole, {name} dated before its cut copy")
        case.folder.copy(second, SECOND_BUILT)
        case.running(None, second, "the second version put up")


def half_copied(case):
    """A copy half done: the page, script and worker of the first version with the WebAssembly of
    the second. Nothing of two versions runs: with a worker the version on hand does; without one
    the page, left open, starts the first version once the server has it whole again, and so does
    the next load; and then the second, once it is put up whole."""
    first, second = case.versions.first, case.versions.second
    if case.worker:
        on_hand(case, first, FIRST_BUILT)
        case.folder.copy(second, SECOND_BUILT, ["kalimbara.wasm"])
        case.running(None, first, "half a copy on the server: the first version")
    else:
        case.folder.copy(first, FIRST_BUILT)
        case.folder.copy(second, SECOND_BUILT, ["kalimbara.wasm"])
        case.page.open(case.url)
        case.first_try_done()
        case.folder.copy(first, FIRST_BUILT, ["kalimbara.wasm"])
        case.forgive("kalimbara.wasm")
        case.running(case.kit.WebProgram.AS_IT_GOES, first,
                     "the first version whole again, the page left open")
        case.running(None, first, "the first version whole again, the next load")
    case.folder.copy(second, SECOND_BUILT)
    case.running(None, second, "the second version whole")


def marked_by_the_server(case):
    """A server that sends, itself, the mark the service worker puts on the files it has checked
    (a proxy that copied the worker's answers, a server configured by mistake): the page takes
    the mark from its own worker alone. A copy half done, the first version's page with the
    second's WebAssembly, every answer marked as checked for the first version, on a first visit
    (no worker yet): nothing of two versions runs; the page, left open, starts the first version
    once the server has it whole again, and the next load runs it from the worker's cache."""
    kit, first = case.kit, case.versions.first
    case.server.mark = kit.site_version(first)
    case.folder.copy(first, FIRST_BUILT)
    case.folder.copy(case.versions.second, SECOND_BUILT, ["kalimbara.wasm"])
    case.page.open(case.url)
    case.first_try_done()
    case.folder.copy(first, FIRST_BUILT, ["kalimbara.wasm"])
    case.forgive("kalimbara.wasm")
    case.running(kit.WebProgram.AS_IT_GOES, first,
                 "every answer marked by the server, the first version whole again, the page left "
                 "open")
    kit.wait_until_kept(case.page, first)
    case.running(None, first, "every answer marked by the server, the next load")


# The WebAssembly of the next document is compiled only once the test lets it (a slow machine's
# compile, at the test's command): window.__compileHeld says a compile waits.
HOLD_COMPILE = """
(() => {
  let release;
  const held = new Promise(resolve => { release = resolve; });
  window.__releaseCompile = () => release();
  for (const name of ["compile", "compileStreaming"]) {
    const original = WebAssembly[name];
    WebAssembly[name] = async (...args) => {
      window.__compileHeld = true;
      await held;
      return original.apply(WebAssembly, args);
    };
  }
})();
"""

WAITING_WORKER = """navigator.serviceWorker.getRegistration().then(
    r => !!(r && r.waiting && r.waiting.state === "installed"))"""


def two_tabs(case, browser):
    """Two windows of the same site, each running the first version, while the second is put up.
    The second window loads again and is slow to compile its program, meanwhile it has the second
    version installed; the first window loads again and makes it take over. Both end on the
    second version, neither stays on "Загрузка…"."""
    kit, first, second = case.kit, case.versions.first, case.versions.second
    on_hand(case, first, FIRST_BUILT)
    other = kit.Page(browser, browser.send("Target.createTarget",
                                           {"url": "about:blank", "newWindow": True})["targetId"])
    try:
        case.running(case.url, first, "the other window, the first version", other)
        case.folder.copy(second, SECOND_BUILT)
        hold = other.send("Page.addScriptToEvaluateOnNewDocument",
                          {"source": HOLD_COMPILE})["identifier"]
        other.evaluate("window.__replaced = true")
        other.send("Page.reload")
        kit.wait_for("the other window's compile to wait", lambda: quietly(
            kit, other, "window.__replaced === undefined && window.__compileHeld === true"),
            timeout=BOUND)
        other.send("Page.removeScriptToEvaluateOnNewDocument", {"identifier": hold})
        kit.wait_for("the second version to be installed", lambda: case.page.evaluate(
            WAITING_WORKER), timeout=BOUND)
        case.page.activate()
        case.running(None, second, "this window loaded again once the second version waits")
        try:
            other.evaluate("window.__releaseCompile && window.__releaseCompile()")
        except kit.Failure:
            pass  # the other window has loaded again already
        other.activate()
        case.running(kit.WebProgram.AS_IT_GOES, second, "the other window, compiling slowly",
                     other)
        problems = list(other.problems)
        kit.check(not problems, "the other window's console: " + "; ".join(problems))
    finally:
        browser.listeners.remove(other.listen)
        browser.send("Target.closeTarget", {"targetId": other.target})
        case.page.activate()


def cases(kit, page, browser, work, certificate):
    """The cases, each as (name, function of no arguments), for browser.py's runner."""
    versions = Versions(kit, work)

    def run(body, worker, *more):
        def each():
            case = Case(kit, page, versions, certificate, worker)
            try:
                body(case, *more)
            finally:
                case.close()
        return each

    modes = ((True, "with a worker (https)"), (False, "without a worker (http)"))
    found = []
    for worker, how in modes:
        found.append((f"a version stalling on the server, {how}", run(stalled, worker)))
    for worker, how in modes:
        # Without a worker the browser never asks for sw.js.
        for name in ("kalimbara.wasm", "kalimbara.html") + (("sw.js",) if worker else ()):
            found.append((f"{name} cut short, then whole and \"not modified\" by its date, {how}",
                          run(cut_short, worker, name)))
    for worker, how in modes:
        found.append((f"a copy half done: the files of two versions, {how}",
                      run(half_copied, worker)))
    found.append(("a server that marks every answer as the worker marks what it has checked, "
                  "a copy half done: nothing of two versions runs", run(marked_by_the_server, True)))
    found.append(("two windows of the site while a new version is put up: both take it",
                  run(two_tabs, True, browser)))
    return found
