#!/usr/bin/env bash
# The real executable when the system gives it no more threads: run as an
# ordinary user under a per-user thread limit (RLIMIT_NPROC), stepping the
# limit up from what the user already runs. At each step the program must
# either
# - start normally (window "Timer"), answer its menu and end with 0 when
#   closed, even when the clock cannot get the thread its timer service
#   needs and so never ticks; or
# - report that it could not make its window in the error box, titled with
#   the application's title, and end with 1 once the box is closed;
# never die of a signal. Qt itself can hang when it gets no thread at all;
# such a step is noted and passed over.
#
# Needs root (to run the program as "nobody", whose threads the limit
# counts) with setpriv and prlimit; skips otherwise.
#
# Usage: e2e_no_threads.sh PATH/TO/countdown
# Exit codes: 0 passed, 1 failed, 77 skipped.
set -u

exe=${1:?usage: e2e_no_threads.sh PATH/TO/countdown}
. "$(dirname "$0")/x11_lib.sh"
e2e_require Xvfb openbox xdotool xev xprop import compare wmctrl setpriv prlimit ps getent
if ! e2e_other_user; then
    echo "SKIP: needs root and a user 'nobody' to limit the threads of"
    exit 77
fi
e2e_start noshots
uid=$(id -u nobody)
# An instrumented build writes its reports here (as "nobody").
mkdir -m 1777 "$work/reports"
export ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}log_path=$work/reports/asan"

# Whether the display in DIR has left the running count's picture.
counts_up_from_zero() { app_shot "$1/up" && ! same_picture "$1/up" "$1/running"; }

boxes=0
started=0
for extra in 2 3 4 5 6; do
    existing=$(ps -L -u "$uid" --no-headers 2>/dev/null | wc -l)
    limit=$((existing + extra))
    dir="$work/limit-$extra"
    mkdir "$dir"
    cp "$exe" "$dir/countdown"
    e2e_open_to_user "$dir"
    app_log="$dir.log"
    QT_QPA_PLATFORM=xcb "${as_user[@]}" prlimit --nproc="$limit" "$dir/countdown" >"$app_log" 2>&1 &
    app=$!
    e2e_track "$app"
    step="$extra threads more than the user has"
    app_outcome 50
    if ! app_alive; then
        wait "$app"
        rc=$?
        if ((rc >= 128)); then fail "$step: died of signal $((rc - 128))"; else fail "$step: ended with $rc and no word"; fi
        tail -n 3 "$app_log"
    elif app_box_shown; then
        boxes=$((boxes + 1))
        pass "$step: the error box, titled $(xdotool getwindowname "$wid")"
        xdotool windowactivate --sync "$wid" key Return 2>/dev/null || wmctrl -i -c "$wid"
        if app_close 20 || ! app_alive; then
            [[ -z "${app_rc:-}" ]] && { wait "$app"; app_rc=$?; }
            check_eq "$step: exit code after the box" 1 "$app_rc"
        else
            fail "$step: still running 2 s after the error box was closed"
            app_kill
        fi
    elif app_timer_shown; then
        started=$((started + 1))
        app_watch "$dir.xevents"
        wait_for 100 app_decorated
        xdotool mousemove 1279 1023
        sleep 0.3
        app_shot "$dir/paused"
        app_left_click
        sleep 1.5
        app_shot "$dir/running"
        same_picture "$dir/paused" "$dir/running" && ticks="no ticks" || ticks="ticks"
        before=$(awk '{print $14 + $15}' "/proc/$app/stat")
        sleep 1
        cpu=$(($(awk '{print $14 + $15}' "/proc/$app/stat") - before))
        app_menu 3  # "Count Up": pauses and shows 00 : 00 : 00
        if [[ $ticks == ticks ]] && ! wait_for 50 counts_up_from_zero "$dir"; then
            fail "$step: \"Count Up\" changed nothing"
        fi
        pass "$step: started ($ticks while running, $cpu clock ticks of CPU in 1 s)"
        app_close_ends "$step" 20
        [[ $ticks == ticks ]] && break  # more threads change nothing
    else
        echo "note: $step: no window within 5 s (Qt itself got no thread); passed over"
        kill -9 "$app" 2>/dev/null
        wait "$app" 2>/dev/null
    fi
done
if grep -lE 'ERROR: |runtime error' "$work"/reports/* >/dev/null 2>&1; then
    fail "sanitizer reports:"
    cat "$work"/reports/*
fi
echo "$boxes step(s) ended in the error box, $started started"
((boxes + started > 0)) || fail "no step got as far as the window"
e2e_finish
