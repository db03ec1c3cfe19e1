#!/usr/bin/env bash
# The real executable on Wayland: a headless weston of the test's own, the
# program on Qt's wayland platform, everything seen and driven from outside
# the program's process.
#
# weston draws into memory (headless back end, pixman renderer), takes
# screenshots for weston-screenshooter (it runs with --debug for that), and
# loads weston_test_seat.so, the test's seat: through it the test moves the
# pointer, presses buttons and lists the windows on the desktop with their
# positions and sizes. Input reaches the program as it would from a mouse:
# through weston's focus, the right-click menu's popup grab and the window
# decorations Qt draws on the client side.
#
# Checks:
# - the program starts and its window "Timer" appears, framed by Qt's
#   decorations;
# - the client area shows exactly what reference_display draws for the
#   duration in the settings file beside the executable (00 : 01 : 30 for
#   90000 ms), and not the default 00 : 06 : 00;
# - "Show Window" from the right-click menu takes the decorations away (the
#   window one caption height shorter); "Show Window" again gives them back,
#   at the size the window had at first;
# - the close button ends the program with exit code 0, with nothing
#   written to its output.
# - a crash of the program leaves its backtrace in its output (a copy
#   started anew and sent SIGSEGV).
# It prints how long the window took to appear and the program to end.
#
# E2E_WAYLAND_ROUNDS=N (default 1) repeats "Show Window" both ways N times,
# to catch what shows only now and then. Every command to the seat and its
# answer is logged, with the time, in seat.log (kept with the evidence of a
# failed run).
#
# Usage: e2e_wayland.sh PATH/TO/countdown PATH/TO/reference_display PATH/TO/weston_test_seat.so
# Exit codes: 0 passed, 1 failed, 77 skipped (a tool is missing).
# Screenshots stay in $E2E_SHOTS (default: inside the temporary directory).
set -u

exe=${1:?usage: e2e_wayland.sh COUNTDOWN REFERENCE_DISPLAY SEAT_MODULE}
reference=${2:?usage: e2e_wayland.sh COUNTDOWN REFERENCE_DISPLAY SEAT_MODULE}
seat_module=${3:-}
. "$(dirname "$0")/x11_lib.sh"
e2e_require weston weston-screenshooter convert compare mkfifo addr2line readelf
if [[ -z "$seat_module" || ! -f "$seat_module" ]]; then
    echo "weston_test_seat.so was not built (it needs libweston-10-dev)"
    e2e_require weston_test_seat.so
fi
# weston takes a module path without a slash in front as one of its own.
seat_module=$(realpath "$seat_module")
e2e_init
disp_shots

# The designed client area, and the text 90000 ms make.
client_w=814
client_h=220
duration_ms=90000
duration_text="00 : 01 : 30"
default_text="00 : 06 : 00"

# ---- a private headless weston ------------------------------------------

# Not the desktop's: a runtime folder of our own (mode 0700, as weston and
# Qt insist), a socket name of our own, no X display to fall back to.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export WAYLAND_DISPLAY="countdown-test-$$"
unset DISPLAY WAYLAND_SOCKET QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_WAYLAND_DISABLE_WINDOWDECORATION \
    QT_WAYLAND_DECORATION QT_WAYLAND_SHELL_INTEGRATION

export WESTON_TEST_SEAT_IN="$work/seat-in" WESTON_TEST_SEAT_OUT="$work/seat-out"
mkfifo "$WESTON_TEST_SEAT_IN" "$WESTON_TEST_SEAT_OUT"
# Read-write on both ends: opening never blocks, whoever comes first.
exec {seat_in}<>"$WESTON_TEST_SEAT_IN" {seat_out}<>"$WESTON_TEST_SEAT_OUT"

screen_w=1024
screen_h=640
cat >"$work/weston.ini" <<'EOF'
[core]
idle-time=0
[shell]
panel-position=none
background-color=0xff002040
[input-method]
path=
EOF
weston --backend=headless-backend.so --use-pixman --width=$screen_w --height=$screen_h \
    --socket="$WAYLAND_DISPLAY" --debug --config="$work/weston.ini" --modules="$seat_module" \
    --log="$work/weston.log" >"$work/weston.out" 2>&1 &
e2e_track $!

# Sends one command to the test seat and sets $reply to its answer. Once
# weston has failed to answer, every later command fails at once.
seat_silent=0
seat() {
    reply=
    ((seat_silent)) && return 1
    echo "$*" >&"$seat_in"
    if ! read -r -t "${seat_wait:-5}" reply <&"$seat_out"; then
        seat_silent=1
        echo "weston does not answer"
        echo "$EPOCHREALTIME $* -> no answer" >>"$work/seat.log"
        return 1
    fi
    echo "$EPOCHREALTIME $* -> $reply" >>"$work/seat.log"
    [[ "$reply" != error* ]]
}
# The first command waits in the FIFO until weston has loaded the module.
if ! seat_wait=30 seat windows; then
    echo "FAIL: weston did not start"
    cat "$work/weston.out" "$work/weston.log"
    exit 1
fi
echo "weston on $WAYLAND_DISPLAY, screenshots in $shots"

# Finds the window titled $1 ("-": a window without a title, as a menu) and
# sets wx wy ww wh: its position and size on the desktop, decorations
# included.
window_titled() {
    local rest entry title
    seat windows || return 1
    rest=$reply
    while [[ -n "$rest" ]]; do
        entry=${rest%% | *}
        if [[ "$rest" == *" | "* ]]; then rest=${rest#* | }; else rest=; fi
        read -r wx wy ww wh title <<<"$entry"
        [[ "$title" == "$1" ]] && return 0
    done
    return 1
}
no_window_titled() { ! window_titled "$1"; }

click() {  # X Y [left|right]
    seat move "$1" "$2" && seat press "${3:-left}" && seat release "${3:-left}"
}
# Keeps the pointer, and the display's hint, off the window.
park_pointer() { seat move $((screen_w - 1)) $((screen_h - 1)); }

# Saves the whole screen as $shots/NAME.png.
shot() { shot_as "$shots/$1.png"; }
shot_as() {
    local cap="$work/cap" files
    rm -rf "$cap" && mkdir "$cap"
    (cd "$cap" && XDG_PICTURES_DIR="$cap" weston-screenshooter) >"$work/screenshooter.log" 2>&1
    files=("$cap"/*.png)
    [[ -f "${files[0]}" ]] && mv "${files[0]}" "$1"
}
# The screen at a failed check, and the windows weston has then.
weston_fail_shot() {
    shot_as "$1.png"
    seat windows && echo "$reply" >"$1.windows"
}
check_shoot_failures_with weston_fail_shot
# Cuts W x H at X Y out of $shots/FROM.png into $shots/TO.png.
crop() { convert "$shots/$1.png" -crop "$3x$4+$5+$6" +repage "$shots/$2.png"; }
# Whether $shots/A.png and $shots/B.png are alike, pixel for pixel.
same_shot() { [[ "$(compare -metric AE "$shots/$1.png" "$shots/$2.png" null: 2>&1)" == "0" ]]; }
# The mean brightness of $shots/NAME.png, 0 to 100.
brightness() { convert "$shots/$1.png" -colorspace Gray -format '%[fx:int(100*mean)]' info:; }

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# ---- the program ----------------------------------------------------------

mkdir "$work/app"
cp "$exe" "$work/app/countdown"
printf '[Settings]\nDuration=%s\n' "$duration_ms" >"$work/app/countdown.ini"

QT_QPA_PLATFORM=offscreen "$reference" "$duration_text" "$shots/ref-duration.png" || { echo "FAIL: no reference"; exit 1; }
QT_QPA_PLATFORM=offscreen "$reference" "$default_text" "$shots/ref-default.png" || { echo "FAIL: no reference"; exit 1; }
same_shot ref-duration ref-default && check_fail "the references for $duration_text and $default_text look the same"

park_pointer
started=$(now_ms)
# Under LeakSanitizer, the list of suppressions used would count as output.
QT_QPA_PLATFORM=wayland LSAN_OPTIONS="${LSAN_OPTIONS:-}:print_suppressions=0" "$work/app/countdown" >"$work/app.log" 2>&1 &
app=$!
e2e_track "$app"

echo "--- start-up"
if ! wait_for 150 window_titled Timer; then
    check_fail "no window titled Timer 15 s after the start"
    cat "$work/app.log"
    check_finish
fi
appeared=$(now_ms)
read -r x0 y0 w0 h0 <<<"$wx $wy $ww $wh"
echo "the window appeared after $((appeared - started)) ms at $x0,$y0, $w0 x $h0 with its decorations"

# The decorations: a frame of equal width on the left, right and bottom,
# and a title bar above the client area.
side=$(((w0 - client_w) / 2))
top=$((h0 - client_h - side))
caption=$((top - side))
if ((side >= 1 && w0 == client_w + 2 * side && caption > 0)); then
    check_pass "decorations around a $client_w x $client_h client area: frame $side, title bar $top"
else
    check_fail "a $w0 x $h0 window is no $client_w x $client_h client area in a frame with a title bar"
fi

# The display: the client area, pixel for pixel the reference once painted.
display_matches() {
    shot start && crop start display $client_w $client_h $((x0 + side)) $((y0 + top)) && same_shot display ref-duration
}
if wait_for 100 display_matches; then
    check_pass "the display shows $duration_text, from the settings file beside the executable, $(($(now_ms) - started)) ms after the start"
else
    check_fail "the display is not the reference for $duration_text (see $shots/display.png, $shots/start.png)"
    same_shot display ref-default && echo "  it shows the default $default_text: the settings file was not read"
fi
crop start title-start "$w0" "$top" "$x0" "$y0"
title_light=$(brightness title-start)
if ((title_light > 50)); then
    check_pass "a light title bar above the display (brightness $title_light)"
else
    check_fail "no title bar above the display (brightness $title_light, see $shots/title-start.png)"
fi

# Chooses "Show Window", the menu's first entry: a right click on the display
# opens the menu at the pointer, a left click on its top quarter chooses.
# The menu is listed as soon as weston maps it, at first (right after the
# window was restyled, mostly) with a size of 0x0, before its window
# geometry arrives; its entries are where it is once it has a real size.
# A person points at the entry before clicking it: the press waits until
# weston has given the menu the pointer's focus (wl_pointer.enter), so that
# the menu, not the window under it, gets the button.
menu_shown() { window_titled - && ((ww > 0 && wh > 0)); }
pointer_on() {  # TITLE
    seat pointer && [[ "${reply#* * * * }" == "$1" ]]
}
show_window() {
    click $((wx + ww / 2)) $((wy + wh / 2)) right || return 1
    wait_for 50 menu_shown || { echo "no menu after a right click (weston lists: $reply)"; return 1; }
    seat move $((wx + ww / 2)) $((wy + wh / 8)) || return 1
    wait_for 50 pointer_on - || { echo "the menu does not get the pointer (it is on: $reply)"; return 1; }
    seat press left && seat release left
    park_pointer
    wait_for 50 no_window_titled - || { echo "the menu stays open"; return 1; }
}
has_geometry() { window_titled Timer && [[ "$wx $wy $ww $wh" == "$1" ]]; }

restored_matches() {
    shot restored && crop restored display-restored $client_w $client_h $((x0 + side)) $((y0 + top)) &&
        same_shot display-restored display
}
title_dark() {
    shot frameless && crop frameless title-frameless "$w0" "$top" "$x0" "$y0" &&
        title_light=$(brightness title-frameless) && ((title_light < 10))
}
rounds=${E2E_WAYLAND_ROUNDS:-1}
for ((round = 1; round <= rounds; round++)); do
    ((rounds == 1)) || echo "--- round $round of $rounds"
    echo "--- \"Show Window\" takes the decorations away"
    window_titled Timer
    show_window || check_fail "the menu did not work"
    frameless="$x0 $y0 $w0 $((h0 - caption))"
    if wait_for 50 has_geometry "$frameless"; then
        check_pass "frameless at $x0,$y0, one caption height ($caption) shorter: $w0 x $((h0 - caption))"
    else
        window_titled Timer
        check_fail "frameless: expected '$frameless', got '$wx $wy $ww $wh'"
    fi
    # The window has its new size before its new picture is on the screen.
    if wait_for 30 title_dark; then
        check_pass "no title bar: the black display reaches the top (brightness $title_light)"
    else
        check_fail "a title bar is still there (brightness $title_light, see $shots/frameless.png)"
    fi

    echo "--- \"Show Window\" again gives them back"
    window_titled Timer
    show_window || check_fail "the menu did not work"
    if wait_for 50 has_geometry "$x0 $y0 $w0 $h0"; then
        check_pass "framed again at the first size and place: $x0,$y0, $w0 x $h0"
    else
        window_titled Timer
        check_fail "framed again: expected '$x0 $y0 $w0 $h0', got '$wx $wy $ww $wh'"
    fi
    if wait_for 30 restored_matches; then
        check_pass "the display as before"
    else
        check_fail "the display changed (see $shots/restored.png)"
    fi
    crop restored title-restored "$w0" "$top" "$x0" "$y0"
    title_light=$(brightness title-restored)
    if ((title_light > 50)); then
        check_pass "the title bar is back (brightness $title_light)"
    else
        check_fail "no title bar (brightness $title_light, see $shots/restored.png)"
    fi
    # A run that has failed has shown what it shows; the rounds stop there.
    ((failures == 0)) || break
done

echo "--- the close button"
# Qt's decorations put it at the right end of the title bar.
window_titled Timer
seat move $((wx + ww - side - 14)) $((wy + top / 2))
wait_for 50 pointer_on Timer || echo "note: the window does not have the pointer (it is on: $reply)"
seat press left
clicked=$(now_ms)
seat release left
ended=
for ((tries = 100; tries > 0; tries--)); do
    if ! app_alive; then
        ended=$(now_ms)
        break
    fi
    sleep 0.1
done
if [[ -n "$ended" ]]; then
    wait "$app"
    rc=$?
    echo "the program ended $((ended - clicked)) ms after the click"
    check_eq "exit code" 0 "$rc"
else
    if window_titled Timer; then
        check_fail "the window is still there 10 s after a click on its close button"
    else
        check_fail "the window is gone, but the program still runs 10 s later; its threads wait in:"
        for task in /proc/"$app"/task/*; do
            echo "  $(cat "$task/comm" 2>/dev/null): $(cat "$task/wchan" 2>/dev/null)"
        done
    fi
    app_kill
fi
if [[ -s "$work/app.log" ]]; then
    check_fail "the program wrote output:"
    cat "$work/app.log"
else
    check_pass "no output"
fi

echo "--- a crash"
QT_QPA_PLATFORM=wayland "$work/app/countdown" >"$work/crash.log" 2>&1 &
app=$!
e2e_track "$app"
if wait_for 150 window_titled Timer; then
    app_crash_check "a crash on wayland" SEGV "$work/crash.log"
else
    check_fail "a crash on wayland: no window"
    app_kill
fi

check_finish
