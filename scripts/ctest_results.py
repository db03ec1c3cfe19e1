#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

"""Reads the JUnit report ctest wrote (ctest --output-junit FILE).

Usage: scripts/ctest_results.py REPORT

Prints a line a test, "STATE<TAB>NAME<TAB>WHY", STATE being passed, failed
or skipped and WHY a skipped test's reason (its output line "SKIP: WHY").
It counts as ctest does: a test that did not run for another reason than a
skip (SKIP_RETURN_CODE, SKIP_REGULAR_EXPRESSION) failed, and a disabled test
does not count at all.

A test that runs a whole googletest program (tests/support/gtest_program.sh,
the output line "GTEST_REPORT: FILE") counts as its cases instead, one line
each, named SUITE.CASE and read from googletest's XML report FILE: a case
that failed, failed; one that called GTEST_SKIP is skipped, WHY its
message; one that did not run (DISABLED_, filtered out) does not count.
A program that left no report (it crashed, or ctest ended it at its
timeout) counts the cases its output shows ended, and the one it was in
when it ended ("[ RUN      ] X" with no "[       OK ] X", "[  FAILED  ] X"
or "[  SKIPPED ] X" after it) as failed, WHY saying so. A program that
failed with no case failed (a crash at exit, say) counts once more, as
itself.

Then "case<TAB>NAME<TAB>TEXT" for each line "SKIP (one case): TEXT" in a
test's output: a test that passes may still have passed over a case it
cannot run here. Then "evidence<TAB>NAME<TAB>FOLDER" for each line
"EVIDENCE: FOLDER": where a failed end-to-end run kept its logs,
screenshots and events.

ctest keeps only the first KiB of a passing test's output in the report,
and 300 KiB of a failing one's, unless told otherwise
(--test-output-size-passed, --test-output-size-failed): the caller asks
for more.
"""
import re
import sys
import xml.etree.ElementTree as ET

CASE_MARK = "SKIP (one case): "
EVIDENCE_MARK = "EVIDENCE: "
SKIP_MARK = "SKIP: "
REPORT_MARK = "GTEST_REPORT: "
# googletest's lines as a case starts and ends, in its plain output; an
# ended value-parameterised case adds ", where GetParam() = ..." to its name.
RUN_LINE = re.compile(r"\[ RUN      \] ([^\s,]+)\s*$")
END_LINE = re.compile(r"\[ +(OK|FAILED|SKIPPED) +\] ([^\s,]+)(, where .*)? \(\d+ ms\)\s*$")
END_STATES = {"OK": "passed", "FAILED": "failed", "SKIPPED": "skipped"}


def state_of(test):
    status = test.get("status")
    if status == "run":
        return "passed"
    skip = test.find("skipped")
    if status == "notrun" and skip is not None and skip.get("message", "").startswith("SKIP_"):
        return "skipped"
    return "failed"


def report_cases(root):
    """(STATE, NAME, WHY) of each case that ran, from googletest's XML report."""
    cases = []
    for suite in root.iter("testsuite"):
        for case in suite.iter("testcase"):
            if case.get("status") == "notrun":
                continue
            name = f"{case.get('classname') or suite.get('name')}.{case.get('name')}".rstrip(".")
            skip = case.find("skipped")
            if case.find("failure") is not None:
                cases.append(("failed", name, ""))
            elif skip is not None or case.get("result") == "skipped":
                message = skip.get("message", "") if skip is not None else ""
                cases.append(("skipped", name, message.partition("\n")[2].strip() or message))
            else:
                cases.append(("passed", name, ""))
    return cases


def output_cases(program, output):
    """(STATE, NAME, WHY) of each case the output shows, the one the program
    ended in failed."""
    cases, running = [], None
    for line in output:
        if m := RUN_LINE.search(line):
            running = m.group(1)
        elif m := END_LINE.search(line):
            cases.append((END_STATES[m.group(1)], m.group(2), ""))
            running = None if running == m.group(2) else running
    if running:
        cases.append(("failed", running, f"{program} ended in this case, without its report"))
    return cases


def program_cases(name, state, output):
    """The cases of a test that ran a whole googletest program, or None."""
    report = next((l[len(REPORT_MARK):].strip() for l in output if l.startswith(REPORT_MARK)), None)
    if report is None:
        return None
    try:
        # googletest writes a parameter's bytes as they are, UTF-8 or not.
        with open(report, encoding="utf-8", errors="replace") as f:
            cases, why = report_cases(ET.fromstring(f.read())), "the program failed outside its cases"
    except (OSError, ET.ParseError):
        # Every program that runs to its end writes its report.
        cases, why, state = output_cases(name, output), "the program left no googletest report", "failed"
    if state != "passed" and not any(c[0] == "failed" for c in cases):
        cases.append(("failed", name, why))
    return cases


def results(root):
    """The report's lines, in the order the module's text gives."""
    tests, cases, kept = [], [], []
    for test in root.iter("testcase"):
        if test.get("status") == "disabled":
            continue
        name, state = test.get("name"), state_of(test)
        output = (test.findtext("system-out") or "").splitlines()
        program = program_cases(name, state, output)
        if program is not None:
            tests += [f"{s}\t{n}\t{w}" for s, n, w in program]
        else:
            why = ""
            if state == "skipped":
                why = next((l[len(SKIP_MARK):] for l in output if l.startswith(SKIP_MARK)), "")
            tests.append(f"{state}\t{name}\t{why}")
        for line in output:
            if line.startswith(CASE_MARK):
                cases.append(f"case\t{name}\t{line[len(CASE_MARK):]}")
            elif line.startswith(EVIDENCE_MARK):
                kept.append(f"evidence\t{name}\t{line[len(EVIDENCE_MARK):]}")
    return tests + cases + kept


def main(argv):
    if len(argv) != 2 or argv[1] in ("-h", "--help"):
        print(__doc__.strip(), file=sys.stderr if len(argv) != 2 else sys.stdout)
        return 0 if len(argv) == 2 else 2
    try:
        root = ET.parse(argv[1]).getroot()
    except (OSError, ET.ParseError) as error:
        print(f"ctest_results.py: cannot read {argv[1]}: {error}", file=sys.stderr)
        return 1
    for line in results(root):
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
