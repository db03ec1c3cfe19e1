# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

"""Screen readers on a private AT-SPI: the buses, and a reader of the clock,
for the end-to-end pytest modules (conftest.py makes a fixture of the
buses: a11y).

- Buses: a session bus of its own (dbus-daemon) and on it the accessibility
  bus (at-spi-bus-launcher), in a runtime folder of their own, with the
  session's screen-reader status set as a reader sets it. While they run,
  os.environ points at them, so that the programs a test starts use them,
  and no setting of the caller's (AT_SPI_BUS_ADDRESS, QT_ACCESSIBILITY...)
  reaches them.
- read(): runs this file as a reader of its own (libatspi holds one bus for
  its process's life, and each run has buses of its own): it runs the
  accessibility event loop, as a reader does, so what it reads of names and
  states comes from the cache a reader keeps, which only what the clock
  tells reaches; it types at the clock through XTEST and returns what it
  met as a dictionary; its log, each step's events and what
  a reader speaks of them, goes to a file.

What counts as spoken follows what Orca speaks of these events: the focus
coming to an object (its name, role and description); a change of name,
description, checked state, value or text of the object that has the focus
(a frame's name change while it is active); an announcement, or a
notification that shows, wherever it comes from. Everything else reaches
the reader's cache only.

Usage:
    buses = Buses(folder, "first")      # buses.reader_on(): a reader runs
    ... start the clock ...
    reading = read(folder / "reader.log", x_session.name, clock.wid, late=False)
    buses.stop()
"""
import contextlib
import json
import os
import re
import signal
import subprocess
import sys
import time
from pathlib import Path

import pytest

import x11

LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
TIME = re.compile(r"^\d\d : \d\d : \d\d$")
# What the reader does, and for how long the clock runs in the middle.
RUNNING_SECONDS = 3


def gio():
    from gi.repository import Gio, GLib  # python3-gi, which python3-pyatspi brings
    return Gio, GLib


def connect(address):
    """A connection of its own to the session bus at address (Gio's shared
    one would stay with the first bus of the process)."""
    Gio, _ = gio()
    flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
    return Gio.DBusConnection.new_for_address_sync(address, flags, None, None)


def reader_on(address):
    """What a reader does as it starts: the session's status on."""
    Gio, GLib = gio()
    bus = connect(address)
    for prop in ("IsEnabled", "ScreenReaderEnabled"):
        bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                      GLib.Variant("(ssv)", ("org.a11y.Status", prop, GLib.Variant("b", True))),
                      None, Gio.DBusCallFlags.NONE, -1, None)


class Buses:
    """A session bus and its accessibility bus, logs in folder as
    session-bus.NAME.log and launcher.NAME.log. start_a11y() may come later
    (a bus that comes up after the clock); stop() ends both and gives back
    what it changed of os.environ."""

    UNSET = ("AT_SPI_BUS_ADDRESS", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "QT_ACCESSIBILITY", "NO_AT_BRIDGE")

    def __init__(self, folder, name, a11y=True):
        self.folder, self.name, self.launcher = Path(folder), name, None
        runtime = self.folder / f"run-{name}"
        runtime.mkdir(mode=0o700)
        self.environ = pytest.MonkeyPatch()  # what it changes of os.environ, undone by stop()
        for key in self.UNSET:
            self.environ.delenv(key, raising=False)
        self.environ.setenv("XDG_RUNTIME_DIR", str(runtime))
        self.environ.setenv("GSETTINGS_BACKEND", "memory")
        read_end, write_end = os.pipe()
        with open(self.folder / f"session-bus.{name}.log", "w") as log:
            self.bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", f"--print-address={write_end}"],
                                        stdout=log, stderr=subprocess.STDOUT, pass_fds=(write_end,))
        os.close(write_end)
        with os.fdopen(read_end) as address:
            self.address = address.readline().strip()
        if not self.address:
            self.stop()
            raise RuntimeError("the session bus did not start")
        self.environ.setenv("DBUS_SESSION_BUS_ADDRESS", self.address)
        if a11y:
            self.start_a11y()

    def a11y_up(self):
        Gio, GLib = gio()
        try:
            connect(self.address).call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                        None, Gio.DBusCallFlags.NONE, 2000, None)
            return True
        except GLib.Error:
            return False

    def start_a11y(self):
        """The accessibility bus's launcher, with no reader turned on yet."""
        log = self.folder / f"launcher.{self.name}.log"
        with open(log, "w") as out:
            self.launcher = subprocess.Popen([LAUNCHER, "--launch-immediately"], stdout=out, stderr=subprocess.STDOUT)
        if not x11.wait_for(self.a11y_up, 10, "the accessibility bus"):
            raise RuntimeError(f"no accessibility bus: {log.read_text()}")

    def reader_on(self):
        reader_on(self.address)

    @contextlib.contextmanager
    def held(self):
        """The accessibility bus's launcher stopped for the block: a program
        that starts meanwhile cannot learn where that bus is until the block
        ends, as on a loaded machine. Readers already on the bus go on."""
        os.kill(self.launcher.pid, signal.SIGSTOP)
        try:
            yield
        finally:
            os.kill(self.launcher.pid, signal.SIGCONT)

    def stop(self):
        x11.end(self.launcher, self.bus)
        self.environ.undo()


def read(log, display, wid, late=False, seconds=120):
    """Reads the clock whose X window is wid on display (this file run as a
    reader of its own, on the buses of os.environ); returns what it met. late: the reader starts after the clock, turning the
    session's screen-reader status on first."""
    with open(log, "w") as out:
        done = subprocess.run([sys.executable, __file__, str(wid), *(["--late"] if late else [])],
                              stdout=subprocess.PIPE, stderr=out, text=True, timeout=seconds,
                              env=dict(os.environ, DISPLAY=display))
    lines = done.stdout.strip().splitlines()
    if done.returncode != 0 or not lines:
        raise AssertionError(f"the reader ended with {done.returncode}: {Path(log).read_text()[-3000:]}")
    return json.loads(lines[-1])


# ---- the reader, in a process of its own ---------------------------------

def reader_main(wid, late):  # noqa: C901  (one reader's walk through the clock, step by step)
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, GLib
    from Xlib import X, display as xdisplay

    def say(text):
        print(text, file=sys.stderr, flush=True)

    def safe(call, default):
        try:
            return call()
        except GLib.Error:
            return default

    role = lambda o: safe(o.get_role_name, "?")  # noqa: E731
    name = lambda o: safe(o.get_name, "?") or ""  # noqa: E731
    description = lambda o: safe(o.get_description, "?") or ""  # noqa: E731

    def has(obj, state):
        states = safe(obj.get_state_set, None)
        return states is not None and states.contains(state)

    def children(obj):
        return [c for c in safe(lambda: [obj.get_child_at_index(i) for i in range(obj.get_child_count())], [])
                if c is not None]

    def descendants(obj):
        for c in children(obj):
            yield c
            yield from descendants(c)

    class Keys(x11.XSession):
        """XTEST on the display of os.environ, to the clock's window once
        the window manager has made it the active one."""

        def __init__(self):
            self.display = xdisplay.Display()
            self.root = self.display.screen().root
            self.window = self.display.create_resource_object("window", wid)

        def activate(self):
            self.send_to_root(self.window, "_NET_ACTIVE_WINDOW", [2, X.CurrentTime, 0, 0, 0])

        def press(self, *chords):
            self.activate()
            x11.wait_for(lambda: self.root_property("_NET_ACTIVE_WINDOW") == [wid], 5, "the clock's window is active")
            for chord in chords:
                self.key(chord)
                time.sleep(0.15)

    keys = Keys()
    state = {"app": None, "focus": None, "menu": None, "events": [], "spoken": []}
    spoken_kinds = ("object:property-change:accessible-name", "object:property-change:accessible-description",
                    "object:property-change:accessible-value", "object:state-changed:checked",
                    "object:text-changed:insert")

    def speech(kind, event, source, data):
        if kind == "object:state-changed:focused":
            if event.detail1 != 1:
                return None
            state["focus"] = source
            # The menu takes the focus as it opens, its entries as they are chosen.
            parent = safe(source.get_parent, None)
            if role(source) in ("popup menu", "menu"):
                state["menu"] = source
            elif parent is not None and role(parent) in ("popup menu", "menu"):
                state["menu"] = parent
            return "focus: " + ", ".join(w for w in (name(source), role(source), description(source)) if w)
        if kind.startswith("object:announcement"):
            return f"announcement: {data}"
        if kind == "object:state-changed:showing" and event.detail1 == 1 and role(source) == "notification":
            return f"notification: {name(source)}"
        if kind == "window:activate":
            return f"window: {name(source)} {role(source)}"
        if not kind.startswith(spoken_kinds):
            return None
        focused = state["focus"] is not None and source == state["focus"]
        active_frame = role(source) == "frame" and has(source, Atspi.StateType.ACTIVE)
        if kind == "object:property-change:accessible-name" and (focused or active_frame):
            return f"name: {name(source)}"
        if not focused:
            return None
        if kind == "object:property-change:accessible-description":
            return f"description: {description(source)}"
        if kind == "object:state-changed:checked":
            return f"{name(source)}: {'checked' if event.detail1 else 'not checked'}"
        if kind == "object:text-changed:insert":
            return f"text: {data}"
        return f"value of {name(source)}"

    def on_event(event):
        source = event.source
        if state["app"] is None or safe(source.get_application, None) != state["app"]:
            return
        text = f"{event.type} [{role(source)} '{name(source)}'] {event.detail1}"
        if isinstance(event.any_data, str) and event.any_data:
            text += f" '{event.any_data}'"
        state["events"].append(text)
        said = speech(event.type, event, source, event.any_data)
        if said:
            state["spoken"].append(said)

    listener = Atspi.EventListener.new(on_event)
    for kind in ("object:state-changed", "object:property-change", "object:text-changed",
                 "object:announcement", "window:activate"):
        listener.register(kind)

    reading = {"steps": {}}

    def take(step):
        events, spoken = state["events"], state["spoken"]
        state["events"], state["spoken"] = [], []
        reading["steps"][step] = {"events": events, "spoken": spoken}
        say(f"--- {step}: {len(events)} event(s), a reader speaks {len(spoken)}")
        for line in events:
            say(f"    event  {line}")
        for line in spoken:
            say(f"    speaks {line}")
        return events, spoken

    def until(condition, seconds):
        end = time.monotonic() + seconds
        while not condition():
            if time.monotonic() > end:
                return False
            yield 0.1
        return True

    def find_app():
        desktop = Atspi.get_desktop(0)
        return next((a for a in children(desktop) if name(a) == "countdown"), None)

    def text_of(display):
        """Through the text interface, which readers never cache; the name where there is none."""
        if "Text" in safe(display.get_interfaces, []):
            return safe(lambda: Atspi.Text.get_text(display, 0, -1), None)
        return name(display)

    def menu_entries():
        menu = state["menu"]
        if menu is None or not has(menu, Atspi.StateType.SHOWING):
            return {}
        return {name(c): c for c in children(menu)}

    def entry_facts(entry):
        return {"role": role(entry), "checkable": has(entry, Atspi.StateType.CHECKABLE),
                "checked": has(entry, Atspi.StateType.CHECKED)}

    def steps():
        if late:
            reader_on(os.environ["DBUS_SESSION_BUS_ADDRESS"])
        reading["found"] = yield from until(lambda: find_app() is not None, 15)
        if not reading["found"]:
            return
        state["app"] = find_app()
        frame = next((c for c in children(state["app"]) if name(c) == "Timer"), None)
        reading["frame"] = frame is not None
        if frame is None:
            return
        reading["frame_role"] = role(frame)
        reading["hint"] = description(frame)
        display = next((c for c in descendants(frame) if TIME.match(name(c))), None)
        reading["display"] = display is not None
        if display is None:
            return
        reading["display_name"] = name(display)
        reading["display_role"] = role(display)
        reading["focusable"] = has(display, Atspi.StateType.FOCUSABLE)
        keys.activate()
        reading["focused"] = yield from until(lambda: has(display, Atspi.StateType.FOCUSED), 5)
        reading["text"] = text_of(display)
        yield 1.0
        # A reader that comes to the window looks for the focus as Orca
        # does: the first focused object from the window down.
        first = next((o for o in [frame, *descendants(frame)] if has(o, Atspi.StateType.FOCUSED)), None)
        state["focus"] = first
        reading["first_focused"] = f"{role(first)} {name(first)!r}" if first else None
        reading["first_focused_is_display"] = first == display
        take("window shown")

        keys.press("space")
        yield 1.5
        take("start")
        reading["before"] = text_of(display)
        yield RUNNING_SECONDS
        take("running")
        reading["after"] = text_of(display)
        keys.press("space")
        yield 1.5
        take("pause")
        reading["paused"] = text_of(display)
        reading["paused_name"] = name(display)
        yield 1.5
        reading["still"] = text_of(display)

        keys.press("shift+F10", "Down")
        reading["menu_opened"] = yield from until(lambda: bool(menu_entries()), 5)
        entries = menu_entries()
        reading["entries"] = {n: entry_facts(e) for n, e in entries.items()}
        take("menu")
        up, down = entries.get("Count Up"), entries.get("Count Down")
        if up is None or down is None:
            return
        keys.press("Down", "Down", "Return")
        reading["menu_closed"] = yield from until(lambda: not menu_entries(), 5)
        yield 1.5
        take("count up")
        reading["after_count_up"] = {"Count Up": entry_facts(up), "Count Down": entry_facts(down)}
        reading["count_up_name"] = name(display)

        keys.press("space")
        yield 2.5
        take("start again")
        keys.press("shift+F10", "Down")
        yield from until(lambda: bool(menu_entries()), 5)
        yield 0.5
        take("menu again")
        keys.press("Down", "Return")
        yield from until(lambda: not menu_entries(), 5)
        yield 1.5
        take("reset")
        reading["reset_name"] = name(display)

    walk = steps()

    def advance():
        try:
            delay = next(walk)
        except StopIteration:
            Atspi.event_quit()
            return False
        GLib.timeout_add(int(delay * 1000), advance)
        return False

    GLib.idle_add(advance)
    Atspi.event_main()
    print(json.dumps(reading))


if __name__ == "__main__":
    reader_main(int(sys.argv[1]), "--late" in sys.argv)
