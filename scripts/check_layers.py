#!/usr/bin/env python3
"""Keeps the dependencies of the program's folders pointing downward.

The top-level CMakeLists.txt lists the library folders in layer order (MEROVISTA_FOLDERS): each may use
only those listed before it. This check reads that list from CMakeLists.txt itself, then reads every
quoted include of the production code (every folder of the list; tests/ and bench/ are not production
code) and fails when a file includes a header of a folder listed after its own, a header of the tests or
benchmarks, or a header that belongs to no folder of the list. A file belongs to the longest folder of
the list that its path starts with, so core/shell/winshell.h belongs to core.

Usage: check_layers.py [--root DIR]   (DIR: the source tree, by default the one this script lies in)
Exit status: 0 when every include points down or sideways, 1 when one points up, 2 when the layer
order cannot be read.
"""

import argparse
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".hh", ".cpp", ".cc", ".cxx", ".inc", ".ipp")
NOT_PRODUCTION = ("tests", "bench")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
# An include behind other text on its line (a comment, a closing brace) is not seen by the compiler.
HIDDEN_INCLUDE = re.compile(r'\S.*#\s*include\s*"([^"]+)"')


def read_layers(cmake_file):
    """The folders of MEROVISTA_FOLDERS in order; raises ValueError when the list is missing or empty."""
    with open(cmake_file, encoding="utf-8") as f:
        text = "\n".join(line.split("#", 1)[0] for line in f.read().splitlines())
    match = re.search(r"\bset\s*\(\s*MEROVISTA_FOLDERS\b([^)]*)\)", text)
    if not match:
        raise ValueError(f"{cmake_file}: no set(MEROVISTA_FOLDERS ...) found")
    folders = match.group(1).split()
    if not folders:
        raise ValueError(f"{cmake_file}: MEROVISTA_FOLDERS is empty")
    seen = set()
    for folder in folders:
        if folder in seen:
            raise ValueError(f"{cmake_file}: {folder} is listed twice in MEROVISTA_FOLDERS")
        seen.add(folder)
    return folders


def layer_of(path, layers):
    """The index of the longest layer folder that the slash-separated path lies in, or None."""
    best = None
    for index, folder in enumerate(layers):
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(layers[best]):
                best = index
    return best


def production_files(root, layers):
    """Every source file below a layer folder, as a path relative to root with forward slashes."""
    files = []
    for folder in layers:
        top = os.path.join(root, folder)
        if not os.path.isdir(top):
            continue
        for here, dirs, names in os.walk(top):
            dirs.sort()
            for name in sorted(names):
                if name.endswith(SOURCE_SUFFIXES):
                    rel = os.path.relpath(os.path.join(here, name), root).replace(os.sep, "/")
                    # A nested layer (tools/admin inside tools) is walked as its own folder.
                    if layers[layer_of(rel, layers)] == folder:
                        files.append(rel)
    return files


def check(root):
    """(problems, warnings, files, includes) of the tree at root."""
    layers = read_layers(os.path.join(root, "CMakeLists.txt"))
    problems, warnings = [], []
    files = production_files(root, layers)
    includes = 0
    for rel in files:
        own = layer_of(rel, layers)
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
        for number, line in enumerate(lines, 1):
            where = f"{rel}:{number}"
            match = INCLUDE.match(line)
            if not match:
                hidden = HIDDEN_INCLUDE.search(line)
                if hidden and not line.lstrip().startswith(("//", "/*", "*")):
                    warnings.append(f"{where}: include of \"{hidden.group(1)}\" behind other text is ignored by the compiler")
                continue
            includes += 1
            target = match.group(1)
            beside = os.path.normpath(os.path.join(os.path.dirname(rel), target)).replace(os.sep, "/")
            if "/" not in target and os.path.isfile(os.path.join(root, beside)):
                target = beside  # a header beside the including file
            first = target.split("/", 1)[0]
            if first in NOT_PRODUCTION:
                problems.append(f"{where}: {layers[own]} includes \"{target}\" of the {first}")
                continue
            theirs = layer_of(target, layers)
            if theirs is None:
                problems.append(f"{where}: {layers[own]} includes \"{target}\", which lies in no folder of MEROVISTA_FOLDERS")
            elif theirs > own:
                problems.append(f"{where}: {layers[own]} includes \"{target}\" of {layers[theirs]}, "
                                f"which comes after it in MEROVISTA_FOLDERS")
    return problems, warnings, files, includes


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    args = parser.parse_args(argv)
    try:
        problems, warnings, files, includes = check(args.root)
    except (OSError, ValueError) as error:
        print(f"check_layers: {error}", file=sys.stderr)
        return 2
    for warning in warnings:
        print(f"warning: {warning}")
    for problem in problems:
        print(f"error: {problem}")
    print(f"check_layers: {len(files)} files, {includes} includes, {len(problems)} against the layer order")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
