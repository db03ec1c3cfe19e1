#!/usr/bin/env bash
# Builds the settings-reader fuzz target with clang and runs it for a bounded
# time (seconds, default 60), seeded from the corpus in the repository.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
dir=build-fuzz
CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCOUNTDOWN_BUILD_UI=OFF \
  -DCOUNTDOWN_BUILD_TESTS=OFF -DCOUNTDOWN_BUILD_BENCH=OFF -DCOUNTDOWN_BUILD_FUZZ=ON >/dev/null
cmake --build "$dir" -j"$(nproc)" --target fuzz_settings
mkdir -p "$dir/corpus-run"
"$dir/bin/fuzz_settings" -max_total_time="$seconds" -max_len=8192 -print_final_stats=1 \
  -artifact_prefix="$dir/" "$dir/corpus-run" fuzz/corpus/settings 2>&1 | tail -15
