#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Prints the table of figures from the raw results bench/run leaves in its results folder."""

import glob
import json
import os
import platform
import re
import statistics
import subprocess
import sys

out = sys.argv[1]


def fields(line):
    found = {k: v for k, v in re.findall(r"(\w+)=(\S+)", line)}
    # The last field may hold a list of names.
    last = re.search(r"painted=(.*)$", line.strip())
    if last:
        found["painted"] = last.group(1)
    return found


def machine():
    model = "?"
    with open("/proc/cpuinfo") as cpuinfo:
        for line in cpuinfo:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    qt = subprocess.run(["sh", "-c", "dpkg-query -W -f='${Version}' libqt6core6 2>/dev/null"],
                        capture_output=True, text=True).stdout or "?"
    load = open("/proc/loadavg").read().split()[:3]
    return (f"{os.cpu_count()} cores ({len(os.sched_getaffinity(0))} usable), {model}, "
            f"Linux {platform.release()}, Qt {qt}, load average {' '.join(load)}")


def verdict(ok):
    return "met" if ok else "MISSED"


rows = []


def row(what, value, target="", status=""):
    rows.append((what, value, target, status))


# Start-up and memory.
runs = {}
failed = {}
by_round = {}
for line in open(os.path.join(out, "startup.txt")):
    parts = line.split(None, 2)
    if len(parts) < 3:
        continue
    key = (parts[0], parts[1])
    if "first_frame_ms" not in parts[2]:
        failed[key] = failed.get(key, 0) + 1
        continue
    f = fields(parts[2])
    runs.setdefault(key, []).append((float(f["first_frame_ms"]), int(f["peak_rss_kb"])))
    by_round.setdefault((parts[0], f.get("round", "0")), {})[parts[1]] = float(f["first_frame_ms"])


def median_of(key, index):
    values = [r[index] for r in runs.get(key, [])]
    return statistics.median(values) if values else None


def count(key):
    return len(runs.get(key, []))


def spread(values):
    """The middle half of the values, from the first to the third quartile."""
    if len(values) < 4:
        return f"{min(values):.2f}-{max(values):.2f}"
    q = statistics.quantiles(values, n=4)
    return f"{q[0]:.2f}-{q[2]:.2f}"


# The start-up targets: the first frame at most this many times the bare window's.
ratio_targets = {"xcb": 1.25, "offscreen": 1.6}
for plat, label in (("xcb", "Xvfb + openbox, xcb"), ("offscreen", "offscreen")):
    k = median_of((plat, "kalimbara"), 0)
    b = median_of((plat, "bare"), 0)
    if k is None or b is None:
        row(f"Start-up to first frame ({label})", "no figures")
        continue
    ratio = k / b
    # The two ran one right after the other in each round: the ratio within a round is spared
    # the slower drifts of a shared machine.
    paired = [r["kalimbara"] / r["bare"] for (p, _), r in by_round.items()
              if p == plat and "kalimbara" in r and "bare" in r]
    paired_text = f", median of the ratios within a round {statistics.median(paired):.2f} " \
        f"(middle half {spread(paired)})" if paired else ""
    limit = ratio_targets[plat]
    row(f"Start-up to first frame, {label} (median of {count((plat, 'kalimbara'))})",
        f"kalimbara {k:.1f} ms, bare Qt {b:.1f} ms, ratio {ratio:.2f}{paired_text}",
        f"ratio <= {limit}", verdict(ratio <= limit))
kb = median_of(("xcb", "kbruch"), 0)
if kb is not None:
    row(f"Start-up to first frame, kbruch, xcb (median of {count(('xcb', 'kbruch'))})",
        f"kbruch {kb:.1f} ms, ratio to bare Qt {kb / median_of(('xcb', 'bare'), 0):.2f}")

for plat in ("xcb", "offscreen"):
    k = median_of((plat, "kalimbara"), 1)
    b = median_of((plat, "bare"), 1)
    if k is None or b is None:
        continue
    above = (k - b) / 1024
    row(f"Peak resident memory (VmHWM 0.3 s after first frame), {plat}",
        f"kalimbara {k / 1024:.1f} MB, bare Qt {b / 1024:.1f} MB, {above:+.1f} MB",
        "<= +7 MB" if plat == "xcb" else "", verdict(above <= 7) if plat == "xcb" else "")
kb = median_of(("xcb", "kbruch"), 1)
if kb is not None:
    row("Peak resident memory, kbruch, xcb",
        f"kbruch {kb / 1024:.1f} MB, {(kb - median_of(('xcb', 'bare'), 1)) / 1024:+.1f} MB above bare Qt")
for key, n in failed.items():
    row(f"Start-up runs without a frame: {key[0]} {key[1]}", str(n))

# The web version in Chromium (scripts/web.sh --bench), beside the Linux figures above: served
# by nginx with brotli on loopback, each cold load on an origin of its own, beside a bare Qt window
# built with the same Qt for WebAssembly and loaded the same way in the same run.
web_path = os.path.join(out, "web.txt")
if os.path.exists(web_path):
    web, web_files = {}, []
    for line in open(web_path):
        parts = line.split(None, 2)
        if len(parts) < 3 or parts[0] != "web":
            continue
        f = fields(line)
        if parts[1].startswith("file="):
            web_files.append(f)
        else:
            web[parts[1]] = f
    mb = lambda n: f"{int(n) / 1e6:.2f} MB"
    for f in web_files:
        row(f"Web version, file {f['file']} (plain / gzip -9 / brotli -q 11)",
            f"{int(f['bytes']):,} / {int(f['gzip']):,} / {int(f['brotli']):,} bytes")
    if "total" in web:
        t, b = web["total"], web.get("bare_total", {})
        wire = int(t["wire_brotli"]) / 1e6
        row("Web version, bytes over the wire with brotli, a first visit (nginx, headers included)",
            f"{wire:.2f} MB (files {mb(t['bytes'])}, gzip {mb(t['gzip'])}, brotli "
            f"{mb(t['brotli'])}); bare Qt window {mb(b.get('wire_brotli', 0))} "
            f"(files {mb(b.get('bytes', 0))})", "<= 2.5 MB", verdict(wire <= 2.5))
    if "first_frame" in web and "bare_first_frame" in web:
        k, b = float(web["first_frame"]["ms"]), float(web["bare_first_frame"]["ms"])
        row(f"Web version, page opened to first frame, first visit (Chromium on SwiftShader, "
            f"median of {web['first_frame']['rounds']}, no cache)",
            f"kalimbara {k:.0f} ms (all: {web['first_frame']['all']}), bare Qt {b:.0f} ms "
            f"(all: {web['bare_first_frame']['all']}), ratio {k / b:.2f}",
            "ratio <= 1.3", verdict(k / b <= 1.3))
        if "warm_first_frame" in web:
            w = float(web["warm_first_frame"]["ms"])
            row(f"Web version, first frame with the service worker's cache warm (median of "
                f"{web['warm_first_frame']['rounds']})",
                f"{w:.0f} ms (all: {web['warm_first_frame']['all']}), ratio to the bare window's "
                f"first visit {w / b:.2f}", "ratio <= 1.0", verdict(w / b <= 1.0))
        if "later_first_frame" in web:
            w = float(web["later_first_frame"]["ms"])
            row(f"Web version, first frame of the load after that "
                f"(median of {web['later_first_frame']['rounds']})",
                f"{w:.0f} ms (all: {web['later_first_frame']['all']}), ratio to the bare window's "
                f"first visit {w / b:.2f}")
    # From Chromium's trace of first visits: V8 compiles each WebAssembly function on its first
    # call, in the page's main thread, so both figures are work a page opened afresh repeats.
    k, b = web.get("before_first_frame_kalimbara"), web.get("before_first_frame_bare")
    if k and b:
        kc, bc = int(k["compiled"]), int(b["compiled"])
        row(f"Web version, WebAssembly functions compiled before the first frame, first visit "
            f"(Chromium's trace, median of {k['rounds']})",
            f"kalimbara {kc:,} (all: {k['all_compiled']}), bare Qt {bc:,} "
            f"(all: {b['all_compiled']}), ratio {kc / bc:.2f}",
            "ratio <= 1.5", verdict(kc / bc <= 1.5))
        km, bm = float(k["main_thread_ms"]), float(b["main_thread_ms"])
        row(f"Web version, the page's main thread on the CPU before the first frame, first visit "
            f"(median of {k['rounds']})",
            f"kalimbara {km:.0f} ms (all: {k['all_ms']}), bare Qt {bm:.0f} ms "
            f"(all: {b['all_ms']}), ratio {km / bm:.2f}")
    if "offline_first_frame" in web:
        row("Web version, reload with the server stopped (the same renderer, its compiled code kept)",
            f"first frame {float(web['offline_first_frame']['ms']):.0f} ms",
            "drawn offline", verdict(True))
    if not web:
        row("Web version", "no figures")

# The Windows version (scripts/windows.sh --bench): what a school downloads and unpacks, and the
# start-up under Wine beside a bare Qt window built with the same Qt, started in turn in the same
# run (bench/wine-startup.sh).
windows_path = os.path.join(out, "windows.txt")
if os.path.exists(windows_path):
    sizes, starts, rounds, windows_failed = {}, {}, {}, {}
    for line in open(windows_path):
        parts = line.split()
        if len(parts) < 3 or parts[0] != "windows":
            continue
        f = fields(line)
        if parts[1] == "start":
            name = parts[2]
            if "first_frame_ms" not in f:
                windows_failed[name] = windows_failed.get(name, 0) + 1
                continue
            starts.setdefault(name, []).append(float(f["first_frame_ms"]))
            rounds.setdefault(f.get("round", "0"), {})[name] = float(f["first_frame_ms"])
        elif parts[1] in ("zip", "msi", "unpacked"):
            sizes[parts[1]] = f
    for key, label, limit in (("zip", "Windows zip", 6.0), ("msi", "Windows installer", 6.5),
                              ("unpacked", "Windows program unpacked", 15.0)):
        if key not in sizes:
            continue
        f = sizes[key]
        size = int(f["bytes"]) / 1e6
        what = f"{f['file']}, " if "file" in f else ""
        files = f" in {f['files']} files" if "files" in f else ""
        row(label, f"{what}{int(f['bytes']):,} bytes ({size:.2f} MB){files}",
            f"<= {limit} MB", verdict(size <= limit))
    if starts.get("kalimbara") and starts.get("bare"):
        k, b = statistics.median(starts["kalimbara"]), statistics.median(starts["bare"])
        paired = [r["kalimbara"] / r["bare"] for r in rounds.values()
                  if "kalimbara" in r and "bare" in r]
        row(f"Windows version, start-up to first frame under Wine (Xvfb + openbox, Wine's windows "
            f"platform, median of {len(starts['kalimbara'])})",
            f"kalimbara {k:.1f} ms, bare Qt {b:.1f} ms (a tool window, as the program's), ratio "
            f"{k / b:.2f}, median of the ratios within a round {statistics.median(paired):.2f} "
            f"(middle half {spread(paired)})", "ratio <= 1.2", verdict(k / b <= 1.2))
    for name, n in windows_failed.items():
        row(f"Windows version, starts under Wine without a frame: {name}", str(n))
    if not sizes and not starts:
        row("Windows version", "no figures")

# Google Benchmark: medians of the repetitions.
bench = {}
try:
    for b in json.load(open(os.path.join(out, "formbench.json")))["benchmarks"]:
        if b.get("aggregate_name") == "median":
            # Options of a run follow its name and the argument it was captured with.
            name = "/".join(p for p in b["run_name"].split("/")
                            if not p.startswith(("min_time:", "real_time", "repeats:")))
            bench[name] = b
except (OSError, ValueError, KeyError):
    pass


def gb(name):
    b = bench.get(name)
    if not b:
        return None
    return b


b = gb("BM_CreateForm")
if b:
    row("Creation of TForm1, pictures not yet decoded (Google Benchmark, median of 5)",
        f"{b['real_time']:.2f} ms wall, {b['cpu_time']:.2f} ms CPU on the GUI thread")

# Callgrind: instructions per step.
steps = {}
for line in open(os.path.join(out, "opscount.txt")):
    m = re.match(r"(.+?): (.*)", line.strip())
    if m:
        steps[m.group(1)] = fields(m.group(2))
instructions = {}
for path in glob.glob(os.path.join(out, "callgrind.out.*")):
    desc, total = None, None
    with open(path) as dump:
        for line in dump:
            if line.startswith("desc: Trigger: Client Request: "):
                desc = line.split(": ", 3)[3].strip()
            elif line.startswith("summary:"):
                total = int(line.split()[1])
    if desc and total is not None:
        instructions[desc] = total

for name, bm, target in (("typical tick", "BM_TickTypical", 50000), ("carry tick", "BM_TickCarry", None),
                         ("answer press", "BM_AnswerRight", None)):
    s = steps.get(name, {})
    n = int(s.get("steps", 0))
    per_step = instructions.get(name, 0) / n if n else None
    b = gb(bm)
    parts = []
    if b:
        parts.append(f"{b['cpu_time']:.1f} us CPU")
    if per_step is not None:
        parts.append(f"{per_step:,.0f} instructions")
    if n:
        parts.append(f"paints per step {int(s['paints']) / n:.2g}, {int(s['pixels']) / n:,.0f} px "
                     f"({s['painted']})")
    label = {"typical tick": "Stopwatch tick, tenths only (Timer1Timer + repaint)",
             "carry tick": "Stopwatch tick carrying into the seconds",
             "answer press": "Answer press, right (k1Click + repaint)"}[name]
    status = ""
    if target:
        ok = per_step is not None and per_step <= target and s.get("painted") == "Img_s_01" \
            and int(s.get("paints", 0)) == n
        status = verdict(ok)
    row(label, ", ".join(parts) or "no figures",
        "<= 50,000 instructions, only Img_s_01 repainted" if target else "", status)
b = gb("BM_AnswerWrong")
if b:
    row("Answer press, wrong (k2Click + repaint)", f"{b['cpu_time']:.1f} us CPU ({b.get('label', '')})")

for capture, label, target in (
        ("decoded_ahead", "\"далее\" from click to the new task painted (Btn_zdClick + repaint), "
                          "the task decoded ahead in idle time", 3000),
        ("decoded_on_first_draw", "\"далее\", the task decoded when first drawn", None)):
    b = gb(f"BM_NextTask/{capture}")
    if b:
        row(label, f"{b['cpu_time']:.0f} us CPU on the GUI thread, {b['real_time']:.0f} us wall "
                   f"({b.get('label', '')})",
            "<= 3 ms CPU" if target else "", verdict(b["cpu_time"] <= target) if target else "")

# Idle.
idle = {}
not_running = False
for line in open(os.path.join(out, "idle.txt")):
    if line.startswith("stopwatch_did_not_run"):
        not_running = True
        continue
    parts = line.split(None, 1)
    if len(parts) == 2:
        idle[parts[0]] = {k: float(v) for k, v in fields(parts[1]).items()}


def idle_delta(program, what):
    try:
        return (idle[f"{what}_end"][f"{program}_cpu_ms"] - idle[f"{what}_start"][f"{program}_cpu_ms"],
                idle[f"{what}_end"][f"{program}_sched_ms"] - idle[f"{what}_start"][f"{program}_sched_ms"])
    except KeyError:
        return None


for what, label in (("stopped", "stopwatch stopped"), ("running", "stopwatch running")):
    k = idle_delta("kalimbara", what)
    b = idle_delta("bare", what)
    if k and b:
        note = " (THE STOPWATCH DID NOT RUN)" if what == "running" and not_running else ""
        row(f"CPU over 10 s under Xvfb, {label}",
            f"kalimbara {k[0]:.0f} ms (utime+stime; {k[1]:.1f} ms on CPU), "
            f"bare Qt {b[0]:.0f} ms ({b[1]:.1f} ms){note}")

# Accuracy.
layout = {}
try:
    layout = fields(open(os.path.join(out, "accuracy-layout.txt")).read())
except OSError:
    pass
for name, label in (("plain", "plain"), ("blocked", "GUI thread blocked once for 350 ms"),
                    ("loaded", f"all cores loaded ({layout.get('busy_loops', '?')} busy loops "
                               f"on cores {layout.get('loaded_cores', '?')})")):
    try:
        f = fields(open(os.path.join(out, f"accuracy-{name}.txt")).read())
        ticks, coarse, expected = int(f["ticks"]), int(f["coarse_qtimer"]), int(f["expected"])
    except (OSError, KeyError, ValueError):
        row(f"Stopwatch, {label}", "no figures")
        continue
    row(f"Stopwatch over {expected // 10} s, {label}",
        f"{ticks} of {expected} ({ticks - expected:+d}); coarse QTimer {coarse} ({coarse - expected:+d})",
        "within 1 tick of expected", verdict(abs(ticks - expected) <= 1))

# The start-up steps inside the process.
step_rows = []
steps_path = os.path.join(out, "startup.txt.steps")
if os.path.exists(steps_path):
    timed = {}
    order = []
    for line in open(steps_path):
        m = re.match(r"(\w+)\s+(\S.*?)\s+([\d.]+) ms", line)
        if not m or m.group(2).startswith("process start"):
            continue
        key = (m.group(1), m.group(2))
        if m.group(2) not in order:
            order.append(m.group(2))
        timed.setdefault(key, []).append(float(m.group(3)))
    for name in order:
        k = timed.get(("kalimbara", name))
        b = timed.get(("bare", name))
        step_rows.append((name, f"{statistics.median(k):.2f}" if k else "",
                          f"{statistics.median(b):.2f}" if b else ""))

print(f"Machine: {machine()}")
print()
print("| Figure | Measured | Target |")
print("|---|---|---|")
for what, value, target, status in rows:
    print(f"| {what} | {value} | {target + ': ' + status if target else ''} |")

if step_rows:
    print()
    print("Start-up steps inside the process, xcb, medians in ms (bench/startupphases):")
    print()
    print("| Step | kalimbara | bare Qt |")
    print("|---|---|---|")
    for name, k, b in step_rows:
        print(f"| {name} | {k} | {b} |")
