#!/usr/bin/env bash
# A fresh copy of the clock from its start to its close, the run a cross
# build also makes under its emulator (COUNTDOWN_TEST_EMULATOR, e.g.
# "/usr/bin/qemu-aarch64 -L /"; natively when unset):
# - it starts: the window "Timer" with an 814 x 220 client area;
# - it shows the defaults: the client area is, pixel for pixel, what
#   reference_display draws for "00 : 06 : 00";
# - a left click starts it: the display's next picture is 00 : 05 : 59
#   (or 58, 57, for a slow shot);
#   a second click stops it, and the display holds;
# - it reads its settings file at a reset: with Duration=90000 written
#   beside it, the menu's "Reset Timer" brings "00 : 01 : 30"; the menu
#   must take the keyboard;
# - closed by the window manager, it ends with exit code 0.
# reference_display is a program of the same build, run through the same
# emulator on the offscreen platform.
#
# Usage: e2e_first_run.sh PATH/TO/countdown PATH/TO/reference_display
# Exit codes: 0 passed, 1 failed, 77 skipped (a tool is missing).
set -u

usage="usage: e2e_first_run.sh PATH/TO/countdown PATH/TO/reference_display"
exe=${1:?$usage}
reference=${2:?$usage}
. "$(dirname "$0")/x11_lib.sh"
e2e_require Xvfb openbox xdotool xev xprop xwininfo import compare wmctrl
# Shell words, split at spaces (tests/CMakeLists.txt).
read -r -a runner <<<"${COUNTDOWN_TEST_EMULATOR:-}"
if ((${#runner[@]} > 0)) && ! command -v "${runner[0]}" >/dev/null; then
    echo "FAIL: the emulator ${runner[0]} cannot be run"
    exit 1
fi
e2e_start
echo "runner: ${runner[*]:-none (native)}"

# $shots/ref-NAME.png: the display showing TEXT.
draw() {  # NAME TEXT
    QT_QPA_PLATFORM=offscreen "${runner[@]}" "$reference" "$2" "$shots/ref-$1.png" >"$work/ref-$1.log" 2>&1 ||
        { cat "$work/ref-$1.log"; echo "FAIL: reference_display cannot draw '$2'"; exit 1; }
}
draw defaults "00 : 06 : 00"
draw short "00 : 01 : 30"
for s in 59 58 57; do draw "run$s" "00 : 05 : $s"; done
disp_same_picture "$shots/ref-defaults" "$shots/ref-short" && { echo "FAIL: the references look the same"; exit 1; }

# Whether the settled display is one of the references NAME...; the shot
# stays in $shots/AS.png.
shows_one_of() {  # AS NAME...
    app_settled_shot "$shots/$1" && is_one_of "$@"
}
is_one_of() {  # AS NAME...
    local as=$1 name
    shift
    for name; do disp_same_picture "$shots/$as" "$shots/ref-$name" && return 0; done
    return 1
}
# Whether the settled display differs from $shots/start.png; the shot stays
# in $shots/running.png.
moved() { app_settled_shot "$shots/running" && ! disp_same_picture "$shots/running" "$shots/start"; }
# The menu's grab, seen by app_open_menu (app_menu_took_keys), noted here.
menu_took=false
took_keys() { app_menu_took_keys && menu_took=true; }

app_new_case clock
t0=$(date +%s%N)
if ! app_start "$dir" "${runner[@]}"; then
    check_fail "no window titled Timer"
    check_finish
fi
check_pass "the window Timer, $((($(date +%s%N) - t0) / 1000000)) ms after the start"
check_eq "the client area" "814x220" "$(xwininfo -id "$wid" | awk '/^ *Width:/{w=$NF} /^ *Height:/{h=$NF} END{print w "x" h}')"

if shows_one_of start defaults; then
    check_pass "shows the defaults, 00 : 06 : 00"
else
    check_fail "the display is not the defaults (see $shots/start.png)"
fi

# The first picture after the start's must be the first seconds counted
# (a slow shot under an emulator may miss one or two).
app_left_click
t0=$(date +%s%N)
if ! wait_for 100 moved; then
    check_fail "the display does not change after a left click (see $shots/running.png)"
elif is_one_of running run59 run58 run57; then
    check_pass "a left click starts it: 00 : 05 : 5x, $((($(date +%s%N) - t0) / 1000000)) ms after the click"
else
    check_fail "after a left click the display went to none of 00 : 05 : 59, 58, 57 (see $shots/running.png)"
fi
app_left_click
app_settled_shot "$shots/paused"
sleep 2.5
app_settled_shot "$shots/later"
if disp_same_picture "$shots/paused" "$shots/later"; then
    check_pass "a second click stops it: the display holds for 2.5 s"
else
    check_fail "after a second click the display still changes (see $shots/paused.png, $shots/later.png)"
fi

printf '[Settings]\nDuration=90000\n' >"$ini"
app_menu 2 took_keys  # "Reset Timer"
if $menu_took; then
    check_pass "the menu takes the keyboard"
else
    check_fail "the menu did not take the keyboard within 5 s"
fi
if wait_for 50 shows_one_of reset short; then
    check_pass "after Duration=90000 beside it and a reset: 00 : 01 : 30"
else
    check_fail "after Duration=90000 beside it and a reset the display is not 00 : 01 : 30 (see $shots/reset.png)"
fi

app_close_ends "closed by the window manager"
check_finish
