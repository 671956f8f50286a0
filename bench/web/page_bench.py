#!/usr/bin/python3
"""The web page's budgets, measured side by side with an empty Emscripten SDL2 page (site/blank/) in the
same headless Chromium, on the build in build/web/site served by src/host/web/serve.py:

- the first drawn frame, from navigation: each page in a fresh browser (nothing cached), then reloaded in
  the same browser (compiled code and files cached); the empty page also as linked like the game's page
  (site/blank-lean/: no WebGL extension turned on);
- the bytes transferred for it (the Resource Timing API's transferSize: compressed bodies and headers);
- frames of a level-60 game at the pace of play (?script=web_level60.vxs&realtime=1): the intervals between
  animation frames and our own work in each.

    /usr/bin/python3 bench/web/page_bench.py [--runs N] [--size 412x915@2.625]
"""

import argparse
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "web"))
from browser import Browser, Server  # noqa: E402

TRANSFERRED = """
var all = performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'));
return all.filter(function(e) { return e.startTime <= window.vexilor.firstFrame; })
          .map(function(e) { return [e.name.split('?')[0].split('/').pop() || 'index.html', e.transferSize,
                                     e.decodedBodySize]; });
"""

INTERVALS = """
var done = arguments[arguments.length - 1], seconds = arguments[0], times = [];
var step = function(t) {
  times.push(t);
  if (t - times[0] < seconds * 1000) requestAnimationFrame(step);
  else done(times);
};
requestAnimationFrame(step);
"""


def first_frame(address, size):
    """One visit in a fresh browser, then a reload: the two first-frame times, and what the visit
    transferred before its first frame."""
    b = Browser(*size)
    try:
        b.open(address)
        cold, sizes = b.js("return window.vexilor.firstFrame"), b.js(TRANSFERRED)
        b.driver.refresh()
        b.wait("window.vexilor && window.vexilor.firstFrame", 30)
        return cold, b.js("return window.vexilor.firstFrame"), sizes
    finally:
        b.close()


def percentile(values, p):
    values = sorted(values)
    return values[min(len(values) - 1, int(round(p / 100 * (len(values) - 1))))]


def win_on_a_phone(server, runs):
    """Level 1 won on a phone's page (412 x 915 CSS pixels at density 2.625: 1081 x 2402 device pixels), the
    stage-completed panel coming in 2 seconds after the winning move with the confetti over it: our own work
    in each frame from half a second before the panel to a second after it, and over the whole win."""
    near, whole = [], []
    for _ in range(runs):
        b = Browser(412, 915, 2.625)
        try:
            b.driver.get(server.address + "?script=web_win.vxs&realtime=1")
            b.wait("window.vexilor && window.vexilor.query('visible', 'stageCompletePanel')", 60,
                   "the stage-completed panel")
            at = len(b.query("work"))  # the frames drawn until the panel showed
            result = b.wait("window.vexilor.script", 60, "the script's end")
            if not result["ok"]:
                print("win script failed: " + result["message"])
            work = b.query("work")
        finally:
            b.close()
        near.extend(work[max(0, at - 30):at + 60])
        whole.extend(work[max(0, at - 150):])
    for name, frames in (("the panel coming in (-0.5 s to +1 s)", near), ("the whole win", whole)):
        print(f"  our work in a frame, {name}, {len(frames)} frames over {runs} runs: median "
              f"{statistics.median(frames):.2f} ms, p95 {percentile(frames, 95):.2f}, max {max(frames):.2f}; "
              f"{sum(1 for w in frames if w > 8)} over 8 ms")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--size", default="412x915@2.625",
                        help="the page's size in CSS pixels and its density (a phone's by default)")
    parser.add_argument("--win-only", action="store_true", help="only the win on a phone's page")
    options = parser.parse_args()
    width, rest = options.size.split("x")
    height, scale = rest.split("@") if "@" in rest else (rest, "1")
    size = (int(width), int(height), float(scale))
    server = Server()
    try:
        if options.win_only:
            print("level 1 won on a 412 x 915 page at density 2.625:")
            win_on_a_phone(server, options.runs)
            return
        print(f"first drawn frame from navigation at {size[0]} x {size[1]} x {size[2]}, {options.runs} fresh "
              "browsers each, the pages taken in turn (median, min-max):")
        # The empty page at Emscripten's defaults is the reference; the lean one is linked as the game's page
        # is (no WebGL extension turned on), to show how much of the difference that is.
        pages = (("blank SDL2 page", "blank/"), ("blank, lean", "blank-lean/"), ("game", "?store=bench"))
        results = {name: ([], [], None) for name, _ in pages}
        for _ in range(options.runs):
            for name, path in pages:
                cold, warm, sizes = first_frame(server.address + path, size)
                results[name][0].append(cold)
                results[name][1].append(warm)
                results[name] = (results[name][0], results[name][1], sizes)
        for name, _ in pages:
            cold, warm, sizes = results[name]
            print(f"  {name:16} cold {statistics.median(cold):6.0f} ms ({min(cold):.0f}-{max(cold):.0f})"
                  f"   reloaded {statistics.median(warm):6.0f} ms ({min(warm):.0f}-{max(warm):.0f})")
            total = sum(s[1] for s in sizes)
            listed = ", ".join(f"{n} {t / 1024:.0f} KiB" for n, t, _ in sizes if t > 2048)
            print(f"  {'':16} transferred before it: {total / 1024:.0f} KiB ({listed})")
        for which, i in (("cold", 0), ("reloaded", 1)):
            for reference in ("blank SDL2 page", "blank, lean"):
                ratio = statistics.median(results["game"][i]) / statistics.median(results[reference][i])
                print(f"  game / {reference}, {which}: {ratio:.2f}")

        b = Browser(*size)
        try:
            b.driver.get(server.address + "?script=web_level60.vxs&realtime=1")
            b.wait("window.vexilor && window.vexilor.query('visible', 'Tube12')", 30, "the level-60 board")
            times = b.driver.execute_async_script(INTERVALS, 8)
            work = b.query("work")[-400:]
            result = b.wait("window.vexilor.script", 30, "the script's end")
            if not result["ok"]:
                print("level 60 script failed: " + result["message"])
        finally:
            b.close()
        gaps = [b - a for a, b in zip(times, times[1:])]
        late = sum(1 for g in gaps if g > 1.5 * 1000 / 60)
        print(f"level-60 game, {len(gaps)} animation frames over {(times[-1] - times[0]) / 1000:.1f} s: "
              f"{len(gaps) / ((times[-1] - times[0]) / 1000):.1f} a second; interval median "
              f"{statistics.median(gaps):.1f} ms, p95 {percentile(gaps, 95):.1f}, max {max(gaps):.1f}; "
              f"{late} over 25 ms")
        print(f"  our work in a frame ({len(work)} frames): median {statistics.median(work):.2f} ms, "
              f"p95 {percentile(work, 95):.2f}, max {max(work):.2f}")
        print("level 1 won on a 412 x 915 page at density 2.625:")
        win_on_a_phone(server, 3)
    finally:
        server.stop()


if __name__ == "__main__":
    main()
