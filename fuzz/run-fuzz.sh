#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

# Builds the settings-reader fuzz target with clang and runs it for a bounded
# time (seconds, default 60), seeded from the corpus in the repository.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
dir=build-fuzz  # the fuzz preset's build folder
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)"
mkdir -p "$dir/corpus-run"
"$dir/bin/fuzz_settings" -max_total_time="$seconds" -max_len=8192 -print_final_stats=1 \
  -artifact_prefix="$dir/" "$dir/corpus-run" fuzz/corpus/settings 2>&1 | tail -15
