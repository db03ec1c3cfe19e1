#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

# A program whose path is longer than MAX_PATH finds its whole path and reads
# the settings beside it, not those of a cut path. Wine's CreateProcess
# refuses such paths, so the program is started from here by its Unix path.
# Usage: long_module_path.sh PROBE.exe SCRATCH_DIR   (WINEPREFIX set)
set -euo pipefail
probe=$1 scratch=$2
dir=$scratch/long-module-path
rm -rf "$dir"
for i in 1 2 3 4; do dir=$dir/$(printf 'folder-%.0s' {1..10})$i; done
mkdir -p "$dir"
cp "$probe" "$dir/probe.exe"
printf '[Settings]\r\nDuration=4321\r\n' >"$dir/probe.ini"
winpath="Z:${dir//\//\\}\\probe.exe"
echo "path: ${#winpath} characters"
mapfile -t out < <(${WINE:-wine} "$dir/probe.exe" </dev/null | tr -d '\r')
status=0
check() {
  if [[ "$2" == "$3" ]]; then echo "ok: $1"; else echo "FAIL: $1: got '$2', expected '$3'"; status=1; fi
}
check "module path" "${out[0]:-}" "$winpath"
check "settings path" "${out[1]:-}" "${winpath%.exe}.ini"
check "duration read beside it" "${out[2]:-}" 4321
rm -rf "$scratch/long-module-path"
exit $status
