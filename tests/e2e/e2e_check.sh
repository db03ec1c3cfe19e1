# shellcheck shell=bash
# The checks of an end-to-end run: each passes or fails with a line, failures
# are counted, and the run ends with a verdict. A failed run keeps what it
# gathered (its evidence).
# Functions: check_*
#
# Usage (x11_lib.sh sources this; on its own it needs nothing else):
#   check_pass WHAT; check_fail WHAT; check_eq WHAT EXPECTED ACTUAL
#   check_shoot_failures_with FUNCTION  # the screen at each failed check
#   check_finish                # exit 1 when a check failed, 0 otherwise

failures=0
check_fail_shooter=

# Each failed check from now on also saves the screen as it is at that
# moment: FUNCTION FILE saves it as FILE.png ($work/fail-N.png). The X
# display's start names its own (disp_start_x); a script on another display
# names its.
check_shoot_failures_with() { check_fail_shooter=$1; }
check_fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
    if [[ -n "$check_fail_shooter" && -n "${work:-}" && -d "$work" ]]; then
        "$check_fail_shooter" "$work/fail-$failures" >/dev/null 2>&1
    fi
    true
}
check_pass() { echo "ok: $*"; }
check_eq() {  # what, expected, actual
    if [[ "$2" == "$3" ]]; then check_pass "$1 = $3"; else check_fail "$1: expected '$2', got '$3'"; fi
}

# Everything about a path that reading it must not change: its type, size,
# mode, owners, inode, modification and change times, and its bytes when it
# is a regular file.
check_fingerprint() {
    stat -c '%F size=%s mode=%a owner=%u:%g inode=%i mtime=%y ctime=%z' "$1" 2>&1
    [[ -f "$1" && ! -L "$1" ]] && sha256sum <"$1"
    [[ -d "$1" && ! -L "$1" ]] && ls -la --time-style=full-iso "$1"
    [[ -L "$1" ]] && readlink "$1"
}

# Ends the run: status 1 when a check failed, 0 otherwise.
check_finish() {
    if ((failures > 0)); then
        echo "$failures check(s) failed"
        exit 1
    fi
    echo "all checks passed"
    exit 0
}

# ---- evidence of a failed run ---------------------------------------------

# Everything a run gathers lives in $work: the program's output, the X
# server's, openbox's and weston's logs, the log of every wait (which
# condition, how long, with what outcome: $E2E_WAIT_LOG), the events the
# program's window received, screenshots. A failed run copies it, and
# $shots, to $E2E_EVIDENCE/SCRIPT-TIME/ (the test run sets E2E_EVIDENCE;
# without it nothing is kept; with E2E_EVIDENCE_ALWAYS set, a run that
# passed keeps it too, for studying one), leaving out copies of executables, Wine
# prefixes and sockets, and prints "EVIDENCE: FOLDER". Backtraces of the
# program's crash handler get their functions and source lines
# (FILE.symbolized).
check_keep_evidence() {
    local root=${E2E_EVIDENCE:-} dest log
    [[ -n "$root" && -n "${work:-}" && -d "$work" ]] || return 0
    dest="$root/$(basename "$0" .sh)-$(date -u +%Y%m%dT%H%M%S)-$$"
    mkdir -p "$dest" || return 0
    for log in $(grep -rlI --exclude='*.symbolized' '^countdown: fatal signal' "$work" 2>/dev/null); do
        check_symbolize "$log" >"$log.symbolized"
    done
    tar -C "$work" --exclude=./runtime --exclude=prefix --exclude=home --exclude=countdown \
        --exclude='*.exe' -cf - . 2>/dev/null | tar -C "$dest" -xf - 2>/dev/null
    if [[ -n "${shots:-}" && -d "$shots" && "$shots" != "$work"/* ]]; then
        cp -a "$shots" "$dest/shots"
    fi
    echo "EVIDENCE: $dest"
}

# The backtrace lines in FILE ("MODULE(+OFFSET)[ADDRESS]", as glibc's
# backtrace_symbols_fd writes them) with the function and source line of
# each frame, as far as MODULE's symbols and debug information give them
# (a Release build: the function, "??:?" for the line), read while MODULE
# still exists.
check_symbolize() {
    local line module offset
    while IFS= read -r line; do
        echo "$line"
        [[ "$line" =~ ^(/[^\(]+)\((\+0x[0-9a-f]+)\) ]] || continue
        module=${BASH_REMATCH[1]} offset=${BASH_REMATCH[2]#+}
        [[ -f "$module" ]] && addr2line -f -C -i -p -e "$module" "$(printf '0x%x' $((offset - 1)))" 2>/dev/null |
            sed 's/^/        at /'
    done <"$1"
}
