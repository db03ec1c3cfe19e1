#!/usr/bin/env bash
# Many start/pause clicks, resets and direction changes in quick succession,
# sent to the real executable through the X server as fast as it takes them,
# while the clock ticks. Afterwards the program must still be running, answer
# the next command at once and show the right values again: the start value
# after a direction command, one second less one tick after a start.
#
# Usage: e2e_rapid_fire.sh PATH/TO/countdown
# E2E_RAPID_OPS: how many commands to send (default 1500).
# Exit codes: 0 passed, 1 failed, 77 skipped (a tool is missing).
set -u

exe=${1:?usage: e2e_rapid_fire.sh PATH/TO/countdown}
ops=${E2E_RAPID_OPS:-1500}
. "$(dirname "$0")/x11_lib.sh"
e2e_require Xvfb openbox xdotool xev xprop import compare wmctrl
e2e_start

run_in() {  # NAME SETTINGS: a directory with a copy of the program and its settings
    dir="$work/$1"
    mkdir "$dir"
    cp "$exe" "$dir/countdown"
    printf '%b' "$2" >"$dir/countdown.ini"
}
reference() {  # NAME SETTINGS
    run_in "ref-$1" "$2"
    app_start "$dir" || { echo "FAIL: reference $1 did not start"; exit 1; }
    app_settled_shot "$shots/ref-$1" || { echo "FAIL: reference $1 does not settle"; exit 1; }
    app_close 50 || app_kill
}
reference start '[Settings]\nDuration=5025000\nFontsize=40\n'     # 01 : 23 : 45
reference one-tick '[Settings]\nDuration=5024000\nFontsize=40\n'  # 01 : 23 : 44
reference two-ticks '[Settings]\nDuration=5023000\nFontsize=40\n' # 01 : 23 : 43
reference up-start '[Settings]\nDuration=999\nFontsize=40\n'      # 00 : 00 : 00

shows() {  # REF: the display matches reference REF
    app_shot "$shots/now" && disp_same_picture "$shots/now" "$shots/ref-$1"
}
# Runs a command and reports how long the display took to match REF.
answers() {  # WHAT REF COMMAND...
    local what=$1 ref=$2 t0
    shift 2
    t0=$(date +%s%N)
    "$@"
    if wait_for 50 shows "$ref"; then
        check_pass "$what: shows $ref after $((($(date +%s%N) - t0) / 1000000)) ms"
    else
        check_fail "$what: does not show $ref within 5 s"
    fi
}

run_in subject '[Settings]\nDuration=5025000\nFontsize=40\n'
app_start "$dir" || { check_fail "no window"; check_finish; }
shows start || check_fail "the display does not start at 01 : 23 : 45"

# Commands, from a fixed seed: half start/pause clicks, a quarter "Reset
# Timer", an eighth each "Count Up" and "Count Down"; sent in batches.
RANDOM=20240611
declare -A sent=([click]=0 [reset]=0 [up]=0 [down]=0)
# Keys that reach Qt's menu within a few milliseconds of the click that opens
# it can land on the wrong entry; a 20 ms pause keeps them where they belong.
menu() {  # the right-click menu, then entry $1
    batch+=(mousedown 3 mouseup 3 sleep 0.02 key --delay 0)
    for ((k = 0; k < $1; k++)); do batch+=(Down); done
    batch+=(Return)
}
t0=$(date +%s%N)
done_ops=0
while ((done_ops < ops)); do
    batch=(mousemove --window "$wid" 400 110)
    for ((i = 0; i < 100 && done_ops < ops; i++, done_ops++)); do
        case $((RANDOM % 8)) in
            0 | 1 | 2 | 3) batch+=(mousedown 1 mouseup 1); sent[click]=$((sent[click] + 1)) ;;
            4 | 5) menu 2; sent[reset]=$((sent[reset] + 1)) ;;
            6) menu 3; sent[up]=$((sent[up] + 1)) ;;
            7) menu 4; sent[down]=$((sent[down] + 1)) ;;
        esac
    done
    xdotool "${batch[@]}" || check_fail "xdotool refused a batch"
    app_alive || { check_fail "the program ended after $done_ops commands"; break; }
done
took=$((($(date +%s%N) - t0) / 1000000))
echo "sent $done_ops commands in $took ms: ${sent[click]} clicks, ${sent[reset]} resets," \
    "${sent[up]} Count Up, ${sent[down]} Count Down"

# Whatever menu is still open goes; the pointer leaves the window.
xdotool key Escape key Escape mousemove 1279 1023
sleep 0.5
app_alive || { check_fail "the program did not survive"; check_finish; }
app_find_window || check_fail "the window is gone"
framed0=$(app_extents)
if [[ "$framed0" == "0,0,0,0" ]]; then
    echo "note: a \"Show Window\" slipped in (keys raced the menu); framing the window again"
    app_menu 1
    wait_for 50 app_decorated || check_fail "the frame does not come back"
fi
check_eq "client size" "814 220" "$(xwininfo -id "$wid" | awk '/^ *Width:/{w=$NF} /^ *Height:/{h=$NF} END{print w, h}')"

answers '"Count Up"' up-start app_menu 3
answers '"Count Down"' start app_menu 4
app_left_click
sleep 1.5
app_left_click
app_settled_shot "$shots/after-start"
if disp_same_picture "$shots/after-start" "$shots/ref-one-tick" || disp_same_picture "$shots/after-start" "$shots/ref-two-ticks"; then
    check_pass "a start after the storm counts down one step per tick"
else
    check_fail "a start after the storm does not show 01 : 23 : 44 or 01 : 23 : 43 (see $shots/after-start.png)"
fi
answers '"Reset Timer"' start app_menu 2

t0=$(date +%s%N)
if app_close 20; then
    check_eq "exit code" 0 "$app_rc"
    check_pass "ended $((($(date +%s%N) - t0) / 1000000)) ms after the window was closed"
else
    check_fail "still running 2 s after the window was closed"
fi
check_finish
