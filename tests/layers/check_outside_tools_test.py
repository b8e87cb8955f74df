#!/usr/bin/env python3
"""The check of the tests' outside programs on copies of the tests and of scripts/setup.sh: the clean
copy passes; a package taken off the list, and programs and modules planted into a test that no listed
package brings, fail with file, line and name; a program of an Essential package passes."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
SCRIPT = os.path.join(ROOT, "scripts", "check_outside_tools.py")


class OutsideToolsCheck(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pristine = tempfile.mkdtemp(prefix="mvtools_")
        os.makedirs(os.path.join(cls.pristine, "scripts"))
        shutil.copy(os.path.join(ROOT, "scripts", "setup.sh"), os.path.join(cls.pristine, "scripts"))
        shutil.copytree(os.path.join(ROOT, "tests"), os.path.join(cls.pristine, "tests"),
                        ignore=shutil.ignore_patterns("*.png", "*.pdf", "*.dbf", "*.zip", "__pycache__"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.pristine, ignore_errors=True)

    def setUp(self):
        self.tree = tempfile.mkdtemp(prefix="mvtools_")
        shutil.rmtree(self.tree)
        shutil.copytree(self.pristine, self.tree)

    def tearDown(self):
        shutil.rmtree(self.tree, ignore_errors=True)

    def run_check(self):
        done = subprocess.run([sys.executable, SCRIPT, "--root", self.tree], capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr

    def edit(self, rel, change):
        path = os.path.join(self.tree, rel)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        changed = change(text)
        self.assertNotEqual(changed, text, rel)
        with open(path, "w", encoding="utf-8") as f:
            f.write(changed)

    def plant(self, text):
        """A new test file with text; its path."""
        rel = "tests/exchange/planted_test.cpp"
        with open(os.path.join(self.tree, rel), "w", encoding="utf-8") as f:
            f.write(text)
        return rel

    def test_clean_copy_passes(self):
        code, out = self.run_check()
        self.assertEqual(code, 0, out)
        self.assertNotIn("error:", out)

    def test_a_package_taken_off_the_list_fails_naming_its_programs(self):
        for package, program, where in [
            ("file", "file", "tests/exchange/package_checks_test.cpp:"),
            ("poppler-utils", "pdftotext", "tests/core/dlgerror_test.cpp:"),
            ("python3-dbfread", "the Python module dbfread", "tests/printing/dbf_dump.py:"),
            ("python3-aiosmtpd", "the Python module aiosmtpd", "tests/support/smtp_server.py:"),
        ]:
            with self.subTest(package=package):
                self.setUp()
                self.edit("scripts/setup.sh", lambda t: t.replace(f" {package}\n", "\n").replace(f" {package} ", " "))
                code, out = self.run_check()
                self.assertEqual(code, 1, out)
                self.assertRegex(out, f"error: {where}[0-9]+: {program} needs the package {package}, "
                                      "which scripts/setup.sh debug does not install")

    def test_planted_uses_of_unlisted_programs_fail_with_file_line_and_name(self):
        rel = self.plant(
            '#include "tests/support/outside_tool.h"\n'
            'TEST(Planted, Programs) {\n'
            '  MV_REQUIRE_TOOL(!programOnPath("xsltproc").empty(), "xsltproc");\n'
            '  commandOutput("cd \'" + dir + "\' && LANG=C gnuplot -e \'x; y\' 2>&1 | cmp a b");\n'
            '  QProcess p;\n'
            '  p.start("pandoc", {"-v"});\n'
            '  commandSucceeds(systemPython() + " -c \'import yaml\'");\n'
            '  MV_REQUIRE_TOOL(have(), "qpdf (qpdf)");\n'
            '}\n')
        code, out = self.run_check()
        self.assertEqual(code, 1, out)
        for line, name in [(3, "xsltproc"), (4, "gnuplot"), (6, "pandoc"), (8, "qpdf")]:
            self.assertIn(f"error: {rel}:{line}: {name} needs the package {name},", out)
        self.assertIn(f"error: {rel}:7: the Python module yaml: no Debian package known", out)
        self.assertEqual(out.count("error:"), 5, out)  # cmp is Essential, cd a shell word, y no command

    def test_the_debug_mode_lists_are_what_counts(self):
        # The test packages reach the check only through the debug mode.
        self.edit("scripts/setup.sh", lambda t: t.replace('packages+=("${test_packages[@]}")', "packages+=()"))
        code, out = self.run_check()
        self.assertEqual(code, 1, out)
        self.assertIn("unzip needs the package unzip", out)
        self.edit("scripts/setup.sh", lambda t: t.replace("packages=(", "program_packages=("))
        code, out = self.run_check()
        self.assertEqual(code, 2, out)
        self.assertIn("no packages=( ... ) found", out)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
