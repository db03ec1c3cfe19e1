# shellcheck shell=bash
# The one file the end-to-end scripts source: the run itself (its folder,
# the processes it started, stopped on exit), and, from files of their own,
# its checks (e2e_check.sh), its display (e2e_display.sh) and the clock it
# drives (e2e_app.sh).
# Functions: e2e_*
#
# Usage (from a bash script):
#   . tests/e2e/x11_lib.sh
#   e2e_require Xvfb openbox xdotool ...   # exit 77 (skip) when one is missing;
#                                           # under CI=true, exit 1 (fail)
#   e2e_start [nowm] [noshots]              # $work (removed on exit), $shots
#                                           # and DISPLAY; or one by one:
#                                           # e2e_init, disp_shots, disp_start_x
#   app_start DIR [RUNNER...]               # runs DIR/countdown; sets $app, $wid
#   ...check_eq, check_pass, check_fail...; app_close; check_finish
#
# Every process started here is stopped on exit, newest first.

# scripts/deps.sh installs every tool these scripts require, so on CI a
# missing one is a fault of the install step, not a reason to skip.
e2e_require() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 && continue
        if [[ "${CI:-}" == true ]]; then
            echo "FAIL: $tool is not installed (scripts/deps.sh should have installed it)"
            exit 1
        fi
        echo "SKIP: $tool is not installed"
        exit 77
    done
}

e2e_pids=()

e2e_lib_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/e2e_check.sh
. "$(dirname "${BASH_SOURCE[0]}")/e2e_check.sh"
# shellcheck source=tests/e2e/e2e_display.sh
. "$(dirname "${BASH_SOURCE[0]}")/e2e_display.sh"
# shellcheck source=tests/e2e/e2e_app.sh
. "$(dirname "${BASH_SOURCE[0]}")/e2e_app.sh"

# Only children this shell has not reaped yet are stopped: the id of one
# already waited for may belong to somebody else's process by now. A run
# that ends with STATUS (default: the status the script is ending with)
# other than 0 or 77 keeps its evidence first (check_keep_evidence).
e2e_cleanup() {
    local status=${1:-$?} i pid live
    live=" $(jobs -p | tr '\n' ' ') "
    for ((i = ${#e2e_pids[@]} - 1; i >= 0; i--)); do
        pid=${e2e_pids[i]}
        [[ "$live" == *" $pid "* ]] || continue
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    if ((status != 0 && status != 77)) || [[ -n "${E2E_EVIDENCE_ALWAYS:-}" ]]; then check_keep_evidence; fi
    [[ -n "${work:-}" && -d "$work" ]] && { chmod -R u+rwX "$work" 2>/dev/null; rm -rf "$work"; }
}

# Sets $work, a fresh temporary directory removed on exit.
# Under LeakSanitizer, leaks of libraries outside this project that show only
# on a real X display are not ours to report. The suppressions are read from
# a copy in $work: a program run as another user may not reach the checkout.
e2e_init() {
    work=$(mktemp -d "${TMPDIR:-/tmp}/countdown-e2e-run.XXXXXX")
    trap e2e_cleanup EXIT
    export E2E_WAIT_LOG="$work/waits.log"
    # A crash of the program prints its backtrace on stderr (its crash
    # handler; the sanitizers' report in an instrumented build).
    export COUNTDOWN_CRASH_BACKTRACE=1 X11_SESSION_WM_DEBUG=1
    trap 'exit 1' INT TERM
    cp "$e2e_lib_dir/lsan.supp" "$work/lsan.supp"
    export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$work/lsan.supp}"
}

# ---- running the program as another user --------------------------------

# Sets $as_user to the command that runs a program as "nobody" (root only).
# Returns 1 when that cannot be done here.
e2e_other_user() {
    as_user=()
    [[ $(id -u) -eq 0 ]] && getent passwd nobody >/dev/null && command -v setpriv >/dev/null || return 1
    as_user=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups)
}

# Opens $work and each DIR (which hold what the run needs: the copy of the
# executable, its settings) to the user of $as_user, and checks that the user
# reaches all of it and the suppressions file. Nothing outside $work is
# opened, so folders above the checkout or the build tree do not matter.
e2e_open_to_user() {
    local dir
    chmod 711 "$work"
    chmod 644 "$work/lsan.supp"
    for dir in "$@"; do
        chmod 755 "$dir"
        if ! "${as_user[@]}" test -x "$dir/countdown"; then
            echo "FAIL: $dir/countdown cannot be run as $(id -un nobody) (is ${TMPDIR:-/tmp} open to other users?)"
            exit 1
        fi
    done
    "${as_user[@]}" test -r "$work/lsan.supp" || { echo "FAIL: $work/lsan.supp cannot be read as nobody"; exit 1; }
}

e2e_track() { e2e_pids+=("$1"); }

# The opening the scripts share, after their e2e_require line: $work
# (e2e_init), $shots (disp_shots; none with "noshots"), the display with a
# window manager (without one with "nowm"), and a line that says where they
# are.
e2e_start() {
    local arg wm="" with_shots=true
    for arg; do
        case "$arg" in
        nowm) wm=nowm ;;
        noshots) with_shots=false ;;
        *) echo "FAIL: e2e_start: no such word '$arg'"; exit 1 ;;
        esac
    done
    e2e_init
    if $with_shots; then disp_shots; fi
    disp_start_x "$wm"
    echo "display $DISPLAY${shots:+, screenshots in $shots}"
}
