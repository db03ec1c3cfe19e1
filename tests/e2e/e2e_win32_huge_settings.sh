#!/usr/bin/env bash
# Huge settings files against the Windows build under Wine: a 2 GB sparse
# file with good settings first, a file with a 100 MB line, and a 2 GB file
# put in place of a small one while the clock runs. Past its first
# mebibyte a settings file is not read, so each must:
# - start the program, show its window and the settings from the file's head;
# - answer "Reset Timer" at once, with the head's settings again;
# - keep the program's memory (its peak resident set) near that of a run
#   over a small file.
# The bounds are generous; the figures are printed for the record
# ("figure: ..."), and bench/win32.sh measures start-up for real.
#
# Usage: e2e_win32_huge_settings.sh PATH/TO/countdown.exe PATH/TO/probe.exe [PREFIX]
# Exit codes: 0 passed, 1 failed, 77 skipped (a tool is missing).
set -u

exe=${1:?usage: e2e_win32_huge_settings.sh countdown.exe probe.exe [prefix]}
. "$(dirname "$0")/x11_lib.sh"
e2e_require Xvfb openbox xdotool xprop truncate head tr
. "$(dirname "$0")/wine_lib.sh"
wine_require || exit $?
wine_e2e_start "$@"

app_exe=countdown.exe

peak_kib() { sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$app/status" 2>/dev/null; }
now() { date +%s.%N; }
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b - a }'; }

# Starts the copy in $dir; sets $took (seconds to the window) and checks
# the display shows TEXT.
start_timed() {  # NAME TEXT
    local t0
    t0=$(now)
    if ! wine_app_start "$dir"; then
        check_fail "$1: no window"
        return 1
    fi
    took=$(seconds "$t0" "$(now)")
    if wait_for 50 wine_app_has_display "$2"; then check_pass "$1: shows $2"; else check_fail "$1: shows '$(wine_probe display)', not $2"; fi
}

# Runs the clock, then "Reset Timer": the display must come back to TEXT;
# sets $reset_took.
reset_timed() {  # NAME TEXT
    local t0
    app_left_click
    wait_for 30 eval '[[ "$(wine_probe display)" != "$2" ]]' || check_fail "$1: the clock does not run"
    t0=$(now)
    wine_app_menu 2  # Reset Timer
    if wait_for 50 wine_app_has_display "$2"; then check_pass "$1: the reset answers"; else check_fail "$1: the reset did not answer"; fi
    reset_took=$(seconds "$t0" "$(now)")
}

# The peak so far, against the reference run's: at most twice as much.
expect_peak() {  # NAME WHEN
    local peak
    peak=$(peak_kib)
    echo "figure: $1 $2: peak resident set $((peak / 1024)) MiB (a small file's: $((ref_peak / 1024)) MiB)"
    if [[ -n "$peak" ]] && ((peak <= 2 * ref_peak)); then check_pass "$1 $2: memory bounded"; else check_fail "$1 $2: peak ${peak:-?} KiB against ${ref_peak} KiB"; fi
}

one_run() {  # NAME TEXT
    start_timed "$1" "$2" || return
    echo "figure: $1: window after ${took} s"
    expect_peak "$1" "at start"
    reset_timed "$1" "$2"
    echo "figure: $1: reset answered after ${reset_took} s"
    expect_peak "$1" "after the reset"
    app_close 50 || { check_fail "$1: does not close"; app_kill; }
}

echo "--- a small file, for reference"
app_new_case small
printf '[Settings]\nDuration=5025000\nFontsize=40\n' >"$ini"
start_timed small "01 : 23 : 45" || { echo "FAIL: the reference did not start"; exit 1; }
reset_timed small "01 : 23 : 45"
ref_peak=$(peak_kib)
echo "figure: small: window after ${took} s, reset answered after ${reset_took} s, peak $((ref_peak / 1024)) MiB"
app_close 50 || app_kill

echo "--- 2 GB, sparse after its first lines"
app_new_case sparse-2g
printf '[Settings]\nDuration=5025000\nFontsize=40\n' >"$ini"
truncate -s 2G "$ini"
one_run sparse-2g "01 : 23 : 45"

echo "--- a 100 MB line"
app_new_case line-100m
{
    printf '[Settings]\nDuration=5025000\nFontsize=40\nJunk='
    head -c 100000000 /dev/zero | tr '\0' '7'
    printf '\n'
} >"$ini"
one_run line-100m "01 : 23 : 45"

echo "--- 2 GB put in place of a small file while the clock runs"
app_new_case swapped
printf '[Settings]\nDuration=5025000\nFontsize=40\n' >"$ini"
if start_timed swapped "01 : 23 : 45"; then
    printf '[Settings]\nDuration=73883647\nFontsize=40\n' >"$dir/next.ini"
    truncate -s 2G "$dir/next.ini"
    mv "$dir/next.ini" "$ini"
    reset_timed swapped "20 : 31 : 23"
    echo "figure: swapped: reset answered after ${reset_took} s"
    expect_peak swapped "after the reset"
    app_close 50 || { check_fail "swapped: does not close"; app_kill; }
fi

check_finish
