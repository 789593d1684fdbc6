#!/usr/bin/env python3
"""The program as a player feels it, against a bare SDL program opening the same window.

Under one Xvfb, runs the built program on a demo game (on the road it chooses, and with
KELVARIN_RENDER=3d) and bare_sdl_window in turns, each for SECONDS, ROUNDS times, with
swap_timer.so preloaded into both so that every present is timed the same way. Reports per
program: start to first present, processor time per second of run, the presents' intervals
(median, 99th percentile, longest, and how many three-frame runs look like 25/12/12), peak
resident memory, and the load average of the machine around the runs.

usage: measure_feel.py BUILD_DIR BARE_PROGRAM SWAP_TIMER_SO [SECONDS] [ROUNDS]
"""
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time


def start_xvfb():
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                              pass_fds=(write,), stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            break
        number += chunk
    os.close(read)
    return server, ":" + number.decode().strip()


def run_once(command, folder, environment, seconds, times_file):
    env = dict(os.environ)
    env.update(environment)
    env["KELVARIN_SWAP_TIMES"] = times_file
    started = time.monotonic_ns()
    errors_file = times_file + ".err"
    with open(errors_file, "w") as errors_out:
        child = subprocess.Popen(command, cwd=folder, env=env, stdout=subprocess.DEVNULL, stderr=errors_out)
    time.sleep(seconds + 1.0)
    # os.kill, not Popen's own calls: those may reap the child before wait4 reads its usage.
    os.kill(child.pid, signal.SIGTERM)
    deadline = time.monotonic() + 20
    result = None
    while time.monotonic() < deadline:
        pid, status, usage = os.wait4(child.pid, os.WNOHANG)
        if pid != 0:
            result = usage
            break
        time.sleep(0.05)
    if result is None:
        os.kill(child.pid, signal.SIGKILL)
        _, _, result = os.wait4(child.pid, 0)
    child.returncode = 0  # reaped here
    ended = time.monotonic_ns()
    with open(errors_file, errors="replace") as f:
        errors = f.read()
    with open(times_file) as f:
        swaps = [int(line) for line in f if line.strip()]
    return started, ended, swaps, result, errors


def summarise(name, runs):
    starts, cpus, intervals, rss, cycles = [], [], [], [], 0
    for started, ended, swaps, usage, _ in runs:
        if not swaps:
            print(f"{name}: no presents")
            continue
        starts.append((swaps[0] - started) / 1e9)
        # Processor time per second of the frame loop (from the first present to the end).
        cpus.append((usage.ru_utime + usage.ru_stime) / ((ended - started) / 1e9))
        gaps = [(b - a) / 1e6 for a, b in zip(swaps, swaps[1:])][30:]
        intervals += gaps
        for a, b, c in zip(gaps, gaps[1:], gaps[2:]):
            if a > 22 and b < 14 and c < 14:
                cycles += 1
        rss.append(usage.ru_maxrss / 1024)
    intervals.sort()
    def q(p):
        return intervals[min(len(intervals) - 1, int(p * len(intervals)))] if intervals else 0
    print(f"{name}: start {min(starts):.3f}-{max(starts):.3f} s, cpu {min(cpus):.2f}-{max(cpus):.2f} core, "
          f"intervals median {q(0.5):.2f} p99 {q(0.99):.2f} max {q(1.0):.2f} ms over {len(intervals)}, "
          f"25/12/12 runs {cycles}, peak rss {max(rss):.0f} MB")
    return starts, cpus


def main():
    build, bare, timer = (os.path.abspath(p) for p in sys.argv[1:4])
    seconds = float(sys.argv[4]) if len(sys.argv) > 4 else 10.0
    rounds = int(sys.argv[5]) if len(sys.argv) > 5 else 3
    work = tempfile.mkdtemp(prefix="feel-")
    demo = os.path.join(work, "demo")
    subprocess.run([os.path.join(build, "demo_game"), demo], check=True, stdout=subprocess.DEVNULL)
    server, display = start_xvfb()
    base = {"DISPLAY": display, "SDL_VIDEODRIVER": "x11", "SDL_AUDIODRIVER": "dummy", "LD_PRELOAD": timer,
            "KELVARIN_AUDIO": "null", "KELVARIN_NETWORK": "refuse", "KELVARIN_REPORT_DISPLAY": "1"}
    program = [os.path.join(build, "kelvarin")]
    cases = [("program", program, {}), ("program, 3d forced", program, {"KELVARIN_RENDER": "3d"}),
             ("bare SDL", [bare, str(seconds)], {})]
    results = {name: [] for name, _, _ in cases}
    load_before = os.getloadavg()
    try:
        for r in range(rounds):
            for name, command, extra in cases:
                env = dict(base)
                env.update(extra)
                env["XDG_RUNTIME_DIR"] = tempfile.mkdtemp(prefix="rt-", dir=work)
                times = os.path.join(work, f"swaps-{r}-{len(results[name])}-{name[:4]}.txt")
                open(times, "w").close()
                results[name].append(run_once(command, demo, env, seconds, times))
                road = [l for l in results[name][-1][4].splitlines() if l.startswith("display road")]
                if road and r == 0:
                    print(f"{name}: {road[0]}")
    finally:
        server.terminate()
        server.wait()
    load_after = os.getloadavg()
    print(f"load average before {load_before[0]:.1f} {load_before[1]:.1f}, after {load_after[0]:.1f} {load_after[1]:.1f} "
          f"(8 cores, shared)")
    figures = {name: summarise(name, runs) for name, runs in results.items()}
    bare_start, bare_cpu = figures["bare SDL"]
    for name in ("program", "program, 3d forced"):
        starts, cpus = figures[name]
        print(f"{name} / bare: start {statistics.median(starts) / statistics.median(bare_start):.2f}x, "
              f"cpu {statistics.median(cpus) / statistics.median(bare_cpu):.2f}x")


if __name__ == "__main__":
    main()
