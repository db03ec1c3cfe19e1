#!/usr/bin/env bash
# A crash of the real executable leaves a trace, on a virtual X display: the
# program, started as the end-to-end runs start it, is sent a fatal signal,
# and its output must hold the backtrace of the crash (the crash handler's,
# or the sanitizer's report in an instrumented build), out to main as far as
# the executable shows it (with debug information, main.cpp's source line;
# app_crash_check in e2e_app.sh), also in the evidence a failed run keeps.
# The wayland run (e2e_wayland.sh) checks the same on weston.
#
# Usage: e2e_crash.sh PATH/TO/countdown
# Exit codes: 0 passed, 1 failed, 77 skipped (a tool is missing).
set -u

exe=${1:?usage: e2e_crash.sh PATH/TO/countdown}
. "$(dirname "$0")/x11_lib.sh"
e2e_require Xvfb openbox xdotool xev xwininfo xprop wmctrl addr2line readelf
e2e_start noshots

# NAME SIGNAL: a memory fault as the kernel reports it, and an abort (an
# assertion of a library, std::terminate).
cases=(
    "a memory fault" SEGV
    "an abort" ABRT
)
for ((i = 0; i < ${#cases[@]}; i += 2)); do
    name=${cases[i]} signal=${cases[i + 1]}
    echo "--- $name (SIG$signal)"
    app_new_case "crash-$signal"
    if app_start "$dir"; then
        app_crash_check "$name" "$signal" "$app_log"
    else
        check_fail "$name: no window"
    fi
done

check_finish
