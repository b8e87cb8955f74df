#!/usr/bin/env python3
"""Checks that the whole tree compiles with clang as well as with GCC.

Configures build/clang with clang (no precompiled headers, no unity batches, tests and benchmarks
on), writes the generated headers (the dialog and table generators; no library is built for them)
and runs every file's compile command with -fsyntax-only, in parallel. Prints each file that clang
refuses or warns about, with clang's messages, and a summary line.

Usage: scripts/clang_check.py [--jobs N] [--only tests,bench]   (--only: path parts to select)
Exit status: 0 when every file compiles without a warning, 1 otherwise, 2 when configuring fails.
"""

import argparse
import json
import os
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build", "clang")


def configure():
    env = dict(os.environ, CC="clang", CXX="clang++")
    args = ["cmake", "-S", ROOT, "-B", BUILD, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Debug",
            "-DMEROVISTA_SANITIZE=OFF", "-DMEROVISTA_TESTS=ON", "-DMEROVISTA_BENCH=ON",
            "-DMEROVISTA_PCH=OFF", "-DMEROVISTA_UNITY=OFF", "-DMEROVISTA_DEBUG_INFO=-g0",
            "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON"]
    return subprocess.run(args, env=env, stdout=subprocess.DEVNULL).returncode == 0


def generate():
    """Runs the commands that write generated/…, each alone (ninja would first build the libraries
    that the generating targets belong to)."""
    targets = subprocess.run(["ninja", "-C", BUILD, "-t", "targets", "all"], capture_output=True,
                             text=True, check=True).stdout.splitlines()
    outputs = sorted({t.split(":")[0] for t in targets if t.startswith("generated/")})
    commands = []
    for out in outputs:
        cmd = subprocess.run(["ninja", "-C", BUILD, "-t", "commands", "-s", out], capture_output=True,
                             text=True, check=True).stdout.strip()
        if cmd and cmd not in commands:
            commands.append(cmd)
    for cmd in commands:
        subprocess.run(cmd, shell=True, cwd=BUILD, check=True, stdout=subprocess.DEVNULL)


def syntax_only(entry):
    args = shlex.split(entry["command"])
    out, skip = [], False
    for a in args:
        if skip:
            skip = False
            continue
        if a in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if a in ("-MD", "-MMD", "-c"):
            continue
        out.append(a)
    out.insert(1, "-fsyntax-only")
    r = subprocess.run(out, cwd=entry["directory"], capture_output=True, text=True)
    return entry["file"], r.returncode, r.stderr


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--only", default="")
    opts = parser.parse_args()
    if not configure():
        print("clang_check: Konfigurieren mit clang fehlgeschlagen", file=sys.stderr)
        return 2
    generate()
    with open(os.path.join(BUILD, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    # The moc files of Qt's automatic code generation are made only by a real build; they hold no code
    # of ours.
    entries = [e for e in entries if not os.path.realpath(e["file"]).startswith(os.path.realpath(BUILD) + os.sep)]
    parts = [p for p in opts.only.split(",") if p]
    if parts:
        entries = [e for e in entries if any(f"/{p}/" in e["file"] for p in parts)]
    failed = warned = 0
    with ThreadPoolExecutor(opts.jobs) as pool:
        for name, rc, err in pool.map(syntax_only, entries):
            if rc != 0 or "warning:" in err:
                failed += rc != 0
                warned += rc == 0
                print(f"== {os.path.relpath(name, ROOT)}\n{err}", flush=True)
    print(f"clang_check: {len(entries)} Dateien, {failed} mit Fehlern, {warned} mit Warnungen")
    return 0 if failed == 0 and warned == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
