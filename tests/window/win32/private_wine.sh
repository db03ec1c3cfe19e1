#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

# Runs a Windows test that makes windows under Wine: in a private copy of the
# build's Wine prefix with a wineserver of its own, and on a private X
# display (Xvfb, no window manager) unless DISPLAY names one. Wine draws
# every window through an X display, and a wineserver whose desktop was
# opened by a program without one (the test run's shared server, say)
# refuses windows to all its programs from then on.
#   private_wine.sh TEMPLATE COMMAND [ARGS...]
# TEMPLATE: the build's prefix, copied as the end-to-end runs copy it (its
# files linked, its registry copied); COMMAND runs with WINEPREFIX on the
# copy. Everything started here is stopped on exit, the wineserver first.
# Without DISPLAY and without Xvfb the command runs all the same, and the
# tests that need windows skip themselves.
set -uo pipefail
template=${1:?usage: private_wine.sh TEMPLATE COMMAND [ARGS...]}
shift
here=$(dirname "${BASH_SOURCE[0]}")
. "$here/../../support/x11_session.sh"
. "$here/../../../scripts/wine-env.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/countdown-wine-test.XXXXXX") || exit 1
cleanup() {
  if [[ -d "$work/prefix" ]]; then
    WINEPREFIX="$work/prefix" "$(wine_server_path)" -k 2>/dev/null
    WINEPREFIX="$work/prefix" "$(wine_server_path)" -w 2>/dev/null
  fi
  x11_session_stop
  rm -rf "$work"
}
trap cleanup EXIT

if [[ -z "${DISPLAY:-}" ]] && command -v Xvfb >/dev/null; then
  mkdir -p "$work/x11"
  x11_session_start "$work/x11" nowm || exit 1
fi
if ! wine_prefix_copy "$template" "$work/prefix"; then
  echo "could not copy the Wine prefix $template"
  exit 1
fi
export WINEPREFIX=$work/prefix
"$@"
