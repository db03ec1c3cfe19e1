# shellcheck shell=bash
# Shared by the end-to-end scripts: a private virtual X display with a window
# manager, waiting with a bound, checks that count failures, and control of
# one running copy of the clock seen from outside its process.
#
# Usage (from a bash script):
#   . tests/e2e/x11_lib.sh
#   e2e_require Xvfb openbox xdotool ...   # exit 77 (skip) when one is missing;
#                                           # under CI=true, exit 1 (fail)
#   e2e_start [nowm] [noshots]              # $work (removed on exit), $shots
#                                           # and DISPLAY; or one by one:
#                                           # e2e_init, e2e_shots, e2e_start_x
#   app_start DIR [RUNNER...]               # runs DIR/countdown; sets $app, $wid
#   ...checks...; app_close; e2e_finish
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
failures=0

e2e_lib_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# Only children this shell has not reaped yet are stopped: the id of one
# already waited for may belong to somebody else's process by now. A run
# that ends with STATUS (default: the status the script is ending with)
# other than 0 or 77 keeps its evidence first (e2e_keep_evidence).
e2e_cleanup() {
    local status=${1:-$?} i pid live
    live=" $(jobs -p | tr '\n' ' ') "
    for ((i = ${#e2e_pids[@]} - 1; i >= 0; i--)); do
        pid=${e2e_pids[i]}
        [[ "$live" == *" $pid "* ]] || continue
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    if ((status != 0 && status != 77)) || [[ -n "${E2E_EVIDENCE_ALWAYS:-}" ]]; then e2e_keep_evidence; fi
    [[ -n "${work:-}" && -d "$work" ]] && { chmod -R u+rwX "$work" 2>/dev/null; rm -rf "$work"; }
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

# Sets $shots: where screenshots go ($E2E_SHOTS, or a folder in $work).
e2e_shots() {
    shots=${E2E_SHOTS:-$work/shots}
    mkdir -p "$shots"
}

# A failed check also saves the screen as it is at that moment
# ($work/fail-N.png), through e2e_fail_shot: the whole X display by
# default; a script on another display sets its own.
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
    [[ -n "${work:-}" && -d "$work" ]] && e2e_fail_shot "$work/fail-$failures" >/dev/null 2>&1
    true
}
e2e_fail_shot() { [[ -n "${DISPLAY:-}" ]] && import -window root "$1.png"; }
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

# One case, with $ini laid out already: STARTER NAME ARGS... starts the
# copy in $dir and checks what it shows (returning 1 when no window comes),
# then close_and_check.
run_case_with() {  # STARTER NAME ARGS...
    local start=$1 before files
    shift
    before=$(fingerprint "$ini")
    files=$(listing)
    "$start" "$@" && close_and_check "$1" "$before" "$files"
}

# Closes the window and checks that the program was still running, ended
# with 0 and left the settings file and its folder as they were (BEFORE and
# FILES: fingerprint and listing from before the run). Waits $case_pause
# seconds first, when set.
close_and_check() {  # NAME BEFORE FILES
    local name=$1 before=$2 files=$3 now
    if [[ -n "${case_pause:-}" ]]; then sleep "$case_pause"; fi
    app_alive || fail "$name: the program ended on its own"
    app_close_ends "$name"
    now=$(fingerprint "$ini")
    if [[ "$now" == "$before" ]]; then
        pass "$name: the settings file is untouched"
    else
        fail "$name: the settings file changed"
        diff <(echo "$before") <(echo "$now")
    fi
    [[ "$(listing)" == "$files" ]] || fail "$name: files appeared or went: $(listing | tr '\n' ' ')"
}

e2e_finish() {
    if ((failures > 0)); then
        echo "$failures check(s) failed"
        exit 1
    fi
    echo "all checks passed"
    exit 0
}

# The display's starter, and wait_for (up to $1 tenths of a second for a
# command to succeed).
. "$(dirname "${BASH_SOURCE[0]}")/../support/x11_session.sh"

# Starts Xvfb on a display it chooses itself, then openbox (not with
# "nowm"); exports DISPLAY.
e2e_start_x() {
    local started=0
    x11_session_start "$work" "${1:-}" || started=1
    [[ -n "$X11_SESSION_XVFB" ]] && e2e_track "$X11_SESSION_XVFB"
    [[ -n "$X11_SESSION_WM" ]] && e2e_track "$X11_SESSION_WM"
    ((started == 0)) || { echo "FAIL: no X display"; exit 1; }
}
# Starts openbox on a display started with "nowm".
e2e_start_wm() {
    local started=0
    x11_session_start_wm || started=1
    [[ -n "$X11_SESSION_WM" ]] && e2e_track "$X11_SESSION_WM"
    ((started == 0)) || { echo "FAIL: no window manager"; exit 1; }
}

# The opening the scripts share, after their e2e_require line: $work
# (e2e_init), $shots (e2e_shots; none with "noshots"), the display with a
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
    if $with_shots; then e2e_shots; fi
    e2e_start_x "$wm"
    echo "display $DISPLAY${shots:+, screenshots in $shots}"
}

# ---- a crash and what it leaves -----------------------------------------

# What the backtrace of a crash can be asked for depends on what the
# executable carries, read from the file itself (readelf), never from the
# name of its build type. Prints one word for EXE:
#   source   debug information for main.cpp (sections .debug_info and
#            .debug_line, and a compile unit of that name in them; Debug,
#            RelWithDebInfo): the frames, with their source lines, reach main
#            in main.cpp
#   symbol   a symbol table without that (.symtab; Release, MinSizeRel; an
#            instrumented Release build, whose only debug information is the
#            sanitizer's own start-up code): a frame resolves to main by its
#            symbol
#   address  neither (a stripped program): the frame the C library's start
#            of the program called (the one before __libc_start_main's and
#            libc's own) is the program's, which only main's can be
# Returns 1 when readelf cannot read EXE.
crash_trace_kind() {  # EXE
    local sections
    sections=$(readelf -S -W "$1" 2>/dev/null) || return 1
    if grep -q ' \.debug_info ' <<<"$sections" && grep -q ' \.debug_line ' <<<"$sections" &&
        readelf --debug-dump=info --dwarf-depth=1 "$1" 2>/dev/null | grep -Eq 'DW_AT_name +:.*[/ ]main\.cpp$'; then
        echo source
    elif grep -q ' \.symtab ' <<<"$sections"; then
        echo symbol
    else
        echo address
    fi
}

# The frame in LOG that the start of the program called, as the crash
# handler (MODULE(+OFFSET)[ADDRESS]) or a sanitizer (#N 0x... in ...) wrote
# it: walking back from the frame of __libc_start_main over the C library's
# own, the first frame that is not the library's. Nothing when no frame is
# __libc_start_main's.
frame_called_by_start() {  # LOG
    awk '/\[0x[0-9a-f]+\]$/ || /^ +#[0-9]+ 0x[0-9a-f]+ / { frames[n++] = $0 }
        END {
            for (i = 0; i < n && frames[i] !~ /__libc_start_main/; i++) {}
            if (i == n) exit
            for (i--; i >= 0; i--) if (frames[i] !~ /\/libc\.so|__libc_/) { print frames[i]; exit }
        }' "$1"
}

# Whether the backtrace in LOG (the crash handler's, or with FORMAT "asan"
# the sanitizer's report) reaches main of PROGRAM as far as KIND
# (crash_trace_kind) allows.
declare -gA crash_trace_shows=(
    [source]="main.cpp's source line" [symbol]="main's symbol" [address]="the frame the start called"
)
crash_trace_reaches_main() {  # LOG FORMAT KIND PROGRAM
    local log=$1 format=$2 kind=$3 program=$4
    case "$format/$kind" in
    handler/source) e2e_symbolize "$log" | grep -Eq '^ +at main at .*main\.cpp:[0-9]+' ;;
    handler/symbol) e2e_symbolize "$log" | grep -Eq '^ +at main at ' ;;
    handler/address) frame_called_by_start "$log" | grep -q "/$program([^)]*)\[" ;;
    asan/source) grep -Eq '^ +#[0-9]+ .* in main .*main\.cpp' "$log" ;;
    asan/symbol) grep -Eq '^ +#[0-9]+ 0x[0-9a-f]+ in main ' "$log" ;;
    asan/address) frame_called_by_start "$log" | grep -q "/$program+0x" ;;
    *) return 1 ;;
    esac
}

# Sends SIGNAL (SEGV, ABRT, ...) to the running copy $app of $exe, whose
# output goes to LOG, and checks what the crash leaves: in a build with
# AddressSanitizer a SIGSEGV gets the sanitizer's report, whose stack
# reaches the program's main; otherwise the crash handler's line
# "countdown: fatal signal N (SIG)" and a backtrace that reaches main, and
# the process ends by the signal. How the stack must show main is what the
# executable allows (crash_trace_kind): with debug information, main's
# source line in main.cpp; with symbols only, main by name; stripped, by
# the frame the start of the program called. Then that the evidence a
# failed run keeps holds the report.
check_crash_report() {  # NAME SIGNAL LOG
    local name=$1 signal=$2 log=$3 number kept folder kind program by
    number=$(kill -l "$signal")
    if ! kind=$(crash_trace_kind "$exe"); then
        fail "$name: readelf cannot read the sections of $exe"
        app_kill
        return
    fi
    program=$(basename "$exe")
    by="by ${crash_trace_shows[$kind]}"
    kill -s "$signal" "$app"
    if ! app_wait_exit 100; then
        fail "$name: still running 10 s after SIG$signal"
        app_kill
        return
    fi
    if [[ "$signal" == SEGV ]] && grep -q __asan_init "$exe"; then
        grep -q 'ERROR: AddressSanitizer: SEGV' "$log" && pass "$name: the sanitizer's report" ||
            fail "$name: no report of the sanitizer in $(basename "$log")"
        crash_trace_reaches_main "$log" asan "$kind" "$program" && pass "$name: its stack reaches main ($by)" ||
            fail "$name: the sanitizer's stack does not reach main ($by)"
        ((app_rc != 0)) || fail "$name: exit code 0 after a crash"
    else
        check_eq "$name: ended by the signal (status 128 + $number)" $((128 + number)) "$app_rc"
        grep -q "^countdown: fatal signal $number (SIG$signal), backtrace:\$" "$log" &&
            pass "$name: the crash handler's line" || fail "$name: no line of the crash handler"
        crash_trace_reaches_main "$log" handler "$kind" "$program" && pass "$name: the backtrace reaches main ($by)" ||
            fail "$name: the backtrace does not reach main ($by)"
    fi
    kept=$(mktemp -d "${TMPDIR:-/tmp}/countdown-e2e-kept.XXXXXX")
    folder=$(E2E_EVIDENCE=$kept e2e_keep_evidence | sed -n 's/^EVIDENCE: //p')
    if [[ -n "$folder" ]] && cmp -s "$log" "$folder/${log#"$work"/}"; then
        pass "$name: the report is in the evidence kept"
    else
        fail "$name: the evidence kept ('$folder') lacks $(basename "$log")"
    fi
    rm -rf "$kept"
}

# ---- one running copy of the clock -------------------------------------

# Starts DIR/countdown, or DIR/$app_exe when set (through RUNNER..., if
# given, e.g. setpriv or wine; with the arguments in $app_args, none by
# default), and waits for its window "Timer", framed by the window manager
# (unless $app_own_frame is set: the program draws its frame itself) and
# painted. Sets $app (the pid) and $wid. Returns 1 when no window comes.
# The program's output goes to DIR.log, and the structure, property and
# focus events of its window (as xev prints them) to $app_events,
# DIR.xevents. With no window, DIR.windows lists every window of the
# display, DIR.threads says where each thread of the program waits, and
# the program is sent SIGABRT, so that its crash handler writes where its
# main thread is into DIR.log.
app_args=()
app_start() {
    local dir=$1
    shift
    app_log="$dir.log"
    QT_QPA_PLATFORM=xcb "$@" "$dir/${app_exe:-countdown}" "${app_args[@]}" >"$app_log" 2>&1 &
    app=$!
    e2e_track "$app"
    wid=
    if ! wait_for 150 app_find_window; then
        echo "no window titled Timer from pid $app"
        app_list_windows >"$dir.windows" 2>&1
        if app_alive; then
            app_threads >"$dir.threads"
            app_wake_wm | tee -a "$dir.windows"
            kill -ABRT "$app"
            app_wait_exit 50
        fi
        cat "$app_log"
        return 1
    fi
    app_watch "$dir.xevents"
    if [[ -z "${app_own_frame:-}" ]] && x11_session_wm_ready; then
        wait_for 100 app_decorated || echo "note: the window manager did not frame the window"
    fi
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
# For the evidence of a window that did not come: whether it comes once
# the window manager gets an event that has nothing to do with it (a
# property of the root window changes). If so, the window manager held the
# window's map request unread until then.
app_wake_wm() {
    x11_session_wm_ready || return 0
    xprop -root -f _COUNTDOWN_E2E_WAKE 8s -set _COUNTDOWN_E2E_WAKE 1 2>/dev/null
    if wait_for 50 app_find_window; then
        echo "the window came once another event reached the window manager: it held the map request"
    else
        echo "the window did not come after another event reached the window manager either"
    fi
}
# Every window of the display, with its owner's pid, map state and name,
# for the evidence of a window that did not come.
app_list_windows() {
    local w
    echo "program pid $app, $(app_alive && echo running || echo ended)"
    xwininfo -root -tree
    for w in $(xdotool search --name '' 2>/dev/null); do
        echo "$w pid=$(xprop -id "$w" _NET_WM_PID 2>/dev/null | sed -n 's/.*= //p')" \
            "$(xwininfo -id "$w" 2>/dev/null | sed -n 's/^ *Map State: //p')" \
            "name=$(xdotool getwindowname "$w" 2>/dev/null)"
    done
}
# Records the structure, property and focus events of the window $wid, as
# xev prints them, in FILE ($app_events).
app_watch() {
    app_events=$1 app_events_wid=$wid
    xev -id "$wid" -event structure -event property -event focus >"$app_events" 2>&1 &
    e2e_track $!
}
# Each thread of the running copy: its name, state and where it waits.
app_threads() {
    local task
    for task in /proc/"$app"/task/*; do
        echo "${task##*/} $(cat "$task/comm" 2>/dev/null): $(awk '{print $3}' "$task/stat" 2>/dev/null)" \
            "$(cat "$task/wchan" 2>/dev/null)"
    done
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
# 4 "Count Down") through the right-click menu. The keys go to the menu
# once it holds the keyboard: its grab takes the focus from the window,
# which gets FocusOut with mode NotifyGrab. Keys sent before that would go
# to the window itself (Return starts or pauses the clock). After a storm of
# commands xev is still writing out the grabs of earlier menus, and one of
# those counted as this menu's would send the keys too early: the count is
# taken once its file has stopped growing.
app_menu() {
    local keys=()
    for ((k = 0; k < $1; k++)); do keys+=(Down); done
    app_open_menu
    xdotool key "${keys[@]}" Return
    xdotool mousemove 1279 1023
}
# Right-clicks the display and waits until the menu holds the keyboard.
app_open_menu() {
    local grabs
    if [[ "${app_events_wid:-}" != "$wid" ]]; then
        app_watch "$work/events-$wid"
        sleep 0.3  # xev has to select the events first
    fi
    wait_for 100 app_events_settled || echo "note: xev was still writing events after 10 s"
    grabs=$(app_grabs)
    xdotool mousemove --window "$wid" 400 110 click 3
    wait_for 50 app_menu_took_keys || echo "note: the menu did not take the keyboard within 5 s"
}
app_grabs() { grep -c 'mode NotifyGrab' "$app_events"; }
# Whether the menu just opened holds the keyboard: a grab more than the
# $grabs that app_open_menu counted before it. Wine's menus grab nothing; its
# library asks the program instead.
app_menu_took_keys() { (($(app_grabs) > grabs)); }
# True when $app_events has not grown for 0.3 s.
app_events_settled() {
    local before
    before=$(stat -c %s "$app_events")
    sleep 0.3
    [[ $(stat -c %s "$app_events") == "$before" ]]
}

# Asks the window manager to close the window and waits up to $1 tenths of a
# second (default 20) for the process to end. Sets $app_rc; returns 1 when it
# is still running.
app_close() {
    wmctrl -i -c "$wid" 2>/dev/null
    app_wait_exit "${1:-20}"
}
# Closes the window as app_close does (waiting up to $2 tenths of a second,
# 50 by default) and checks that the program ended with exit code 0, saying
# how long it took; stops it when it is still running.
app_close_ends() {  # WHAT [TENTHS]
    local tenths=${2:-50} t0
    t0=$(date +%s%N)
    if app_close "$tenths"; then
        check_eq "$1: exit code ($((($(date +%s%N) - t0) / 1000000)) ms after the close)" 0 "$app_rc"
    else
        fail "$1: still running $((tenths / 10)) s after the window was closed"
        app_kill
    fi
}
# Waits up to $1 tenths of a second for the process to end; sets $app_rc.
# Returns 1 when it is still running.
app_wait_exit() {
    local tries=$1
    app_rc=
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

# Where a run under a thread limit ends up: the window "Timer", the error
# box (a window titled with the application's title), or the end of the
# process; app_outcome waits up to $1 tenths of a second for one of them.
app_timer_shown() { app_window_titled Timer; }
app_box_shown() { app_window_titled countdown; }
app_outcome() { wait_for "$1" eval 'app_timer_shown || app_box_shown || ! app_alive'; }

# Stops the running copy however it has to be.
app_kill() {
    app_alive && kill "$app" 2>/dev/null
    wait "$app" 2>/dev/null
    true
}

# A reference display: runs a copy of EXE from a folder of its own, beside a
# settings file holding TEXT (printf %b escapes; no file when TEXT is empty),
# saves its settled client area as $shots/ref-NAME.png and closes it.
# Ends the script when the copy shows no window.
app_reference() {
    local name=$1 exe=$2 text=$3 dir="$work/ref-$1"
    mkdir "$dir"
    cp "$exe" "$dir/countdown"
    [[ -n "$text" ]] && printf '%b' "$text" >"$dir/countdown.ini"
    app_start "$dir" || { echo "FAIL: reference $name did not start"; exit 1; }
    app_settled_shot "$shots/ref-$name" || { echo "FAIL: reference $name does not settle"; exit 1; }
    app_close 50 || app_kill
}
# Whether the display, once settled, looks exactly like reference NAME; the
# shot stays in $shots/AS.png.
app_shows() { app_settled_shot "$shots/$2" && same_picture "$shots/$2" "$shots/ref-$1"; }
