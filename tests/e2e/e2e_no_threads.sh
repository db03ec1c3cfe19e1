#!/usr/bin/env bash
# The real executable when the system gives it no more threads. Whatever
# thread is refused, the program must
# - start normally (window "Timer"), take a click and end with 0 when
#   closed, even when the clock cannot get the thread its timer service
#   needs and so never ticks; or
# - report that it could not make its window: the error on stderr first
#   ("countdown: Thread creation error: ..."), then the error box, titled
#   with the application's title, ending with 1 once the box is closed; or
# - end within 5 s with a status other than 0 and its error on stderr,
#   where the window system itself cannot go on (a thread of Qt's refused);
# never die of a signal and never hang.
#
# 1. Each thread the program starts, refused in turn: a preload library
#    (refuse_thread.c) has pthread_create refuse the Nth one with EAGAIN,
#    as the system does at the end of a user's allowance. When the refused
#    thread is the window's own tick source, the error reads
#    "Thread creation error: Resource temporarily unavailable".
# 2. As an ordinary user under a per-user thread limit (RLIMIT_NPROC),
#    stepping the limit up from what the user already runs: every thread
#    from some point on is refused. Needs root (to run the program as
#    "nobody", whose threads the limit counts); passed over otherwise.
#
# Usage: e2e_no_threads.sh PATH/TO/countdown PATH/TO/refuse_thread.so
# Exit codes: 0 passed, 1 failed, 77 skipped.
set -u

exe=${1:?usage: e2e_no_threads.sh PATH/TO/countdown PATH/TO/refuse_thread.so}
shim=${2:?usage: e2e_no_threads.sh PATH/TO/countdown PATH/TO/refuse_thread.so}
. "$(dirname "$0")/x11_lib.sh"
e2e_require Xvfb openbox xdotool xev xprop import compare wmctrl setpriv prlimit ps getent
e2e_start noshots
# An instrumented build writes its reports here (as "nobody" too). The
# preload library comes before the sanitizer's runtime.
mkdir -m 1777 "$work/reports"
export ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}log_path=$work/reports/asan:verify_asan_link_order=0"

# Whether the display in DIR has left the running count's picture.
counts_up_from_zero() { app_shot "$1/up" && ! disp_same_picture "$1/up" "$1/running"; }

# The program ended on its own: it must say why on stderr and end with a
# status other than 0, not of a signal.
ended_with_word() {  # STEP
    local rc
    wait "$app"
    rc=$?
    if ((rc >= 128)); then
        check_fail "$1: died of signal $((rc - 128))"
        tail -n 5 "$app_log"
    elif ((rc == 0)); then
        check_fail "$1: ended with 0 and no window"
    elif grep -q 'countdown: ' "$app_log"; then
        check_pass "$1: ended with $rc, saying '$(grep -m1 'countdown: ' "$app_log")'"
    else
        check_fail "$1: ended with $rc and no word"
        tail -n 5 "$app_log"
    fi
}

# The error box is up: the error was on stderr before it; closing the box
# ends the program with 1.
box_then_end() {  # STEP
    local line
    line=$(grep -m1 'countdown: ' "$app_log")
    if [[ -n "$line" ]]; then check_pass "$1: the error box, titled $(xdotool getwindowname "$wid"), after '$line' on stderr"
    else check_fail "$1: the error box, and nothing on stderr"; fi
    xdotool windowactivate --sync "$wid" key Return 2>/dev/null || wmctrl -i -c "$wid"
    if app_wait_exit 20 || ! app_alive; then
        [[ -z "${app_rc:-}" ]] && { wait "$app"; app_rc=$?; }
        check_eq "$1: exit code after the box" 1 "$app_rc"
    else
        check_fail "$1: still running 2 s after the error box was closed"
        app_kill
    fi
}

# A program that shows neither window nor box nor ends within 5 s hangs.
hung() {  # STEP
    check_fail "$1: no window, no box and no end within 5 s"
    echo "its threads: $(ls "/proc/$app/task" 2>/dev/null | wc -l); stderr:"
    tail -n 5 "$app_log"
    kill -9 "$app" 2>/dev/null
    wait "$app" 2>/dev/null
}

echo "--- each thread refused in turn"
turns="$work/turns"
mkdir "$turns"
cp "$exe" "$turns/countdown"
cp "$shim" "$turns/refuse_thread.so"
refusing() {  # N: starts the copy with the Nth thread refused (0: none), logging each start
    app_log="$turns/refuse-$1.log"
    REFUSE_THREAD=$1 REFUSE_THREAD_LOG=1 LD_PRELOAD="$turns/refuse_thread.so" QT_QPA_PLATFORM=xcb \
        "$turns/countdown" >"$app_log" 2>&1 &
    app=$!
    e2e_track "$app"
    app_rc=""
}
# A normal run, started and left to tick, lists the threads of a run.
refusing 0
if wait_for 100 app_timer_shown; then
    wait_for 100 app_decorated
    app_left_click
    sleep 1.5
    app_close_ends "no thread refused" 50
else
    check_fail "no thread refused: no window"
    app_kill
fi
total=$(grep -c '^refuse_thread: ' "$app_log")
echo "a run that ticks starts $total thread(s):"
grep '^refuse_thread: ' "$app_log"
ours=0
for ((n = 1; n <= total; n++)); do
    refusing "$n"
    app_outcome 50
    # The library of the thread's start routine, as the run without a refusal saw it.
    module=$(awk -v n="$n" '$1 == "refuse_thread:" && $2 == n {print $3; exit}' "$turns/refuse-0.log")
    step="thread $n ($module) refused"
    if ! app_alive; then
        ended_with_word "$step"
    elif app_box_shown; then
        if [[ "$module" == "$turns/countdown" ]]; then
            ours=$((ours + 1))
            if grep -qx 'countdown: Thread creation error: Resource temporarily unavailable' "$app_log"; then
                check_pass "$step: the system's words for EAGAIN"
            else
                check_fail "$step: stderr says '$(grep -m1 'countdown: ' "$app_log")'"
            fi
        fi
        box_then_end "$step"
    elif app_timer_shown; then
        wait_for 100 app_decorated
        app_left_click
        sleep 1
        app_close_ends "$step: started" 50
    else
        hung "$step"
    fi
    grep -q "^refuse_thread: $n .* refused\$" "$app_log" || echo "note: $step: this run started no thread $n"
done
((ours > 0)) || check_fail "no run refused a thread of the program's own code"

if ! e2e_other_user; then
    echo "SKIP (one case): the per-user thread limit needs root and a user 'nobody'"
    check_finish
fi
echo "--- a per-user thread limit"
uid=$(id -u nobody)

ended=0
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
    app_rc=""
    if ! app_alive; then
        ended=$((ended + 1))
        ended_with_word "$step"
    elif app_box_shown; then
        boxes=$((boxes + 1))
        box_then_end "$step"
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
        disp_same_picture "$dir/paused" "$dir/running" && ticks="no ticks" || ticks="ticks"
        before=$(awk '{print $14 + $15}' "/proc/$app/stat")
        sleep 1
        cpu=$(($(awk '{print $14 + $15}' "/proc/$app/stat") - before))
        app_menu 3  # "Count Up": pauses and shows 00 : 00 : 00
        if [[ $ticks == ticks ]] && ! wait_for 50 counts_up_from_zero "$dir"; then
            check_fail "$step: \"Count Up\" changed nothing"
        fi
        check_pass "$step: started ($ticks while running, $cpu clock ticks of CPU in 1 s)"
        app_close_ends "$step" 20
        [[ $ticks == ticks ]] && break  # more threads change nothing
    else
        hung "$step"
    fi
done
if grep -lE 'ERROR: |runtime error' "$work"/reports/* >/dev/null 2>&1; then
    check_fail "sanitizer reports:"
    cat "$work"/reports/*
fi
echo "$ended step(s) ended at once, $boxes in the error box, $started started"
((boxes + started > 0)) || check_fail "no step got as far as the window"
check_finish
