#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

# Holds every C and C++ source of the project (the files git knows, or all
# under the checkout without git) to .clang-format: clang-format --dry-run
# -Werror, so any line it would change fails the test, named with its file
# and line. clang-format 14 first (other versions lay some lines out
# differently). Exit 77 (skipped) without the tool, unless CI is set: the
# install step brings it (scripts/deps.sh).
#   tests/scripts/format_check.sh          every source
#   tests/scripts/format_check.sh FILE...  those files
set -euo pipefail
cd "$(dirname "$0")/../.."
tool=$(command -v clang-format-14 || command -v clang-format || true)
if [[ -z "$tool" ]]; then
  echo "SKIP: clang-format is not installed"
  [[ -n "${CI:-}" ]] && { echo "FAIL: CI is set, and the install step should have brought clang-format"; exit 1; }
  exit 77
fi
if [[ $# -gt 0 ]]; then
  files=("$@")
else
  mapfile -t files < <(
    git ls-files '*.c' '*.cpp' '*.h' 2>/dev/null ||
      find . -path ./build\* -prune -o -type f \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) -print
  )
fi
echo "$("$tool" --version) over ${#files[@]} files"
if "$tool" --dry-run -Werror "${files[@]}"; then
  echo "no change"
else
  echo "FAIL: clang-format would change the lines above; run: $(basename "$tool") -i FILE"
  exit 1
fi
