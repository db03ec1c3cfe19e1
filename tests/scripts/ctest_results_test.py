#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

"""How scripts/ctest_results.py reads ctest's JUnit reports: each row a
report fragment as ctest 3.25 writes it, and the lines the reader must give."""
import os
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET
from xml.sax.saxutils import escape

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
    "a test of one case: its googletest lines are not read": (
        '<testcase name="A.b" status="fail"><failure message=""/><system-out>[ RUN      ] A.b\n'
        '</system-out></testcase>',
        ["failed\tA.b\t"]),
    "a case passed over, and evidence, after every test's line": (
        '<testcase name="h" status="run"><system-out>SKIP (one case): no wayland\n'
        'EVIDENCE: /tmp/ev\n</system-out></testcase>'
        '<testcase name="i" status="fail"><failure message=""/><system-out>EVIDENCE: /tmp/ev2\n'
        '</system-out></testcase>',
        ["passed\th\t", "failed\ti\t", "case\th\tno wayland",
         "evidence\th\t/tmp/ev", "evidence\ti\t/tmp/ev2"]),
}


# A test that ran a whole googletest program: ctest's status, googletest's
# XML report (None: the program left none; googletest writes a parameter's
# bytes as they are, UTF-8 or not), the program's output after its
# "GTEST_REPORT:" line (a Windows program's end in CR LF), and the lines.
GTEST_REPORT = b"""<?xml version="1.0" encoding="UTF-8"?>
<testsuites tests="5" failures="1" disabled="1" name="AllTests">
  <testsuite name="A" tests="4">
    <testcase name="One" file="a.cpp" line="1" status="run" result="completed" classname="A" />
    <testcase name="Two" file="a.cpp" line="2" status="run" result="completed" classname="A">
      <failure message="a.cpp:3&#x0A;Expected equality" type=""><![CDATA[a.cpp:3]]></failure>
    </testcase>
    <testcase name="Three" file="a.cpp" line="4" status="run" result="skipped" classname="A">
      <skipped message="a.cpp:5&#x0A;no window here"><![CDATA[a.cpp:5]]></skipped>
    </testcase>
    <testcase name="DISABLED_Four" file="a.cpp" line="6" status="notrun" result="suppressed" classname="A" />
  </testsuite>
  <testsuite name="In/P" tests="1">
    <testcase name="Five/0" value_param="/x/\xff\xc3Z" file="a.cpp" line="7" status="run" result="completed" classname="In/P" />
  </testsuite>
</testsuites>"""
ALL_PASSED = GTEST_REPORT.replace(b'<failure message="a.cpp:3&#x0A;Expected equality" type="">'
                                  b'<![CDATA[a.cpp:3]]></failure>', b"")
CRASHED_OUTPUT = ("[==========] Running 4 tests from 2 test suites.\r\n"
                  "[ RUN      ] A.One\r\n[       OK ] A.One (0 ms)\r\n"
                  "[ RUN      ] In/P.Five/0\r\n[       OK ] In/P.Five/0, where GetParam() = 4 (1 ms)\r\n"
                  "[ RUN      ] A.Three\r\na.cpp:5: Skipped\r\nno window here\r\n[  SKIPPED ] A.Three (0 ms)\r\n"
                  "[ RUN      ] A.Two\r\n"
                  "scripts/wine: p.exe ended with exit status 3\nEVIDENCE: /b/e2e-evidence/wine-p\n")
PROGRAM_ROWS = {
    "its report: a line a case that ran, a skip with googletest's message": (
        "fail", GTEST_REPORT, "",
        ["passed\tA.One\t", "failed\tA.Two\t", "skipped\tA.Three\tno window here",
         "passed\tIn/P.Five/0\t"]),
    "no report (it died in its fourth case): its output's cases, and the case it ended in": (
        "fail", None, CRASHED_OUTPUT,
        ["passed\tA.One\t", "passed\tIn/P.Five/0\t", "skipped\tA.Three\t",
         "failed\tA.Two\tp ended in this case, without its report", "evidence\tp\t/b/e2e-evidence/wine-p"]),
    "failed with every case passed (a crash at exit): the program fails too": (
        "fail", ALL_PASSED, "",
        ["passed\tA.One\t", "passed\tA.Two\t", "skipped\tA.Three\tno window here",
         "passed\tIn/P.Five/0\t", "failed\tp\tthe program failed outside its cases"]),
    "passed, yet no report: it fails": (
        "run", None, "[ RUN      ] A.One\n[       OK ] A.One (0 ms)\n",
        ["passed\tA.One\t", "failed\tp\tthe program left no googletest report"]),
}


class ReportLines(unittest.TestCase):
    def test_rows(self):
        for name, (fragment, expected) in ROWS.items():
            with self.subTest(name):
                self.assertEqual(ctest_results.results(ET.fromstring(report(fragment))), expected)

    def test_whole_programs(self):
        with tempfile.TemporaryDirectory() as folder:
            for number, (name, (status, gtest, output, expected)) in enumerate(PROGRAM_ROWS.items()):
                with self.subTest(name):
                    path = os.path.join(folder, f"{number}.xml")
                    if gtest is not None:
                        with open(path, "wb") as f:
                            f.write(gtest)
                    failure = '<failure message=""/>' if status == "fail" else ""
                    text = escape(f"GTEST_REPORT: {path}\n{output}")
                    fragment = f'<testcase name="p" status="{status}">{failure}<system-out>{text}</system-out></testcase>'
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
