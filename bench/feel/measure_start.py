#!/usr/bin/env python3
"""The program's start against a bare SDL program opening the same window, run after run.

Under one Xvfb, runs the built program on a demo game for one pass (KELVARIN_END_AFTER_FRAMES=1)
and bare_sdl_window for one frame, alternately, ROUNDS times each, with swap_timer.so preloaded
into both so that every present is timed the same way. Reports per program, as ranges and
medians: start to the first present, start to the last present (the program's first game frame),
start to exit, and the processor time of the whole run; then the ratios of the medians. Pass
extra NAME=VALUE settings after the rounds to run the program with them (KELVARIN_RENDER=3d).

usage: measure_start.py BUILD_DIR BARE_PROGRAM SWAP_TIMER_SO [ROUNDS] [NAME=VALUE ...]
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from measure_feel import start_xvfb


def run_once(command, folder, environment, times_file):
    env = dict(os.environ)
    env.update(environment)
    env["KELVARIN_SWAP_TIMES"] = times_file
    started = time.monotonic_ns()
    child = subprocess.Popen(command, cwd=folder, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    child.returncode = status  # reaped here
    ended = time.monotonic_ns()
    with open(times_file) as f:
        swaps = [int(line) for line in f if line.strip()]
    if not swaps:
        return None
    return {"first": (swaps[0] - started) / 1e9, "last": (swaps[-1] - started) / 1e9,
            "exit": (ended - started) / 1e9, "cpu": usage.ru_utime + usage.ru_stime}


def describe(name, runs):
    parts = []
    for key in ("first", "last", "exit", "cpu"):
        values = [run[key] for run in runs]
        parts.append(f"{key} {min(values):.3f}-{max(values):.3f} (median {statistics.median(values):.3f})")
    print(f"{name} ({len(runs)} runs), seconds: " + ", ".join(parts))


def main():
    build, bare, timer = (os.path.abspath(p) for p in sys.argv[1:4])
    rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 10
    extra = dict(setting.split("=", 1) for setting in sys.argv[5:])
    work = tempfile.mkdtemp(prefix="start-")
    demo = os.path.join(work, "demo")
    subprocess.run([os.path.join(build, "demo_game"), demo], check=True, stdout=subprocess.DEVNULL)
    server, display = start_xvfb()
    base = {"DISPLAY": display, "SDL_VIDEODRIVER": "x11", "SDL_AUDIODRIVER": "dummy", "LD_PRELOAD": timer,
            "KELVARIN_AUDIO": "null", "KELVARIN_NETWORK": "refuse"}
    program = dict(extra)
    program["KELVARIN_END_AFTER_FRAMES"] = "1"
    cases = [("program", [os.path.join(build, "kelvarin")], program), ("bare SDL", [bare, "0"], {})]
    results = {name: [] for name, _, _ in cases}
    load_before = os.getloadavg()
    try:
        for r in range(rounds):
            for name, command, settings in cases:
                env = dict(base)
                env.update(settings)
                env["XDG_RUNTIME_DIR"] = tempfile.mkdtemp(prefix="rt-", dir=work)
                times = os.path.join(work, f"swaps-{r}-{name[:4]}.txt")
                open(times, "w").close()
                run = run_once(command, demo, env, times)
                if run is None:
                    print(f"{name}: no present in round {r}")
                else:
                    results[name].append(run)
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(work, ignore_errors=True)
    load_after = os.getloadavg()
    print(f"load average before {load_before[0]:.1f} {load_before[1]:.1f}, after {load_after[0]:.1f} "
          f"{load_after[1]:.1f} (8 cores, shared)")
    for name, runs in results.items():
        if runs:
            describe(name, runs)
    ours, peer = results["program"], results["bare SDL"]
    if ours and peer:
        ratios = [f"{key} {statistics.median(r[key] for r in ours) / statistics.median(r[key] for r in peer):.2f}x"
                  for key in ("first", "last", "cpu")]
        print("program / bare, medians: " + ", ".join(ratios) + " (last: the bare program's one frame)")


if __name__ == "__main__":
    main()
