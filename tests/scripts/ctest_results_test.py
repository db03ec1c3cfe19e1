#!/usr/bin/env python3
"""How scripts/ctest_results.py reads ctest's JUnit reports: each row a
report fragment as ctest 3.25 writes it, and the lines the reader must give."""
import os
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
READER = os.path.join(HERE, "..", "..", "scripts", "ctest_results.py")
sys.path.insert(0, os.path.dirname(READER))
import ctest_results  # noqa: E402


def report(*cases):
    return f'<?xml version="1.0" encoding="UTF-8"?>\n<testsuite name="x">{"".join(cases)}</testsuite>'


ROWS = {
    "passed": (
        '<testcase name="a" status="run"><system-out>hello\n</system-out></testcase>',
        ["passed\ta\t"]),
    "failed": (
        '<testcase name="b" status="fail"><failure message=""/><system-out></system-out></testcase>',
        ["failed\tb\t"]),
    "skipped by its return code, with its reason": (
        '<testcase name="c" status="notrun"><skipped message="SKIP_RETURN_CODE=77"/>'
        '<system-out>setting up\nSKIP: no display\n</system-out></testcase>',
        ["skipped\tc\tno display"]),
    "skipped by an expression": (
        '<testcase name="d" status="notrun"><skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>'
        '<system-out>SKIP: said so\n</system-out></testcase>',
        ["skipped\td\tsaid so"]),
    "disabled: not counted": (
        '<testcase name="e" status="disabled"><system-out>Disabled</system-out></testcase>',
        []),
    "did not run (no executable): failed": (
        '<testcase name="f" status="notrun"><skipped message="Unable to find executable"/>'
        '<system-out>Unable to find executable: /x</system-out></testcase>',
        ["failed\tf\t"]),
    "a passing test's SKIP line is not a reason": (
        '<testcase name="g" status="run"><system-out>SKIP: no\n</system-out></testcase>',
        ["passed\tg\t"]),
    "a case passed over, and evidence, after every test's line": (
        '<testcase name="h" status="run"><system-out>SKIP (one case): no wayland\n'
        'EVIDENCE: /tmp/ev\n</system-out></testcase>'
        '<testcase name="i" status="fail"><failure message=""/><system-out>EVIDENCE: /tmp/ev2\n'
        '</system-out></testcase>',
        ["passed\th\t", "failed\ti\t", "case\th\tno wayland",
         "evidence\th\t/tmp/ev", "evidence\ti\t/tmp/ev2"]),
}


class ReportLines(unittest.TestCase):
    def test_rows(self):
        for name, (fragment, expected) in ROWS.items():
            with self.subTest(name):
                self.assertEqual(ctest_results.results(ET.fromstring(report(fragment))), expected)


class Command(unittest.TestCase):
    def run_reader(self, *args):
        return subprocess.run([sys.executable, READER, *args], capture_output=True, text=True)

    def test_prints_the_lines_of_a_report_file(self):
        with tempfile.NamedTemporaryFile("w", suffix=".xml") as f:
            f.write(report(ROWS["failed"][0], ROWS["skipped by an expression"][0]))
            f.flush()
            done = self.run_reader(f.name)
        self.assertEqual((done.returncode, done.stdout), (0, "failed\tb\t\nskipped\td\tsaid so\n"))

    def test_a_report_it_cannot_read_is_an_error(self):
        with tempfile.NamedTemporaryFile("w", suffix=".xml") as f:
            f.write("<testsuite><testcase")
            f.flush()
            broken = self.run_reader(f.name)
        missing = self.run_reader("/nonexistent/report.xml")
        for done in (broken, missing):
            self.assertEqual((done.returncode, done.stdout), (1, ""))
            self.assertIn("cannot read", done.stderr)

    def test_no_report_named_is_a_usage_error(self):
        self.assertEqual(self.run_reader().returncode, 2)


if __name__ == "__main__":
    unittest.main()
