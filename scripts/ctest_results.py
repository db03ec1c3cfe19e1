#!/usr/bin/env python3
"""Reads the JUnit report ctest wrote (ctest --output-junit FILE).

Usage: scripts/ctest_results.py REPORT

Prints a line a test, "STATE<TAB>NAME<TAB>WHY", STATE being passed, failed
or skipped and WHY a skipped test's reason (its output line "SKIP: WHY").
It counts as ctest does: a test that did not run for another reason than a
skip (SKIP_RETURN_CODE, SKIP_REGULAR_EXPRESSION) failed, and a disabled test
does not count at all.

Then "case<TAB>NAME<TAB>TEXT" for each line "SKIP (one case): TEXT" in a
test's output: a test that passes may still have passed over a case it
cannot run here. Then "evidence<TAB>NAME<TAB>FOLDER" for each line
"EVIDENCE: FOLDER": where a failed end-to-end run kept its logs,
screenshots and events.

ctest keeps only the first KiB of a passing test's output in the report
unless told otherwise (--test-output-size-passed): the caller asks for more.
"""
import sys
import xml.etree.ElementTree as ET

CASE_MARK = "SKIP (one case): "
EVIDENCE_MARK = "EVIDENCE: "
SKIP_MARK = "SKIP: "


def state_of(test):
    status = test.get("status")
    if status == "run":
        return "passed"
    skip = test.find("skipped")
    if status == "notrun" and skip is not None and skip.get("message", "").startswith("SKIP_"):
        return "skipped"
    return "failed"


def results(root):
    """The report's lines, in the order the module's text gives."""
    tests, cases, kept = [], [], []
    for test in root.iter("testcase"):
        if test.get("status") == "disabled":
            continue
        name, state = test.get("name"), state_of(test)
        output = (test.findtext("system-out") or "").splitlines()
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
