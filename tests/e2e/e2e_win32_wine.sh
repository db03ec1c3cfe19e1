#!/usr/bin/env bash
# The Wine runner that every Windows test program goes through
# (scripts/wine, with the environment the build gives it):
# - a program that ends with status 1 before its first output keeps what
#   Wine said, with the test's name and the status, in a folder of the
#   evidence root, and the runner prints where;
# - a program that passes keeps nothing, and its stderr has its own lines
#   and none of Wine's;
# - the program runs with address-space randomisation off, its heap below
#   the range Wine needs: without it about one start in several thousand
#   ends at once with status 1 (scripts/wine-env.sh).
#
# Usage: e2e_win32_wine.sh PATH/TO/exit_status.exe
# Environment: WINEPREFIX, WINEARCH. Exit codes: 0 passed, 1 failed,
# 77 skipped (this machine cannot run the architecture).
set -u
exe=${1:?usage: e2e_win32_wine.sh exit_status.exe}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/wine-env.sh"
. "$here/e2e_check.sh"
wine_use "${WINEARCH:?set WINEARCH to win32 or win64}" || exit 1
wine_arch_runs "$WINEARCH" || { echo "SKIP: $wine_why"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/countdown-wine-runner.XXXXXX")
trap 'rm -rf "$work"' EXIT
runner() {  # runs the program through scripts/wine as the tests do
    COUNTDOWN_WINE_EVIDENCE=$work/evidence COUNTDOWN_WINE_STARTS=$work/starts.log \
        "$here/../../scripts/wine" "$WINEARCH" "$exe" "$@" >"$work/out" 2>"$work/err"
}

# A program that fails before its first output.
rc=0
runner --gtest_filter=Suite.Silent || rc=$?
if ((rc == 1)); then check_pass "the status of a silent failure passes through"; else check_fail "status $rc, not 1"; fi
kept=$(sed -n 's/^EVIDENCE: //p' "$work/out")
if [[ -n "$kept" && -d "$kept" && "$kept" == "$work/evidence/"* ]]; then
    check_pass "the runner names the folder it kept: ${kept#"$work/"}"
    if grep -q "^test: Suite.Silent$" "$kept/info.txt" && grep -q "^exit status: 1$" "$kept/info.txt"; then
        check_pass "the folder names the test and its status"
    else
        check_fail "info.txt: $(cat "$kept/info.txt")"
    fi
    if grep -q 'trace:loaddll:.*exit_status\.exe' "$kept/wine.log"; then
        check_pass "Wine's own lines are kept ($(wc -l <"$kept/wine.log") lines)"
    else
        check_fail "no Wine line about the program in wine.log: $(head -c 2000 "$kept/wine.log")"
    fi
else
    check_fail "no evidence folder named: $(cat "$work/out")"
fi
if grep -q 'scripts/wine: exit_status.exe ended with exit status 1' "$work/err"; then
    check_pass "stderr says the program ended with status 1"
else
    check_fail "stderr: $(cat "$work/err")"
fi
if grep -q 'Suite.Silent' "$work/starts.log"; then
    check_pass "the start is logged"
else
    check_fail "starts log: $(cat "$work/starts.log")"
fi

# A program that passes.
rm -rf "$work/evidence"
rc=0
runner pass || rc=$?
if ((rc == 0)); then check_pass "a passing program ends with 0"; else check_fail "a passing program ended with $rc"; fi
if [[ ! -e "$work/evidence" ]]; then
    check_pass "a passing run keeps nothing"
else
    check_fail "a passing run kept $(ls "$work/evidence")"
fi
if [[ "$(tr -d '\r' <"$work/err")" == "exit_status: the program's own line" ]]; then
    check_pass "its stderr has its own line and none of Wine's"
else
    check_fail "stderr of a passing run: $(head -c 2000 "$work/err")"
fi

# The layout of the Linux process that runs a program: no address-space
# randomisation (ADDR_NO_RANDOMIZE, 0x0040000), so its heap starts below the
# range Wine reserves for the shared user data (0x7ff00000-0x7fff0000).
released=$work/released
runner hold "Z:${released//\//\\}" &
held=$!
loader=$(readlink -f "$WINELOADER")
# Under emulation the Linux process is qemu-i386's, and the program's heap
# is one qemu keeps inside it: the reservation is the preload library's.
[[ "$wine_road" == emulated ]] && loader=$(readlink -f "$(command -v qemu-i386)")
pid=
for _ in {1..200}; do
    for candidate in $(pgrep -f 'exit_status\.exe hold Z:'); do
        [[ "$(readlink "/proc/$candidate/exe")" == "$loader" ]] && pid=$candidate
    done
    [[ -n "$pid" ]] && break
    sleep 0.05
done
if [[ -n "$pid" ]]; then
    word=$(cat "/proc/$pid/personality" 2>/dev/null)
    heap=$(awk '$6 == "[heap]" { print $1; exit }' "/proc/$pid/maps" 2>/dev/null)
    if [[ -n "$word" ]] && ((0x$word & 0x0040000)); then
        check_pass "the program runs with address-space randomisation off (personality $word)"
    else
        check_fail "the program runs with personality '$word'"
    fi
    if [[ "$wine_road" == emulated ]]; then
        echo "SKIP (one case): the heap's place under emulation (qemu-i386 keeps the program's memory)"
    else
        if [[ -n "$heap" ]] && ((0x${heap%-*} < 0x7ff00000 && 0x${heap#*-} <= 0x7ff00000)); then
            check_pass "its heap ($heap) lies below Wine's range at 0x7ff00000"
        else
            check_fail "its heap is at '$heap'"
        fi
    fi
else
    check_fail "no process runs the held program"
fi
touch "$released"
wait "$held" || check_fail "the held program ended with $?"

check_finish
