# Sourced by every script that runs the Windows builds under Wine: the test
# stage, scripts/run, the end-to-end runs and the benchmarks. It picks the
# Wine loader and server for a build's architecture, tells whether this
# machine can run that architecture at all, and readies a prefix.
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
#   wine_server_pid                the process id of the server that holds
#                                  $WINEPREFIX, when one does
#   wine_arch_runs win32|win64     0 when this machine runs programs of that
#                                  architecture; 1 when its kernel cannot, 2
#                                  when the loader is not installed; the
#                                  reason is in $wine_why
#   wine_pick_arch                 sets wine_arch to win32 when this machine
#                                  runs it, to win64 otherwise (wine_why
#                                  then says why)
#   wine_prefix_setup              makes $WINEPREFIX when it is new, then sets
#                                  what the clock's window needs there
#   win_triplet_of win32|win64     the mingw-w64 target (i686-w64-mingw32, ...)
#   win_toolchain_of win32|win64   the CMake toolchain file, from the checkout
#
# Debian's /usr/bin/wine picks the 32-bit loader whenever wine32 is
# installed, even on a kernel that cannot execute 32-bit code (IA-32
# emulation off, some virtual machines, WSL 1), where it fails with "Exec
# format error". So the loader is chosen here, by the build's architecture,
# and called directly. WINEARCH keeps a prefix of the other kind from being
# used by mistake: Wine refuses one that does not match.
#
# Every program starts with address-space randomisation off (setarch -R,
# which the processes it starts inherit). Debian's Wine 8.0 ships no
# preloader, so the loader reserves Wine's fixed ranges itself once it runs,
# and maps the shared user data at 0x7ffe0000. The 64-bit loader is linked
# at 0x7d000000, and since Linux 6.9 the heap of a 64-bit program starts
# anywhere in the 1 GiB above its image: a start whose heap begins within
# some 100 KiB below 0x7ffe0000 (about one in several thousand) has that
# page taken, and Wine ends at once with status 1, saying only
# "err:virtual:virtual_alloc_first_teb wine: failed to map the shared user
# data: c0000018" (nothing under WINEDEBUG=-all). Without randomisation the
# heap starts right behind the loader's image, at 0x7d005000.
#
# COUNTDOWN_WIN32_RUN=no makes wine_arch_runs answer no for win32 on any
# machine, so the road taken where 32-bit code cannot run can be tried
# everywhere.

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
    export WINEARCH=$1 WINELOADER=$loader WINESERVER=$(wine_server_path) WINEDEBUG=${WINEDEBUG:--all}
    wine_launch=(setarch -R "$loader")
    [[ -n "${2:-}" ]] && export WINEPREFIX=$2
    return 0
}

wine() { "${wine_launch[@]}" "$@"; }
wineserver() { "$WINESERVER" "$@"; }

# Wine's channels for a run whose output is kept when it fails (a test's):
# errors, warnings, processes started and modules loaded, unless
# COUNTDOWN_WINE_CHANNELS names others.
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

wine_arch_runs() {
    local loader out
    loader=$(wine_loader_of "$1") || return 2
    if [[ "$1" == win32 && "${COUNTDOWN_WIN32_RUN:-}" == no ]]; then
        wine_why="COUNTDOWN_WIN32_RUN=no"
        return 1
    fi
    if [[ ! -x "$loader" ]]; then
        wine_why="$loader is not installed (scripts/deps.sh windows installs it)"
        return 2
    fi
    # Asked of the kernel, by running the loader: neither uname nor the
    # package list tells whether it executes this kind of program.
    if out=$("$loader" --version 2>&1 </dev/null); then
        return 0
    fi
    wine_why="this kernel cannot execute the ${1#win}-bit Wine loader: ${out##*: }"
    return 1
}

wine_pick_arch() {
    wine_arch=win64
    if wine_arch_runs win32; then wine_arch=win32; fi
}

# - Wine's X11 driver: Wine draws the window frame itself, so the frame
#   follows the window's style bits (with Wine's default, the window manager
#   keeps a title bar when WS_CAPTION goes).
# - Wine's own fonts copied into the prefix's Fonts folder: this Wine does not
#   look for them where the package installs them, so "Tahoma" would not
#   resolve. Fonts already there are left alone.
wine_prefix_setup() {
    if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
        mkdir -p "$WINEPREFIX"
        wine wineboot --init >/dev/null 2>&1 || return 1
    fi
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1 || return 1
    mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
    cp -n /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null
    return 0
}
