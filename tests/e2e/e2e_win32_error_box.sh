#!/usr/bin/env bash
# The Windows build's error box, under Wine: the program runs as an ordinary
# user under a per-user thread limit (RLIMIT_NPROC), stepping the limit up
# from what the user already runs, so that Wine starts but the clock's tick
# source cannot get its worker thread. At each step the program must either
# - start normally (window "Timer") and end with 0 when closed; or
# - show the error box (MessageBoxW, the error icon, titled with the
#   application's title "countdown", the system's text of the failure) and
#   end with 1 once the box is closed;
# never die of a signal, hang, or end without a word.
#
# Needs root (to run as "nobody", whose threads the limit counts) with
# setpriv and prlimit; skips otherwise.
#
# Usage: e2e_win32_error_box.sh PATH/TO/countdown.exe PATH/TO/probe.exe
# Exit codes: 0 passed, 1 failed, 77 skipped.
set -u

exe=${1:?usage: e2e_win32_error_box.sh countdown.exe probe.exe}
probe_arg=${2:?usage: e2e_win32_error_box.sh countdown.exe probe.exe}
. "$(dirname "$0")/x11_lib.sh"
e2e_require Xvfb openbox xdotool xprop import compare wmctrl setpriv prlimit
if [[ $(id -u) -ne 0 ]] || ! getent passwd nobody >/dev/null; then
    echo "SKIP: needs root and a user 'nobody' to limit the threads of"
    exit 77
fi
. "$(dirname "$0")/wine_lib.sh"
wine_require || exit $?
# Under emulation the limit refuses qemu-i386's own threads before the
# program's, and qemu aborts ("qemu_thread_create: Resource temporarily
# unavailable") instead of refusing the program a thread.
if [[ "$wine_road" == emulated ]]; then
    echo "SKIP: not runnable under emulation: the thread limit refuses qemu-i386's own threads first, and qemu aborts"
    exit 77
fi
export WINEDEBUG=$wine_evidence_channels
e2e_start

# Wine insists that its prefix belongs to the user who runs it: "nobody" gets
# a fresh one of its own.
chmod 755 "$work"
uid=$(id -u nobody)
gid=$(id -g nobody)
mkdir -m 755 "$work/home" "$work/app"
cp "$exe" "$work/app/countdown.exe"
cp "$probe_arg" "$work/app/probe.exe"
chown -R nobody "$work/home" "$work/app"
as_nobody() {
    setpriv --reuid="$uid" --regid="$gid" --clear-groups \
        env HOME="$work/home" WINEPREFIX="$work/home/prefix" "$@"
}
stop_wine() {
    local status=$?
    as_nobody "$WINESERVER" -k 2>/dev/null
    e2e_cleanup "$status"
}
trap stop_wine EXIT
as_nobody bash -c "$(declare -p wine_launch wine_helper wine_prefix_arch wine_road; declare -f wine wine_prefix_setup wine_prefix_steps wine_step wine_copy_new); wine_prefix_setup" || { check_fail "could not make a Wine prefix for nobody"; check_finish; }
as_nobody "$WINESERVER" -p
probe_as_nobody() { as_nobody "${wine_launch[@]}" "$work/app/probe.exe" "$@" 2>/dev/null | tr -d '\r'; }

# Other processes of "nobody" (Wine's services) start and end threads of
# their own, so one limit does not always land in the same place: the steps
# run in rounds until both outcomes have been seen.
boxes=0
started=0
step_once() {  # EXTRA
    local extra=$1 existing step rc facts
    existing=$(ps -L -u "$uid" --no-headers 2>/dev/null | wc -l)
    step="$extra threads more than the user has"
    as_nobody prlimit --nproc="$((existing + extra))" "${wine_launch[@]}" "$work/app/countdown.exe" >"$work/step.log" 2>&1 &
    app=$!
    e2e_track "$app"
    app_outcome 150
    if ! app_alive; then
        wait "$app"
        rc=$?
        if ((rc >= 128)); then
            check_fail "$step: died of signal $((rc - 128))"
        else
            echo "note: $step: Wine itself could not start (exit code $rc); passed over"
        fi
        tail -n 2 "$work/step.log"
    elif app_box_shown; then
        boxes=$((boxes + 1))
        facts=$(probe_as_nobody box countdown)
        echo "$facts" | sed 's/^/  /'
        if grep -q '^icon=shown' <<<"$facts"; then
            check_pass "$step: the error box, with an icon"
        else
            check_fail "$step: the box has no icon"
        fi
        if [[ -n "$(sed -n 's/^text=//p' <<<"$facts")" ]]; then
            check_pass "$step: the box says why"
        else
            check_fail "$step: the box has no text"
        fi
        import -window root "$shots/error-box.png"
        xdotool windowactivate --sync "$wid" key Return 2>/dev/null || wmctrl -i -c "$wid"
        if wait_for 50 eval '! app_alive'; then
            wait "$app"
            check_eq "$step: exit code after the box" 1 "$?"
        else
            check_fail "$step: still running 5 s after the box was closed"
            app_kill
        fi
    elif app_timer_shown; then
        started=$((started + 1))
        check_pass "$step: started"
        if app_close 50; then check_eq "$step: exit code" 0 "$app_rc"; else check_fail "$step: still running after the close"; app_kill; fi
    else
        echo "note: $step: no window within 15 s (Wine itself got no thread); passed over"
        kill -9 "$app" 2>/dev/null
        wait "$app" 2>/dev/null
    fi
}
for _ in 1 2 3 4; do
    for extra in 0 1 2 3 4; do
        step_once "$extra"
        ((boxes > 0 && started > 0)) && break 2
    done
done
echo "$boxes step(s) ended in the error box, $started started"
((boxes > 0)) || check_fail "no step showed the error box"
check_finish
