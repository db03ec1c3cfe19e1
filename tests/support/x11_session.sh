# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

# shellcheck shell=bash
# Sourced by every script that needs a private X display (scripts/run, the
# end-to-end tests, the benchmarks): starts Xvfb on a display it picks
# itself (-displayfd, so displays of other runs are never guessed at), then
# openbox, waits until the window manager is up and exports DISPLAY.
#
# Usage:
#   . tests/support/x11_session.sh
#   x11_session_start [DIR [nowm]]  # logs in DIR (default: a temporary
#                                   # directory); "nowm": no window manager
#   x11_session_start_wm            # openbox, later, on a "nowm" display
#   trap x11_session_stop EXIT
# x11_session_start returns 1, saying why, when Xvfb or openbox does not come
# up; whatever it started is in $X11_SESSION_XVFB / $X11_SESSION_WM either way.
# Functions: x11_session_*

# wait_for, which the start uses and the sourcing scripts with it.
# shellcheck source=tests/support/wait.sh
. "$(dirname "${BASH_SOURCE[0]}")/wait.sh"

x11_session_start() {
    X11_SESSION_DIR=${1:-}
    X11_SESSION_OWN_DIR=
    if [[ -z "$X11_SESSION_DIR" ]]; then
        X11_SESSION_DIR=$(mktemp -d "${TMPDIR:-/tmp}/countdown-x11.XXXXXX") || return 1
        X11_SESSION_OWN_DIR=1
    fi
    X11_SESSION_XVFB='' X11_SESSION_WM=
    local display=$X11_SESSION_DIR/display
    exec 3>"$display"
    # -noreset: with no client left (between two programs, before a window
    # manager) the server would reset and refuse connections for a while.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$X11_SESSION_DIR/xvfb.log" 2>&1 &
    X11_SESSION_XVFB=$!
    exec 3>&-
    if ! wait_for 100 test -s "$display"; then
        echo "Xvfb did not start"
        cat "$X11_SESSION_DIR/xvfb.log"
        return 1
    fi
    DISPLAY=:$(head -n1 "$display")
    export DISPLAY
    [[ "${2:-}" == nowm ]] || x11_session_start_wm
}

# With X11_SESSION_WM_DEBUG set, openbox logs what it does with each window
# (--debug) in openbox.log.
#
# openbox is ready once it runs its main loop, not as soon as it names
# itself on the root window (_NET_SUPPORTING_WM_CHECK). It does that early,
# before it reads its configuration, theme and menus and takes on the
# windows already mapped. A window mapped in that time can have its map
# request read into openbox's own queue of events, which its main loop looks
# at only when the next event comes in from the X server: with nothing else
# happening on the display, the window stays unmapped for good (seen with
# openbox 3.6.1 whenever its start-up took longer than the program took to
# show its window). The command given to --startup runs right before the
# main loop; the file it makes says openbox got there.
x11_session_start_wm() {
    local running=$X11_SESSION_DIR/openbox.running
    rm -f "$running"
    openbox ${X11_SESSION_WM_DEBUG:+--debug} --startup "touch $(printf '%q' "$running")" \
        >"$X11_SESSION_DIR/openbox.log" 2>&1 &
    X11_SESSION_WM=$!
    if ! wait_for 300 x11_session_wm_ready; then
        echo "openbox did not start"
        cat "$X11_SESSION_DIR/openbox.log"
        return 1
    fi
}

x11_session_wm_ready() {
    [[ -e "${X11_SESSION_DIR:-}/openbox.running" ]] &&
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# Stops openbox, then Xvfb, if they are still children of this shell not yet
# reaped (the id of one already waited for may name another process by now).
x11_session_stop() {
    local pid live
    live=" $(jobs -p | tr '\n' ' ') "
    for pid in ${X11_SESSION_WM:-} ${X11_SESSION_XVFB:-}; do
        [[ "$live" == *" $pid "* ]] || continue
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    X11_SESSION_WM='' X11_SESSION_XVFB=
    [[ -n "${X11_SESSION_OWN_DIR:-}" ]] && rm -rf "$X11_SESSION_DIR"
    true
}
