#!/usr/bin/env bash
# The keyboard, against the real executable on a virtual X display with a
# window manager: Space starts and pauses, once per press however long the
# key is held (the server repeats it meanwhile); Shift+F10 and the Menu key
# open the menu at the centre of the display, and the menu then works from
# the keyboard (arrows and Return choose, Escape closes and changes nothing);
# the keys keep working once "Show Window" has taken the frame away.
#
# Usage: e2e_keys.sh PATH/TO/countdown
# Exit codes: 0 passed, 1 failed, 77 skipped (a tool is missing).
# Screenshots stay in $E2E_SHOTS (default: inside the temporary directory).
set -u

exe=${1:?usage: e2e_keys.sh PATH/TO/countdown}
. "$(dirname "$0")/x11_lib.sh"
e2e_require Xvfb openbox xdotool xev xwininfo xprop import compare wmctrl
e2e_start

app_reference start "$exe" ''                       # 00 : 06 : 00, counting down
app_reference zero "$exe" '[Settings]\nDuration=999\n'  # 00 : 00 : 00
app_reference one "$exe" '[Settings]\nDuration=1000\n'  # 00 : 00 : 01

mkdir "$work/clock"
cp "$exe" "$work/clock/countdown"
app_start "$work/clock" || { echo "FAIL: no window"; exit 1; }
xdotool windowactivate --sync "$wid" 2>/dev/null
active() { [[ "$(xdotool getactivewindow 2>/dev/null)" == "$wid" ]]; }
wait_for 50 active || check_fail "the window is not active, so it cannot have the keyboard"

# Client area's upper-left corner and size, on the screen.
client() {
    xwininfo -id "$wid" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
        /^ *Width:/{w=$NF} /^ *Height:/{h=$NF} END{print x, y, w, h}'
}
# The open menu: a mapped override-redirect window of the program's, straight
# under the root. Sets $menu.
menu=
find_menu() {
    local w
    menu=
    for w in $(xwininfo -root -children | awk '/^ +0x/{print $1}'); do
        [[ "$(xprop -id "$w" _NET_WM_PID 2>/dev/null)" == *"= $app" ]] || continue
        xwininfo -id "$w" | grep -q 'Override Redirect State: yes' || continue
        xwininfo -id "$w" | grep -q 'Map State: IsViewable' && { menu=$w; return 0; }
    done
    return 1
}
menu_closed() { ! find_menu; }
# Presses KEYS... and waits for the menu; saves its picture as $shots/AS.png.
open_menu() {
    local as=$1
    shift
    xdotool key "$@"
    if ! wait_for 50 find_menu; then
        check_fail "$*: no menu"
        return 1
    fi
    sleep 0.3
    import -window "$menu" "$shots/$as.png" 2>/dev/null
}
# Runs for up to 5 s: whether the display leaves the picture $shots/FROM.png.
moves_from() { wait_for 50 differs_from "$1"; }
differs_from() { app_shot "$shots/moving" && ! disp_same_picture "$shots/moving" "$shots/$1"; }
# Whether the display holds still for 2 s (longer than a tick).
holds_still() {
    app_settled_shot "$shots/hold-a" || return 1
    sleep 2
    app_shot "$shots/hold-b" && disp_same_picture "$shots/hold-a" "$shots/hold-b"
}

if app_shows start first; then
    check_pass "the display starts at 00 : 06 : 00"
else
    check_fail "the display does not start at 00 : 06 : 00"
fi

# --- Space starts, Space pauses ---
xdotool key space
if moves_from first; then check_pass "Space starts the count"; else check_fail "the display does not move after Space"; fi
xdotool key space
if holds_still; then
    check_pass "a second Space pauses it"
else
    check_fail "the display still moves after the second Space"
fi

# --- a held Space toggles once: the server's auto-repeat does nothing ---
hold_space() { xdotool keydown space; sleep 1.5; xdotool keyup space; }
for round in 1 2; do
    app_settled_shot "$shots/before-hold"
    hold_space
    if moves_from before-hold; then
        check_pass "holding Space starts the count (round $round)"
    else
        check_fail "holding Space did not start the count (round $round)"
    fi
    hold_space
    if holds_still; then
        check_pass "holding Space again pauses it (round $round)"
    else
        check_fail "holding Space again did not pause it (round $round)"
    fi
done

# --- Shift+F10 opens the menu at the centre of the display; Escape changes nothing ---
app_settled_shot "$shots/ref-paused"
read -r cx cy cw ch <<<"$(client)"
if open_menu menu-down shift+F10; then
    read -r mx my _ <<<"$(xwininfo -id "$menu" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} END{print x, y}')"
    dx=$((mx - cx - cw / 2))
    dy=$((my - cy - ch / 2))
    if ((dx * dx <= 4 && dy * dy <= 4)); then
        check_pass "the menu opens at the centre of the display"
    else
        check_fail "the menu opens at $mx,$my; the display's centre is $((cx + cw / 2)),$((cy + ch / 2))"
    fi
    xdotool key Escape
    if wait_for 50 menu_closed; then
        check_pass "Escape closes the menu"
    else
        check_fail "the menu stays open after Escape"
    fi
    if app_shows paused after-escape && holds_still; then
        check_pass "Escape changes nothing"
    else
        check_fail "the display changed after Escape"
    fi
fi

# --- Shift+F10, Down x3, Return chooses "Count Up" ---
if open_menu menu-before-up shift+F10; then
    xdotool key Down Down Down Return
    wait_for 50 menu_closed || check_fail "the menu stays open after Return"
    if app_shows zero count-up; then
        check_pass "\"Count Up\" shows 00 : 00 : 00"
    else
        check_fail "\"Count Up\" does not show 00 : 00 : 00"
    fi
fi
if open_menu menu-up shift+F10; then
    if disp_same_picture "$shots/menu-down" "$shots/menu-up"; then
        check_fail "the menu looks as before \"Count Up\""
    else
        check_pass "the menu's check mark has moved"
    fi
    xdotool key Escape
    wait_for 50 menu_closed || check_fail "the menu stays open after Escape"
fi
xdotool key space
if wait_for 50 app_shows one counted-up; then
    check_pass "Space starts counting up (00 : 00 : 01)"
else
    check_fail "no 00 : 00 : 01 within 5 s of Space after \"Count Up\""
fi
xdotool key space

# --- the Menu key, Down x4, Return chooses "Count Down" ---
if open_menu menu-key Menu; then
    if disp_same_picture "$shots/menu-up" "$shots/menu-key"; then
        check_pass "the Menu key opens the same menu"
    else
        check_fail "the Menu key's menu differs from Shift+F10's"
    fi
    xdotool key Down Down Down Down Return
    wait_for 50 menu_closed || check_fail "the menu stays open after Return"
    if app_shows start count-down; then
        check_pass "\"Count Down\" shows 00 : 06 : 00 again"
    else
        check_fail "\"Count Down\" does not show 00 : 06 : 00"
    fi
fi
if open_menu menu-down-again shift+F10; then
    if disp_same_picture "$shots/menu-down" "$shots/menu-down-again"; then
        check_pass "\"Count Down\" is checked again"
    else
        check_fail "the menu does not look as it did at start-up"
    fi
    xdotool key Escape
    wait_for 50 menu_closed
fi
if holds_still; then check_pass "still paused"; else check_fail "the clock runs after the menu commands"; fi

# --- without the frame ("Show Window" from the keyboard) the keys still work ---
if open_menu menu-show shift+F10; then
    xdotool key Down Return
    frameless() { [[ "$(app_extents)" == "0,0,0,0" ]]; }
    if wait_for 50 frameless; then
        check_pass "\"Show Window\" from the keyboard takes the frame away"
    else
        check_fail "the window keeps its frame after \"Show Window\""
    fi
    app_settled_shot "$shots/frameless"
    xdotool key space
    if moves_from frameless; then
        check_pass "Space starts the frameless clock"
    else
        check_fail "Space does nothing once frameless"
    fi
    xdotool key space
    holds_still || check_fail "a second Space does not pause the frameless clock"
    open_menu menu-frameless shift+F10 && xdotool key Down Return
    wait_for 50 app_decorated || check_fail "the frame does not come back"
fi

if app_close 50; then check_eq "exit code" 0 "$app_rc"; else check_fail "still running 5 s after the window was closed"; app_kill; fi
check_finish
