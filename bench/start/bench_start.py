#!/usr/bin/env python3
"""Times the start of the real program, headless (QT_QPA_PLATFORM=offscreen), from outside:

  start -> login window     merovista --demo <folder> with MEROVISTA_STARTTRACE=1, from the spawn to the
                            first window shown after the step EINZELSTART (the login); the program is
                            ended there. Beside it the bare Qt dialog (start_bare_dialog) started the
                            same way, and the ratio of the medians. The splash screen holds the start
                            for its pause (kPauseMs of startwindows/splashscreen.h, 1000 ms, as the
                            program's start is to show it); the figure is given with that pause and
                            without it (the pause taken off), and the goal of 2 times the bare dialog is
                            measured by the figure without it: the pause is waiting asked for, not work.
  password -> start window  start_login_driver (the program's main() with the login answered) on the
                            same demo, its own figure, and the start-up steps of the slowest of its runs;
                            once with the table check's stamps dropped before each run (every table
                            checked in full) and once with them kept.

Usage: bench_start.py [--build build/release] [--runs 7] [--demo <folder>] [--password lehrer]
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def splash_pause_ms():
    """The splash screen's pause as the program's source gives it (kPauseMs)."""
    header = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "startwindows", "splashscreen.h")
    with open(header) as f:
        m = re.search(r"kPauseMs\s*=\s*(\d+)", f.read())
    if not m:
        sys.exit("kPauseMs not found in " + header)
    return int(m.group(1))


def spawn(argv, env):
    return subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                            errors="replace")


def until_window(argv, env, after_step=None, timeout=60):
    """Seconds from the spawn to the first trace window line (after the named step's line), and the lines."""
    began = time.perf_counter()
    p = spawn(argv, env)
    lines, armed = [], after_step is None
    try:
        for line in p.stderr:
            lines.append(line.rstrip("\n"))
            if not armed and re.match(r"step \S+ \S+ %s$" % re.escape(after_step), line.strip()):
                armed = True
            elif armed and line.startswith("window "):
                return time.perf_counter() - began, lines
            if time.perf_counter() - began > timeout:
                break
        return None, lines
    finally:
        p.kill()
        p.wait()


def driver_run(argv, env, timeout=120):
    p = spawn(argv, env)
    try:
        _, out = p.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        p.kill()
        _, out = p.communicate()
    lines = out.splitlines()
    took = [float(l.split()[1]) for l in lines if l.startswith("password_to_start ")]
    return (took[0] / 1000 if took else None), lines


def drop_stamps(demo):
    """Removes the table check's stamps of every school of the demo, so the next log-in checks in full."""
    for folder, _, files in os.walk(demo):
        for f in files:
            if f == "Tabellenpruefung.dat":
                os.remove(os.path.join(folder, f))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "..", "build", "release"))
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--demo", default=None)
    ap.add_argument("--password", default="lehrer")
    a = ap.parse_args()
    app = os.path.join(a.build, "app")
    program, bare, driver = (os.path.join(app, n) for n in ("merovista", "start_bare_dialog", "start_login_driver"))
    demo = a.demo or tempfile.mkdtemp(prefix="mv_start_demo_")
    # The program is ended at its first window, which leaves its single-instance lock in the temporary
    # folder: the programs get a temporary folder of this run, which goes at the end.
    tmp = tempfile.mkdtemp(prefix="mv_start_tmp_")
    os.environ["TMPDIR"] = tmp
    try:
        measure(a, program, bare, driver, demo)
    finally:
        if not a.demo:
            shutil.rmtree(demo, ignore_errors=True)
        shutil.rmtree(tmp, ignore_errors=True)


def measure(a, program, bare, driver, demo):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", MEROVISTA_STARTTRACE="1")
    with open("/proc/loadavg") as f:
        print("load:", f.read().split()[:3])

    # the first start lays out the demo; not timed
    first, lines = until_window([program, "--demo", demo], env, "EINZELSTART")
    if first is None:
        sys.exit("the program showed no login window:\n" + "\n".join(lines[-30:]))
    starts, bares, program_lines = [], [], []
    for _ in range(a.runs):
        t, program_lines = until_window([program, "--demo", demo], env, "EINZELSTART")
        starts.append(t)
        t, _ = until_window([bare], env)
        bares.append(t)
    pause = splash_pause_ms() / 1000
    ms, mb = statistics.median(starts), statistics.median(bares)
    print("start -> login window: median %.0f ms (runs %s)" % (ms * 1000, ", ".join("%.0f" % (t * 1000) for t in starts)))
    print("  without the splash screen's pause of %.0f ms: median %.0f ms" % (pause * 1000, (ms - pause) * 1000))
    print("bare Qt dialog:        median %.0f ms (runs %s)" % (mb * 1000, ", ".join("%.0f" % (t * 1000) for t in bares)))
    print("ratio with the pause: %.2f; without it: %.2f (goal, measured without the pause: within 2: %s)" % (
        ms / mb, (ms - pause) / mb, "met" if (ms - pause) / mb <= 2 else "missed"))
    print("steps of the last start (began, took, name):")
    for l in program_lines:
        if l.startswith(("step ", "window ")):
            print("  " + l)

    # the log-in's table check in full at every log-in (its stamps dropped before each run, as every
    # log-in worked before the check passed over unchanged tables), then with the stamps kept
    for label, drop in (("check in full", True), ("unchanged tables by header", False)):
        runs, slowest = [], (0, [])
        driver_run([driver, "--demo", demo, "--password", a.password], env)  # settles the stamps
        for _ in range(a.runs):
            if drop:
                drop_stamps(demo)
            t, lines = driver_run([driver, "--demo", demo, "--password", a.password], env)
            if t is None:
                sys.exit("the driver did not reach the start window:\n" + "\n".join(lines[-30:]))
            runs.append(t)
            if t > slowest[0]:
                slowest = (t, lines)
        mp = statistics.median(runs)
        print("password -> start window, %s: median %.0f ms (runs %s) (goal: under 500 ms: %s)" % (
            label, mp * 1000, ", ".join("%.0f" % (t * 1000) for t in runs), "met" if mp < 0.5 else "missed"))
        print("steps of the slowest run:")
        for l in slowest[1]:
            if l.startswith(("step ", "window ", "login", "startwindow", "box")):
                print("  " + l)


if __name__ == "__main__":
    main()
