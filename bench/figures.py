#!/usr/bin/env python3
"""Every figure of docs/performance.md's table, measured again in one run and printed as the table.

    /usr/bin/python3 bench/figures.py [--build build/release] [--soak 600] [--runs 20]

Needs the release build (cmake --preset release && cmake --build --preset release), hyperfine is not used:
processes are timed here. The window is measured in SDL's dummy and offscreen video drivers and, when Xvfb is
installed, under a virtual X server of its own; each next to bench/bare_window, the bare SDL2 program that
opens the same window and presents paced to 60 Hz. A run takes the soak's length (ten minutes by default)
plus about five minutes.
"""

import argparse
import json
import os
import shutil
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
    """A video driver to run windows in, with its environment."""

    def __init__(self, name, env):
        self.name, self.env = name, env


def start_xvfb():
    if not shutil.which("Xvfb"):
        return None, None
    for display in range(90, 120):
        if not os.path.exists(f"/tmp/.X11-unix/X{display}"):
            break
    proc = subprocess.Popen(["Xvfb", f":{display}", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(100):
        if os.path.exists(f"/tmp/.X11-unix/X{display}"):
            return proc, f":{display}"
        time.sleep(0.05)
    proc.kill()
    return None, None


def run_env(mode, extra=None):
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", **mode.env)
    env.update(extra or {})
    return env


def first_frame_ms(cmd, env):
    """Launch to first picture: the launcher's clock handed to the program, which says when it presented."""
    env = dict(env, VX_STARTUP_CLOCK=str(time.clock_gettime_ns(time.CLOCK_MONOTONIC)))
    err = subprocess.run(cmd, env=env, capture_output=True, text=True).stderr
    for line in err.splitlines():
        if line.startswith("first frame "):
            return float(line.split()[2])
    raise RuntimeError(f"{cmd[0]} said nothing of its first frame: {err[-300:]}")


def whole_ms(cmd, env):
    start = time.perf_counter()
    subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return (time.perf_counter() - start) * 1e3


def peak_mb(cmd, env):
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, _, usage = os.wait4(proc.pid, 0)
    return usage.ru_maxrss / 1024.0


def cpu_share(cmd, env, start=5.0, end=15.0):
    """Share of one core used between `start` and `end` seconds of the run, every thread counted."""
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def used():
        total = 0
        task = f"/proc/{proc.pid}/task"
        for t in os.listdir(task):
            try:
                with open(f"{task}/{t}/schedstat") as f:
                    total += int(f.read().split()[0])
            except OSError:
                pass
        return total

    time.sleep(start)
    a = used()
    time.sleep(end - start)
    b = used()
    proc.wait()
    return (b - a) / 1e9 / (end - start)


def rss_samples(cmd, env, seconds, every=10.0):
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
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


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    parser.add_argument("--soak", type=float, default=600, help="seconds of the idle window watched for memory")
    parser.add_argument("--runs", type=int, default=20, help="timed starts of each program in each mode")
    args = parser.parse_args()
    build = args.build
    game = os.path.join(build, "app", "vexilor")
    bare = os.path.join(build, "bench", "bare_window")
    tap = os.path.join(build, "bench", "libtap_preload.so")
    out = []

    def say(line=""):
        out.append(line)
        print(line, flush=True)

    def note(text):
        print(text, file=sys.stderr, flush=True)

    note("benchmarks...")
    frames = bench(build, "frame_bench", ".")
    draws = bench(build, "draw_bench", ".")
    boards = bench(build, "board_bench", "BM_BuildBoard/60$")

    xvfb, display = start_xvfb()
    modes = [Mode("dummy", {"SDL_VIDEODRIVER": "dummy"}), Mode("offscreen", {"SDL_VIDEODRIVER": "offscreen"})]
    if display:
        modes.append(Mode("virtual X server (Xvfb)", {"SDL_VIDEODRIVER": "x11", "DISPLAY": display}))
    else:
        note("Xvfb is not installed: no figures under a virtual X server")

    results = {}
    soaks = {}
    try:
        # The soaks run together, each in its own data folder, while the rest is measured.
        soak_threads = []
        for mode in modes:
            folder = tempfile.mkdtemp(prefix="vexilor-soak-")
            subprocess.run([game, "--frames", "1", "--quiet", "--data-dir", folder], env=run_env(mode), check=True)
            cmd = [game, "--seconds", str(args.soak), "--quiet", "--data-dir", folder]
            thread = threading.Thread(target=lambda m=mode, c=cmd: soaks.__setitem__(
                m.name, rss_samples(c, run_env(m), args.soak)))
            thread.start()
            soak_threads.append(thread)

        for mode in modes:
            note(f"{mode.name}...")
            env = run_env(mode)
            folder = tempfile.mkdtemp(prefix="vexilor-figures-")
            gcmd = [game, "--frames", "1", "--quiet", "--data-dir", folder]
            subprocess.run(gcmd, env=env, check=True)  # a data folder made by an earlier run
            r = {}
            first = {"bare": [], "game": []}
            whole = {"bare": [], "game": []}
            for _ in range(args.runs):  # interleaved, so that the machine's moods fall on both
                first["bare"].append(first_frame_ms([bare], env))
                first["game"].append(first_frame_ms(gcmd, env))
                whole["bare"].append(whole_ms([bare], env))
                whole["game"].append(whole_ms(gcmd, env))
            r["first"] = {k: statistics.median(v) for k, v in first.items()}
            r["whole"] = {k: statistics.median(v) for k, v in whole.items()}
            r["peak"] = {
                "bare": statistics.median(peak_mb([bare, "--frames", "600"], env) for _ in range(3)),
                "game": statistics.median(
                    peak_mb([game, "--frames", "600", "--quiet", "--data-dir", folder], env) for _ in range(3)),
            }
            long_run = ["--seconds", "16"]
            r["cpu"] = {
                "bare": cpu_share([bare] + long_run, env),
                "first screen": cpu_share([game] + long_run + ["--quiet", "--data-dir", folder], env),
                "level": cpu_share([game] + long_run + ["--quiet", "--data-dir", folder],
                                   dict(env, LD_PRELOAD=tap, VX_TAP="0.5,0.69,1")),
            }
            results[mode.name] = r
        for thread in soak_threads:
            thread.join()
    finally:
        if xvfb:
            xvfb.kill()

    with tempfile.TemporaryDirectory() as prefix:
        subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True, capture_output=True)
        installed = sum(os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(prefix) for f in fs) / 1e6

    def ms(v):
        return f"{v:.2f} ms" if v < 10 else f"{v:.1f} ms"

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
    names = list(results)
    say("The window beside the bare SDL2 program (bench/bare_window: the same window, presenting paced to "
        "60 Hz), in each video mode, on a data folder made by an earlier run:")
    say()
    say("| | " + " | ".join(names) + " | target |")
    say("|---|" + "---|" * len(names) + "---|")

    def row(what, cell, target):
        say(f"| {what} | " + " | ".join(cell(results[n], n) for n in names) + f" | {target} |")

    row("start-up to the first drawn frame: game / bare, ratio",
        lambda r, n: f"{ms(r['first']['game'])} / {ms(r['first']['bare'])}, "
                     f"{r['first']['game'] / r['first']['bare']:.1f} ×", "under 3 × and 300 ms")
    row("whole process of `--frames 1`: game / bare, ratio",
        lambda r, n: f"{ms(r['whole']['game'])} / {ms(r['whole']['bare'])}, "
                     f"{r['whole']['game'] / r['whole']['bare']:.1f} ×", "under 3 × and 300 ms")
    row("peak resident memory, 600 frames (first screen, music made): game / bare, difference",
        lambda r, n: f"{r['peak']['game']:.1f} / {r['peak']['bare']:.1f} MB, "
                     f"{r['peak']['game'] - r['peak']['bare']:+.1f} MB", "within +40 MB")
    row("idle CPU, a level with nothing moving: game / paced bare, ratio",
        lambda r, n: f"{r['cpu']['level'] * 100:.2f} / {r['cpu']['bare'] * 100:.2f} %, "
                     f"{r['cpu']['level'] / r['cpu']['bare']:.1f} ×", "within 3 ×")
    row("idle CPU, first screen (decorations running): game, ratio to the paced bare",
        lambda r, n: f"{r['cpu']['first screen'] * 100:.2f} %, {r['cpu']['first screen'] / r['cpu']['bare']:.1f} ×",
        "reported")

    def soak(r, n):
        s = soaks.get(n, [])
        if not s:
            return "not measured"
        settled = [v for t, v in s if t >= 60] or [s[-1][1]]
        return f"{settled[0]:.1f} MB at 1 min, {s[-1][1]:.1f} MB at {s[-1][0] / 60:.0f} min ({max(settled):.1f} most)"

    row(f"resident memory over {args.soak / 60:.0f} minutes on the first screen", soak, "flat")

if __name__ == "__main__":
    main()
