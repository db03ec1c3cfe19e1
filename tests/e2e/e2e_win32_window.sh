#!/usr/bin/env bash
# The Windows build's window under Wine on a virtual X display, used as a
# person would (pointer and keyboard through the X server) and read from
# inside Wine by probe.exe: the start display and what screen readers hear
# of it, the hint on the first hover
# (made on demand) and its text, clicks, the menu's entries, "Show Window",
# the keyboard, the hint again, "Show Window" on a maximised window,
# and closing while running.
#
# Usage: e2e_win32_window.sh PATH/TO/countdown.exe PATH/TO/probe.exe [PREFIX]
#   PREFIX: an initialised Wine prefix to start from (copied); without it a
#   fresh one is made.
# Exit codes: 0 passed, 1 failed, 77 skipped (a tool is missing).
# Screenshots stay in $E2E_SHOTS (default: inside the temporary directory).
set -u

exe=${1:?usage: e2e_win32_window.sh countdown.exe probe.exe [prefix]}
. "$(dirname "$0")/x11_lib.sh"
e2e_require Xvfb openbox xdotool xprop import compare wmctrl
. "$(dirname "$0")/wine_lib.sh"
wine_require || exit $?
wine_e2e_start "$@"

dir="$work/app"
mkdir "$dir"
cp "$exe" "$dir/countdown.exe"

# The display shows TEXT within $2 tenths of a second (default 30).
shows() { wait_for "${2:-30}" wine_app_has_display "$1"; }
expect_shows() {  # WHAT TEXT [TENTHS]
    if shows "$2" "${3:-30}"; then check_pass "$1: $2"; else check_fail "$1: expected '$2', shows '$(wine_probe display)'"; fi
}
# The display changes away from its current text within 3 s.
runs() {
    local now
    now=$(wine_probe display)
    wait_for 30 eval '[[ "$(wine_probe display)" != "$now" ]]'
}
# The display holds its text for 2.2 s (two periods).
holds() {
    local before
    before=$(wine_probe display)
    sleep 2.2
    [[ "$(wine_probe display)" == "$before" ]]
}
keys() { xdotool windowactivate --sync "$wid" >/dev/null 2>&1; xdotool key --delay 120 "$@"; }
pointer_away() { xdotool mousemove 1279 1023; }

# ---- the start display ----------------------------------------------------
pointer_away  # not over the window as it appears: the first hover comes below
wine_app_start "$dir" || { check_fail "no window titled Timer"; check_finish; }
facts=$(wine_probe_all)
echo "$facts"
fact() { sed -n "s/^$1=//p" <<<"$facts"; }
check_eq "caption" Timer "$(fact title)"
check_eq "client size" 814x220 "$(fact client)"
check_eq "display fills the client area" 814x220 "$(fact label)"
check_eq "start display" "00 : 06 : 00" "$(fact display)"
check_eq "title bar" yes "$(fact caption)"
style0=$(fact style)
if (((style0 & 0x00040000) != 0)); then check_pass "sizing frame"; else check_fail "no sizing frame: $style0"; fi
if ((($(fact exstyle) & 0x00040000) != 0)); then
    check_pass "own taskbar button (WS_EX_APPWINDOW)"
else
    check_fail "no WS_EX_APPWINDOW"
fi
read -r x0 y0 w0 h0 <<<"$(fact outer)"
cycaption=$(fact cycaption)
app_settled_shot "$shots/start"
# What a screen reader hears of the display, asked from another process: the
# program loads the accessibility libraries on this first request.
accessible=$(wine_probe_all accessible)
check_eq "screen readers: the display's name" "00 : 06 : 00" "$(sed -n 's/^name=//p' <<<"$accessible")"
check_eq "screen readers: the display's role (static text)" 41 "$(sed -n 's/^role=//p' <<<"$accessible")"

# ---- the hint on the first hover -----------------------------------------
# The tooltip and the common controls are made and loaded on demand: the
# first move over the display makes them, and that one move, with the
# pointer then resting, is enough for the hint to show.
check_eq "no tooltip before the pointer comes over the display" none "$(wine_probe hint)"
xdotool mousemove --window "$wid" 300 60
hint_shown() { [[ "$(wine_probe hint)" == shown ]]; }
if wait_for 50 hint_shown; then
    check_pass "the hint shows on the first hover, after one pointer move"
    check_eq "the hint's text" "Left click to Start - Right click for Menu" "$(wine_probe hint_text)"
    import -window root "$shots/hint-first.png"
else
    check_fail "no hint 5 s after the first hover (hint: $(wine_probe hint))"
fi
pointer_away
wait_for 30 eval '[[ "$(wine_probe hint)" == hidden ]]' || check_fail "the hint stays after the pointer left"

# ---- clicks ---------------------------------------------------------------
app_left_click
if runs; then check_pass "a click starts the count"; else check_fail "no change 3 s after a click"; fi
app_left_click
if holds; then check_pass "a second click pauses"; else check_fail "the display still changes after the second click"; fi

xdotool mousemove --window "$wid" 400 110 click --repeat 2 --delay 80 1
pointer_away
if runs; then check_pass "a double click starts"; else check_fail "a double click did not start the count"; fi
app_left_click
if holds; then
    check_pass "one click after the double click pauses: the double click toggled once"
else
    check_fail "the clock runs after a double click and a click"
fi

xdotool mousemove --window "$wid" 400 110 click 3
sleep 0.5
import -window root "$shots/menu-open.png"
xdotool key Escape
pointer_away
if holds; then check_pass "a right click does not start"; else check_fail "the clock runs after a right click"; fi

# ---- the menu -------------------------------------------------------------
wine_app_menu 2  # Reset Timer
expect_shows "Reset Timer" "00 : 06 : 00"
wine_app_menu 3  # Count Up
expect_shows "Count Up" "00 : 00 : 00"
if holds; then check_pass "Count Up leaves the clock paused"; else check_fail "Count Up started the clock"; fi
app_left_click
expect_shows "counting up" "00 : 00 : 01"
xdotool mousemove --window "$wid" 400 110 click 3
sleep 0.5
import -window root "$shots/menu-count-up.png"
# The menu runs a loop of its own; the hand-off's WM_NULL reaches the window there too.
if runs; then check_pass "ticks go on while the menu is open"; else check_fail "no tick while the menu is open"; fi
xdotool key Escape
pointer_away
wine_app_menu 4  # Count Down
expect_shows "Count Down pauses and shows the duration" "00 : 06 : 00"
if holds; then check_pass "Count Down leaves the clock paused"; else check_fail "Count Down started the clock"; fi

# ---- Show Window ----------------------------------------------------------
wine_app_menu 1
hidden() { [[ "$(wine_probe caption)" == no ]]; }
wait_for 30 hidden
facts=$(wine_probe_all)
check_eq "hidden: title bar" no "$(fact caption)"
style1=$(fact style)
if (((style1 & 0x80000000) != 0 && (style1 & 0x00C40000) == 0)); then
    check_pass "hidden: a popup without caption or frame ($style1)"
else
    check_fail "hidden: style $style1"
fi
check_eq "hidden: outer rectangle (one caption shorter, corner kept)" "$x0 $y0 $w0 $((h0 - cycaption))" "$(fact outer)"
check_eq "hidden: the client area is the outer rectangle" "${w0}x$((h0 - cycaption))" "$(fact client)"
check_eq "hidden: caption text" Timer "$(fact title)"
app_settled_shot "$shots/frameless"
app_left_click
if runs; then check_pass "frameless: a click starts"; else check_fail "frameless: a click does nothing"; fi
app_left_click

wine_app_menu 1
shown() { [[ "$(wine_probe caption)" == yes ]]; }
wait_for 30 shown
facts=$(wine_probe_all)
check_eq "restored: title bar" yes "$(fact caption)"
check_eq "restored: style word" "$style0" "$(fact style)"
check_eq "restored: outer rectangle" "$x0 $y0 $w0 $h0" "$(fact outer)"
check_eq "restored: client size" 814x220 "$(fact client)"
app_settled_shot "$shots/restored"

# ---- the keyboard ---------------------------------------------------------
wine_app_menu 2
shows "00 : 06 : 00"
keys space
if runs; then check_pass "Space starts"; else check_fail "Space did not start the count"; fi
keys space
if holds; then check_pass "Space pauses"; else check_fail "the clock runs after a second Space"; fi
keys Return
if runs; then check_pass "Return starts"; else check_fail "Return did not start the count"; fi
keys Return
if holds; then check_pass "Return pauses"; else check_fail "the clock runs after a second Return"; fi
# Held down: the auto-repeat does nothing, so the clock runs after one hold.
xdotool windowactivate --sync "$wid" >/dev/null 2>&1
xdotool keydown space
sleep 1.2
xdotool keyup space
if runs; then check_pass "a held Space toggles once"; else check_fail "the clock does not run after a held Space"; fi
keys space
holds || check_fail "the clock runs after Space"

keys shift+F10
sleep 0.5
import -window root "$shots/menu-shift-f10.png"
keys Down Down Down Return
expect_shows "Shift+F10, Down x3, Return: Count Up" "00 : 00 : 00"
keys Menu
sleep 0.5
import -window root "$shots/menu-key.png"
keys Escape
if holds; then check_pass "Menu, Escape: nothing chosen"; else check_fail "the clock runs after Menu, Escape"; fi
check_eq "Menu, Escape: display" "00 : 00 : 00" "$(wine_probe display)"
keys Menu Down Down Down Down Return
expect_shows "Menu, Down x4, Return: Count Down" "00 : 06 : 00"
keys ctrl+space alt+Return
if holds; then
    check_pass "Ctrl+Space and Alt+Return do nothing"
else
    check_fail "a key with Ctrl or Alt started the clock"
fi

# ---- the hint -------------------------------------------------------------
xdotool mousemove --window "$wid" 300 60
sleep 0.2
xdotool mousemove --window "$wid" 302 61
if wait_for 50 hint_shown; then
    check_pass "the hint shows while the pointer rests on the display"
    import -window root "$shots/hint.png"
else
    check_fail "no hint after 5 s of the pointer on the display"
fi
pointer_away

# ---- maximised: "Show Window" changes only the frame --------------------
# Last of the pointer's checks, and driven from the keyboard: once the
# frameless window fills the screen, a Wine with XInput2 (the 64-bit one
# here) confines the pointer to it with a grab of its own, as it does for
# full-screen games, and on this virtual display no pointer event reaches
# the window again while the program runs. The 32-bit Wine here has no
# XInput2 and never grabs. Windows itself confines nothing.
key_menu() {  # N: Shift+F10, N times Down, Return
    local k=()
    for ((n = 0; n < $1; n++)); do k+=(Down); done
    keys shift+F10
    sleep 0.4
    xdotool key "${k[@]}" Return
}
wmctrl -i -r "$wid" -b add,maximized_vert,maximized_horz
zoomed() { [[ "$(wine_probe zoomed)" == 1 ]]; }
if wait_for 30 zoomed; then
    outer_max=$(wine_probe outer)
    key_menu 1
    wait_for 30 hidden
    check_eq "maximised, hidden: still maximised" 1 "$(wine_probe zoomed)"
    check_eq "maximised, hidden: the desktop's area kept" "$outer_max" "$(wine_probe outer)"
    key_menu 1
    wait_for 30 shown
    check_eq "maximised, restored: still maximised" 1 "$(wine_probe zoomed)"
    check_eq "maximised, restored: the desktop's area kept" "$outer_max" "$(wine_probe outer)"
    wmctrl -i -r "$wid" -b remove,maximized_vert,maximized_horz
    wait_for 30 eval '! zoomed'
    check_eq "un-maximised: the size from before" "${w0} ${h0}" "$(wine_probe outer | cut -d' ' -f3-)"
else
    check_fail "the window manager did not maximise the window"
fi

# ---- closing while running ------------------------------------------------
keys space
runs || check_fail "the clock does not run before the close"
app_close_ends "closed while running"
check_finish
