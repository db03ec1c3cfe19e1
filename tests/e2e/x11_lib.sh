# Shared by the end-to-end scripts: a private virtual X display with a window
# manager, waiting with a bound, checks that count failures, and control of
# one running copy of the clock seen from outside its process.
#
# Usage (from a bash script):
#   . tests/e2e/x11_lib.sh
#   e2e_require Xvfb openbox xdotool ...   # exit 77 (skip) when one is missing
#   e2e_init                                # $work, cleanup on exit
#   e2e_start_x                             # exports DISPLAY
#   app_start DIR [RUNNER...]               # runs DIR/countdown; sets $app, $wid
#   ...checks...; app_close; e2e_finish
#
# Every process started here is stopped on exit, newest first.

e2e_require() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "SKIP: $tool is not installed"
            exit 77
        fi
    done
}

e2e_pids=()
failures=0

# Under LeakSanitizer, leaks of libraries outside this project that show only
# on a real X display are not ours to report.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/lsan.supp}"

# Only children this shell has not reaped yet are stopped: the id of one
# already waited for may belong to somebody else's process by now.
e2e_cleanup() {
    local i pid live
    live=" $(jobs -p | tr '\n' ' ') "
    for ((i = ${#e2e_pids[@]} - 1; i >= 0; i--)); do
        pid=${e2e_pids[i]}
        [[ "$live" == *" $pid "* ]] || continue
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    [[ -n "${work:-}" && -d "$work" ]] && { chmod -R u+rwX "$work" 2>/dev/null; rm -rf "$work"; }
}

# Sets $work, a fresh temporary directory removed on exit.
e2e_init() {
    work=$(mktemp -d "${TMPDIR:-/tmp}/countdown-e2e-run.XXXXXX")
    trap e2e_cleanup EXIT
    trap 'exit 1' INT TERM
}

e2e_track() { e2e_pids+=("$1"); }

# Sets $shots: where screenshots go ($E2E_SHOTS, or a folder in $work).
e2e_shots() {
    shots=${E2E_SHOTS:-$work/shots}
    mkdir -p "$shots"
}

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
pass() { echo "ok: $*"; }
check_eq() {  # what, expected, actual
    if [[ "$2" == "$3" ]]; then pass "$1 = $3"; else fail "$1: expected '$2', got '$3'"; fi
}

# Waits up to $1 tenths of a second for the command to succeed.
wait_for() {
    local tries=$1
    shift
    while ((tries-- > 0)); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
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

# A folder of its own for a case, with a copy of $exe named like the program
# ($app_exe, or countdown). Sets $dir and $ini (the settings path the
# program reads there).
new_case() {
    local name=${app_exe:-countdown}
    dir="$work/$1"
    mkdir "$dir"
    cp "$exe" "$dir/$name"
    ini="$dir/${name%.exe}.ini"
}
listing() { ls -A "$dir"; }

e2e_finish() {
    if ((failures > 0)); then
        echo "$failures check(s) failed"
        exit 1
    fi
    echo "all checks passed"
    exit 0
}

# Starts Xvfb on a display it chooses itself, then openbox; exports DISPLAY.
e2e_start_x() {
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    e2e_track $!
    exec 3>&-
    wait_for 100 test -s "$work/display" || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
    export DISPLAY=:$(head -n1 "$work/display")
    openbox >"$work/openbox.log" 2>&1 &
    e2e_track $!
    wait_for 100 e2e_wm_ready || { echo "FAIL: openbox did not start"; exit 1; }
}
e2e_wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }

# ---- one running copy of the clock -------------------------------------

# Starts DIR/countdown, or DIR/$app_exe when set (through RUNNER..., if
# given, e.g. setpriv or wine), and waits for its window "Timer", framed by
# the window manager (unless $app_own_frame is set: the program draws its
# frame itself) and painted. Sets $app (the pid) and $wid. Returns 1 when no
# window comes.
app_start() {
    local dir=$1
    shift
    app_log="$dir.log"
    QT_QPA_PLATFORM=xcb "$@" "$dir/${app_exe:-countdown}" >"$app_log" 2>&1 &
    app=$!
    e2e_track "$app"
    wid=
    if ! wait_for 150 app_find_window; then
        echo "no window titled Timer from pid $app"
        cat "$app_log"
        return 1
    fi
    [[ -n "${app_own_frame:-}" ]] || wait_for 100 app_decorated || echo "note: the window manager did not frame the window"
    xdotool mousemove 1279 1023  # keep the pointer (and the hint) off the window
    sleep 0.3
}
# Finds the program's visible window titled exactly "Timer" (xdotool's
# --name alone also matches the class name) and sets $wid.
app_find_window() { app_window_titled Timer; }
app_window_titled() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$app" '' 2>/dev/null); do
        [[ "$(xdotool getwindowname "$w" 2>/dev/null)" == "$1" ]] && { wid=$w; return 0; }
    done
    return 1
}
app_extents() { xprop -id "$wid" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' '; }
app_decorated() { [[ -n "$(app_extents)" && "$(app_extents)" != "0,0,0,0" ]]; }
# Running, and not just a zombie waiting to be reaped.
app_alive() {
    local stat
    stat=$(cat "/proc/$app/stat" 2>/dev/null) || return 1
    stat=${stat##*) }
    [[ "${stat:0:1}" != Z ]]
}

# Resizes the client area to W H and waits until it has that size.
app_resize() {
    xdotool windowsize "$wid" "$1" "$2"
    wait_for 50 app_has_size "$1" "$2" || echo "note: the window did not take the size $1x$2"
}
app_has_size() { [[ "$(xwininfo -id "$wid" | awk '/^ *Width:/{w=$NF} /^ *Height:/{h=$NF} END{print w, h}')" == "$1 $2" ]]; }

# Saves the window's client area as FILE.png.
app_shot() { import -window "$wid" "$1.png" 2>/dev/null; }
# Takes shots until two in a row agree (the display has settled) or the
# time is up; leaves the last one in FILE.png.
app_settled_shot() {
    local tries=${2:-30}
    app_shot "$1" || return 1
    while ((tries-- > 0)); do
        sleep 0.15
        app_shot "$1.next" || return 1
        if same_picture "$1" "$1.next"; then
            rm -f "$1.next.png"
            return 0
        fi
        mv "$1.next.png" "$1.png"
    done
    return 1
}
same_picture() { [[ "$(compare -metric AE "$1.png" "$2.png" null: 2>&1)" == "0" ]]; }

app_left_click() { xdotool mousemove --window "$wid" 400 110 click 1 mousemove 1279 1023; }
# Chooses menu entry N (1 "Show Window", 2 "Reset Timer", 3 "Count Up",
# 4 "Count Down") through the right-click menu.
app_menu() {
    local keys=()
    for ((k = 0; k < $1; k++)); do keys+=(Down); done
    xdotool mousemove --window "$wid" 400 110 click 3
    sleep 0.4
    xdotool key "${keys[@]}" Return
    xdotool mousemove 1279 1023
}

# Asks the window manager to close the window and waits up to $1 tenths of a
# second (default 20) for the process to end. Sets $app_rc; returns 1 when it
# is still running.
app_close() {
    local tries=${1:-20}
    app_rc=
    wmctrl -i -c "$wid" 2>/dev/null
    while ((tries-- > 0)); do
        if ! app_alive; then
            wait "$app"
            app_rc=$?
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# Stops the running copy however it has to be.
app_kill() {
    app_alive && kill "$app" 2>/dev/null
    wait "$app" 2>/dev/null
    true
}
