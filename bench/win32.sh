#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

# Benchmarks of the Windows build under Wine, side by side in one run:
# - start-up to a visible window and memory (private, proportional) of
#   countdown.exe against a bare Win32 window of our own (bench/win32/
#   reference.cpp, "reference"), the same window with what the clock's
#   design needs from start-up ("worker": winmm and the tick source's
#   thread), and with every system service the clock uses ("services":
#   besides those, common controls 6 with a tooltip), interleaved run by
#   run on one virtual X display;
# - tick accuracy: the Windows tick benchmark (winmm, under Wine) and the
#   Linux build's own (bench/ticks.sh --quick), one after the other;
# - the executable's size.
#
#   bench/win32.sh [--runs N] [--tick-seconds N] [--no-ticks]
#                  [--arch win32|win64] [--linux-build DIR] [--windows-build DIR]
#   bench/win32.sh --setup-only [--arch win32|win64]
#
# Measures the Windows build this machine executes natively (the 32-bit one,
# or the 64-bit one where the kernel cannot execute 32-bit code; --arch
# chooses, and --arch win32 there runs it under emulation), against the bare
# windows of the same architecture. Builds what it needs in build/ and
# build-ARCH/ (or the folders given); Wine runs in a copy of the Windows
# build's prefix with a wineserver of its own. --setup-only builds nothing
# and measures nothing: it sets Wine up as a run does, from an empty prefix,
# and checks that a Windows program runs there. A step that fails ends the
# run with a line saying which.
set -Eeuo pipefail
trap 'echo "bench/win32.sh: failed (status $?): $BASH_COMMAND" >&2' ERR
cd "$(dirname "$0")/.."

runs=5 tick_seconds=60 ticks=yes settle=3 lin=build win="" arch="" setup_only=no
while [[ $# -gt 0 ]]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --tick-seconds) tick_seconds=$2; shift 2 ;;
    --no-ticks) ticks=no; shift ;;
    --linux-build) lin=$2; shift 2 ;;
    --windows-build) win=$2; shift 2 ;;
    --arch) arch=$2; shift 2 ;;
    --setup-only) setup_only=yes; shift ;;
    *) sed -n '2,16s/^# \{0,1\}//p' "$0" >&2; exit 2 ;;
  esac
done
[[ "$runs" =~ ^[0-9]+$ && "$tick_seconds" =~ ^[0-9]+$ ]] || { echo "runs and seconds are whole numbers" >&2; exit 2; }

scripts/deps.sh windows
. scripts/wine-env.sh
if [[ -n "$arch" ]]; then
  why="--arch $arch"
else
  wine_pick_arch
  arch=$wine_arch why=$wine_pick_why
fi
[[ -n "$win" ]] || win=build-$arch
export WINEARCH=$arch
wine_arch_runs "$arch" || { echo "cannot run the ${arch#win}-bit Windows build here: $wine_why" >&2; exit 1; }
road=natively
[[ "$wine_road" == emulated ]] && road="under emulation (qemu-i386)"
echo "the ${arch#win}-bit Windows build ($win), which runs $road: $why" >&2
[[ "$wine_road" == emulated ]] && echo "note: under emulation (qemu-i386) the figures are qemu's as much as the program's" >&2

prefix_template=""  # --setup-only: none, the set-up starts from an empty prefix
if [[ $setup_only == no ]]; then
  jobs=$(nproc)
  cmake -S . -B "$lin" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$lin" -j"$jobs" --target bench_window_wait bench_tick_accuracy
  prefix_template="$PWD/$win/wineprefix"
  WINEPREFIX=$prefix_template cmake -S . -B "$win" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$(win_toolchain_of "$arch")" -DCOUNTDOWN_BUILD_BENCH=ON >/dev/null
  WINEPREFIX=$prefix_template cmake --build "$win" -j"$jobs" \
    --target countdown countdown_zip bench_tick_accuracy_win32 bench_reference_win32 bench_reference_worker_win32 \
    bench_reference_services_win32
fi
bin=$PWD/$win/bin

# The run's folder, its X display, and Wine in a prefix of its own (a copy
# of the build's, or an empty one for --setup-only) with a wineserver of its
# own; all stopped and removed on exit, the programs started first.
work=$(mktemp -d "${TMPDIR:-/tmp}/countdown-bench-win32.XXXXXX")
started_apps=()
bench_cleanup() {
  local pid
  for pid in "${started_apps[@]}"; do kill "$pid" 2>/dev/null || true; done
  wine_server_stop
  x11_session_stop
  rm -rf "$work"
}
trap bench_cleanup EXIT
. tests/support/x11_session.sh
x11_session_start "$work" || exit 1
wine_use "$arch" "$work/prefix"
export WINEDLLOVERRIDES="mscoree,mshtml="
wine_prefix_copy "$prefix_template" "$WINEPREFIX"
wine_server_start
trap bench_cleanup EXIT  # wine_server_start set its own
wine_prefix_setup

if [[ $setup_only == yes ]]; then
  # A program of the prefix's own, whose status comes back through Wine: the
  # 32-bit one on the emulated road, where the prefix is a 64-bit one.
  system=system32 status=0
  [[ "$wine_road" == emulated ]] && system=syswow64
  wine "C:\\windows\\$system\\cmd.exe" /c exit 7 </dev/null >"$work/program.log" 2>&1 || status=$?
  if ((status != 7)); then
    echo "FAIL: a Windows program in the new prefix (cmd /c exit 7) ended with status $status, not 7:" >&2
    sed 's/^/cmd: /' "$work/program.log" >&2
    exit 1
  fi
  echo "ok: the Wine prefix was set up from empty, and runs a Windows program there"
  exit 0
fi

mb() { awk -v kb="$1" 'BEGIN {printf "%.1f", kb / 1024}'; }
smaps_kb() { awk -v k="$2:" '$1 == k {print $2}' /proc/"$1"/smaps_rollup; }
exe_of() {
  case "$1" in
  countdown) echo "$bin/countdown.exe" ;;
  reference) echo "$bin/bench_reference_win32.exe" ;;
  worker) echo "$bin/bench_reference_worker_win32.exe" ;;
  services) echo "$bin/bench_reference_services_win32.exe" ;;
  esac
}
# Both run as shipped, without debugging information: Wine reads the sections
# of an image whose file alignment is below a page into private memory, the
# debugging sections included.
strip_to() { "$(win_triplet_of "$arch")-strip" -o "$2" "$1"; }

# Starts $1 under Wine and waits for its window; sets app, window_ms.
start_app() {
  local result="$work/window" line
  rm -f "$result"
  [[ -f "$work/$1.exe" ]] || strip_to "$(exe_of "$1")" "$work/$1.exe"
  "$lin/bin/bench_window_wait" "$result" 30000 "${wine_launch[@]}" "$work/$1.exe" >>"$work/$1.log" 2>&1 &
  app=$!
  started_apps+=("$app")
  wait_for 300 test -s "$result"
  line=$(cat "$result" 2>/dev/null || true)
  [[ $line == window_ms=* ]] || { echo "$1: no window (${line:-no answer})" >&2; cat "$work/$1.log" >&2; exit 1; }
  window_ms=$(sed -E 's/.*window_ms=([0-9.]+).*/\1/' <<<"$line")
}
stop_app() {
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
}

results="$work/startup.tsv"
echo "display $DISPLAY; $runs runs each, settle ${settle}s" >&2
programs=(countdown reference worker services)
for app_name in "${programs[@]}"; do start_app "$app_name"; stop_app; done  # cold starts, not recorded
order=("${programs[@]}")
for run in $(seq "$runs"); do
  for app_name in "${order[@]}"; do
    start_app "$app_name"
    sleep "$settle"
    priv=$(($(smaps_kb "$app" Private_Clean) + $(smaps_kb "$app" Private_Dirty)))
    row="$app_name	$window_ms	$(mb "$priv")	$(mb "$(smaps_kb "$app" Pss)")	$(mb "$(smaps_kb "$app" Rss)")"
    echo "$row" >>"$results"
    echo "run $run: $row" >&2
    stop_app
  done
  order=("${order[@]:1}" "${order[0]}")  # each program goes first in turn
done

echo
echo "start-up and memory, ${arch#win}-bit programs under Wine: $runs runs each, median (min .. max)"
goals_not_met=0  # 1 once a goal is not met: the exit status
awk -F'\t' '
  function median(list, n,   i, j, t, a) {
    split(list, a, " ")
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  function lo(list,   a, n, i, m) { n = split(list, a, " "); m = a[1]; for (i = 2; i <= n; i++) if (a[i] < m) m = a[i]; return m }
  function hi(list,   a, n, i, m) { n = split(list, a, " "); m = a[1]; for (i = 2; i <= n; i++) if (a[i] > m) m = a[i]; return m }
  { n[$1]++; ms[$1] = ms[$1] " " $2; pr[$1] = pr[$1] " " $3; ps[$1] = ps[$1] " " $4; rs[$1] = rs[$1] " " $5 }
  END {
    printf "%-10s %22s %22s %22s %22s\n", "program", "window ms", "private MB", "PSS MB", "RSS MB"
    for (p in n) {
      m[p, 1] = median(ms[p], n[p]); m[p, 2] = median(pr[p], n[p]); m[p, 3] = median(ps[p], n[p])
      printf "%-10s %8.0f (%5.0f .. %5.0f) %8.1f (%5.1f .. %5.1f) %8.1f (%5.1f .. %5.1f) %8.1f (%5.1f .. %5.1f)\n", p,
        m[p, 1], lo(ms[p]), hi(ms[p]), m[p, 2], lo(pr[p]), hi(pr[p]), m[p, 3], lo(ps[p]), hi(ps[p]),
        median(rs[p], n[p]), lo(rs[p]), hi(rs[p])
    }
    r = "services"
    printf "countdown / services (for context): start-up %.2fx, private %.2fx, PSS %.2fx\n",
      m["countdown", 1] / m[r, 1], m["countdown", 2] / m[r, 2], m["countdown", 3] / m[r, 3]
    split("start-up to window|private memory|PSS", what, "|")
    split("reference|worker", against, "|")
    split("the bare window, reference|the bare window with winmm and the tick source'"'"'s thread, worker", title, "|")
    for (a = 1; a <= 2; a++) {
      print "goals (against " title[a] ")"
      for (c = 1; c <= 3; c++) {
        q = m["countdown", c] / m[against[a], c]
        printf "  %-34s  %.2fx: %s\n", what[c] " within 1.1x", q, (q <= 1.1 ? "met" : "NOT MET")
        if (q > 1.1) not_met = 1
      }
    }
    exit not_met
  }' "$results" || goals_not_met=1

echo
echo "executable size: countdown.exe $(stat -c %s "$bin/countdown.exe") bytes as built (with debugging information)," \
  "$(stat -c %s "$win/window/win32/dist/countdown.exe") bytes in the zip;" \
  "the zip $(stat -c %s "$win"/countdown-*-"$arch".zip) bytes; the reference $(stat -c %s "$bin/bench_reference_win32.exe") bytes"

if [[ $ticks == yes ]]; then
  echo
  echo "tick accuracy, ${arch#win}-bit Windows build under Wine, then the Linux build, 20 ms period, ${tick_seconds} s each"
  # The same benchmark as the Linux build's, on Win32's tick sources; its
  # status (1: a goal not met) comes back through ticks.status.
  { wine "$bin/bench_tick_accuracy_win32.exe" --period-ms 20 --seconds "$tick_seconds" >"$work/ticks.txt" 2>&1 ||
    echo $? >"$work/ticks.status"; } &
  ticker=$!
  # Windows keeps no count of a thread's wake-ups: they are counted here,
  # from Linux, as each thread of the Wine process's voluntary context
  # switches per 20 ms period, over the middle of the idle phase (its first
  # 35 %, side by side).
  sample_threads() {
    local t
    for t in /proc/"$1"/task/*; do echo "${t##*/} $(awk '/^voluntary_ctxt_switches/ {print $2}' "$t/status")"; done | sort
  }
  sleep "$(awk -v s="$tick_seconds" 'BEGIN {print s / 3 * 0.2}')"
  tick_pid=$(pgrep -f "bench_tick_accuracy_win32.exe" | head -n 1 || true)
  if [[ -n "$tick_pid" ]]; then
    sample_threads "$tick_pid" >"$work/wakes-1"
    from=$(date +%s%N)
    sleep "$(awk -v s="$tick_seconds" 'BEGIN {print s / 3 * 0.6}')"
    sample_threads "$tick_pid" >"$work/wakes-2"
    to=$(date +%s%N)
  fi
  wait "$ticker" || goals_not_met=1
  [[ -s "$work/ticks.status" ]] && goals_not_met=1
  tr -d '\r' <"$work/ticks.txt"
  if [[ -s "$work/wakes-2" ]]; then
    echo
    echo "wake-ups per tick of each thread, Windows build under Wine, idle, over $(((to - from) / 1000000)) ms:"
    join "$work/wakes-1" "$work/wakes-2" | awk -v pid="$tick_pid" -v ticks="$(((to - from) / 20000000))" '
      { n = $3 - $2; printf "  thread %-8s %-30s %6.2f\n", $1, ($1 == pid ? "main (message loop)" : "ours or Wine'"'"'s"), n / ticks }
      END { print "  (the design needs two of the timer thread: one at the deadline, one when the main thread has taken" \
                  " the tick; the worker sleeps throughout. Under Wine each wait and each posted message is also a" \
                  " round trip to the wineserver, which counts as a wake-up.)" }'
  fi
  "$lin/bin/bench_tick_accuracy" --period-ms 20 --seconds "$tick_seconds" || goals_not_met=1
fi
exit $goals_not_met
