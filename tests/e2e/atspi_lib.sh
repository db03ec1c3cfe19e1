# shellcheck shell=bash
# Shared by the screen-reader runs (e2e_atspi.sh, e2e_orca.sh): a private
# session bus and accessibility bus (AT-SPI) for the clock and a reader, on
# the display x11_lib.sh starts.
# Functions: atspi_*
#
# Usage (after x11_lib.sh, before e2e_start):
#   atspi_require          # the bus launcher and a python3 with the Atspi
#                          # bindings ($py); skip (77), or fail under CI=true
#   e2e_start ...; atspi_session   # a runtime folder of its own, no setting
#                                  # of the caller's reaches the run
#   atspi_session_bus NAME # a session bus; exports its address
#   atspi_a11y_bus NAME    # the accessibility bus's launcher on it
#   atspi_reader_on        # the session's screen-reader status on
#   atspi_a11y_bus_stop    # ends the launcher (its bus and registry with it)

atspi_launcher=/usr/libexec/at-spi-bus-launcher

# Sets $py: Debian's Python, which has pyatspi's Atspi bindings (another
# python3 earlier on the PATH may not).
atspi_require() {
    local candidate
    if [[ ! -x "$atspi_launcher" ]]; then
        [[ "${CI:-}" == true ]] && { echo "FAIL: no $atspi_launcher (scripts/deps.sh installs at-spi2-core)"; exit 1; }
        echo "SKIP: no $atspi_launcher (at-spi2-core)"
        exit 77
    fi
    py=
    for candidate in /usr/bin/python3 python3; do
        if "$candidate" -c 'import gi; gi.require_version("Atspi", "2.0"); from gi.repository import Atspi' 2>/dev/null; then
            py=$candidate
            break
        fi
    done
    if [[ -z "$py" ]]; then
        [[ "${CI:-}" == true ]] && { echo "FAIL: no python3 with the Atspi bindings (scripts/deps.sh installs python3-pyatspi)"; exit 1; }
        echo "SKIP: no python3 with the Atspi bindings (python3-pyatspi)"
        exit 77
    fi
}

# A session of its own: its runtime folder (where the accessibility bus puts
# its socket) and settings that live in memory only.
atspi_session() {
    # shellcheck disable=SC2154  # work: the run's folder, from x11_lib.sh
    export XDG_RUNTIME_DIR=$work/run
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    export GSETTINGS_BACKEND=memory
    unset AT_SPI_BUS_ADDRESS QT_LINUX_ACCESSIBILITY_ALWAYS_ON QT_ACCESSIBILITY NO_AT_BRIDGE
}

atspi_session_bus() {  # NAME
    local addr=$work/session-bus.$1
    dbus-daemon --session --nofork --print-address=5 5>"$addr" >"$work/session-bus.$1.log" 2>&1 &
    e2e_track $!
    if ! wait_for 100 test -s "$addr"; then
        echo "FAIL: the session bus did not start"
        exit 1
    fi
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$addr")
    export DBUS_SESSION_BUS_ADDRESS
}

# With no reader turned on yet.
atspi_a11y_bus() {  # NAME
    "$atspi_launcher" --launch-immediately >"$work/launcher.$1.log" 2>&1 &
    atspi_launcher_pid=$!
    e2e_track "$atspi_launcher_pid"
    wait_for 100 atspi_a11y_bus_up || { echo "FAIL: no accessibility bus"; cat "$work/launcher.$1.log"; exit 1; }
}
atspi_a11y_bus_up() { "$py" -c '
from gi.repository import Gio
Gio.bus_get_sync(Gio.BusType.SESSION, None).call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
    "GetAddress", None, None, Gio.DBusCallFlags.NONE, 2000, None)'; }
atspi_a11y_bus_stop() {
    kill "$atspi_launcher_pid" 2>/dev/null
    wait "$atspi_launcher_pid" 2>/dev/null
}

# What a reader does as it starts.
atspi_reader_on() { "$py" -c '
from gi.repository import Gio, GLib
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
for prop in ("IsEnabled", "ScreenReaderEnabled"):
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
        GLib.Variant("(ssv)", ("org.a11y.Status", prop, GLib.Variant("b", True))), None, 0, -1, None)'; }
