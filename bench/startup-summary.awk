# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

# Summarises bench/startup.sh's rows: median (min .. max) per program and
# column, the ratio of the clock's median to the reference's, and the goals.
# Input: tab-separated, header first. Variables: apps, paused, running.

function sorted(app, col,    n, i, j, v) {
  n = count[app]
  for (i = 1; i <= n; i++) s[i] = val[app, col, i]
  for (i = 2; i <= n; i++) {
    v = s[i]
    for (j = i - 1; j >= 1 && s[j] > v; j--) s[j + 1] = s[j]
    s[j + 1] = v
  }
  return n
}
function median(app, col,    n) {
  n = sorted(app, col)
  if (n == 0) return ""
  return n % 2 ? s[(n + 1) / 2] : (s[n / 2] + s[n / 2 + 1]) / 2
}
function spread(app, col,    n, m) {
  m = median(app, col)
  n = sorted(app, col)
  if (n == 0) return "-"
  return sprintf("%.1f (%.1f .. %.1f)", m, s[1], s[n])
}
function ratio(col,    a, b) {
  a = median("countdown", col); b = median("reference", col)
  return (a == "" || b == "" || b == 0) ? "" : a / b
}
function goal(text, r, limit) {
  if (r == "") printf "  %-34s  needs both programs\n", text
  else printf "  %-34s  %.2fx: %s\n", text, r, verdict(r <= limit)
}
# "met" or "NOT MET"; the summary's exit status is 1 when a goal was not met.
function verdict(met) {
  if (!met) not_met = 1
  return met ? "met" : "NOT MET"
}

NR == 1 { for (i = 1; i <= NF; i++) name[i] = $i; next }
{
  app = $1; count[app]++
  for (i = 2; i < NF - 1; i++) val[app, i, count[app]] = $i
  if ($(NF - 1) != "yes") notstarted[app]++
  if ($NF != "yes") notstopped[app]++
}
END {
  label[2] = "time to window, ms"; label[3] = "resident (Rss), MB"; label[4] = "proportional (Pss), MB"
  label[5] = "private dirty, MB"; label[6] = "private clean+dirty, MB"
  label[7] = "CPU ms over " paused " s paused"; label[8] = "wake-ups/s, paused"
  label[9] = "CPU ms over " running " s running"; label[10] = "wake-ups/s, running"
  label[11] = "CPU ms over " paused " s paused again"; label[12] = "wake-ups/s, paused again"
  n = split(apps, list, " ")
  printf "%-28s", "measure"
  for (a = 1; a <= n; a++) printf "  %-28s", list[a]
  printf "  %s\n", (n == 2 ? "ratio" : "")
  for (c = 2; c <= 12; c++) {
    printf "%-28s", label[c]
    for (a = 1; a <= n; a++) printf "  %-28s", spread(list[a], c)
    r = ratio(c)
    printf "  %s\n", (r == "" ? "" : sprintf("%.2f", r))
  }
  for (a = 1; a <= n; a++)
    if (notstarted[list[a]] > 0)
      printf "warning: %s's display did not change after the first click in %d runs\n", list[a], notstarted[list[a]]
  for (a = 1; a <= n; a++)
    if (notstopped[list[a]] > 0)
      printf "warning: %s's display still changed after the second click in %d runs\n", list[a], notstopped[list[a]]
  print "goals"
  goal("time to window within 1.25x", ratio(2), 1.25)
  goal("resident memory within 1.15x", ratio(3), 1.15)
  goal("private dirty memory within 1.15x", ratio(5), 1.15)
  if (count["countdown"] > 0) {
    m = median("countdown", 7); w = median("countdown", 8)
    printf "  %-34s  %.3f ms CPU, %.2f wake-ups/s: %s\n", "paused CPU at zero", m, w, verdict(m == 0)
    m = median("countdown", 11); w = median("countdown", 12)
    printf "  %-34s  %.3f ms CPU, %.2f wake-ups/s: %s\n", "paused again, CPU at zero", m, w, verdict(m == 0)
  }
  exit not_met
}
