#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

# Builds and runs the tick accuracy benchmark; arguments go to it unchanged.
#   bench/ticks.sh              quick: 20 ms period for 60 s
#   bench/ticks.sh --long       1000 ms period for an hour
#   bench/ticks.sh --long --seconds 600
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)" --target bench_tick_accuracy
exec build/bin/bench_tick_accuracy "$@"
