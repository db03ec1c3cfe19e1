#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

# Start-up time, memory and CPU of the clock against a reference window (a
# bare Qt 6 label, bench/reference), both on the same virtual X display with
# a window manager, interleaved run by run. See bench/README.md.
#
#   bench/startup.sh [--quick] [--runs N] [--settle S] [--paused S]
#                    [--running S] [--pixels S] [--apps "countdown reference"]
#                    [--bin DIR]
#
# Each run starts the program, takes the time from just before exec to its
# first viewable window, waits --settle seconds, reads smaps_rollup, sums
# its threads' CPU (schedstat) and wake-ups over --paused seconds, left-clicks
# the window, checks that the display changes, and does the same over
# --running seconds; then clicks again, checks that the display stands still,
# and does the same over --paused seconds once more. One unrecorded cold start
# of each program comes first. Last, tick to pixels: one more start of each
# program, ticking --pixels seconds idle and --pixels seconds beside two
# CPU-bound processes, with the first change of its pixels after each due
# second stamped through the X server (bench_tick_pixels).
set -euo pipefail
cd "$(dirname "$0")/.."

runs=5 settle=3 paused=60 running=60 pixels=60 apps="countdown reference" bin=""
while [[ $# -gt 0 ]]; do
  case "$1" in
    --quick) paused=10 running=10 pixels=20; shift ;;
    --runs) runs=$2; shift 2 ;;
    --settle) settle=$2; shift 2 ;;
    --paused) paused=$2; shift 2 ;;
    --running) running=$2; shift 2 ;;
    --pixels) pixels=$2; shift 2 ;;
    --apps) apps=$2; shift 2 ;;
    --bin) bin=$2; shift 2 ;;
    *) sed -n '2,20s/^# \{0,1\}//p' "$0" >&2; exit 2 ;;
  esac
done
for n in "$runs" "$settle" "$paused" "$running" "$pixels"; do
  [[ "$n" =~ ^[0-9]+$ ]] || { echo "durations and runs are whole numbers" >&2; exit 2; }
done
(( runs >= 1 && running >= 3 )) || { echo "need --runs >= 1 and --running >= 3" >&2; exit 2; }

exe_of() {
  case "$1" in
    countdown) echo "$bin/countdown" ;;
    reference) echo "$bin/bench_reference" ;;
    *) echo "unknown program: $1 (countdown or reference)" >&2; exit 2 ;;
  esac
}

build() {
  scripts/deps.sh run
  cmake --preset default >/dev/null
  local targets=(bench_window_wait bench_tick_pixels) app
  for app in $apps; do
    [[ $app == countdown ]] && targets+=(countdown) || targets+=(bench_reference)
  done
  cmake --build --preset default -j"$(nproc)" --target "${targets[@]}"
  bin=build/bin
}

if [[ -z "$bin" ]]; then build; fi
for app in $apps; do
  [[ -x $(exe_of "$app") ]] || { echo "missing $(exe_of "$app")" >&2; exit 1; }
done
waiter="$bin/bench_window_wait"

work=$(mktemp -d)
export XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb
mkdir -m 700 "$XDG_RUNTIME_DIR"
. tests/support/x11_session.sh
trap x11_session_stop EXIT
x11_session_start
app_pid=""
cleanup() {
  [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  rm -rf "$work"
  x11_session_stop
}
trap cleanup EXIT

# One line per thread: tid, name, CPU ns (schedstat), voluntary context switches.
thread_table() {
  local t
  for t in /proc/"$1"/task/*; do
    printf '%s\t%s\t%s\t%s\n' "${t##*/}" "$(cat "$t/comm" 2>/dev/null)" \
      "$(awk '{print $1}' "$t/schedstat" 2>/dev/null)" \
      "$(awk '/^voluntary_ctxt_switches/ {print $2}' "$t/status" 2>/dev/null)"
  done
}
mb() { awk -v kb="$1" 'BEGIN {printf "%.1f", kb / 1024}'; }
smaps_kb() { awk -v k="$2:" '$1 == k {print $2}' /proc/"$1"/smaps_rollup; }

# Starts $1 and waits for its window; sets app_pid, window_ms, window_id.
start_app() {
  local result="$work/window"
  rm -f "$result"
  "$waiter" "$result" 15000 "$(exe_of "$1")" >>"$work/$1.log" 2>&1 &
  app_pid=$!
  local _
  for _ in $(seq 400); do
    [[ -s $result ]] && break
    sleep 0.05
  done
  local line
  line=$(cat "$result" 2>/dev/null || true)
  if [[ $line != window_ms=* ]]; then
    echo "$1: no window (${line:-no answer}); its output:" >&2
    cat "$work/$1.log" >&2
    exit 1
  fi
  window_ms=$(sed -E 's/.*window_ms=([0-9.]+).*/\1/' <<<"$line")
  window_id=$(sed -E 's/.*window=([0-9]+).*/\1/' <<<"$line")
}

stop_app() {
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
}

click_centre() {
  # xdotool sets X, Y, SCREEN and WINDOW too; only the size is used.
  # shellcheck disable=SC2034
  local WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$window_id")"
  xdotool mousemove --window "$window_id" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
}

shot() { import -window "$window_id" "$1" 2>/dev/null; }

# CPU ms and wake-ups per second of app_pid over $1 seconds, summed over its
# threads; a thread that ends meanwhile is left out, a new one counts from
# zero. With a label $2, names each thread that woke up on stderr.
measure() {
  local before after
  before=$(thread_table "$app_pid")
  sleep "$1"
  after=$(thread_table "$app_pid")
  awk -F'\t' -v s="$1" -v label="${2:-}" -v main="$app_pid" '
    NR == FNR { cpu[$1] = $3; vol[$1] = $4; next }
    {
      dc = $3 - cpu[$1]; dv = $4 - vol[$1]; c += dc; v += dv
      if (label != "" && dv > 0)
        printf "  %s: thread %s (%s%s) woke %d times, %.3f ms CPU\n", label, $1, $2, ($1 == main ? ", main" : ""),
          dv, dc / 1e6 > "/dev/stderr"
    }
    END { printf "%.3f %.2f", c / 1e6, v / s }' <(echo "$before") <(echo "$after")
}

# Pixels that differ between two screenshots, or -1.
differ() {
  local n
  n=$(compare -metric AE "$1" "$2" null: 2>&1 || true)
  n=${n%% *}
  [[ $n =~ ^[0-9]+$ ]] && echo "$n" || echo -1
}

# One run of $1: prints a row of the results table.
run_once() {
  local app=$1 rss pss dirty priv paused_fig running_fig repaused_fig started stopped
  start_app "$app"
  sleep "$settle"
  rss=$(smaps_kb "$app_pid" Rss) pss=$(smaps_kb "$app_pid" Pss) dirty=$(smaps_kb "$app_pid" Private_Dirty)
  priv=$(( $(smaps_kb "$app_pid" Private_Clean) + dirty ))
  paused_fig=$(measure "$paused" "$app paused")
  click_centre
  sleep 1
  shot "$work/a.png"
  running_fig=$(measure "$running")
  shot "$work/b.png"
  click_centre
  sleep 2
  shot "$work/c.png"
  repaused_fig=$(measure "$paused" "$app paused again")
  shot "$work/d.png"
  stop_app
  (( $(differ "$work/a.png" "$work/b.png") > 0 )) && started=yes || started=no
  (( $(differ "$work/c.png" "$work/d.png") == 0 )) && stopped=yes || stopped=no
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$app" "$window_ms" "$(mb "$rss")" "$(mb "$pss")" \
    "$(mb "$dirty")" "$(mb "$priv")" "${paused_fig// /$'\t'}" "${running_fig// /$'\t'}" \
    "${repaused_fig// /$'\t'}" "$started" "$stopped"
}

results="$work/results.tsv"
columns="app	window_ms	rss_mb	pss_mb	private_dirty_mb	private_mb	paused_cpu_ms	paused_wakeups_s	running_cpu_ms	running_wakeups_s	repaused_cpu_ms	repaused_wakeups_s	started	stopped"
echo "$columns" >"$results"
echo "display $DISPLAY; $runs runs; settle ${settle}s, paused ${paused}s, running ${running}s" >&2
cold=""
for app in $apps; do
  start_app "$app"
  cold+="$app ${window_ms} ms  "
  stop_app
done
echo "cold starts: $cold" >&2
read -r -a order <<<"$apps"
for run in $(seq "$runs"); do
  for app in "${order[@]}"; do
    row=$(run_once "$app")
    echo "$row" >>"$results"
    echo "run $run: $row" >&2
  done
  mapfile -t order < <(printf '%s\n' "${order[@]}" | tac)  # alternate who goes first
done

mkdir -p build
cp "$results" build/bench-startup.tsv
echo
echo "start-up, memory and CPU: $runs runs each, median (min .. max); raw rows in build/bench-startup.tsv"
goals_not_met=0  # 1 once a goal is not met: the exit status
awk -F'\t' -v apps="$apps" -v paused="$paused" -v running="$running" -f bench/startup-summary.awk "$results" ||
  goals_not_met=1

# Tick to pixels: one start of each program, its clock run by the watcher.
pixel_rows=""
if (( pixels > 0 )); then
  [[ -x $bin/bench_tick_pixels ]] || { echo "missing $bin/bench_tick_pixels (Xdamage and XTest headers)" >&2; exit 1; }
  for app in $apps; do
    start_app "$app"
    sleep "$settle"
    rows=$("$bin/bench_tick_pixels" "$window_id" "$pixels" "$pixels") || { echo "bench_tick_pixels failed" >&2; exit 1; }
    stop_app
    pixel_rows+=$(sed "s/^pixels /$app /" <<<"$rows")$'\n'
  done
  echo
  echo "tick to pixels: first change of the window's pixels after each due second (the click + k s), ms;"
  echo "${pixels} s idle, then ${pixels} s beside two CPU-bound processes"
  awk '
    NF == 0 { next }
    { for (i = 3; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] }
      printf "%-10s %-5s %6s %7s %8s %8s %8s %8s\n", $1, $2, v["n"], v["missed"], v["min"], v["p50"], v["p99"], v["max"]
      if ($1 == "countdown") { p99[$2] = v["p99"]; missed[$2] = v["missed"]; n[$2] = v["n"] } }
    BEGIN { printf "%-10s %-5s %6s %7s %8s %8s %8s %8s\n", "program", "phase", "ticks", "missed", "min", "p50", "p99", "max" }
    END {
      print "goals (tick to pixels)"
      for (i = 1; i <= 2; i++) {
        ph = i == 1 ? "idle" : "load"
        if (!(ph in p99)) continue
        printf "  %-34s  p99 %.3f ms, %d of %d ticks missed: %s\n",
          (ph == "idle" ? "idle: p99 within one 60 Hz frame" : "two CPU hogs: p99 within one frame"),
          p99[ph], missed[ph], n[ph] + missed[ph], (p99[ph] <= 16.7 && missed[ph] == 0 && n[ph] > 0 ? "met" : "NOT MET")
        if (!(p99[ph] <= 16.7 && missed[ph] == 0 && n[ph] > 0)) not_met = 1
      }
      exit not_met
    }' <<<"$pixel_rows" || goals_not_met=1
fi
exit $goals_not_met
