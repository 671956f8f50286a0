#!/usr/bin/env python3
"""Every figure of docs/performance.md's tables, measured again in one run and printed as the tables.

    /usr/bin/python3 bench/figures.py [--build build/release] [--sittings 3] [--runs 20] [--soak 600]
                                      [--displays 126,127] [--no-bench]

Needs the release build (cmake --preset release && cmake --build --preset release) and, for the figures under
an X server, Xvfb. The window is measured in SDL's dummy and offscreen video drivers and under two virtual X
servers of its own (one the size of a laptop's screen, one tall enough for the phone's 1080 x 1920 picture at
its own size), each beside bench/bare_window, the bare SDL2 program that opens the same window and presents
paced to 60 Hz: drawn in software into the window's own pixels as the game's window draws (the reference of
every ratio), and through SDL's renderer asked for a graphics card (beside it, to show what starting a
graphics library costs where the game starts none).

How each figure is taken, so that like is compared with like:
- start-up: the launcher's clock handed to the program (VX_STARTUP_CLOCK), which says when its first picture
  was presented; the whole process of `--frames 1` timed from its start to its reaping. The programs are taken
  in turn, run after run, so that the machine's moods fall on all of them; on every core and pinned to one.
- a first launch: the game on an empty data folder (no rasters, no store), reported on its own, beside the
  bare program run in turn with it.
- peak memory: the process's own peak resident set (VmHWM, as /usr/bin/time -v reports it), each run's
  separately; the largest of the runs is given, first launches on their own.
- CPU: the share of a core every thread of the program used between its 5th and 15th second (the kernel's
  scheduler counts), and under an X server the server's share over the same ten seconds.
- sittings: the whole measure is taken `--sittings` times in turn; each cell gives the median of the sittings
  and, in brackets, the range of the sittings' ratios (or values). The machine's load is printed at each.
"""

import argparse
import json
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def bench(build, name, pattern, repetitions=5):
    """Medians (and minima) of a Google Benchmark program's cases, in milliseconds."""
    out = subprocess.run(
        [os.path.join(build, "bench", name), f"--benchmark_filter={pattern}",
         f"--benchmark_repetitions={repetitions}", "--benchmark_format=json"],
        check=True, capture_output=True, text=True).stdout
    runs = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
        runs.setdefault(b["run_name"], []).append(b["real_time"] * scale)
    return {k: (statistics.median(v), min(v)) for k, v in runs.items()}


class Mode:
    """A video driver to run windows in, with its environment (and its X server's process, if any)."""

    def __init__(self, name, env, server=None):
        self.name, self.env, self.server = name, env, server


def free_display(taken):
    for display in range(90, 200):
        if display not in taken and not os.path.exists(f"/tmp/.X11-unix/X{display}"):
            return display
    raise RuntimeError("no free X display")


def start_xvfb(display, size):
    proc = subprocess.Popen(["Xvfb", f":{display}", "-screen", "0", f"{size}x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(100):
        if os.path.exists(f"/tmp/.X11-unix/X{display}"):
            return proc
        time.sleep(0.05)
    proc.kill()
    raise RuntimeError(f"Xvfb :{display} did not start")


def run_env(mode, extra=None):
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", **mode.env)
    env.update(extra or {})
    return env


class Pinned:
    """Children started inside it run on one processor: the calling thread's affinity is inherited."""

    def __init__(self, cpu):
        self.cpu = cpu

    def __enter__(self):
        if self.cpu is not None:
            self.kept = os.sched_getaffinity(0)
            os.sched_setaffinity(0, {self.cpu})

    def __exit__(self, *exc):
        if self.cpu is not None:
            os.sched_setaffinity(0, self.kept)


def first_frame_ms(cmd, env, cpu=None):
    """Launch to first picture: the launcher's clock handed to the program, which says when it presented."""
    with Pinned(cpu):
        env = dict(env, VX_STARTUP_CLOCK=str(time.clock_gettime_ns(time.CLOCK_MONOTONIC)))
        err = subprocess.run(cmd, env=env, capture_output=True, text=True).stderr
    for line in err.splitlines():
        if line.startswith("first frame "):
            return float(line.split()[2])
    raise RuntimeError(f"{cmd[0]} said nothing of its first frame: {err[-300:]}")


def whole_ms(cmd, env, cpu=None):
    with Pinned(cpu):
        start = time.perf_counter()
        subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        return (time.perf_counter() - start) * 1e3


def peak_mb(cmd, env):
    """The process's own peak resident set, as /usr/bin/time -v reports it (from the kernel's accounting of
    that child, which starts as a copy of the small time program, not of this script)."""
    err = subprocess.run(["/usr/bin/time", "-v"] + cmd, env=env, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, text=True, check=True).stderr
    kb = re.search(r"Maximum resident set size \(kbytes\): (\d+)", err)
    if not kb:
        raise RuntimeError(f"/usr/bin/time gave no peak for {cmd[0]}: {err[-300:]}")
    return int(kb.group(1)) / 1024.0


def scheduled_ns(pid):
    """Nanoseconds every thread of the process has run."""
    total = 0
    task = f"/proc/{pid}/task"
    try:
        threads = os.listdir(task)
    except OSError:
        return 0
    for t in threads:
        try:
            with open(f"{task}/{t}/schedstat") as f:
                total += int(f.read().split()[0])
        except OSError:
            pass
    return total


def cpu_share(cmd, env, server=None, start=5.0, end=15.0):
    """Shares of one core used between `start` and `end` seconds of the run by the program, every thread
    counted, and by the X server."""
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(start)
    a, sa = scheduled_ns(proc.pid), scheduled_ns(server.pid) if server else 0
    time.sleep(end - start)
    b, sb = scheduled_ns(proc.pid), scheduled_ns(server.pid) if server else 0
    proc.wait()
    return (b - a) / 1e9 / (end - start), (sb - sa) / 1e9 / (end - start)


SOAKING = []  # the soaks' processes, ended with the script however it ends


def rss_samples(cmd, env, seconds, every=10.0):
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    SOAKING.append(proc)
    samples = []
    t0 = time.monotonic()
    while proc.poll() is None:
        try:
            with open(f"/proc/{proc.pid}/status") as f:
                rss = next(int(line.split()[1]) for line in f if line.startswith("VmRSS:"))
            samples.append((time.monotonic() - t0, rss / 1024.0))
        except (OSError, StopIteration):
            pass
        time.sleep(every)
    return samples


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def copy_folder(folder):
    """A copy of a data folder made by an earlier run: one game a folder at a time."""
    copy = tempfile.mkdtemp(prefix="vexilor-figures-")
    shutil.copytree(folder, copy, dirs_exist_ok=True)
    return copy


def measure_mode(mode, game, bare, tap, runs, cpu, idle=10.0):
    """One sitting's figures of a mode."""
    env = run_env(mode)
    folder = tempfile.mkdtemp(prefix="vexilor-figures-")
    gcmd = [game, "--frames", "1", "--quiet", "--data-dir", folder]
    subprocess.run(gcmd, env=env, check=True)  # a data folder made by an earlier run
    programs = {"bare": [bare, "--software"], "accelerated": [bare], "game": gcmd}
    r = {"first": {}, "whole": {}, "first 1": {}, "whole 1": {}}
    for key in r:
        r[key] = {name: [] for name in programs}
    for _ in range(runs):  # interleaved, so that the machine's moods fall on all of them
        for name, cmd in programs.items():
            r["first"][name].append(first_frame_ms(cmd, env))
            r["whole"][name].append(whole_ms(cmd, env))
            r["first 1"][name].append(first_frame_ms(cmd, env, cpu))
            r["whole 1"][name].append(whole_ms(cmd, env, cpu))
    # A first launch: an empty data folder each time, beside the bare program.
    launch = {"first": {"bare": [], "game": []}, "whole": {"bare": [], "game": []}}
    for _ in range(max(3, runs // 4)):
        for kind, measure in (("first", first_frame_ms), ("whole", whole_ms)):
            empty = tempfile.mkdtemp(prefix="vexilor-first-")
            launch[kind]["bare"].append(measure([bare, "--software"], env))
            launch[kind]["game"].append(measure([game, "--frames", "1", "--quiet", "--data-dir", empty], env))
            shutil.rmtree(empty, ignore_errors=True)
    # Peaks are not timings: the runs of 600 frames (ten seconds each) go side by side.
    long = ["--frames", "600"]
    peaks = {"bare": [[bare, "--software"] + long] * 2, "accelerated": [[bare] + long] * 2,
             "game": [[game] + long + ["--quiet", "--data-dir", copy_folder(folder)] for _ in range(2)],
             "first launch": [[game] + long + ["--quiet", "--data-dir", tempfile.mkdtemp(prefix="vexilor-first-")]
                              for _ in range(2)]}
    found = {name: [] for name in peaks}
    threads = [threading.Thread(target=lambda n=name, c=cmd: found[n].append(peak_mb(c, env)))
               for name, cmds in peaks.items() for cmd in cmds]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for cmd in peaks["first launch"] + peaks["game"]:
        shutil.rmtree(cmd[-1], ignore_errors=True)
    launch["peak"] = {"game": found.pop("first launch"), "bare": found["bare"]}
    r["launch"] = launch
    r["peak"] = found
    long_run = ["--seconds", str(5 + idle + 1)]
    r["cpu"] = {
        "bare": cpu_share([bare, "--software"] + long_run, env, mode.server, 5, 5 + idle),
        "first screen": cpu_share([game] + long_run + ["--quiet", "--data-dir", folder], env, mode.server, 5,
                                  5 + idle),
        "level": cpu_share([game] + long_run + ["--quiet", "--data-dir", folder],
                           dict(env, LD_PRELOAD=tap, VX_TAP="0.5,0.69,1"), mode.server, 5, 5 + idle),
    }
    shutil.rmtree(folder, ignore_errors=True)
    return r


def main():
    # Ended from outside, the script still ends its X servers and soaks (the finally below).
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    parser.add_argument("--soak", type=float, default=600, help="seconds of the idle window watched for memory")
    parser.add_argument("--runs", type=int, default=20, help="timed starts of each program in each mode")
    parser.add_argument("--sittings", type=int, default=3, help="times the whole measure is taken, in turn")
    parser.add_argument("--displays", default="", help="two X display numbers to use (default: free ones)")
    parser.add_argument("--cpu", type=int, default=None, help="the processor pinned runs use (default: the last)")
    parser.add_argument("--no-bench", action="store_true", help="leave out the Google Benchmark programs")
    parser.add_argument("--idle", type=float, default=10, help="seconds of each idle window's CPU measured")
    parser.add_argument("--before", default="", help="a build of the code before, measured in the same run, "
                        "in turn with this one (a copy of its build folder)")
    args = parser.parse_args()
    builds = {"now": args.build}
    if args.before:
        builds["before"] = args.before

    def programs(build):
        return (os.path.join(build, "app", "vexilor"), os.path.join(build, "bench", "bare_window"),
                os.path.join(build, "bench", "libtap_preload.so"))

    cpu = args.cpu if args.cpu is not None else max(os.sched_getaffinity(0))
    out = []

    def say(line=""):
        out.append(line)
        print(line, flush=True)

    def note(text):
        print(text, file=sys.stderr, flush=True)

    benches = {}
    for label, build in builds.items():
        benches[label] = (None, None, None)
        if not args.no_bench:
            note(f"benchmarks of {label}... (load {load()})")
            benches[label] = (bench(build, "frame_bench", "."), bench(build, "draw_bench", "."),
                              bench(build, "board_bench", "BM_BuildBoard/60$"))

    modes = [Mode("dummy", {"SDL_VIDEODRIVER": "dummy"}), Mode("offscreen", {"SDL_VIDEODRIVER": "offscreen"})]
    servers = []
    if shutil.which("Xvfb"):
        wanted = [int(d) for d in args.displays.split(",") if d]
        for i, (name, size) in enumerate((("Xvfb", "1280x1024"), ("Xvfb, 1080 × 1920 window", "1200x2160"))):
            display = wanted[i] if i < len(wanted) else free_display(wanted)
            server = start_xvfb(display, size)
            servers.append(server)
            modes.append(Mode(name, {"SDL_VIDEODRIVER": "x11", "DISPLAY": f":{display}"}, server))
    else:
        note("Xvfb is not installed: no figures under a virtual X server")

    sittings = {label: [] for label in builds}
    soaks = {label: {} for label in builds}
    loads = []
    try:
        # The soaks run together, each in its own data folder, while the rest is measured.
        soak_threads = []
        for label, build in builds.items():
            game = programs(build)[0]
            for mode in modes:
                folder = tempfile.mkdtemp(prefix="vexilor-soak-")
                subprocess.run([game, "--frames", "1", "--quiet", "--data-dir", folder], env=run_env(mode),
                               check=True)
                cmd = [game, "--seconds", str(args.soak), "--quiet", "--data-dir", folder]
                thread = threading.Thread(target=lambda m=mode, c=cmd, into=soaks[label]: into.__setitem__(
                    m.name, rss_samples(c, run_env(m), args.soak)))
                thread.start()
                soak_threads.append(thread)

        # Each mode's figures of both builds one after the other, in a sitting, so that the machine's load
        # falls alike on both.
        for sitting in range(args.sittings):
            results = {label: {} for label in builds}
            loads.append(load())
            for mode in modes:
                for label, build in builds.items():
                    note(f"sitting {sitting + 1}, {mode.name}, {label}... (load {load()})")
                    results[label][mode.name] = measure_mode(mode, *programs(build), args.runs, cpu, args.idle)
            for label in builds:
                sittings[label].append(results[label])
        for thread in soak_threads:
            thread.join()
    finally:
        for proc in SOAKING:
            if proc.poll() is None:
                proc.kill()
        for server in servers:
            server.kill()

    for label, build in builds.items():
        with tempfile.TemporaryDirectory() as prefix:
            subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True, capture_output=True)
            installed = sum(os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(prefix) for f in fs) / 1e6
        if len(builds) > 1:
            say(f"### {label} ({build})")
            say()
        report(say, *benches[label], installed, sittings[label], soaks[label], modes, loads, args, cpu)
        say()


def report(say, frames, draws, boards, installed, sittings, soaks, modes, loads, args, cpu):

    def ms(v):
        return f"{v:.2f} ms" if v < 10 else f"{v:.1f} ms"

    if frames:
        fb = {k.split("/")[0]: v[0] for k, v in frames.items()}
        say("| what | measured | reference | ratio | target |")
        say("|---|---|---|---|---|")
        say(f"| idle frame step, first screen (decorations running, services pumped) | "
            f"{fb['BM_IdleFrameFirstScreen'] * 1e3:.2f} µs | 16.7 ms frame at 60 Hz | "
            f"{fb['BM_IdleFrameFirstScreen'] / 16.7 * 100:.3f} % | under 2 µs |")
        say(f"| idle frame step, level 60 board | {fb['BM_IdleFrameLevel60'] * 1e3:.2f} µs | same | "
            f"{fb['BM_IdleFrameLevel60'] / 16.7 * 100:.3f} % | under 2 µs |")
        say(f"| a frame with a press, level 60 (13 point queries, one canvas raycast) | "
            f"{fb['BM_FrameWithPressLevel60'] * 1e3:.1f} µs | same | "
            f"{fb['BM_FrameWithPressLevel60'] / 16.7 * 100:.2f} % | |")
        d13 = draws["BM_DrawnFrameSoftware1080x1920"][0]
        say(f"| drawn 13-tube frame, software, 1080 × 1920 | {ms(d13)} | same | {d13 / 16.7 * 100:.0f} % | "
            f"under 4 ms |")
        for key, (median, _) in boards.items():
            say(f"| board build, deal and proof, level 60 | {median * 1e3:.0f} µs | | | under 1 ms |")
        say(f"| installed size (`cmake --install`: program, font and services data) | {installed:.1f} MB | | | "
            f"under 10 MB |")
        say()
        say("Every screen and panel, as its screenshot script leaves it, two seconds of it stepped and drawn at "
            "1080 × 1920 in software (median of five runs, the best beside it):")
        say()
        say("| screen | a frame as the window draws it | a frame drawn whole | whole, share of 16.7 ms | target |")
        say("|---|---|---|---|---|")
        screens = sorted({k.split("/")[1] for k in draws if k.startswith("BM_DrawnScreen")})
        for screen in screens:
            (dm, dl), (wm, wl) = draws[f"BM_DrawnScreen/{screen}/iterations:120"], \
                draws[f"BM_WholeScreen/{screen}/iterations:120"]
            say(f"| {screen.replace('_', ' ')} | {ms(dm)} (best {ms(dl)}) | {ms(wm)} (best {ms(wl)}) | "
                f"{wm / 16.7 * 100:.0f} % | under 4 ms |")
        say()

    names = [m.name for m in modes]
    say(f"The window beside the bare SDL2 program drawn in software (bench/bare_window --software: the same "
        f"window, cleared by the CPU into its own pixels and presented paced to 60 Hz), in each video mode; "
        f"{args.sittings} sittings (load {'; '.join(loads)}), each cell the median of the sittings and, in "
        f"brackets, the range of the sittings; {args.runs} runs a sitting, taken in turn; pinned runs on "
        f"processor {cpu}; on a data folder made by an earlier run unless it says a first launch:")
    say()
    say("| | " + " | ".join(names) + " | target |")
    say("|---|" + "---|" * len(names) + "---|")

    def median(values):
        return statistics.median(values)

    def row(what, text, target):
        say(f"| {what} | " + " | ".join(text(n) for n in names) + f" | {target} |")

    def timed(key, reference="bare"):
        def text(n):
            g = [median(s[n][key]["game"]) for s in sittings]
            b = [median(s[n][key][reference]) for s in sittings]
            ratios = [x / y for x, y in zip(g, b)]
            return (f"{ms(median(g))} / {ms(median(b))}, {median(ratios):.2f} × "
                    f"({min(ratios):.2f}-{max(ratios):.2f})")
        return text

    row("start-up to the first drawn frame: game / bare, ratio", timed("first"), "1.5 ×")
    row("whole process of `--frames 1`: game / bare, ratio", timed("whole"), "1.5 ×")
    row("the same pinned to one core: first frame", timed("first 1"), "2 ×")
    row("the same pinned to one core: whole process", timed("whole 1"), "2 ×")

    def launch(key):
        def text(n):
            g = [median(s[n]["launch"][key]["game"]) for s in sittings]
            b = [median(s[n]["launch"][key]["bare"]) for s in sittings]
            ratios = [x / y for x, y in zip(g, b)]
            return (f"{ms(median(g))} / {ms(median(b))}, {median(ratios):.2f} × "
                    f"({min(ratios):.2f}-{max(ratios):.2f})")
        return text

    row("a first launch on an empty data folder: first frame", launch("first"), "3 ×")
    row("a first launch on an empty data folder: whole process", launch("whole"), "3 ×")

    def peak(n):
        g = [max(s[n]["peak"]["game"]) for s in sittings]
        b = [max(s[n]["peak"]["bare"]) for s in sittings]
        d = [x - y for x, y in zip(g, b)]
        return f"{max(g):.1f} / {max(b):.1f} MB, {max(d):+.1f} MB ({min(d):+.1f} to {max(d):+.1f})"

    row("peak resident memory, 600 frames (first screen, music made), largest run: game / bare", peak,
        "bare + 25 MB")

    def launch_peak(n):
        g = [max(s[n]["launch"]["peak"]["game"]) for s in sittings]
        b = [max(s[n]["launch"]["peak"]["bare"]) for s in sittings]
        d = [x - y for x, y in zip(g, b)]
        return f"{max(g):.1f} / {max(b):.1f} MB, {max(d):+.1f} MB ({min(d):+.1f} to {max(d):+.1f})"

    row("the same, a first launch on an empty data folder", launch_peak, "bare + 25 MB")

    def accelerated(key):
        def text(n):
            a = [median(s[n][key]["accelerated"]) for s in sittings]
            b = [median(s[n][key]["bare"]) for s in sittings]
            return f"{ms(median(a))} (software {ms(median(b))})"
        return text

    row("the bare program through an accelerated renderer, for comparison: first frame", accelerated("first"),
        "")
    row("... its whole process of one frame", accelerated("whole"), "")
    row("... its peak resident memory, 600 frames",
        lambda n: f"{max(max(s[n]['peak']['accelerated']) for s in sittings):.1f} MB", "")

    def share(key, reference="bare"):
        def text(n):
            g = [s[n]["cpu"][key][0] for s in sittings]
            b = [s[n]["cpu"][reference][0] for s in sittings]
            ratios = [x / y for x, y in zip(g, b)]
            return (f"{median(g) * 100:.2f} / {median(b) * 100:.2f} %, {median(ratios):.2f} × "
                    f"({min(ratios):.2f}-{max(ratios):.2f})")
        return text

    row("idle CPU, a level with nothing moving: game / bare, ratio", share("level"), "1.2 ×")

    def first_screen(n):
        g = [s[n]["cpu"]["first screen"][0] for s in sittings]
        x = [s[n]["cpu"]["first screen"][1] for s in sittings]
        text = f"{median(g) * 100:.2f} % ({min(g) * 100:.2f}-{max(g) * 100:.2f})"
        if any(x):
            text += f", X server {median(x) * 100:.2f} %"
        return text

    row("idle CPU, first screen (the light turning): game (and its X server)", first_screen,
        "2 % at 1080 × 1920")

    def bare_server(n):
        x = [s[n]["cpu"]["bare"][1] for s in sittings]
        return f"{median(x) * 100:.2f} %" if any(x) else ""

    row("... the bare program's X server", bare_server, "")

    def soak(n):
        s = soaks.get(n, [])
        if not s:
            return "not measured"
        settled = [v for t, v in s if t >= 60] or [s[-1][1]]
        return f"{settled[0]:.1f} MB at 1 min, {s[-1][1]:.1f} MB at {s[-1][0] / 60:.0f} min ({max(settled):.1f} most)"

    row(f"resident memory over {args.soak / 60:.0f} minutes on the first screen", soak, "40 MB at 1 min, flat")


if __name__ == "__main__":
    main()
