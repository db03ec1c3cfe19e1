#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

"""Runs one end-to-end pytest module, as CTest does (tests/e2e/CMakeLists.txt).

Usage: run_module.py MODULE.py --exe PATH/TO/countdown [PYTEST ARGS...]

Exit codes: 0 passed, 1 failed, 77 skipped (every test skipped, or a Python
module the harness needs is missing; under CI=true a missing one fails, as
scripts/deps.sh installs them all). pytest's "no test collected" fails.
"""
import importlib.util
import os
import sys

# The Python modules of the harness, and the Debian packages that hold them.
PYTHON_MODULES = {"pytest": "python3-pytest", "Xlib": "python3-xlib", "PIL": "python3-pil"}


def main(argv):
    if len(argv) < 2 or argv[1] in ("-h", "--help"):
        print(__doc__.strip(), file=sys.stdout if len(argv) >= 2 else sys.stderr)
        return 0 if len(argv) >= 2 else 2
    for module, package in PYTHON_MODULES.items():
        if importlib.util.find_spec(module) is None:
            if os.environ.get("CI") == "true":
                print(f"FAIL: {package} is not installed (scripts/deps.sh should have installed it)")
                return 1
            print(f"SKIP: {package} is not installed")
            return 77
    import pytest
    status = pytest.main(["-p", "no:cacheprovider", "-rfEs", *argv[1:]])
    if status == pytest.ExitCode.NO_TESTS_COLLECTED:
        print(f"FAIL: {argv[1]} holds no test")
        return 1
    return int(status)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
