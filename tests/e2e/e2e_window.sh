#!/usr/bin/env bash
# End-to-end check of the real executable on a virtual X display with a
# window manager, seen from outside the process: title and size, click to
# start and stop, and "Show Window" taking the frame away and giving it back.
#
# Usage: e2e_window.sh PATH/TO/countdown
# Exit codes: 0 passed, 1 failed, 77 skipped (a tool is missing).
# Screenshots stay in $E2E_SHOTS (default: a fresh temporary directory).
set -u

exe=${1:?usage: e2e_window.sh PATH/TO/countdown}
. "$(dirname "$0")/x11_lib.sh"
e2e_require Xvfb openbox xdotool xev xwininfo xprop import compare
e2e_start

# The window manager's hints are what we test; run from a directory without
# a settings file next to a copy of the executable so the defaults hold.
cp "$exe" "$work/countdown"
QT_QPA_PLATFORM=xcb "$work/countdown" >"$work/app.log" 2>&1 &
app=$!
e2e_track "$app"

find_window() { wid=$(xdotool search --onlyvisible --pid "$app" --name '^Timer$' 2>/dev/null | head -n1); [[ -n "$wid" ]]; }
wait_for 100 find_window || { echo "FAIL: no window titled Timer"; cat "$work/app.log"; exit 1; }
find_window
extents() { xprop -id "$wid" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' '; }
decorated() { [[ -n "$(extents)" && "$(extents)" != "0,0,0,0" ]]; }
wait_for 100 decorated || check_fail "the window manager did not frame the window"
sleep 0.5

geometry() {  # x y width height of the client area
    xwininfo -id "$wid" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
        /^ *Width:/{w=$NF} /^ *Height:/{h=$NF} END{print x, y, w, h}'
}
shot() { import -window "$wid" "$shots/$1.png"; }
differ() { [[ "$(compare -metric AE "$shots/$1.png" "$shots/$2.png" null: 2>&1)" != "0" ]]; }

# --- title and size ---
check_eq "title" "Timer" "$(xdotool getwindowname "$wid")"
read -r x0 y0 w0 h0 <<<"$(geometry)"
check_eq "client size" "814x220" "${w0}x${h0}"
ext0=$(extents)
IFS=, read -r left right top bottom <<<"$ext0"
echo "frame extents $ext0"

# --- a click starts the count, a second click stops it ---
shot start
xdotool mousemove --window "$wid" 400 110 click 1 mousemove 0 0
changed() { shot running && differ start running; }
if wait_for 50 changed; then check_pass "the display changes after a click"; else check_fail "no change 5 s after the first click"; fi
xdotool mousemove --window "$wid" 400 110 click 1 mousemove 0 0
sleep 1
shot stopped
sleep 2
shot still
differ stopped still && check_fail "the display still changes after the second click" || echo "ok: the display holds after the second click"

# --- "Show Window" takes frame and title bar away ---
caption=$((top - left))
app_menu 1
# Where the frame was, less one caption's height, once the window manager
# has acted on both of the window's changes.
frameless() {
    [[ "$(extents)" == "0,0,0,0" &&
        "$(geometry)" == "$((x0 - left)) $((y0 - top)) $((w0 + left + right)) $((h0 + top + bottom - caption))" ]]
}
wait_for 50 frameless
check_eq "frame extents when frameless" "0,0,0,0" "$(extents)"
read -r x1 y1 w1 h1 <<<"$(geometry)"
check_eq "frameless position (the old outer corner)" "$((x0 - left)) $((y0 - top))" "$x1 $y1"
check_eq "frameless size (outer less one caption)" \
    "$((w0 + left + right))x$((h0 + top + bottom - caption))" "${w1}x${h1}"
import -window root "$shots/frameless-screen.png"

# --- a second "Show Window" gives them back at the earlier size ---
app_menu 1
restored() { [[ "$(extents)" == "$ext0" && "$(geometry)" == "$x0 $y0 $w0 $h0" ]]; }
wait_for 50 restored
check_eq "frame extents restored" "$ext0" "$(extents)"
read -r x2 y2 w2 h2 <<<"$(geometry)"
check_eq "restored client size" "${w0}x${h0}" "${w2}x${h2}"
check_eq "restored position" "$x0 $y0" "$x2 $y2"
import -window root "$shots/framed-screen.png"

kill -0 "$app" 2>/dev/null || check_fail "the program ended on its own"
check_finish
