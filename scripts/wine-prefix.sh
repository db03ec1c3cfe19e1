# Sourced by scripts that run the Windows build under Wine: readies the
# prefix named by $WINEPREFIX for the clock's window.
# Usage: . scripts/wine-prefix.sh; wine_prefix_setup
#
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
