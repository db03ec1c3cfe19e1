#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

# Holds to shellcheck, at warning level, every shell script of the project: the
# entry scripts, the libraries they source, the end-to-end and platform test
# scripts, the benchmarks and the fuzz run. A script is a file under scripts/,
# tests/, bench/ or fuzz/ that ends in .sh or whose first line names bash.
# Sourced files follow from where their sourcing script points (-x, with
# paths taken from the script's folder). Exit 77 (skipped) without
# the tool, unless CI is set: the install step brings it (scripts/deps.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
if ! command -v shellcheck >/dev/null; then
  echo "SKIP: shellcheck is not installed"
  [[ -n "${CI:-}" ]] && { echo "FAIL: CI is set, and the install step should have brought shellcheck"; exit 1; }
  exit 77
fi
mapfile -t files < <(
  git ls-files scripts tests bench fuzz packaging 2>/dev/null ||
    find scripts tests bench fuzz packaging -type f
)
scripts=()
for f in "${files[@]}"; do
  [[ -f $f ]] || continue
  if [[ $f == *.sh ]] || head -n1 "$f" | grep -q '^#!.*bash'; then scripts+=("$f"); fi
done
echo "shellcheck $(shellcheck -V | sed -n 's/^version: //p') over ${#scripts[@]} scripts"
if shellcheck -x -P SCRIPTDIR -S warning -f gcc "${scripts[@]}"; then
  echo "no warnings"
else
  echo "FAIL: shellcheck warns (above); mend the script, or, where the warning is wrong, disable it on that line with the reason"
  exit 1
fi
