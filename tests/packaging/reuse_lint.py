#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The countdown developers
# SPDX-License-Identifier: MIT
"""reuse lint over the source tree: every file names its copyright and
licence (an SPDX header, or .reuse/dep5), and every licence named has its
text in LICENSES/.

Usage: reuse_lint.py SOURCE_DIR
Exit codes: 0 compliant, 1 not (reuse's report says which files), 77
skipped (no reuse here, outside CI=true).
"""
import os
import shutil
import subprocess
import sys

if len(sys.argv) != 2:
    sys.exit(__doc__.strip())
if not shutil.which("reuse"):
    if os.environ.get("CI") == "true":
        print("FAIL: reuse is not installed (scripts/deps.sh should have installed it)")
        sys.exit(1)
    print("SKIP: reuse is not installed")
    sys.exit(77)
sys.exit(subprocess.run(["reuse", "--root", sys.argv[1], "lint"]).returncode)
