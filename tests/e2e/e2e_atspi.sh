#!/usr/bin/env bash
# Screen readers, against the real executable on a virtual X display with a
# window manager, over a private session bus and accessibility bus (AT-SPI):
# tests/e2e/atspi_reader.py reads the clock as a reader does (the window,
# the time, the menu's radio pair before and after "Count Up") and counts
# what a reader speaks over a start, some seconds of running, a pause, "Count
# Up" and a reset: once for each change, never for a tick. Then a reader
# that starts after the clock, and an accessibility bus that comes up after
# the clock, must find it all the same.
#
# Usage: e2e_atspi.sh PATH/TO/countdown [--measure]
#   --measure: print what a reader meets and check nothing (for comparing builds)
# Exit codes: 0 passed, 1 failed, 77 skipped (a tool is missing).
set -u

exe=${1:?usage: e2e_atspi.sh PATH/TO/countdown [--measure]}
shift
reader_args=("$@")
. "$(dirname "$0")/x11_lib.sh"
e2e_require Xvfb openbox xdotool dbus-daemon
launcher=/usr/libexec/at-spi-bus-launcher
if [[ ! -x "$launcher" ]]; then
    [[ "${CI:-}" == true ]] && { echo "FAIL: no $launcher (scripts/deps.sh installs at-spi2-core)"; exit 1; }
    echo "SKIP: no $launcher (at-spi2-core)"
    exit 77
fi
# The reader's Python: Debian's, which has pyatspi's Atspi bindings; another
# python3 earlier on the PATH may not.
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
reader="$(dirname "$0")/atspi_reader.py"
e2e_start noshots

# A session of its own: its runtime folder (where the accessibility bus puts
# its socket) and settings that live in memory only.
export XDG_RUNTIME_DIR=$work/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
export GSETTINGS_BACKEND=memory
unset AT_SPI_BUS_ADDRESS QT_LINUX_ACCESSIBILITY_ALWAYS_ON QT_ACCESSIBILITY NO_AT_BRIDGE

# Starts a session bus and exports its address.
session_bus() {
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
# Starts the accessibility bus's launcher on the session bus, with no reader
# turned on yet.
a11y_bus() {
    "$launcher" --launch-immediately >"$work/launcher.$1.log" 2>&1 &
    launcher_pid=$!
    e2e_track "$launcher_pid"
    wait_for 100 a11y_bus_up || { echo "FAIL: no accessibility bus"; cat "$work/launcher.$1.log"; exit 1; }
}
a11y_bus_up() { "$py" -c '
from gi.repository import Gio
Gio.bus_get_sync(Gio.BusType.SESSION, None).call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
    "GetAddress", None, None, Gio.DBusCallFlags.NONE, 2000, None)'; }
# Ends the launcher (its bus and registry go with it).
a11y_bus_stop() {
    kill "$launcher_pid" 2>/dev/null
    wait "$launcher_pid" 2>/dev/null
}
reader_run() {  # WHAT ARGS...
    local what=$1
    shift
    echo "=== $what"
    if "$py" "$reader" "$wid" "$@" "${reader_args[@]}"; then
        pass "$what"
    else
        fail "$what"
    fi
}
clock() {  # NAME
    mkdir "$work/$1"
    cp "$exe" "$work/$1/countdown"
    app_start "$work/$1" || { fail "$1: no window"; return 1; }
}

# --- a reader that is there before the clock, through a whole session ---
session_bus first
a11y_bus first
"$py" -c '
from gi.repository import Gio, GLib
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
for prop in ("IsEnabled", "ScreenReaderEnabled"):
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
        GLib.Variant("(ssv)", ("org.a11y.Status", prop, GLib.Variant("b", True))), None, 0, -1, None)'
if clock session; then
    reader_run "a reader before the clock: start, running, pause, Count Up, reset" --running "${E2E_ATSPI_RUNNING:-3}"
    app_close_ends "session"
fi
a11y_bus_stop

# --- a reader started after the clock ---
session_bus late
a11y_bus late
if clock late; then
    reader_run "a reader started after the clock" --late
    app_close_ends "late"
fi
a11y_bus_stop

# --- the accessibility bus itself comes up after the clock ---
session_bus late-bus
if clock late-bus; then
    sleep 1
    a11y_bus late-bus
    reader_run "an accessibility bus that comes up after the clock" --late
    app_close_ends "late-bus"
fi
a11y_bus_stop

e2e_finish
