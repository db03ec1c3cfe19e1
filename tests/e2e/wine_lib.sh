# shellcheck shell=bash
# Shared by the end-to-end scripts of the Windows build, on top of
# x11_lib.sh: a private Wine prefix of the run's own, with the two settings
# the clock needs there, a persistent wineserver, and a probe that reads the
# window from inside Wine (probe.exe, see win32/probe.cpp).
# Functions: wine_*
#
# Usage (from a bash script, after . x11_lib.sh; WINEARCH names the build's
# architecture, win32 or win64):
#   wine_require || exit $?     # the loader for $WINEARCH, or why not: status
#                               # 77 (skip) or 1 (fail, on CI), said on stdout
#   wine_e2e_start "$@"         # for a script that takes SUBJECT PROBE
#                               # [TEMPLATE]: e2e_start, then wine_start
#   wine_start TEMPLATE PROBE   # (after e2e_init and disp_start_x) prefix in
#                               # $work (a copy of TEMPLATE when it is an
#                               # initialised prefix), wineserver -p300
#   wine_app_start DIR          # runs DIR/countdown.exe; sets $app, $wid
#   wine_app_menu N             # app_menu N for Wine's menus
#   wine_probe KEY              # one fact of the window (probe.exe output)
#
# The wineserver started here is stopped on exit, before the X server.

. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/wine-env.sh"

# Picks the loader for $WINEARCH. Returns 77 (the run is skipped) on a
# machine that cannot run it (scripts/test takes another road there), and 1
# when Wine is missing on CI (the install step's fault) or WINEARCH is no
# architecture; the line it prints says which and why. The script ends
# itself with that status.
wine_require() {
    local rc=0
    [[ -n "${WINEARCH:-}" ]] || { echo "FAIL: set WINEARCH to win32 or win64"; return 1; }
    wine_use "$WINEARCH" || return 1
    wine_arch_runs "$WINEARCH" || rc=$?
    ((rc == 0)) && return 0
    if ((rc == 2)) && [[ "${CI:-}" == true ]]; then
        echo "FAIL: $wine_why"
        return 1
    fi
    echo "SKIP: $wine_why"
    return 77
}

wine_stop() {
    local status=$?
    [[ -n "${WINEPREFIX:-}" && -d "$WINEPREFIX" ]] && wineserver -k 2>/dev/null
    e2e_cleanup "$status"
}

wine_start() {
    local template=$1
    probe_exe=$2
    # shellcheck disable=SC2154  # work: the run's folder, from x11_lib.sh
    export WINEPREFIX="$work/prefix" WINEDLLOVERRIDES="mscoree,mshtml="
    if [[ -f "$template/system.reg" ]]; then
        # A prefix is some 600 MB: link its files, and copy only the registry,
        # the one part a run changes in place. Wine replaces a registry file
        # by renaming a new one over it, so the template stays as it was.
        # The file "wineserver" names the prefix's server and is rewritten in
        # place: a linked copy would point the template at this run's server.
        if ! cp -al "$template" "$WINEPREFIX" || ! cp --remove-destination "$template"/*.reg "$WINEPREFIX"/ ||
            ! rm -f "$WINEPREFIX/wineserver"; then
            echo "FAIL: could not copy the Wine prefix $template"
            exit 1
        fi
    else
        mkdir -p "$WINEPREFIX"
    fi
    trap wine_stop EXIT
    # Kept between Wine's runs, but not for ever: a run killed before its
    # exit trap (a time-out) leaves a server that ends by itself 5 minutes
    # after its last client.
    wineserver -p300
    wine_prefix_setup || { echo "FAIL: could not set up the Wine prefix $WINEPREFIX"; exit 1; }
}

# The opening of the scripts that tests/e2e/win32/CMakeLists.txt runs, with
# their arguments SUBJECT PROBE [TEMPLATE]: $work, $shots, the display, and
# Wine in a prefix of the run's own. Wine's own channels are on, so that the
# program's log, kept when the run fails, has what Wine said too.
wine_e2e_start() {
    local probe=${2:?usage: $(basename "$0") SUBJECT probe.exe [prefix]}
    export WINEDEBUG=$wine_evidence_channels
    e2e_start
    wine_start "${3:-}" "$probe"
}

# One fact about the main window, or of the error box ("wine_probe_all box TITLE").
# shellcheck disable=SC2120  # the scripts ask for facts by name
wine_probe_all() { wine "$probe_exe" "$@" 2>/dev/null | tr -d '\r'; }
wine_probe() { wine_probe_all | sed -n "s/^$1=//p"; }

# Starts DIR/countdown.exe under Wine and waits for its window "Timer".
wine_app_start() {
    app_exe=countdown.exe app_own_frame=1 app_start "$1" "${wine_launch[@]}"
}

wine_app_has_display() { [[ "$(wine_probe display)" == "$1" ]]; }
# A Win32 menu takes the keys through its own loop once it is on the screen.
wine_menu_shown() { [[ "$(wine_probe menu)" == shown ]]; }
wine_app_menu() { app_menu "$1" wine_menu_shown; }  # N
