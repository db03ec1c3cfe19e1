# shellcheck shell=bash
# The checks of an end-to-end run: each passes or fails with a line, failures
# are counted, and the run ends with a verdict. A failed run keeps what it
# gathered (its evidence).
#
# Usage (x11_lib.sh sources this):
#   pass WHAT; fail WHAT; check_eq WHAT EXPECTED ACTUAL
#   e2e_finish                  # exit 1 when a check failed, 0 otherwise

failures=0

# A failed check also saves the screen as it is at that moment
# ($work/fail-N.png), through e2e_fail_shot: the whole X display by
# default; a script on another display sets its own.
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
    [[ -n "${work:-}" && -d "$work" ]] && e2e_fail_shot "$work/fail-$failures" >/dev/null 2>&1
    true
}
pass() { echo "ok: $*"; }
check_eq() {  # what, expected, actual
    if [[ "$2" == "$3" ]]; then pass "$1 = $3"; else fail "$1: expected '$2', got '$3'"; fi
}

# Everything about a path that reading it must not change: its type, size,
# mode, owners, inode, modification and change times, and its bytes when it
# is a regular file.
fingerprint() {
    stat -c '%F size=%s mode=%a owner=%u:%g inode=%i mtime=%y ctime=%z' "$1" 2>&1
    [[ -f "$1" && ! -L "$1" ]] && sha256sum <"$1"
    [[ -d "$1" && ! -L "$1" ]] && ls -la --time-style=full-iso "$1"
    [[ -L "$1" ]] && readlink "$1"
}

e2e_finish() {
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
e2e_keep_evidence() {
    local root=${E2E_EVIDENCE:-} dest log
    [[ -n "$root" && -n "${work:-}" && -d "$work" ]] || return 0
    dest="$root/$(basename "$0" .sh)-$(date -u +%Y%m%dT%H%M%S)-$$"
    mkdir -p "$dest" || return 0
    for log in $(grep -rlI --exclude='*.symbolized' '^countdown: fatal signal' "$work" 2>/dev/null); do
        e2e_symbolize "$log" >"$log.symbolized"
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
e2e_symbolize() {
    local line module offset
    while IFS= read -r line; do
        echo "$line"
        [[ "$line" =~ ^(/[^\(]+)\((\+0x[0-9a-f]+)\) ]] || continue
        module=${BASH_REMATCH[1]} offset=${BASH_REMATCH[2]#+}
        [[ -f "$module" ]] && addr2line -f -C -i -p -e "$module" "$(printf '0x%x' $((offset - 1)))" 2>/dev/null |
            sed 's/^/        at /'
    done <"$1"
}
