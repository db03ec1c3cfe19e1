#!/usr/bin/env bash
# The Wine runner (scripts/wine, as every Windows test program runs through
# it) on a program that takes an unhandled exception after it has set and
# killed a winmm timer, where Wine ends it with status 0: the run fails
# all the same, says why, and keeps Wine's log in the evidence folder.
#
# Usage: wine_crash_test.sh PATH/TO/crash_after_timer.exe
# Environment: WINEPREFIX, WINEARCH. Exit codes: 0 passed, 1 failed,
# 77 skipped (this machine cannot run the architecture).
set -u
exe=${1:?usage: wine_crash_test.sh crash_after_timer.exe}
root=$(cd "$(dirname "$0")/../../.." && pwd)
. "$(dirname "$0")/../../../scripts/wine-env.sh"
wine_use "${WINEARCH:?set WINEARCH to win32 or win64}" || exit 1
wine_arch_runs "$WINEARCH" || { echo "SKIP: $wine_why"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/countdown-wine-crash.XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# What Wine itself gives as the status, for the record: the runner without
# an evidence folder passes it through.
plain=0
"$root/scripts/wine" "$WINEARCH" "$exe" >/dev/null 2>&1 || plain=$?
echo "Wine's own status for the crash: $plain"

rc=0
COUNTDOWN_WINE_EVIDENCE=$work/evidence "$root/scripts/wine" "$WINEARCH" "$exe" >"$work/out" 2>"$work/err" || rc=$?
sed 's/^/stderr: /' "$work/err" | grep -v '^stderr: *[0-9]* 0x' | head -n 5
((rc != 0)) || fail "the run that crashed ended with status 0"
if ((plain == 0)) && ! grep -q '^scripts/wine: crash_after_timer.exe took an unhandled exception and ended with status 0: wine: Unhandled ' "$work/err"; then
    fail "stderr does not say the program took an unhandled exception"
fi
kept=$(sed -n 's/^EVIDENCE: //p' "$work/out")
if [[ -z "$kept" || ! -d "$kept" ]]; then
    fail "no evidence folder named: $(head -c 2000 "$work/out")"
else
    grep -q "^exit status: $rc$" "$kept/info.txt" || fail "info.txt: $(cat "$kept/info.txt")"
    grep -aq 'wine: Unhandled ' "$kept/wine.log" || fail "Wine's line about the exception is not in wine.log"
fi
((failed == 0)) && echo "ok: a crash that Wine ends with status ${plain} fails the run (status $rc) and keeps Wine's log"
exit "$failed"
