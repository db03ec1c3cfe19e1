#!/usr/bin/env bash
# "scripts/run windows" as a new user runs it: in a copy of the checkout
# without its build folders (those .gitignore names) and its .git, with no
# Wine prefix and no display. It must say which Windows program it
# runs and why, take the road this machine gives (the program it executes
# natively, unless COUNTDOWN_WIN32_RUN=emulated asks for emulation), make
# the prefix, show the clock's window on its virtual display and save a
# screenshot with the window in it, the time drawn in cream. The copy builds through ccache, whose hashes are taken relative to
# the source folder, so a build of the same sources costs little.
#
# Usage: e2e_win32_run.sh
# Exit codes: 0 passed, 1 failed, 77 skipped (a tool or Wine is missing).
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$(dirname "$0")/x11_lib.sh"
. "$(dirname "$0")/../../scripts/wine-env.sh"
e2e_require tar cmake Xvfb openbox xdotool import convert
e2e_init
disp_shots

# The road the run must take, as the machine gives it.
rc=0
wine_arch_runs win64 || rc=$?
if ((rc != 0)); then
    [[ "${CI:-}" == true ]] && { echo "FAIL: $wine_why"; exit 1; }
    echo "SKIP: $wine_why"
    exit 77
fi
wine_pick_arch
wine_road_of "$wine_arch"
bits=${wine_arch#win} road=natively
[[ "$wine_road" == emulated ]] && road="under emulation (qemu-i386)"
echo "this machine: the $bits-bit program, $road ($wine_pick_why)"

copy=$work/countdown  # left out of a failed run's evidence, with its builds
mkdir "$copy"
if ! tar -C "$root" --exclude=./.git --exclude='./build*' --exclude=./out --exclude=./dist --exclude=./.cache \
    -cf - . | tar -C "$copy" -xf -; then
    check_fail "could not copy the checkout"
    check_finish
fi

status=0
(cd "$copy" && env -u DISPLAY -u WAYLAND_DISPLAY -u WINEPREFIX -u WINEARCH -u WINELOADER -u WINESERVER \
    scripts/run windows) >"$work/run.log" 2>&1 || status=$?
sed 's/^/scripts\/run: /' "$work/run.log"

check_eq "scripts/run's status" 0 "$status"
if grep -qx "The $bits-bit Windows program, $road: .*[^ ]\." "$work/run.log"; then
    check_pass "it says which program it runs, $road, and why"
else
    check_fail "no line 'The $bits-bit Windows program, $road: WHY.'"
fi
check_eq "the program run" "Running the $bits-bit Windows program: build-$wine_arch/bin/countdown.exe" \
    "$(grep '^Running the ' "$work/run.log")"
if [[ -f "$copy/build-$wine_arch/wineprefix/system.reg" ]]; then
    check_pass "it made the Wine prefix build-$wine_arch/wineprefix"
else
    check_fail "no Wine prefix in build-$wine_arch/wineprefix"
fi

shot=$(sed -n 's/^Screenshot: //p' "$work/run.log")
if [[ "$shot" != "$copy/build-$wine_arch/countdown-screenshot.png" || ! -s "$shot" ]]; then
    check_fail "no screenshot where it says (${shot:-no 'Screenshot:' line})"
    check_finish
fi
cp "$shot" "$shots/run-windows.png"
# The time, drawn in the clock's cream (exactly: nothing else on the display
# has that colour), hundreds of pixels wide at the settings' 80 points.
convert "$shot" -fill black +opaque '#FFFBF0' -fill white -opaque '#FFFBF0' "$work/cream.png"
cream=$(convert "$work/cream.png" -format '%[fx:int(mean*w*h+0.5)]' info: 2>&1)
read -r width height < <(convert "$work/cream.png" -trim -format '%w %h\n' info: 2>&1)
echo "screenshot: ${cream:-?} cream pixels, spanning ${width:-?} x ${height:-?}"
if [[ "$cream" =~ ^[0-9]+$ && "$width" =~ ^[0-9]+$ && "$height" =~ ^[0-9]+$ ]] &&
    ((cream > 500 && width > 300 && height > 40)); then
    check_pass "the window shows the time in the screenshot"
else
    check_fail "the screenshot shows no time in the clock's cream"
fi
check_finish
