#!/usr/bin/env bash
# Settings files, bad ones included, against the Windows build under Wine.
# Each case runs a fresh copy of countdown.exe in a folder of its own with
# countdown.ini laid out as the case wants, and checks that:
# - the program starts, shows its window "Timer" and the expected display
#   text (read inside Wine by probe.exe);
# - where the case is about the font size, the display looks exactly like
#   that of a run whose settings file is a plain, good equivalent;
# - the settings file is untouched and no file appears beside it;
# - the program ends with exit code 0 when the window is closed.
#
# Usage: e2e_win32_settings.sh PATH/TO/countdown.exe PATH/TO/probe.exe [PREFIX]
# Exit codes: 0 passed, 1 failed, 77 skipped (a tool is missing).
set -u

exe=${1:?usage: e2e_win32_settings.sh countdown.exe probe.exe [prefix]}
. "$(dirname "$0")/x11_lib.sh"
e2e_require Xvfb openbox xdotool xprop import compare wmctrl sha256sum stat mkfifo truncate iconv touch
. "$(dirname "$0")/wine_lib.sh"
wine_require || exit $?
wine_e2e_start "$@"

app_exe=countdown.exe  # app_new_case copies the program under this name

# Starts the copy in $dir and waits for it to show TEXT; with REF, its
# client area must look like reference REF. Leaves the program running.
start_and_check() {
    local name=$1 text=$2 ref=${3:-}
    if ! wine_app_start "$dir"; then
        check_fail "$name: no window"
        return 1
    fi
    if wait_for 50 wine_app_has_display "$text"; then check_pass "$name: shows $text"; else check_fail "$name: shows '$(wine_probe display)', not $text"; fi
    [[ -z "$ref" ]] && return 0
    app_settled_shot "$shots/$name" || check_fail "$name: the display does not settle"
    if disp_same_picture "$shots/$name" "$shots/ref-$ref"; then check_pass "$name: looks like $ref"; else check_fail "$name: looks unlike $ref (see $shots/$name.png)"; fi
}

# Each case starts this way.
run_case() { app_run_case start_and_check "$@"; }  # NAME TEXT [REF]

# A case whose file holds CONTENT (printf %b escapes).
value_case() {  # NAME CONTENT TEXT [REF]
    local name=$1 content=$2
    shift 2
    app_new_case "$name"
    printf '%b' "$content" >"$ini"
    run_case "$name" "$@"
}

# A reference display for the font cases: plain good values.
take_reference() {  # REF CONTENT TEXT
    app_new_case "ref-$1"
    printf '%b' "$2" >"$ini"
    start_and_check "ref-$1" "$3" || { echo "FAIL: reference $1 did not start"; exit 1; }
    app_settled_shot "$shots/ref-$1" || { echo "FAIL: reference $1 does not settle"; exit 1; }
    app_close 50 || app_kill
}

take_reference default '[Settings]\nDuration=360000\nFontsize=80\n' "00 : 06 : 00"
take_reference small '[Settings]\nDuration=5025000\nFontsize=40\n' "01 : 23 : 45"
take_reference font8 '[Settings]\nFontsize=8\n' "00 : 06 : 00"
take_reference font1 '[Settings]\nFontsize=1\n' "00 : 06 : 00"
for pair in default:font8 font8:font1; do
    disp_same_picture "$shots/ref-${pair%:*}" "$shots/ref-${pair#*:}" && check_fail "references ${pair/:/ and } look the same"
done

echo "--- the file is missing, empty, a folder, a FIFO, a link, garbage, huge, UTF-16"
app_new_case missing
run_case missing "00 : 06 : 00" default
value_case empty '' "00 : 06 : 00" default
app_new_case folder
mkdir "$ini"
printf '[Settings]\nDuration=1000\n' >"$ini/countdown.ini"
run_case folder "00 : 06 : 00" default
app_new_case fifo
mkfifo "$ini"
run_case fifo "00 : 06 : 00" default
if [[ -p "$ini" ]]; then check_pass "fifo: still a FIFO"; else check_fail "fifo: no longer a FIFO"; fi
app_new_case dangling-link
ln -s nowhere.ini "$ini"
run_case dangling-link "00 : 06 : 00" default
app_new_case link-to-dev-zero
ln -s /dev/zero "$ini"
run_case link-to-dev-zero "00 : 06 : 00" default
app_new_case garbage
head -c 65536 /dev/urandom >"$ini"
run_case garbage "00 : 06 : 00" default
app_new_case huge  # 100 MB, sparse after its first lines
printf '[Settings]\nDuration=5025000\nFontsize=40\n' >"$ini"
truncate -s 100M "$ini"
run_case huge "01 : 23 : 45" small
app_new_case utf16
printf '\xff\xfe' >"$ini"
printf '[Settings]\r\nDuration=5025000\r\nFontsize=40\r\n' | iconv -f ASCII -t UTF-16LE >>"$ini"
run_case utf16 "01 : 23 : 45" small

echo "--- Duration"
value_case duration-0 '[Settings]\nDuration=0\n' "00 : 00 : 00"
value_case duration-2147483647 '[Settings]\nDuration=2147483647\n' "20 : 31 : 23"
value_case duration-hex-dollar '[Settings]\nDuration=$3E8\n' "00 : 00 : 01"
value_case duration-hex-0x '[Settings]\nDuration=0x3E8\n' "00 : 00 : 01"
value_case duration-1000ms '[Settings]\nDuration=1000 ms\n' "00 : 06 : 00"
value_case duration-crlf-case '[settings]\r\nduration = 5025000\r\n' "01 : 23 : 45"
# A negative duration shows zero, and ticks keep it there.
app_new_case duration-minus-1
printf '[Settings]\nDuration=-1\n' >"$ini"
before=$(check_fingerprint "$ini")
files=$(app_case_files)
if start_and_check duration-minus-1 "00 : 00 : 00"; then
    app_left_click
    sleep 2.3
    check_eq "duration-minus-1: after two ticks" "00 : 00 : 00" "$(wine_probe display)"
    app_close_and_check duration-minus-1 "$before" "$files"
fi

echo "--- Fontsize"
value_case font-0 '[Settings]\nFontsize=0\n' "00 : 06 : 00" font8
value_case font-minus20 '[Settings]\nFontsize=-20\n' "00 : 06 : 00" font8
value_case font-big '[Settings]\nFontsize=big\n' "00 : 06 : 00" default
# The largest size: the glyphs are bounded, the program neither fails nor hangs.
value_case font-int32max '[Settings]\nFontsize=2147483647\n' "00 : 06 : 00"

echo "--- the file changes while the clock runs"
# The edit puts the file's old write time back. The system's profile reader
# keeps a copy of each file it read and takes it for the file while the
# write time stays as it was (and, under Wine, is over 2.1 s old): only a
# program that lets go of the copy after each read sees this edit.
app_new_case changed
printf '[Settings]\nDuration=5025000\nFontsize=40\n' >"$ini"
touch -d '2001-02-03 04:05:06' "$ini"
files=$(app_case_files)
if start_and_check changed "01 : 23 : 45"; then
    app_left_click
    wait_for 30 eval '[[ "$(wine_probe display)" != "01 : 23 : 45" ]]' || check_fail "changed: the clock does not run"
    printf '[Settings]\nDuration=73883647\n' >"$ini"
    touch -d '2001-02-03 04:05:06' "$ini"
    after=$(check_fingerprint "$ini")
    sleep 1.2
    if [[ "$(wine_probe display)" == "20 : 31 : 23" ]]; then
        check_fail "changed: the new value showed before a reset"
    else
        check_pass "changed: the running clock keeps the old value"
    fi
    wine_app_menu 2  # Reset Timer
    if wait_for 30 wine_app_has_display "20 : 31 : 23"; then check_pass "changed: the reset read the new value"; else check_fail "changed: the reset did not read the new value"; fi
    app_close_and_check changed "$after" "$files"
fi

check_finish
