#!/usr/bin/env python3
"""Keeps every outside program the tests use installed by scripts/setup.sh debug.

A test that reads our files with another program (pdftotext, unzip, index_dump …) fails under CI when
that program is missing, so a fresh machine needs its Debian package from scripts/setup.sh. This check
reads the tests (every file below tests/) for the programs and Python modules they use and the package
lists of scripts/setup.sh (the arrays packages and test_packages, and what the debug mode adds), and
fails naming each program whose package is not on the list.

What counts as a program a test uses:
- the tool an MV_REQUIRE_TOOL names (its quoted label: a program, a package, or a package in
  parentheses as in "index_dump (libdbd-xbase-perl)"), and every program looked up with
  programOnPath("…"), QStandardPaths::findExecutable("…") or "command -v …";
- the first word of each command of a shell line given to commandOutput, commandSucceeds, system or
  popen, and the program QProcess is started with, where these are written out in the test;
- a Python module imported in a probe ("-c 'import …'") or by a Python file below tests/.

A program maps to its package through TOOL_PACKAGES where the two names differ (else its own name is
taken as the package's); a program of one of Debian's Essential packages (ESSENTIAL) counts as present.

Usage: check_outside_tools.py [--root DIR]   (DIR: the source tree, by default the one this script lies in)
Exit status: 0 when every program's package is installed, 1 when one is not, 2 when the package lists
of scripts/setup.sh cannot be read.
"""

import argparse
import os
import re
import sys

# Programs whose Debian package has another name (the package scripts/setup.sh lists for them).
TOOL_PACKAGES = {
    "7z": "p7zip-full",
    "pdftotext": "poppler-utils",
    "pdftoppm": "poppler-utils",
    "pdfinfo": "poppler-utils",
    "pdffonts": "poppler-utils",
    "index_dump": "libdbd-xbase-perl",
    "unmunch": "hunspell-tools",
    "desktop-file-validate": "desktop-file-utils",
    "soffice": "libreoffice-writer-nogui",
    "libreoffice": "libreoffice-writer-nogui",
    "dbfread": "python3-dbfread",
    "xdg-open": "xdg-utils",
    # Programs of Essential packages.
    "cat": "coreutils", "cp": "coreutils", "ls": "coreutils", "rm": "coreutils", "mkdir": "coreutils",
    "sleep": "coreutils", "touch": "coreutils", "head": "coreutils", "tail": "coreutils",
    "wc": "coreutils", "sort": "coreutils", "chmod": "coreutils", "stat": "coreutils", "od": "coreutils",
    "tr": "coreutils", "cut": "coreutils", "env": "coreutils", "mv": "coreutils", "ln": "coreutils",
    "cmp": "diffutils", "diff": "diffutils",
    "iconv": "libc-bin", "getent": "libc-bin", "locale": "libc-bin",
    "sh": "dash", "bash": "bash", "grep": "grep", "sed": "sed", "find": "findutils", "xargs": "findutils",
    "tar": "tar", "gzip": "gzip", "perl": "perl-base",
}
# Python modules outside the standard library, by their Debian package.
PYTHON_PACKAGES = {
    "dbfread": "python3-dbfread",
    "aiosmtpd": "python3-aiosmtpd",
}
# Debian's Essential packages (Essential: yes): on every Debian system, never listed.
ESSENTIAL = {
    "base-files", "base-passwd", "bash", "bsdutils", "coreutils", "dash", "debianutils", "diffutils",
    "dpkg", "findutils", "grep", "gzip", "hostname", "init-system-helpers", "libc-bin", "login",
    "ncurses-base", "ncurses-bin", "perl-base", "sed", "sysvinit-utils", "tar", "util-linux",
}
# Words at the start of a shell command that are no program of their own.
SHELL_WORDS = {
    "cd", "echo", "printf", "test", "[", "exec", "export", "set", "true", "false", "exit", "command",
    "wait", "read", "for", "do", "done", "if", "then", "else", "fi", "while", "until", "case", "esac",
    "unset", "umask", "trap", "shift", "eval", ":", "{", "}", "(", ")", "!",
}
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inc")
SHELL_CALLS = {"commandOutput", "commandSucceeds", "system", "popen"}
LOOKUP_CALLS = {"programOnPath", "findExecutable"}
PROCESS_CALLS = {"start", "execute", "startDetached", "setProgram"}
# A C++ file without any of these words uses no outside program (the check reads only the others).
TRIGGERS = ("MV_REQUIRE_TOOL", " -c ", *SHELL_CALLS, *LOOKUP_CALLS, "QProcess")
HOLE = "\0"  # stands for a part of a command that is no literal (a variable, a macro)


def read_packages(setup_file):
    """The packages scripts/setup.sh debug installs; raises ValueError when the lists are missing."""
    with open(setup_file, encoding="utf-8") as f:
        text = "\n".join(line.split("#", 1)[0] for line in f.read().splitlines())
    arrays = {}
    for name, body in re.findall(r"^\s*(packages|test_packages)=\(([^)]*)\)", text, re.M):
        arrays[name] = body.split()
    if "packages" not in arrays:
        raise ValueError(f"{setup_file}: no packages=( ... ) found")
    found = set(arrays["packages"])
    debug = re.search(r"^\s*debug\)(.*?);;", text, re.M | re.S)
    if not debug:
        raise ValueError(f"{setup_file}: no debug) case found")
    for body in re.findall(r"packages\+=\(([^)]*)\)", debug.group(1)):
        for word in body.split():
            if word == '"${test_packages[@]}"':
                if "test_packages" not in arrays:
                    raise ValueError(f"{setup_file}: the debug mode adds test_packages, which is not set")
                found.update(arrays["test_packages"])
            elif not word.startswith(("$", '"$')):
                found.add(word)
    return found


TOKEN = re.compile(r"""
    (?P<comment>//[^\n]*|/\*.*?(?:\*/|\Z))
  | (?<![\w])R"(?P<delim>[^(\s]*)\((?P<raw>.*?)\)(?P=delim)"
  | "(?P<str>(?:[^"\\\n]|\\.)*)"
  | '(?P<char>(?:[^'\\\n]|\\.)*)'
  | (?P<id>[A-Za-z_]\w*)
  | (?P<punct>[^\s\w])
""", re.S | re.X)
ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "0": "\0"}


def tokens(text):
    """The C++ source as (kind, value, line) with kind "str", "char", "id" or "punct"; comments dropped."""
    out, line, last = [], 1, 0
    for match in TOKEN.finditer(text):
        line += text.count("\n", last, match.start())
        last = match.start()
        kind = match.lastgroup
        if kind == "comment":
            continue
        if kind in ("delim", "raw"):
            out.append(("str", match.group("raw"), line))
        elif kind in ("str", "char"):
            value = re.sub(r"\\(.)", lambda m: ESCAPES.get(m.group(1), m.group(1)), match.group(kind))
            out.append((kind, value, line))
        else:
            out.append((kind, match.group(kind), line))
    return out


def arguments(toks, open_index):
    """The top-level arguments of the call whose "(" is toks[open_index], each a list of tokens."""
    args, current, depth = [], [], 0
    for tok in toks[open_index + 1:]:
        if tok[0] == "punct" and tok[1] in "([{":
            depth += 1
        elif tok[0] == "punct" and tok[1] in ")]}":
            if depth == 0:
                args.append(current)
                return args
            depth -= 1
        elif tok[0] == "punct" and tok[1] == "," and depth == 0:
            args.append(current)
            current = []
            continue
        current.append(tok)
    return args


def literal_text(arg):
    """The argument as text: its string literals joined, HOLE for whatever lies between them."""
    parts, hole, depth = [], False, 0
    for kind, value, _ in arg:
        if kind == "punct" and value in "([{":
            depth += 1
        elif kind == "punct" and value in ")]}":
            depth -= 1
        if kind == "str" and depth == 0:
            parts.append(value)
            hole = False
        elif not hole and not (kind == "punct" and value == "+"):
            parts.append(HOLE)  # a variable, a macro, a call (its own literals are no part of the text)
            hole = True
    return "".join(parts)


def shell_commands(shell_line):
    """The simple commands of a shell line, each a list of words: split at ;, &, |, &&, ||, $( and
    backquotes outside quotes; quoted text stays within its word."""
    commands, words, word, quote, i = [], [], "", None, 0
    line = shell_line
    while i < len(line):
        c = line[i]
        if quote:
            if c == quote:
                quote = None
            elif c == "\\" and quote == '"' and i + 1 < len(line):
                word += line[i + 1]
                i += 1
            else:
                word += c
        elif c in "'\"":
            quote = c
        elif c.isspace() and c != "\n":
            if word:
                words.append(word)
            word = ""
        elif c in ";|\n`" or (c == "&" and not word.endswith((">", "<")) and not line.startswith("&>", i)) or \
                line.startswith("$(", i):
            if word:
                words.append(word)
            word = ""
            if words:
                commands.append(words)
            words = []
            if line.startswith("$(", i):
                i += 1
        else:
            word += c
        i += 1
    if word:
        words.append(word)
    if words:
        commands.append(words)
    return commands


def commands_of(shell_line):
    """The programs a shell line starts: the first word of each of its commands, where it is written out."""
    programs = []
    for words in shell_commands(shell_line):
        # an environment assignment or a redirection before the program
        while words and (re.fullmatch(r"[A-Za-z_]\w*=.*", words[0]) or re.fullmatch(r"\d*[<>].*", words[0])):
            words.pop(0)
        if not words:
            continue
        first = words[0]
        if first == "command" and len(words) > 2 and words[1] == "-v":
            programs.append(words[2])
            continue
        if not first or HOLE in first or first in SHELL_WORDS or not re.fullmatch(r"[\w./+-]+", first):
            continue
        programs.append(os.path.basename(first))
    return programs


def names_of_label(label):
    """The programs or packages a tool label of MV_REQUIRE_TOOL names."""
    if HOLE in label:
        return []
    inner = re.search(r"\(([^)]*)\)", label)
    if inner:
        return inner.group(1).split()[-1:]
    return [part.split()[0] for part in label.split("/") if part.split()]


def python_imports(code):
    """The top-level modules a piece of Python code imports."""
    modules = []
    for match in re.finditer(r"(?:^|[;\n])\s*(?:import\s+([\w., ]+)|from\s+([\w.]+)\s+import)", code):
        names = match.group(1).split(",") if match.group(1) else [match.group(2)]
        modules.extend(name.strip().split(".")[0] for name in names if name.strip())
    return modules


def uses_in_cpp(text):
    """(kind, name, line) of every program ("tool") and Python module ("module") a C++ file uses."""
    toks = tokens(text)
    processes = set(re.findall(r"\bQProcess\s+(\w+)", text)) | {"QProcess"}
    found = []
    for i, (kind, value, line) in enumerate(toks):
        if kind == "str":
            for probe in re.finditer(r"-c\s+['\"]([^'\"]*)", value):
                found.extend(("module", m, line) for m in python_imports(probe.group(1)))
        if kind != "id" or i + 1 >= len(toks) or toks[i + 1][1] != "(":
            continue
        args = arguments(toks, i + 1)
        if not args or not args[0]:
            continue
        first = literal_text(args[0])
        if value == "MV_REQUIRE_TOOL" and len(args) == 2:
            found.extend(("tool", name, line) for name in names_of_label(literal_text(args[1])))
        elif value in LOOKUP_CALLS and HOLE not in first:
            found.append(("tool", first, line))
        elif value in SHELL_CALLS:
            found.extend(("tool", p, line) for p in commands_of(first))
        elif value in PROCESS_CALLS and i > 1 and toks[i - 1][1] in ".:" and toks[i - 2][1] in processes \
                and first and HOLE not in first:
            found.append(("tool", os.path.basename(first.split()[0]), line))
    return found


def uses_in_python(text, own_modules):
    """(kind, name, line) of every module a Python file below tests/ imports, but the tests' own."""
    found = []
    for number, line in enumerate(text.splitlines(), 1):
        for module in python_imports(line.split("#", 1)[0]):
            if module not in own_modules:
                found.append(("module", module, number))
    return found


def test_files(root):
    """Every source and Python file below tests/, relative to root with forward slashes."""
    files = []
    for here, dirs, names in os.walk(os.path.join(root, "tests")):
        dirs.sort()
        for name in sorted(names):
            if name.endswith(SOURCE_SUFFIXES + (".py",)):
                files.append(os.path.relpath(os.path.join(here, name), root).replace(os.sep, "/"))
    return files


def package_of(kind, name):
    """The Debian package that brings the program or module, or None when the check knows none."""
    if kind == "module":
        if name in PYTHON_PACKAGES:
            return PYTHON_PACKAGES[name]
        return "python3" if name in sys.stdlib_module_names else None
    return TOOL_PACKAGES.get(name, name)


def check(root):
    """(problems, uses, packages) of the tree at root; problems name file, line, program and package."""
    packages = read_packages(os.path.join(root, "scripts", "setup.sh"))
    files = test_files(root)
    own_modules = {os.path.splitext(os.path.basename(f))[0] for f in files if f.endswith(".py")}
    problems, uses = [], 0
    for rel in files:
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            text = f.read()
        if rel.endswith(".py"):
            found = uses_in_python(text, own_modules)
        elif any(word in text for word in TRIGGERS):
            found = uses_in_cpp(text)
        else:
            continue
        for kind, name, line in sorted(set(found), key=lambda use: (use[2], use[1])):
            uses += 1
            package = package_of(kind, name)
            what = f"the Python module {name}" if kind == "module" else name
            if package is None:
                problems.append(f"{rel}:{line}: {what}: no Debian package known (add it to the table of "
                                f"scripts/check_outside_tools.py and its package to scripts/setup.sh)")
            elif name not in packages and package not in packages and package not in ESSENTIAL:
                problems.append(f"{rel}:{line}: {what} needs the package {package}, which scripts/setup.sh "
                                f"debug does not install")
    return problems, uses, packages


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    args = parser.parse_args(argv)
    try:
        problems, uses, packages = check(args.root)
    except (OSError, ValueError) as error:
        print(f"check_outside_tools: {error}", file=sys.stderr)
        return 2
    for problem in problems:
        print(f"error: {problem}")
    print(f"check_outside_tools: {uses} uses of outside programs and modules, {len(packages)} packages, "
          f"{len(problems)} not installed")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
