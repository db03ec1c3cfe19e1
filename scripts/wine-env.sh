# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

# shellcheck shell=bash
# Sourced by every script that runs the Windows builds under Wine: the test
# stage, scripts/run, the end-to-end runs and the benchmarks. It picks the
# Wine loader and server for a build's architecture, tells whether this
# machine can run that architecture at all, and readies a prefix.
# Functions: wine_* win_* wine wineserver
#
#   . scripts/wine-env.sh
#   wine_use win32|win64 [PREFIX]  exports WINEARCH, WINELOADER, WINESERVER,
#                                  WINEDEBUG (-all unless set) and, when
#                                  given, WINEPREFIX, and sets wine_launch;
#                                  wine and wineserver then call the chosen
#                                  loader and server
#   "${wine_launch[@]}" PROGRAM    the loader as a command, for callers that
#                                  take one (a runner, prlimit, setpriv);
#                                  wine PROGRAM is the same as a function
#   "${wine_helper[@]}" PROGRAM    the loader for Wine's own tools (wineboot,
#                                  reg): the 64-bit one on the emulated road
#   wine_server_pid                the process id of the server that holds
#                                  $WINEPREFIX, when one does
#   wine_server_serves             whether a server serves $WINEPREFIX
#   wine_server_start              starts a persistent server for
#                                  $WINEPREFIX (its id: wine_server_started);
#   wine_server_stop               stops it (on exit at the latest)
#   wine_arch_runs win32|win64     0 when this machine runs programs of that
#                                  architecture (directly, or for win32 under
#                                  emulation: $wine_road says which); 1 when
#                                  it cannot, 2 when the loader is not
#                                  installed; the reason is in $wine_why
#   wine_road_of win32|win64       sets wine_road to native, emulated or none,
#                                  and wine_why to why when not native
#   wine_pick_arch                 sets wine_arch to the architecture this
#                                  machine executes natively (win32 where the
#                                  kernel runs it, win64 otherwise; win32
#                                  under emulation only when
#                                  COUNTDOWN_WIN32_RUN=emulated asks for it)
#                                  and wine_pick_why to why, in words
#   wine_prefix_setup              makes $WINEPREFIX when it is new, then sets
#                                  what the clock's window needs there; a
#                                  step that fails says so on stderr, with
#                                  the output it held back, and it returns 1
#   wine_step WHAT COMMAND...      runs one set-up step, its output held back
#                                  and shown, line by line prefixed "WHAT: ",
#                                  only when it fails
#   win_triplet_of win32|win64     the mingw-w64 target (i686-w64-mingw32, ...)
#   win_toolchain_of win32|win64   the CMake toolchain file, from the checkout
#
# Hazards (the details and their evidence: docs/windows.md):
# - Debian's /usr/bin/wine picks the 32-bit loader whenever wine32 is
#   installed, even where the kernel cannot execute it, so the loader is
#   chosen here by the build's architecture and called directly; WINEARCH
#   keeps a prefix of the other kind from being used by mistake.
# - Every program starts with address-space randomisation off (setarch -R):
#   Wine 8.0 has no preloader, and a randomised heap can take the page of
#   Wine's shared user data, on which Wine ends at once with status 1.
# - The 32-bit program's road: native where the kernel executes the 32-bit
#   loader; emulated under qemu-i386 where it cannot, in a 64-bit prefix
#   with the 32-bit DLLs in syswow64 and tests/support/wine/reserve_i386.c
#   preloaded (such a program cannot start another 32-bit one); none where
#   neither works (the file checks only). COUNTDOWN_WIN32_RUN=native,
#   emulated or no chooses the road on any machine.

wine_loader_of() {
    case "$1" in
    win32) echo /usr/lib/wine/wine ;;
    win64) echo /usr/lib/wine/wine64 ;;
    *) echo "wine-env: no such architecture '$1' (win32 or win64)" >&2; return 1 ;;
    esac
}

win_triplet_of() {
    case "$1" in
    win32) echo i686-w64-mingw32 ;;
    win64) echo x86_64-w64-mingw32 ;;
    *) echo "wine-env: no such architecture '$1' (win32 or win64)" >&2; return 1 ;;
    esac
}
win_toolchain_of() {
    local cpu
    cpu=$(win_triplet_of "$1") || return 1
    echo "cmake/toolchain-mingw-${cpu%%-*}.cmake"
}

# The 64-bit server serves both kinds of prefix, as Debian's own wineserver
# front has it; the 32-bit one only where no 64-bit Wine is installed.
wine_server_path() {
    if [[ -x /usr/lib/wine/wineserver64 ]]; then echo /usr/lib/wine/wineserver64; else echo /usr/lib/wine/wineserver32; fi
}

wine_use() {
    local loader
    loader=$(wine_loader_of "$1") || return 1
    WINESERVER=$(wine_server_path)
    export WINEARCH=$1 WINELOADER=$loader WINESERVER WINEDEBUG=${WINEDEBUG:--all}
    wine_launch=(setarch -R "$loader")
    wine_helper=("${wine_launch[@]}")
    wine_prefix_arch=$1
    wine_road_of "$1"
    # WINEARCH stays the build's architecture for the scripts that read it;
    # Wine itself is told the prefix's.
    if [[ "$wine_road" == emulated ]]; then
        wine_prefix_arch=win64
        wine_launch=(env WINEARCH=win64 setarch -R qemu-i386 -E "LD_PRELOAD=$wine_i386_reserve"
            -E WINELOADERNOEXEC=1 "$loader")
        wine_helper=(env WINEARCH=win64 setarch -R "$(wine_loader_of win64)")
    fi
    [[ -n "${2:-}" ]] && export WINEPREFIX=$2
    return 0
}

wine() { "${wine_launch[@]}" "$@"; }
# The server is told the prefix's kind, not the build's: a server started on
# a prefix that does not exist yet makes it of the kind WINEARCH names, and
# on the emulated road that is a 64-bit one (WINEARCH=win32 there would
# leave "a 32-bit installation" that the 64-bit helpers refuse).
wineserver() { WINEARCH=${wine_prefix_arch:-${WINEARCH:-}} "$WINESERVER" "$@"; }

# Wine's channels for a run whose output is kept when it fails (a test's):
# errors, warnings, processes started and modules loaded, unless
# COUNTDOWN_WINE_CHANNELS names others.
# shellcheck disable=SC2034  # read by scripts/wine
wine_evidence_channels=${COUNTDOWN_WINE_CHANNELS:-err+all,warn+all,fixme-all,+process,+loaddll}

# Debian's Wine keeps a prefix's server in /tmp/NAME/server-DEV-INODE (the
# prefix's device and inode in hex), NAME read from the prefix's file
# "wineserver"; the server holds a write lock on the file "lock" there for
# as long as it serves.
wine_server_pid() {
    local dev ino name lock
    read -r dev ino < <(stat -L -c '%d %i' "$WINEPREFIX" 2>/dev/null) || return 1
    name=$(cat "$WINEPREFIX/wineserver" 2>/dev/null) || return 1
    lock=/tmp/$name/server-$(printf '%x-%x' "$dev" "$ino")/lock
    ino=$(stat -c %i "$lock" 2>/dev/null) || return 1
    awk -v ino="$ino" '$4 == "WRITE" { n = split($6, id, ":"); if (id[n] == ino) { print $5; found = 1; exit } }
        END { exit !found }' /proc/locks
}

wine_server_started=""  # the server wine_server_start started, while it runs

# Whether a wineserver serves $WINEPREFIX: "-k0" sends the server that holds
# the prefix signal 0, which only asks whether it is there.
wine_server_serves() { [[ -d "$WINEPREFIX" ]] && wineserver -k0 2>/dev/null; }

# Starts a persistent wineserver for $WINEPREFIX and sets
# wine_server_started to its process id; it is stopped on exit at the latest. It stays in the
# foreground (-f), so that $! is the server itself, and its output goes
# nowhere: a server holding this script's output open would keep whoever
# reads that to its end waiting. It serves the prefix once it holds the
# lock on the prefix's lock file (in /proc/locks under its id). Should
# another server take the prefix first, ours ends at once (this shell reaps
# it by its next command), and wine_server_started is left empty.
wine_server_start() {
    WINEARCH=${wine_prefix_arch:-${WINEARCH:-}} "$WINESERVER" -f -p </dev/null >/dev/null 2>&1 &
    wine_server_started=$!
    trap wine_server_stop EXIT
    for _ in {1..100}; do
        grep -qE "^[0-9]+: POSIX +ADVISORY +WRITE +$wine_server_started " /proc/locks && return 0
        if ! kill -0 "$wine_server_started" 2>/dev/null; then
            wait "$wine_server_started" || true
            wine_server_started=""
            trap - EXIT
            return 0
        fi
        sleep 0.1
    done
    echo "warning: the wineserver started ($wine_server_started) has not taken the prefix after 10 s" >&2
}

# Stops the server wine_server_start started, as "wineserver -k" does:
# SIGINT, on which it ends Wine's own services in the prefix too (on SIGTERM
# it leaves them running, with no server), then SIGKILL if it has not ended
# within 5 s.
wine_server_stop() {
    [[ -n "$wine_server_started" ]] || return 0
    kill -INT "$wine_server_started" 2>/dev/null || true
    for _ in {1..50}; do
        kill -0 "$wine_server_started" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$wine_server_started" 2>/dev/null || true
    wait "$wine_server_started" 2>/dev/null || true
    wine_server_started=""
    trap - EXIT
}

# Builds the preload library of the emulated road into the 32-bit build's
# folder (or COUNTDOWN_WINE_I386_DIR) when it is missing or older than its
# source, and sets wine_i386_reserve to it. It needs no libc development
# files, only a compiler that takes -m32 and the i386 libc Wine needs.
wine_i386_reserve_build() {
    local here src dir tmp
    here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    src=$here/tests/support/wine/reserve_i386.c
    dir=${COUNTDOWN_WINE_I386_DIR:-$here/build-win32/wine-i386}
    wine_i386_reserve=$dir/reserve_i386.so
    [[ -f "$wine_i386_reserve" && "$wine_i386_reserve" -nt "$src" ]] && return 0
    mkdir -p "$dir" && tmp=$(mktemp "$dir/.reserve.XXXXXX") || return 1
    # Built aside and renamed: tests running side by side may build it at once.
    if cc -m32 -shared -fPIC -nostdlib -ffreestanding -fno-stack-protector -O2 -Wall -Wextra -Werror \
        -o "$tmp" "$src" /lib/i386-linux-gnu/libc.so.6 2>"$tmp.log"; then
        # Readable by all: a test runs Wine as another user too.
        chmod 755 "$tmp" && mv -f "$tmp" "$wine_i386_reserve"
        rm -f "$tmp.log"
        return 0
    fi
    wine_why="the preload library for qemu-i386 does not build: $(head -c 300 "$tmp.log")"
    rm -f "$tmp" "$tmp.log"
    return 1
}

wine_road_of() {
    local loader out
    wine_road=none
    wine_why=""
    loader=$(wine_loader_of "$1") || return 1
    if [[ ! -x "$loader" ]]; then
        wine_why="$loader is not installed (scripts/deps.sh windows installs it)"
        return 0
    fi
    if [[ "$1" == win64 ]]; then
        wine_road=native
        return 0
    fi
    case "${COUNTDOWN_WIN32_RUN:-}" in
    no) wine_why="COUNTDOWN_WIN32_RUN=no"; return 0 ;;
    emulated) ;;
    *)
        # Asked of the kernel, by running the loader: neither uname nor the
        # package list tells whether it executes this kind of program.
        if out=$("$loader" --version 2>&1 </dev/null); then
            wine_road=native
            return 0
        fi
        out="this kernel cannot execute the 32-bit Wine loader: ${out##*: }"
        if [[ "${COUNTDOWN_WIN32_RUN:-}" == native ]]; then
            wine_why="$out (COUNTDOWN_WIN32_RUN=native)"
            return 0
        fi
        wine_why=$out
        ;;
    esac
    if ! command -v qemu-i386 >/dev/null; then
        wine_why="${wine_why:+$wine_why; }qemu-i386 is not installed (scripts/deps.sh windows installs it)"
        return 0
    fi
    wine_i386_reserve_build || return 0
    wine_road=emulated
    wine_why=${wine_why:-COUNTDOWN_WIN32_RUN=emulated}
}

wine_arch_runs() {
    local loader
    loader=$(wine_loader_of "$1") || return 2
    wine_road_of "$1"
    case "$wine_road" in
    native|emulated) return 0 ;;
    esac
    [[ -x "$loader" ]] || return 2
    return 1
}

# Emulation runs only when asked for: a 32-bit program the kernel cannot
# execute gives way to the 64-bit one, which runs natively wherever the
# 64-bit Wine does.
# shellcheck disable=SC2034  # wine_arch and wine_pick_why are its callers'
wine_pick_arch() {
    wine_arch=win32
    if wine_arch_runs win32; then
        if [[ "$wine_road" == native ]]; then
            wine_pick_why="this kernel executes 32-bit programs"
            return 0
        fi
        if [[ "${COUNTDOWN_WIN32_RUN:-}" == emulated ]]; then
            wine_pick_why="asked for with COUNTDOWN_WIN32_RUN=emulated"
            return 0
        fi
        wine_pick_why="$wine_why; COUNTDOWN_WIN32_RUN=emulated runs the 32-bit one under qemu-i386"
    else
        wine_pick_why=$wine_why
    fi
    wine_arch=win64
}

wine_step() {
    local what=$1 log rc=0 line
    shift
    # A file, not a pipe: Wine's services, started by the first program of a
    # session, keep that program's output open long after it ended.
    log=$(mktemp "${TMPDIR:-/tmp}/countdown-wine-step.XXXXXX") || {
        echo "wine-env: $what: no temporary file for its output" >&2
        return 1
    }
    "$@" </dev/null >"$log" 2>&1 || rc=$?
    if ((rc != 0)); then
        echo "wine-env: $what failed (status $rc): $*" >&2
        while IFS= read -r line; do printf 'wine-env: %s: %s\n' "$what" "$line"; done <"$log" >&2
    fi
    rm -f "$log"
    return $rc
}

# - Wine's X11 driver: Wine draws the window frame itself, so the frame
#   follows the window's style bits (with Wine's default, the window manager
#   keeps a title bar when WS_CAPTION goes).
# - Wine's own fonts copied into the prefix's Fonts folder: this Wine does not
#   look for them where the package installs them, so "Tahoma" would not
#   resolve. Fonts already there are left alone.
# - On the emulated road: a 64-bit prefix (made by the 64-bit loader) with
#   Wine's 32-bit DLLs in syswow64, which only a 32-bit program could put
#   there. A prefix made for the other road is made anew: Wine refuses a
#   prefix of the other kind. And no crash debugger for 32-bit programs.
wine_prefix_setup() {
    wine_prefix_steps && return 0
    echo "wine-env: could not set up the Wine prefix $WINEPREFIX" >&2
    return 1
}

# The steps of wine_prefix_setup, each said when it fails.
wine_prefix_steps() {
    local kind=""
    [[ -f "$WINEPREFIX/system.reg" ]] && kind=$(sed -n 's/^#arch=//p' "$WINEPREFIX/system.reg")
    if [[ -n "$kind" && "$kind" != "$wine_prefix_arch" ]]; then
        echo "wine-env: $WINEPREFIX is a $kind prefix and this road needs $wine_prefix_arch: making it anew" >&2
        "$WINESERVER" -k 2>/dev/null
        wine_step "removing the old prefix" rm -rf "$WINEPREFIX" || return 1
    fi
    if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
        wine_step "making the prefix's folder" mkdir -p "$WINEPREFIX" || return 1
        wine_step "making the prefix (wineboot --init)" "${wine_helper[@]}" wineboot --init || return 1
    fi
    if [[ "${wine_road:-}" == emulated && ! -f "$WINEPREFIX/.countdown-wow64" ]]; then
        # What the 64-bit wineboot would have done with a 32-bit helper: the
        # 32-bit DLLs, then their registrations in the 32-bit view of the
        # registry (COM's proxies among them: oleacc's, which the screen
        # reader's interface needs).
        wine_step "the 32-bit DLLs into syswow64" wine_copy_new /usr/lib/i386-linux-gnu/wine/i386-windows \
            "$WINEPREFIX/drive_c/windows/syswow64" || return 1
        wine_step "registering the 32-bit DLLs (rundll32 Wow64Install)" \
            wine 'C:\windows\syswow64\rundll32.exe' setupapi.dll,InstallHinfSection Wow64Install 128 \
            '\\?\unix/usr/share/wine/wine.inf' || return 1
        wine_step "marking the 32-bit DLLs installed" touch "$WINEPREFIX/.countdown-wow64" || return 1
    fi
    if [[ "${wine_road:-}" == emulated ]]; then
        # No debugger for a 32-bit program that crashes: the one Wine starts
        # (winedbg --auto) and the program under qemu-i386 wait for each other
        # for ever. With an empty Debugger in the 32-bit view the program ends
        # at once, with its exception's code.
        wine_step "no crash debugger for 32-bit programs (reg add AeDebug)" "${wine_helper[@]}" reg add \
            'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /t REG_SZ /d '' /f /reg:32 || return 1
    fi
    wine_step "Wine's X11 driver without decorations (reg add)" "${wine_helper[@]}" reg add \
        'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f || return 1
    wine_step "Wine's fonts into the prefix" wine_copy_new /usr/share/wine/fonts "$WINEPREFIX/drive_c/windows/Fonts"
}

# Makes PREFIX a private copy of TEMPLATE when that is an initialised prefix
# (it has a system.reg), else an empty folder. A prefix is some 600 MB: its
# files are linked, and only the registry, the one part a run changes in
# place, copied; Wine renames a new registry file over the old one, so the
# template stays as it was. The file "wineserver" names the prefix's server
# and is rewritten in place: a linked copy would point the template at this
# run's server, so the copy goes without it.
#   wine_prefix_copy build-win64/wineprefix "$work/prefix" || exit 1
wine_prefix_copy() {  # TEMPLATE PREFIX
    if [[ -f "$1/system.reg" ]]; then
        cp -al "$1" "$2" && cp --remove-destination "$1"/*.reg "$2"/ && rm -f "$2/wineserver"
    else
        mkdir -p "$2"
    fi
}

# Copies the files of FOLDER into TARGET (made when missing), leaving those
# already there alone.
wine_copy_new() {  # FOLDER TARGET
    mkdir -p "$2" && cp -n "$1"/* "$2"/
}
