#!/usr/bin/env bash
# Closing the window while the clock runs, against the real executable: at
# several points between two ticks, through the window manager's close
# request and through its Alt+F4, while frameless, and with the menu open.
# Each time the process must end within 2 s with exit code 0, and nothing
# running from the executable may be left.
#
# Usage: e2e_close.sh PATH/TO/countdown
# Exit codes: 0 passed, 1 failed, 77 skipped (a tool is missing).
set -u

exe=${1:?usage: e2e_close.sh PATH/TO/countdown}
. "$(dirname "$0")/x11_lib.sh"
e2e_require Xvfb openbox xdotool xev xprop import compare wmctrl
e2e_start noshots

# Processes whose executable is the copy in $dir.
left_over() {
    local p
    for p in /proc/[0-9]*; do
        [[ "$(readlink "$p/exe" 2>/dev/null)" == "$dir/countdown" ]] && echo "${p#/proc/}"
    done
}

# Starts a copy, starts the clock and waits for its first visible tick.
start_running() {
    dir="$work/$1"
    mkdir "$dir"
    cp "$exe" "$dir/countdown"
    app_start "$dir" || return 1
    app_shot "$dir/before"
    app_left_click
    ticked() { app_shot "$dir/now" && ! disp_same_picture "$dir/now" "$dir/before"; }
    wait_for 30 ticked || { check_fail "$1: the clock does not run"; return 1; }
}

# Closes through COMMAND... and checks how the process ended.
closes_through() {
    local name=$1 t0 ms threads
    shift
    threads=$(ls "/proc/$app/task" 2>/dev/null | wc -l)
    t0=$(date +%s%N)
    "$@"
    local tries=20
    while ((tries-- > 0)) && app_alive; do sleep 0.1; done
    ms=$((($(date +%s%N) - t0) / 1000000))
    if app_alive; then
        check_fail "$name: still running 2 s after the close ($threads threads before)"
        app_kill
        return
    fi
    wait "$app"
    local rc=$?
    check_eq "$name: exit code (ended after $ms ms, $threads threads before)" 0 "$rc"
    [[ -z "$(left_over)" ]] || check_fail "$name: processes left: $(left_over)"
}

close_request() { wmctrl -i -c "$wid"; }
alt_f4() { xdotool windowactivate --sync "$wid" key alt+F4; }

for phase in 0 0.25 0.5 0.75 0.95; do
    start_running "phase-$phase" || { app_kill; continue; }
    sleep "$phase"
    closes_through "close request $phase s after a tick" close_request
done

if start_running alt-f4; then closes_through "Alt+F4" alt_f4; else app_kill; fi

if start_running frameless; then
    app_menu 1  # "Show Window": no frame, no title bar
    wait_for 50 eval '[[ "$(app_extents)" == "0,0,0,0" ]]' || check_fail "frameless: the frame did not go"
    closes_through "close request while frameless" close_request
fi

if start_running menu-open; then
    app_open_menu
    closes_through "close request with the menu open" close_request
fi

check_finish
