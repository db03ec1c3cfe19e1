#!/usr/bin/env bash
# The real screen reader: Debian's Orca reads the real executable on a
# virtual X display with a window manager, over a private session bus and
# accessibility bus, its speech going through speech-dispatcher and
# espeak-ng into libao's null driver. What Orca speaks is read from its
# debug log (its "SPEECH OUTPUT" lines), in both orders: Orca started before
# the clock, and after it.
#
# Before the clock: the frame and its description, the time; the window's
# activation, leaving it and coming back are one window:activate or
# window:deactivate each; "running" on a start and nothing while it ticks
# (no utterance, no event); "paused at ..."; the menu as it opens (Shift+F10
# and the Menu key), its entries, Count Up and Count Down as radio buttons
# and their states before and after Count Up; "counting up from ...";
# "reset to ..."; "where am I" (KP_Enter) reads the time.
# After the clock: the time as Orca starts, and on "where am I".
#
# Orca refuses to start while another Orca of the same user runs (it looks
# for one by its process name): then the run is skipped, or fails under
# CI=true. Nothing is written outside the run's folder: HOME and the XDG
# folders point into it.
#
# Usage: e2e_orca.sh PATH/TO/countdown
# Exit codes: 0 passed, 1 failed, 77 skipped (a tool is missing).
set -u

exe=${1:?usage: e2e_orca.sh PATH/TO/countdown}
. "$(dirname "$0")/x11_lib.sh"
. "$(dirname "$0")/atspi_lib.sh"
e2e_require Xvfb openbox xdotool dbus-daemon xmessage orca speech-dispatcher espeak-ng script pgrep pkill
atspi_require
if pgrep -u "$(id -u)" -x orca >/dev/null; then
    [[ "${CI:-}" == true ]] && { echo "FAIL: another Orca of this user is running"; exit 1; }
    echo "SKIP: another Orca of this user is running, and Orca runs once a user"
    exit 77
fi
e2e_start noshots
# An Orca left by a run that ended early would keep the next run's Orca from
# starting: it is not this shell's child (script(1)'s), so the usual cleanup
# would not reach it.
trap 'status=$?; [[ -n "${orca_pid:-}" ]] && kill -KILL "$orca_pid" 2>/dev/null; e2e_cleanup "$status"' EXIT
atspi_session
t_start=$(date +%s%N)

# Orca's settings, speech-dispatcher's and libao's, all in the run's folder.
export HOME=$work/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
export XDG_STATE_HOME=$HOME/.local/state
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME"
# No sound hardware: speech goes to libao's null driver. Orca waits for
# each utterance to end, and with no output at all it stalls after the
# second.
echo "default_driver=null" >"$HOME/.libao"
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<EOF
AudioOutputMethod "libao"
AddModule "espeak-ng" "sd_espeak-ng" "/etc/speech-dispatcher/modules/espeak-ng.conf"
DefaultModule espeak-ng
LogDir "$work/speechd"
EOF
mkdir "$work/speechd"

# speech-dispatcher, started here (not spawned by Orca) so that it ends with
# the run.
speechd_start() {
    speech-dispatcher --run-single --timeout 0 --config-dir "$XDG_CONFIG_HOME/speech-dispatcher" \
        --log-dir "$work/speechd" >"$work/speechd.out" 2>&1 &
    e2e_track $!
    wait_for 100 test -S "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock" ||
        { check_fail "speech-dispatcher did not open its socket"; cat "$work/speechd.out"; return 1; }
}

# Orca, with its debug log in $orca_log. Orca writes the log through a
# buffer that it empties only when full, so the log would come in lumps
# seconds after the events; written to a terminal, it goes out line by line:
# script(1) gives it one and copies what comes to the log as it comes.
# script runs the command with $SHELL -c, or sh -c where SHELL is unset;
# dash forks for it where bash execs, and a signal to the shell would then
# leave Orca running: the command execs Orca itself, and $orca_pid is
# Orca's own process, found by its name (no other Orca of this user runs).
orca_start() {  # NAME
    orca_log=$work/orca-$1.log
    script -qfec "exec orca --debug-file /dev/stdout --user-prefs $(printf %q "$work/orca-prefs-$1")" "$orca_log" \
        </dev/null >"$work/orca-$1.out" 2>&1 &
    orca_script_pid=$!
    e2e_track "$orca_script_pid"
    orca_pid=
    wait_for 100 orca_found || check_fail "$1: no process named orca came up"
}
orca_found() { orca_pid=$(pgrep -u "$(id -u)" -x orca | head -n1); [[ -n "$orca_pid" ]]; }
orca_gone() { ! kill -0 "$orca_pid" 2>/dev/null; }
# Ends Orca and waits until it has gone: Orca refuses to start while another
# Orca of the same user runs.
orca_stop() {
    if [[ -n "$orca_pid" ]]; then
        kill -TERM "$orca_pid" 2>/dev/null
        if ! wait_for 100 orca_gone; then
            check_fail "Orca still runs 10 s after SIGTERM"
            kill -KILL "$orca_pid" 2>/dev/null
            wait_for 50 orca_gone
        fi
    fi
    wait "$orca_script_pid" 2>/dev/null
}

# What Orca logged since the mark (orca_mark).
orca_mark() { mark=$(wc -l <"$orca_log"); }
orca_new() { tail -n +$((mark + 1)) "$orca_log"; }
# What Orca spoke since the mark, one utterance a line, without its echo of
# the keys (logged with a space after the closing quote, as "'F10 ' {...").
orca_spoke() { orca_new | sed -n "s/^.*SPEECH OUTPUT: '\(.*\)'\({\| voice=\).*$/\1/p"; }
# Whether Orca spoke, since the mark, utterances that match the extended
# regular expressions PATTERN..., in this order (others may come between).
orca_spoke_in_order() {  # PATTERN...
    local line k=0 patterns=("$@")
    while IFS= read -r line; do
        ((k < ${#patterns[@]})) && [[ "$line" =~ ${patterns[k]} ]] && k=$((k + 1))
    done < <(orca_spoke)
    ((k == ${#patterns[@]}))
}
# Waits (15 s at most) until Orca has spoken the PATTERNs in order.
orca_expect() {  # WHAT PATTERN...
    local what=$1
    shift
    if wait_for 150 orca_spoke_in_order "$@"; then
        check_pass "$what"
    else
        check_fail "$what: Orca spoke: $(orca_spoke | sed 's/$/ | /' | tr -d '\n')"
    fi
}
# The clock window's activations and deactivations that reached Orca since
# the mark, in order.
orca_activations() {
    orca_new | sed -n 's/^.*EVENT MANAGER: window:\(activate\|deactivate\) for \[frame | Timer\].*$/\1/p' | xargs
}
orca_activations_end_with() { [[ "$(orca_activations)" == *"$1" ]]; }
# Waits for the window's LAST event (activate or deactivate) and checks that
# it came alone.
orca_expect_activation() {  # WHAT LAST
    wait_for 150 orca_activations_end_with "$2"
    check_eq "$1: window events" "$2" "$(orca_activations)"
}
# Sends KEYS to the window, once it is the active one.
keys() {
    xdotool windowactivate --sync "$wid" 2>/dev/null
    xdotool key --delay 100 "$@"
}
# The clock in a folder of its own.
clock() {  # NAME
    mkdir "$work/$1"
    cp "$exe" "$work/$1/countdown"
    app_start "$work/$1" || { check_fail "$1: no window"; return 1; }
}
TIME='[0-9][0-9] : [0-9][0-9] : [0-9][0-9]'
# "Where am I" (KP_Enter) reads the time. Orca keeps the key, but not always
# in time: the clock may get it as well and start (Enter starts and pauses),
# so it comes last in each run, and any time will do.
where_am_i() {
    orca_mark
    keys KP_Enter
    orca_expect "where am I (KP_Enter) reads the time" "^$TIME label"
}

speechd_start || check_finish

# --- Orca before the clock -------------------------------------------------
atspi_session_bus first
atspi_a11y_bus first
orca_start first
mark=0
orca_expect "Orca started" '^Screen reader on'
orca_mark
if clock first; then
    orca_expect "Orca before the clock: the frame, its description, the time" \
        '^Timer frame' 'Space, Return or Enter start and pause the clock.*Shift\+F10' '^00 : 06 : 00 label'
    orca_expect_activation "the window's first activation" activate

    # Leaving the window and coming back.
    orca_mark
    xmessage -name other -title Other "another window" >/dev/null 2>&1 &
    e2e_track $!
    orca_expect_activation "another window comes" deactivate
    orca_mark
    xdotool windowactivate --sync "$wid"
    orca_expect_activation "back to the clock" activate

    orca_mark
    keys space
    orca_expect "a start is told: running" '^(notification )?running\.?$'
    orca_mark
    sleep 4  # the span in which nothing may be spoken
    check_eq "utterances in 4 s of running" 0 "$(orca_spoke | wc -l)"
    check_eq "events of the clock in 4 s of running" 0 "$(orca_new | grep -c 'EVENT MANAGER: .* in \[application | countdown\]')"
    orca_mark
    keys space
    orca_expect "a pause is told with the time: paused at ..." "^(notification )?paused at $TIME\\.?\$"

    # The menu: opened, walked, Count Up chosen.
    orca_mark
    keys shift+F10
    orca_expect "Shift+F10: the menu is told as it opens" 'popup menu'
    for entry in "Show Window" "Reset Timer"; do
        orca_mark
        keys Down
        orca_expect "Down: $entry" "^$entry"
    done
    orca_mark
    keys Down
    orca_expect "Down: Count Up, a radio button not selected" '^Count Up' '^not selected radio button'
    orca_mark
    keys Down
    orca_expect "Down: Count Down, a radio button selected" '^Count Down' '^selected radio button'
    orca_mark
    keys Up
    orca_expect "Up: Count Up" '^Count Up'
    orca_mark
    keys Return
    orca_expect "Count Up is told: counting up from 00 : 00 : 00" '^(notification )?counting up from 00 : 00 : 00\.?$'

    orca_mark
    keys Menu
    orca_expect "the Menu key: the menu is told as it opens" 'popup menu'
    orca_mark
    keys Down Down Down
    orca_expect "Count Up is now selected" '^Count Up' '^selected radio button'
    orca_mark
    keys Down
    orca_expect "Count Down is now not selected" '^Count Down' '^not selected radio button'
    orca_mark
    keys Up Up
    orca_expect "Up Up: Reset Timer" '^Reset Timer'
    orca_mark
    keys Return
    orca_expect "a reset is told: reset to 00 : 00 : 00" '^(notification )?reset to 00 : 00 : 00\.?$'
    where_am_i
    app_close_ends first
fi
{ echo "--- Orca before the clock"; mark=0 orca_spoke; } >"$work/spoken-first.txt"
orca_stop
atspi_a11y_bus_stop

# --- Orca after the clock --------------------------------------------------
atspi_session_bus late
atspi_a11y_bus late
if clock late; then
    xdotool windowactivate --sync "$wid"
    orca_start late
    mark=0
    orca_expect "Orca after the clock: the time, as Orca starts" '^Screen reader on' '^00 : 06 : 00 label'
    where_am_i
    app_close_ends late
fi
{ echo "--- Orca after the clock"; mark=0 orca_spoke; } >"$work/spoken-late.txt"
orca_stop
atspi_a11y_bus_stop

echo "--- what Orca spoke"
cat "$work/spoken-first.txt" "$work/spoken-late.txt"
echo "run time: $((($(date +%s%N) - t_start) / 1000000)) ms"
check_finish
