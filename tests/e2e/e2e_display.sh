# shellcheck shell=bash
# The display of an end-to-end run: a private X server (Xvfb) with a window
# manager (openbox), the folder for screenshots, and pictures compared.
# Functions: disp_*
#
# Usage (x11_lib.sh sources this):
#   disp_start_x [nowm]         # Xvfb, then openbox (not with "nowm"); DISPLAY
#   disp_start_wm               # openbox, later, on a "nowm" display
#   disp_shots                  # $shots
#   disp_same_picture A B       # A.png and B.png alike, pixel for pixel

# shellcheck source=tests/support/x11_session.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/x11_session.sh"

# Starts Xvfb on a display it chooses itself, then openbox (not with
# "nowm"); exports DISPLAY. A failed check from then on saves the screen.
disp_start_x() {
    local started=0
    # shellcheck disable=SC2154  # work: the run's folder, from x11_lib.sh
    x11_session_start "$work" "${1:-}" || started=1
    [[ -n "$X11_SESSION_XVFB" ]] && e2e_track "$X11_SESSION_XVFB"
    [[ -n "$X11_SESSION_WM" ]] && e2e_track "$X11_SESSION_WM"
    ((started == 0)) || { echo "FAIL: no X display"; exit 1; }
    check_shoot_failures_with disp_screen_shot
}
# Starts openbox on a display started with "nowm".
disp_start_wm() {
    local started=0
    x11_session_start_wm || started=1
    [[ -n "$X11_SESSION_WM" ]] && e2e_track "$X11_SESSION_WM"
    ((started == 0)) || { echo "FAIL: no window manager"; exit 1; }
}

# Sets $shots: where screenshots go ($E2E_SHOTS, or a folder in $work).
disp_shots() {
    shots=${E2E_SHOTS:-$work/shots}
    mkdir -p "$shots"
}

# Saves the whole X display as FILE.png.
disp_screen_shot() { [[ -n "${DISPLAY:-}" ]] && import -window root "$1.png"; }

# Whether A.png and B.png are alike, pixel for pixel.
disp_same_picture() { [[ "$(compare -metric AE "$1.png" "$2.png" null: 2>&1)" == "0" ]]; }
