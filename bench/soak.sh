#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

# Builds and runs the soak run (bench/soak.cpp): the real main window for an
# hour by default, checking the count against the time passed, memory growth
# and the thread count at the end. Not part of scripts/test.
#
#   bench/soak.sh                       one hour, offscreen
#   SOAK_SECONDS=600 bench/soak.sh      ten minutes
#   SOAK_X11=1 bench/soak.sh            on a virtual X display (Xvfb + openbox)
#
# Other settings: SOAK_SAMPLE_SECONDS, SOAK_WARMUP_SECONDS, SOAK_MAX_GROWTH_KB
# (see bench/README.md). Exit code 0 when every check holds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)" --target soak
if [[ -n "${SOAK_X11:-}" ]]; then
  . tests/support/x11_session.sh
  trap x11_session_stop EXIT
  x11_session_start
  export QT_QPA_PLATFORM=xcb
fi
build/bin/soak
