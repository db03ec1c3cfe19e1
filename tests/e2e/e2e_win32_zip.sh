#!/usr/bin/env bash
# The zip to hand out, as a Windows user meets it: unpacked into a folder
# whose path has spaces, run from there under Wine, read from its display.
# It must hold exactly countdown.exe, countdown.ini, README.txt and the
# licences (LICENSE.txt, THIRD-PARTY-NOTICES.txt); the
# program must show the defaults that its countdown.ini gives, and read that
# file again after it was edited. What can be read without running it (the
# image, its imports) is e2e_win32_image.sh's.
#
# Usage: e2e_win32_zip.sh PATH/TO/countdown-VERSION-ARCH.zip PATH/TO/probe.exe [PREFIX]
# (WINEARCH: win32 or win64)
# Exit codes: 0 passed, 1 failed, 77 skipped (a tool is missing).
set -u

zip=${1:?usage: e2e_win32_zip.sh countdown.zip probe.exe [prefix]}
. "$(dirname "$0")/x11_lib.sh"
e2e_require Xvfb openbox xdotool xprop import compare wmctrl cmake
. "$(dirname "$0")/wine_lib.sh"
wine_require || exit $?
wine_e2e_start "$@"

[[ -f "$zip" ]] || { check_fail "no zip at $zip"; check_finish; }
dir="$work/My Programs/count down clock"
mkdir -p "$dir"
(cd "$dir" && cmake -E tar xf "$zip") || check_fail "the zip does not unpack"
check_eq "contents" "LICENSE.txt README.txt THIRD-PARTY-NOTICES.txt countdown.exe countdown.ini" \
    "$(cd "$dir" && ls -A | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')"

# The settings file gives the defaults, in lines the program reads.
if grep -q '^Duration=360000' "$dir/countdown.ini" && grep -q '^Fontsize=80' "$dir/countdown.ini"; then
    check_pass "countdown.ini gives the defaults"
else
    check_fail "countdown.ini lacks a default"
fi
if grep -qi 'Space' "$dir/README.txt" && grep -qi 'countdown.ini' "$dir/README.txt"; then
    check_pass "README.txt tells how to use and set the clock"
else
    check_fail "README.txt says too little"
fi

if wine_app_start "$dir"; then
    if wait_for 50 wine_app_has_display "00 : 06 : 00"; then check_pass "unpacked: shows 00 : 06 : 00"; else check_fail "unpacked: shows '$(wine_probe display)'"; fi
    check_eq "unpacked: client size" 814x220 "$(wine_probe client)"
    app_settled_shot "$shots/unpacked"
    if app_close 50; then check_eq "unpacked: exit code" 0 "$app_rc"; else check_fail "unpacked: still running after the close"; app_kill; fi
else
    check_fail "unpacked: no window"
fi

sed -i 's/^Duration=360000/Duration=5025000/' "$dir/countdown.ini"
if wine_app_start "$dir"; then
    if wait_for 50 wine_app_has_display "01 : 23 : 45"; then check_pass "edited: shows 01 : 23 : 45"; else check_fail "edited: shows '$(wine_probe display)'"; fi
    app_close 50 || app_kill
else
    check_fail "edited: no window"
fi
check_finish
