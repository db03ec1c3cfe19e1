#!/usr/bin/env bash
# Screen readers, against the real executable on a virtual X display with a
# window manager, over a private session bus and accessibility bus (AT-SPI):
# tests/e2e/atspi_reader.py reads the clock as a reader does (the window,
# the time, the menu's radio pair before and after "Count Up") and counts
# what a reader speaks over a start, some seconds of running, a pause, "Count
# Up" and a reset: once for each change, never for a tick. Then a reader
# that starts after the clock, and an accessibility bus that comes up after
# the clock, must find it all the same.
#
# Usage: e2e_atspi.sh PATH/TO/countdown [--measure]
#   --measure: print what a reader meets and check nothing (for comparing builds)
# Exit codes: 0 passed, 1 failed, 77 skipped (a tool is missing).
set -u

exe=${1:?usage: e2e_atspi.sh PATH/TO/countdown [--measure]}
shift
reader_args=("$@")
. "$(dirname "$0")/x11_lib.sh"
. "$(dirname "$0")/atspi_lib.sh"
e2e_require Xvfb openbox xdotool dbus-daemon
atspi_require
reader="$(dirname "$0")/atspi_reader.py"
e2e_start noshots

atspi_session

reader_run() {  # WHAT ARGS...
    local what=$1
    shift
    echo "=== $what"
    if "$py" "$reader" "$wid" "$@" "${reader_args[@]}"; then
        check_pass "$what"
    else
        check_fail "$what"
    fi
}
clock() {  # NAME
    mkdir "$work/$1"
    cp "$exe" "$work/$1/countdown"
    app_start "$work/$1" || { check_fail "$1: no window"; return 1; }
}

# --- a reader that is there before the clock, through a whole session ---
atspi_session_bus first
atspi_a11y_bus first
atspi_reader_on
if clock session; then
    reader_run "a reader before the clock: start, running, pause, Count Up, reset" --running "${E2E_ATSPI_RUNNING:-3}"
    app_close_ends "session"
fi
atspi_a11y_bus_stop

# --- a reader started after the clock ---
atspi_session_bus late
atspi_a11y_bus late
if clock late; then
    reader_run "a reader started after the clock" --late
    app_close_ends "late"
fi
atspi_a11y_bus_stop

# --- the accessibility bus itself comes up after the clock ---
atspi_session_bus late-bus
if clock late-bus; then
    sleep 1
    atspi_a11y_bus late-bus
    reader_run "an accessibility bus that comes up after the clock" --late
    app_close_ends "late-bus"
fi
atspi_a11y_bus_stop

check_finish
