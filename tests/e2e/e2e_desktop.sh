#!/usr/bin/env bash
# The real executable as the desktop around it treats it, seen from outside
# its process on a virtual X display:
# - with no window manager, "Show Window" leaves the window where it is;
# - arguments on the command line change nothing (the program reads none);
# - a maximised window keeps its area through "Show Window" both ways, and
#   un-maximising it gives back the size it had before;
# - a window destroyed by another client ends the program with 0;
# - with no display, or a dead one, one line on stderr and status 1;
# - a start that fails for another reason says so in Qt's words, not the
#   display's, with status 1.
#
# Usage: e2e_desktop.sh PATH/TO/countdown
# Exit codes: 0 passed, 1 failed, 77 skipped (a tool is missing).
set -u

exe=${1:?usage: e2e_desktop.sh PATH/TO/countdown}
. "$(dirname "$0")/x11_lib.sh"
e2e_require Xvfb openbox xdotool xev xwininfo xprop wmctrl import compare
e2e_start nowm noshots
dir="$work/app"
mkdir "$dir"
cp "$exe" "$dir/countdown"

# The client area: absolute position and size, "X Y W H".
client_geometry() {
    xwininfo -id "$wid" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
        /^ *Width:/{w=$NF} /^ *Height:/{h=$NF} END{print x, y, w, h}'
}
# The area the window covers with its frame, "X Y W H".
outer_geometry() {
    local x y w h l r t b
    read -r x y w h <<<"$(client_geometry)"
    IFS=, read -r l r t b <<<"$(app_extents)"
    echo "$((x - ${l:-0})) $((y - ${t:-0})) $((w + ${l:-0} + ${r:-0})) $((h + ${t:-0} + ${b:-0}))"
}
maximized() { xprop -id "$wid" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_VERT; }
# The desktop's work area, "X Y W H": where a maximised window goes.
work_area() { xprop -root _NET_WORKAREA | sed -n 's/.*= //p' | awk -F', *' '{print $1, $2, $3, $4}'; }
# Chooses "Show Window" and waits until the window has asked for its new
# frame (its Motif hints change, with or without a window manager). The
# program makes every change of one command in one go, so they are all in
# once the first shows. With a window manager, also waits until it has
# acted on them: until CONDITION... succeeds (what the frame and area must
# become), up to 5 s; the checks that follow say what it did not do.
show_window() {  # [CONDITION...]
    local before
    before=$(xprop -id "$wid" _MOTIF_WM_HINTS)
    app_menu 1
    wait_for 50 eval '[[ "$(xprop -id "$wid" _MOTIF_WM_HINTS)" != "$before" ]]' ||
        echo "note: \"Show Window\" changed no frame hint within 5 s"
    (($# == 0)) || wait_for 50 "$@" || echo "note: the window manager did not make it so within 5 s: $*"
}
frameless_over() { [[ "$(app_extents)" == 0,0,0,0 && "$(client_geometry)" == "$1" ]]; }
framed_over() { app_decorated && [[ "$(outer_geometry)" == "$1" ]]; }
stop_app() { app_close 50 || app_kill; }

echo "--- no window manager"
if app_start "$dir"; then
    start=$(client_geometry)
    show_window
    check_eq "no window manager: the frameless window (x y w h)" "$start" "$(client_geometry)"
    show_window
    check_eq "no window manager: the window with its frame back (x y w h)" "$start" "$(client_geometry)"
    app_kill
else
    check_fail "no window manager: no window"
fi

disp_start_wm

echo "--- arguments"
app_args=(-platform bogus -qwindowtitle Hacked -qwindowgeometry 300x120+5+5 -reverse -style bogus)
if app_start "$dir"; then
    check_pass "arguments: the window titled Timer"
    read -r _ _ w h <<<"$(client_geometry)"
    check_eq "arguments: client size" "814x220" "${w}x${h}"
    stop_app
    check_eq "arguments: exit code" 0 "$app_rc"
else
    check_fail "arguments: no window titled Timer"
fi
app_args=()

echo "--- a maximised window"
if app_start "$dir"; then
    read -r _ _ w0 h0 <<<"$(client_geometry)"
    wmctrl -i -r "$wid" -b add,maximized_vert,maximized_horz
    wait_for 50 maximized || check_fail "maximised: the window manager did not maximise the window"
    # Maximised in name first, then framed to the work area.
    wait_for 50 eval '[[ "$(outer_geometry)" == "$(work_area)" ]]' ||
        echo "note: the maximised window does not cover the work area ($(work_area)) within 5 s"
    area=$(outer_geometry)
    echo "maximised area (x y w h): $area"
    show_window frameless_over "$area"
    if maximized; then
        check_pass "maximised, frameless: still maximised"
    else
        check_fail "maximised, frameless: no longer maximised"
    fi
    check_eq "maximised, frameless: frame extents" "0,0,0,0" "$(app_extents | sed 's/^$/0,0,0,0/')"
    check_eq "maximised, frameless: the area it covers" "$area" "$(client_geometry)"
    show_window framed_over "$area"
    if maximized; then
        check_pass "maximised, framed again: still maximised"
    else
        check_fail "maximised, framed again: no longer maximised"
    fi
    if app_decorated; then
        check_pass "maximised, framed again: has its frame"
    else
        check_fail "maximised, framed again: no frame"
    fi
    check_eq "maximised, framed again: the area it covers" "$area" "$(outer_geometry)"
    wmctrl -i -r "$wid" -b remove,maximized_vert,maximized_horz
    wait_for 50 eval '! maximized'
    wait_for 30 app_has_size "$w0" "$h0"
    read -r _ _ w h <<<"$(client_geometry)"
    check_eq "un-maximised: client size" "${w0}x${h0}" "${w}x${h}"
    stop_app
else
    check_fail "maximised: no window"
fi

echo "--- the window destroyed by another client"
if app_start "$dir"; then
    app_settled_shot "$work/paused"
    app_left_click  # running: the tick source must shut down too
    ticked() { app_shot "$work/running" && ! disp_same_picture "$work/paused" "$work/running"; }
    wait_for 30 ticked || check_fail "destroyed: the clock did not tick before the window went"
    t0=$(date +%s%N)
    xdotool windowclose "$wid"
    if app_wait_exit 50; then
        check_eq "destroyed: exit code ($((($(date +%s%N) - t0) / 1000000)) ms after)" 0 "$app_rc"
    else
        check_fail "destroyed: still running 5 s after its window was destroyed ($(ls "/proc/$app/task" | wc -l) threads)"
        app_kill
    fi
else
    check_fail "destroyed: no window"
fi

echo "--- a start that fails for another reason"
# A platform that does not exist; no file descriptor left to load the
# platform plugin with.
other_failure() {  # NAME WORD, then the command that starts what follows it
    local name=$1 word=$2 out rc
    shift 2
    out=$("$@" timeout 20 "$dir/countdown" 2>&1 >/dev/null)
    rc=$?
    check_eq "$name: exit code" 1 "$rc"
    if grep -q 'no display could be opened' <<<"$out"; then
        check_fail "$name: blames the display: '$out'"
    elif grep -q "$word" <<<"$out"; then
        check_pass "$name: says '$(grep -m1 "$word" <<<"$out")'"
    else
        check_fail "$name: says '$out'"
    fi
}
other_failure "no such platform" nosuchplatform env QT_QPA_PLATFORM=nosuchplatform
other_failure "no file descriptor left" 'Too many open files' \
    bash -c 'ulimit -n 4 && exec "$@"' limit env QT_QPA_PLATFORM=xcb

echo "--- no display"
no_display() {  # NAME, then the environment change
    local name=$1 out rc
    shift
    out=$(env "$@" QT_QPA_PLATFORM=xcb timeout 20 "$dir/countdown" 2>&1 >/dev/null)
    rc=$?
    check_eq "$name: exit code" 1 "$rc"
    check_eq "$name: lines on stderr" 1 "$(grep -c . <<<"$out")"
    if grep -qx 'countdown: no display could be opened' <<<"$out"; then
        check_pass "$name: says so"
    else
        check_fail "$name: says '$out'"
    fi
}
no_display "DISPLAY unset" -u DISPLAY -u WAYLAND_DISPLAY
# Our own display, once it is gone.
dead=$DISPLAY
kill "$X11_SESSION_XVFB"
wait "$X11_SESSION_XVFB" 2>/dev/null
no_display "a dead display" -u WAYLAND_DISPLAY DISPLAY="$dead"

check_finish
