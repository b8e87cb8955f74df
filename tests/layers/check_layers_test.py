#!/usr/bin/env python3
"""The layering check on copies of the source tree: the clean copy passes, and an include planted
against the layer order (upward, into the tests, or to no folder of the list) fails with the file and
line named. The order is the one the copy's own CMakeLists.txt gives."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
SCRIPT = os.path.join(ROOT, "scripts", "check_layers.py")
SOURCE_SUFFIXES = (".h", ".hpp", ".hh", ".cpp", ".cc", ".cxx", ".inc", ".ipp")


def copy_sources(destination):
    """CMakeLists.txt and every source file of the tree but the build trees, tests and benchmarks."""
    shutil.copy(os.path.join(ROOT, "CMakeLists.txt"), destination)
    for entry in sorted(os.listdir(ROOT)):
        if entry.startswith((".", "build")) or entry in ("tests", "bench", "docs", "scripts", "cmake"):
            continue
        top = os.path.join(ROOT, entry)
        if not os.path.isdir(top):
            continue
        for here, _, names in os.walk(top):
            for name in names:
                if name.endswith(SOURCE_SUFFIXES):
                    rel = os.path.relpath(os.path.join(here, name), ROOT)
                    os.makedirs(os.path.join(destination, os.path.dirname(rel)), exist_ok=True)
                    shutil.copy(os.path.join(here, name), os.path.join(destination, rel))


class LayerCheck(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pristine = tempfile.mkdtemp(prefix="mvlayers_")
        copy_sources(cls.pristine)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.pristine, ignore_errors=True)

    def setUp(self):
        self.fresh_tree()

    def tearDown(self):
        shutil.rmtree(self.tree, ignore_errors=True)

    def fresh_tree(self):
        """A new copy of the pristine tree as self.tree, the previous one removed."""
        if getattr(self, "tree", None):
            shutil.rmtree(self.tree, ignore_errors=True)
        self.tree = tempfile.mkdtemp(prefix="mvlayers_")
        shutil.rmtree(self.tree)
        shutil.copytree(self.pristine, self.tree)

    def run_check(self):
        done = subprocess.run([sys.executable, SCRIPT, "--root", self.tree], capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr

    def file_in(self, folder, suffix=".cpp"):
        """The first source file with suffix directly in folder of the copy, as a relative path."""
        names = sorted(n for n in os.listdir(os.path.join(self.tree, folder)) if n.endswith(suffix))
        self.assertTrue(names, f"no {suffix} file in {folder}")
        return f"{folder}/{names[0]}"

    def plant(self, folder, line, suffix=".cpp"):
        """Adds line at the end of a file of folder in the copy; returns the file and the line's number."""
        rel = self.file_in(folder, suffix)
        path = os.path.join(self.tree, rel)
        with open(path, encoding="utf-8") as f:
            count = len(f.read().splitlines())
        with open(path, "a", encoding="utf-8") as f:
            f.write("\n" + line + "\n")
        return rel, count + 2

    def test_clean_copy_passes(self):
        code, out = self.run_check()
        self.assertEqual(code, 0, out)
        self.assertNotIn("error:", out)

    def test_planted_includes_against_the_order_fail_with_file_and_line(self):
        cases = [
            # (folder, suffix of the file, include, what the message must say)
            ("platform/runtime", ".h", '#include "core/shell/winshell.h"',
             'platform/runtime includes "core/shell/winshell.h" of core, which comes after it'),
            ("platform/richtext", ".cpp", '#  include "platform/report/project_file.h"',
             'platform/richtext includes "platform/report/project_file.h" of platform/report'),
            ("datacheck", ".cpp", '#include "schoolyear/class_cache.h"',
             'datacheck includes "schoolyear/class_cache.h" of schoolyear'),
            ("core/startup", ".cpp", '#include "tests/support/temp_folder.h"',
             'core includes "tests/support/temp_folder.h" of the tests'),
            ("data", ".h", '#include "nowhere/thing.h"',
             'data includes "nowhere/thing.h", which lies in no folder of MEROVISTA_FOLDERS'),
        ]
        for folder, suffix, include, message in cases:
            with self.subTest(folder=folder):
                self.fresh_tree()
                rel, line = self.plant(folder, include, suffix)
                code, out = self.run_check()
                self.assertEqual(code, 1, out)
                self.assertIn(f"error: {rel}:{line}: {message}", out)
                self.assertEqual(out.count("error:"), 1, out)

    def test_downward_sideways_and_own_includes_pass(self):
        beside = os.path.basename(self.file_in("core/shell", ".h"))
        self.plant("schoolyear", '#include "datacheck/filecheck.h"')                # downward
        self.plant("core/startup", '#include "core/shell/winshell.h"')              # within core
        self.plant("platform/report", '#include "platform/richtext/rtf_writer.h"')  # downward
        self.plant("core/shell", f'#include "{beside}"')                            # beside the file
        self.plant("data", '#include <vector>', ".h")                               # not quoted
        code, out = self.run_check()
        self.assertEqual(code, 0, out)

    def test_the_order_is_read_from_the_top_level_cmake_file(self):
        # The report engine uses rich text: with the two swapped, its includes point up.
        cmake = os.path.join(self.tree, "CMakeLists.txt")
        with open(cmake, encoding="utf-8") as f:
            text = f.read()
        self.assertIn("platform/richtext platform/report", text)
        with open(cmake, "w", encoding="utf-8") as f:
            f.write(text.replace("platform/richtext platform/report", "platform/report platform/richtext"))
        code, out = self.run_check()
        self.assertEqual(code, 1, out)
        self.assertIn('platform/report includes "platform/richtext/', out)

    def test_without_the_layer_list_the_check_cannot_pass(self):
        cmake = os.path.join(self.tree, "CMakeLists.txt")
        with open(cmake, encoding="utf-8") as f:
            text = f.read()
        with open(cmake, "w", encoding="utf-8") as f:
            f.write(text.replace("MEROVISTA_FOLDERS", "OTHER_FOLDERS"))
        code, out = self.run_check()
        self.assertEqual(code, 2, out)
        self.assertIn("no set(MEROVISTA_FOLDERS ...) found", out)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
