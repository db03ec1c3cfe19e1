#!/usr/bin/env bash
# Bad settings files and bad values, against the real executable on a virtual
# X display, seen from outside the process. Each case runs a fresh copy of the
# executable in a directory of its own with the settings file laid out as the
# case wants, and checks that:
# - the program starts, shows its window "Timer" and keeps running;
# - the display looks exactly like the display of a run whose settings file
#   is a plain, good equivalent (same pixels of the client area);
# - the settings file is untouched (type, size, mode, owner, inode, times but
#   the access time, and its bytes) and no file appears beside it;
# - the program ends with exit code 0 when the window is closed.
#
# Usage: e2e_settings.sh PATH/TO/countdown
# Exit codes: 0 passed, 1 failed, 77 skipped (a tool is missing).
# Screenshots stay in $E2E_SHOTS (default: inside the temporary directory).
set -u

exe=${1:?usage: e2e_settings.sh PATH/TO/countdown}
. "$(dirname "$0")/x11_lib.sh"
e2e_require Xvfb openbox xdotool xev xprop import compare wmctrl sha256sum stat mkfifo truncate iconv setpriv getent
e2e_start

# ---- cases --------------------------------------------------------------

# Runs the copy in $dir and compares its display with reference REF (a name
# given to take_reference). Leaves the program running.
start_and_compare() {
    local name=$1 ref=$2
    shift 2
    if ! app_start "$dir" "$@"; then
        check_fail "$name: no window"
        return 1
    fi
    [[ -n "$size" ]] && app_resize $size
    app_settled_shot "$shots/$name" || check_fail "$name: the display does not settle"
    if disp_same_picture "$shots/$name" "$shots/ref-$ref"; then
        check_pass "$name: shows the same as $ref"
    else
        check_fail "$name: the display differs from $ref (see $shots/$name.png)"
    fi
}

# Each case starts this way, and waits a moment before the close to see
# that the program keeps running.
run_case() { app_run_case start_and_compare "$@"; }  # NAME REF [RUNNER...]
case_pause=0.3

# A reference display: a run whose settings file holds plain good values.
take_reference() {
    local ref=$1 text=$2
    app_new_case "ref-$ref"
    printf '%b' "$text" >"$ini"
    app_start "$dir" || { echo "FAIL: reference $ref did not start"; exit 1; }
    [[ -n "$size" ]] && app_resize $size
    app_settled_shot "$shots/ref-$ref" || { echo "FAIL: reference $ref does not settle"; exit 1; }
    app_close 50 || app_kill
}

# A case whose file holds TEXT (printf %b escapes).
value_case() {
    local name=$1 ref=$2 text=$3
    app_new_case "$name"
    printf '%b' "$text" >"$ini"
    run_case "$name" "$ref"
}

# Client size for the next runs; empty: as the program makes it.
size=

take_reference default '[Settings]\nDuration=360000\nFontsize=80\n'  # 00 : 06 : 00
take_reference zero '[Settings]\nDuration=999\n'                    # 00 : 00 : 00
take_reference longest '[Settings]\nDuration=73883647\n'            # 20 : 31 : 23
take_reference small '[Settings]\nDuration=5025000\nFontsize=40\n'  # 01 : 23 : 45, 40 pt
take_reference font8 '[Settings]\nFontsize=8\n'                     # the form's own 8 pt
take_reference font1 '[Settings]\nFontsize=$1\n'
# At 10000 px the designed client area falls between two glyphs; a larger
# one shows their edges, so sizes near the bound tell apart.
size="1270 980"
take_reference font7000 '[Settings]\nFontsize=7000\n'
take_reference font7500 '[Settings]\nFontsize=7500\n'               # 10000 px at 96 dpi
size=
# The comparisons mean something only if the references tell values apart.
for pair in default:zero default:longest default:small zero:longest default:font8 font8:font1 font7000:font7500; do
    disp_same_picture "$shots/ref-${pair%:*}" "$shots/ref-${pair#*:}" && check_fail "references ${pair/:/ and } look the same"
done

echo "--- the settings file is missing, empty, a directory, a FIFO, unreadable, a link, garbage, huge, UTF-16"
app_new_case missing
run_case missing default

value_case empty default ''

app_new_case directory
mkdir "$ini"
printf '[Settings]\nDuration=1000\n' >"$ini/countdown.ini"
run_case directory default

app_new_case fifo
mkfifo "$ini"
run_case fifo default
if [[ -p "$ini" ]]; then check_pass "fifo: still a FIFO"; else check_fail "fifo: no longer a FIFO"; fi

app_new_case unreadable
printf '[Settings]\nDuration=73883647\nFontsize=40\n' >"$ini"
chmod 000 "$ini"
runner=()
if [[ $(id -u) -eq 0 ]]; then
    # Permissions do not stop root: run the program as an ordinary user.
    if e2e_other_user; then
        runner=("${as_user[@]}")
        e2e_open_to_user "$dir"
    else
        echo "SKIP (one case): unreadable - running as root and no user 'nobody' to run as"
        runner=(skip)
    fi
fi
if [[ "${runner[0]:-}" != skip ]]; then
    if "${runner[@]}" cat "$ini" >/dev/null 2>&1; then
        check_fail "unreadable: the file can be read, the case means nothing"
    else
        run_case unreadable default "${runner[@]}"
    fi
fi

# Symbolic links: to nowhere, to themselves, to an endless device.
app_new_case dangling-link
ln -s nowhere.ini "$ini"
run_case dangling-link default

app_new_case link-loop
ln -s countdown.ini "$ini"
run_case link-loop default

app_new_case link-to-dev-zero
ln -s /dev/zero "$ini"
run_case link-to-dev-zero default

app_new_case garbage
head -c 65536 /dev/urandom >"$ini"
run_case garbage default

app_new_case huge  # 100 MB, sparse after its first lines
printf '[Settings]\nDuration=5025000\nFontsize=40\n' >"$ini"
truncate -s 100M "$ini"
run_case huge small

app_new_case utf16
printf '\xff\xfe' >"$ini"
printf '[Settings]\r\nDuration=5025000\r\nFontsize=40\r\n' | iconv -f ASCII -t UTF-16LE >>"$ini"
run_case utf16 small

echo "--- the settings file changes while the clock runs"
app_new_case changed
printf '[Settings]\nDuration=5025000\nFontsize=40\n' >"$ini"
files=$(app_case_files)
if start_and_compare changed small; then
    app_left_click
    wait_for 50 eval 'app_shot "$shots/changed-running" && ! disp_same_picture "$shots/changed-running" "$shots/ref-small"' ||
        check_fail "changed: the clock does not run"
    printf '[Settings]\nDuration=73883647\n' >"$ini"  # rewritten in place
    after=$(check_fingerprint "$ini")
    sleep 1.2
    app_shot "$shots/changed-before-reset"
    if disp_same_picture "$shots/changed-before-reset" "$shots/ref-longest"; then
        check_fail "changed: the new value showed before a reset"
    else
        check_pass "changed: the running clock keeps the old value"
    fi
    app_menu 2  # "Reset Timer"
    shows_longest() { app_shot "$shots/changed-after-reset" && disp_same_picture "$shots/changed-after-reset" "$shots/ref-longest"; }
    if wait_for 50 shows_longest; then check_pass "changed: the reset picked up the new value"; else check_fail "changed: the reset did not pick up the new value"; fi
    app_close_and_check changed "$after" "$files"
fi

echo "--- Fontsize"
value_case font-0 font8 '[Settings]\nFontsize=0\n'
value_case font-minus20 font8 '[Settings]\nFontsize=-20\n'
value_case font-1 font1 '[Settings]\nFontsize=1\n'
size="1270 980"
value_case font-int32max font7500 '[Settings]\nFontsize=2147483647\n'
size=
value_case font-big default '[Settings]\nFontsize=big\n'

echo "--- Duration"
value_case duration-0 zero '[Settings]\nDuration=0\n'
value_case duration-2147483647 longest '[Settings]\nDuration=2147483647\n'
value_case duration-1000ms default '[Settings]\nDuration=1000 ms\n'
# Negative durations show zero, and a tick keeps them there.
for d in -1 -2147483648; do
    name=duration$d
    app_new_case "$name"
    printf '[Settings]\nDuration=%s\n' "$d" >"$ini"
    before=$(check_fingerprint "$ini")
    files=$(app_case_files)
    start_and_compare "$name" zero || continue
    app_left_click
    sleep 2.3  # two ticks
    app_left_click
    app_settled_shot "$shots/$name-ticked"
    if disp_same_picture "$shots/$name-ticked" "$shots/ref-zero"; then check_pass "$name: still zero after two ticks"; else check_fail "$name: not zero after two ticks"; fi
    app_close_and_check "$name" "$before" "$files"
done

check_finish
