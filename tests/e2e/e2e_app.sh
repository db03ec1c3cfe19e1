# shellcheck shell=bash
# One running copy of the clock, seen and driven from outside its process:
# started from a folder of its own, found by its window, clicked, its menu
# used, closed or killed; the cases built on that, and what a crash leaves.
# Functions: app_*
#
# Usage (x11_lib.sh sources this):
#   app_start DIR [RUNNER...]   # runs DIR/countdown; sets $app, $wid
#   app_menu N [TOOK_KEYS]      # chooses the Nth entry of the right-click menu
#   ...; app_close; app_close_ends WHAT; app_kill
#   app_new_case NAME; app_run_case STARTER NAME ARGS...
#   app_crash_check NAME SIGNAL LOG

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
        if disp_same_picture "$1" "$1.next"; then
            rm -f "$1.next.png"
            return 0
        fi
        mv "$1.next.png" "$1.png"
    done
    return 1
}

app_left_click() { xdotool mousemove --window "$wid" 400 110 click 1 mousemove 1279 1023; }
# Chooses menu entry N (1 "Show Window", 2 "Reset Timer", 3 "Count Up",
# 4 "Count Down") through the right-click menu. The keys go to the menu
# once it holds the keyboard: its grab takes the focus from the window,
# which gets FocusOut with mode NotifyGrab. Keys sent before that would go
# to the window itself (Return starts or pauses the clock). After a storm of
# commands xev is still writing out the grabs of earlier menus, and one of
# those counted as this menu's would send the keys too early: the count is
# taken once its file has stopped growing. TOOK_KEYS (default
# app_menu_took_keys) is the command that tells that the menu holds the keys.
app_menu() {  # N [TOOK_KEYS]
    local keys=()
    for ((k = 0; k < $1; k++)); do keys+=(Down); done
    app_open_menu "${2:-app_menu_took_keys}"
    xdotool key "${keys[@]}" Return
    xdotool mousemove 1279 1023
}
# Right-clicks the display and waits until the menu holds the keyboard
# (until TOOK_KEYS succeeds; default app_menu_took_keys).
app_open_menu() {  # [TOOK_KEYS]
    local grabs took_keys=${1:-app_menu_took_keys}
    if [[ "${app_events_wid:-}" != "$wid" ]]; then
        # shellcheck disable=SC2154  # work: the run's folder, from x11_lib.sh
        app_watch "$work/events-$wid"
        sleep 0.3  # xev has to select the events first
    fi
    wait_for 100 app_events_settled || echo "note: xev was still writing events after 10 s"
    grabs=$(app_grabs)
    xdotool mousemove --window "$wid" 400 110 click 3
    wait_for 50 "$took_keys" || echo "note: the menu did not take the keyboard within 5 s"
}
app_grabs() { grep -c 'mode NotifyGrab' "$app_events"; }
# Whether the menu just opened holds the keyboard: a grab more than the
# $grabs that app_open_menu counted before it. Wine's menus grab nothing;
# wine_lib.sh asks the program instead (wine_menu_shown).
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
        check_fail "$1: still running $((tenths / 10)) s after the window was closed"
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

# A reference display: runs a copy of EXE from a folder of its own (through
# RUNNER..., if given, as app_start does), beside a settings file holding
# TEXT (printf %b escapes; no file when TEXT is empty), saves its settled
# client area as $shots/ref-NAME.png and closes it.
# Ends the script when the copy shows no window.
app_reference() {  # NAME EXE TEXT [RUNNER...]
    local name=$1 exe=$2 text=$3 dir="$work/ref-$1"
    shift 3
    mkdir "$dir"
    cp "$exe" "$dir/countdown"
    [[ -n "$text" ]] && printf '%b' "$text" >"$dir/countdown.ini"
    app_start "$dir" "$@" || { echo "FAIL: reference $name did not start"; exit 1; }
    # shellcheck disable=SC2154  # shots: the screenshots' folder, from e2e_display.sh
    app_settled_shot "$shots/ref-$name" || { echo "FAIL: reference $name does not settle"; exit 1; }
    app_close 50 || app_kill
}
# Whether the display, once settled, looks exactly like reference NAME; the
# shot stays in $shots/AS.png.
app_shows() { app_settled_shot "$shots/$2" && disp_same_picture "$shots/$2" "$shots/ref-$1"; }

# A folder of its own for a case, with a copy of $exe named like the program
# ($app_exe, or countdown). Sets $dir and $ini (the settings path the
# program reads there).
app_new_case() {
    local name=${app_exe:-countdown}
    dir="$work/$1"
    mkdir "$dir"
    cp "$exe" "$dir/$name"
    ini="$dir/${name%.exe}.ini"
}
# What the case's folder holds.
app_case_files() { ls -A "$dir"; }

# One case, with $ini laid out already: STARTER NAME ARGS... starts the
# copy in $dir and checks what it shows (returning 1 when no window comes),
# then app_close_and_check.
app_run_case() {  # STARTER NAME ARGS...
    local start=$1 before files
    shift
    before=$(check_fingerprint "$ini")
    files=$(app_case_files)
    "$start" "$@" && app_close_and_check "$1" "$before" "$files"
}

# Closes the window and checks that the program was still running, ended
# with 0 and left the settings file and its folder as they were (BEFORE and
# FILES: check_fingerprint and app_case_files from before the run). Waits $case_pause
# seconds first, when set.
app_close_and_check() {  # NAME BEFORE FILES
    local name=$1 before=$2 files=$3 now
    if [[ -n "${case_pause:-}" ]]; then sleep "$case_pause"; fi
    app_alive || check_fail "$name: the program ended on its own"
    app_close_ends "$name"
    now=$(check_fingerprint "$ini")
    if [[ "$now" == "$before" ]]; then
        check_pass "$name: the settings file is untouched"
    else
        check_fail "$name: the settings file changed"
        diff <(echo "$before") <(echo "$now")
    fi
    [[ "$(app_case_files)" == "$files" ]] || check_fail "$name: files appeared or went: $(app_case_files | tr '\n' ' ')"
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
app_crash_trace_kind() {  # EXE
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
app_crash_start_frame() {  # LOG
    awk '/\[0x[0-9a-f]+\]$/ || /^ +#[0-9]+ 0x[0-9a-f]+ / { frames[n++] = $0 }
        END {
            for (i = 0; i < n && frames[i] !~ /__libc_start_main/; i++) {}
            if (i == n) exit
            for (i--; i >= 0; i--) if (frames[i] !~ /\/libc\.so|__libc_/) { print frames[i]; exit }
        }' "$1"
}

# Whether the backtrace in LOG (the crash handler's, or with FORMAT "asan"
# the sanitizer's report) reaches main of PROGRAM as far as KIND
# (app_crash_trace_kind) allows.
declare -gA crash_trace_shows=(
    [source]="main.cpp's source line" [symbol]="main's symbol" [address]="the frame the start called"
)
app_crash_trace_reaches_main() {  # LOG FORMAT KIND PROGRAM
    local log=$1 format=$2 kind=$3 program=$4
    case "$format/$kind" in
    handler/source) check_symbolize "$log" | grep -Eq '^ +at main at .*main\.cpp:[0-9]+' ;;
    handler/symbol) check_symbolize "$log" | grep -Eq '^ +at main at ' ;;
    handler/address) app_crash_start_frame "$log" | grep -q "/$program([^)]*)\[" ;;
    asan/source) grep -Eq '^ +#[0-9]+ .* in main .*main\.cpp' "$log" ;;
    asan/symbol) grep -Eq '^ +#[0-9]+ 0x[0-9a-f]+ in main ' "$log" ;;
    asan/address) app_crash_start_frame "$log" | grep -q "/$program+0x" ;;
    *) return 1 ;;
    esac
}

# Sends SIGNAL (SEGV, ABRT, ...) to the running copy $app of $exe, whose
# output goes to LOG, and checks what the crash leaves: in a build with
# AddressSanitizer a SIGSEGV gets the sanitizer's report, whose stack
# reaches the program's main; otherwise the crash handler's line
# "countdown: fatal signal N (SIG)" and a backtrace that reaches main, and
# the process ends by the signal. How the stack must show main is what the
# executable allows (app_crash_trace_kind): with debug information, main's
# source line in main.cpp; with symbols only, main by name; stripped, by
# the frame the start of the program called. Then that the evidence a
# failed run keeps holds the report.
app_crash_check() {  # NAME SIGNAL LOG
    local name=$1 signal=$2 log=$3 number kept folder kind program by
    number=$(kill -l "$signal")
    if ! kind=$(app_crash_trace_kind "$exe"); then
        check_fail "$name: readelf cannot read the sections of $exe"
        app_kill
        return
    fi
    program=$(basename "$exe")
    by="by ${crash_trace_shows[$kind]}"
    kill -s "$signal" "$app"
    if ! app_wait_exit 100; then
        check_fail "$name: still running 10 s after SIG$signal"
        app_kill
        return
    fi
    if [[ "$signal" == SEGV ]] && grep -q __asan_init "$exe"; then
        if grep -q 'ERROR: AddressSanitizer: SEGV' "$log"; then
            check_pass "$name: the sanitizer's report"
        else
            check_fail "$name: no report of the sanitizer in $(basename "$log")"
        fi
        if app_crash_trace_reaches_main "$log" asan "$kind" "$program"; then
            check_pass "$name: its stack reaches main ($by)"
        else
            check_fail "$name: the sanitizer's stack does not reach main ($by)"
        fi
        ((app_rc != 0)) || check_fail "$name: exit code 0 after a crash"
    else
        check_eq "$name: ended by the signal (status 128 + $number)" $((128 + number)) "$app_rc"
        if grep -q "^countdown: fatal signal $number (SIG$signal), backtrace:\$" "$log"; then
            check_pass "$name: the crash handler's line"
        else
            check_fail "$name: no line of the crash handler"
        fi
        if app_crash_trace_reaches_main "$log" handler "$kind" "$program"; then
            check_pass "$name: the backtrace reaches main ($by)"
        else
            check_fail "$name: the backtrace does not reach main ($by)"
        fi
    fi
    kept=$(mktemp -d "${TMPDIR:-/tmp}/countdown-e2e-kept.XXXXXX")
    folder=$(E2E_EVIDENCE=$kept check_keep_evidence | sed -n 's/^EVIDENCE: //p')
    if [[ -n "$folder" ]] && cmp -s "$log" "$folder/${log#"$work"/}"; then
        check_pass "$name: the report is in the evidence kept"
    else
        check_fail "$name: the evidence kept ('$folder') lacks $(basename "$log")"
    fi
    rm -rf "$kept"
}
