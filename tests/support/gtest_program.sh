#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

# Runs a googletest program whole, every case in one process, as one ctest
# test (countdown_add_test in a cross build, where each start of the
# program under Wine or qemu costs more than most of its cases): prints
# "GTEST_REPORT: FILE", then runs COMMAND with googletest's XML report
# going to FILE, which scripts/ctest_results.py reads for the cases. A
# report left by an earlier run is removed first: a program that ends before
# writing its own is never read as having passed.
#   gtest_program.sh REPORT COMMAND [ARGS...]
#   gtest_program.sh gtest-reports/clock_test.xml scripts/wine win64 bin/clock_test.exe
# REPORT: relative to the working folder, which the program under Wine finds
# as the same folder on drive Z: (googletest takes a path without a drive
# letter as relative).
set -euo pipefail
report=${1:?usage: gtest_program.sh REPORT COMMAND [ARGS...]}
shift
mkdir -p "$(dirname "$report")"
rm -f "$report"
echo "GTEST_REPORT: $PWD/$report"
exec "$@" "--gtest_output=xml:$report"
