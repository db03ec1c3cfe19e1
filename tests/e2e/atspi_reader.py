#!/usr/bin/env python3
"""Reads the running clock as a screen reader does, over the real AT-SPI bus.

Usage: atspi_reader.py WINDOW_ID [--late] [--measure] [--running SECONDS]

WINDOW_ID is the clock's X window, which the script activates and sends its
keys to (xdotool). The script runs the accessibility event loop, as a reader
does, so what it reads of names and states comes from the same cache a
reader keeps: only what the clock tells it reaches that cache.

What counts as spoken follows what Orca speaks of these events:
  - the focus coming to an object (its name, role and description);
  - a change of name, description, checked state, value or text of the
    object that has the focus (a frame's name change while it is active);
  - an announcement, wherever it comes from.
Everything else (a change of an object without the focus) is heard by the
reader's cache only.

Steps: the window and its display (the first focused object from the window
down, where Orca looks for the focus, must be the display); the start
(Space), RUNNING seconds of running (3 by default), the pause (Space); the
menu (Shift+F10), told as it opens, and its radio entries before and after
"Count Up"; "Reset Timer". Each step's events and
what a reader speaks of them are printed. With --measure nothing is checked
(a record of what a build gives); otherwise the script fails on what a
reader of the clock must not meet: speech while it ticks, a change told not
at all or more than once, a wrong role, name or state.

--late: the reader starts after the clock: the script first turns the
session's screen-reader status on, as a reader does when it starts, and
waits for the clock to appear on the bus.

Exit codes: 0 passed, 1 failed.
"""

import re
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

TIME = re.compile(r"^\d\d : \d\d : \d\d$")
SPOKEN_TYPES = (
    "object:property-change:accessible-name",
    "object:property-change:accessible-description",
    "object:property-change:accessible-value",
    "object:state-changed:checked",
    "object:text-changed:insert",
)


def arg_value(name, default):
    if name in sys.argv:
        return sys.argv[sys.argv.index(name) + 1]
    return default


WID = sys.argv[1]
LATE = "--late" in sys.argv
MEASURE = "--measure" in sys.argv
RUNNING = float(arg_value("--running", "3"))

failures = 0


def check(ok, what):
    global failures
    if ok:
        print(f"ok: {what}")
    elif MEASURE:
        print(f"note: {what}: not so")
    else:
        print(f"FAIL: {what}")
        failures += 1


def role(obj):
    try:
        return obj.get_role_name()
    except GLib.Error:
        return "?"


def name(obj):
    try:
        return obj.get_name() or ""
    except GLib.Error:
        return "?"


def description(obj):
    try:
        return obj.get_description() or ""
    except GLib.Error:
        return "?"


def states(obj):
    try:
        return obj.get_state_set()
    except GLib.Error:
        return None


def has_state(obj, state):
    s = states(obj)
    return s is not None and s.contains(state)


def children(obj):
    try:
        return [obj.get_child_at_index(i) for i in range(obj.get_child_count())]
    except GLib.Error:
        return []


def descendants(obj):
    for c in children(obj):
        if c is None:
            continue
        yield c
        yield from descendants(c)


# ---- the event loop, stepped by a generator -----------------------------

loop_steps = None


def run(steps):
    """Runs the generator STEPS inside the accessibility event loop; each
    value it yields is a pause in seconds."""
    global loop_steps
    loop_steps = steps

    def advance():
        try:
            delay = next(loop_steps)
        except StopIteration:
            Atspi.event_quit()
            return False
        GLib.timeout_add(int(delay * 1000), advance)
        return False

    GLib.idle_add(advance)
    Atspi.event_main()


def wait_until(condition, seconds, every=0.1):
    """Yields pauses until CONDITION() holds or SECONDS pass; the generator's
    value is whether it held."""
    end = time.monotonic() + seconds
    while True:
        if condition():
            return True
        if time.monotonic() > end:
            return False
        yield every


# ---- the reader ----------------------------------------------------------


class Reader:
    def __init__(self):
        self.app = None
        self.focus = None
        self.menu = None
        self.events = []
        self.spoken = []
        self.listener = Atspi.EventListener.new(self.on_event)
        for kind in ("object:state-changed", "object:property-change", "object:text-changed",
                     "object:announcement", "window:activate"):
            self.listener.register(kind)

    def ours(self, obj):
        try:
            return self.app is not None and obj.get_application() == self.app
        except GLib.Error:
            return False

    def on_event(self, event):
        source = event.source
        if not self.ours(source):
            return
        kind = event.type
        data = event.any_data
        text = f"{kind} [{role(source)} '{name(source)}'] {event.detail1}"
        if isinstance(data, str) and data:
            text += f" '{data}'"
        self.events.append(text)
        said = self.speech(kind, event, source, data)
        if said:
            self.spoken.append(said)

    def speech(self, kind, event, source, data):
        if kind == "object:state-changed:focused":
            if event.detail1 != 1:
                return None
            self.focus = source
            # The menu takes the focus as it opens, its entries as they are
            # chosen.
            parent = source.get_parent()
            if role(source) in ("popup menu", "menu"):
                self.menu = source
            elif parent is not None and role(parent) in ("popup menu", "menu"):
                self.menu = parent
            words = [name(source), role(source), description(source)]
            return "focus: " + ", ".join(w for w in words if w)
        if kind.startswith("object:announcement"):
            return f"announcement: {data}"
        if kind == "object:state-changed:showing" and event.detail1 == 1 and role(source) == "notification":
            return f"notification: {name(source)}"
        if kind == "window:activate":
            return f"window: {name(source)} {role(source)}"
        if not kind.startswith(SPOKEN_TYPES):
            return None
        focused = self.focus is not None and source == self.focus
        active_frame = role(source) == "frame" and has_state(source, Atspi.StateType.ACTIVE)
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

    def take(self):
        events, spoken = self.events, self.spoken
        self.events, self.spoken = [], []
        return events, spoken


reader = Reader()


def report(step, events, spoken):
    print(f"--- {step}: {len(events)} event(s), a reader speaks {len(spoken)}")
    for e in events:
        print(f"    event  {e}")
    for s in spoken:
        print(f"    speaks {s}")


def find_app():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and name(app) == "countdown":
            return app
    return None


def frame_of(app):
    for c in children(app):
        if c is not None and name(c) == "Timer":
            return c
    return None


def display_of(frame):
    for c in descendants(frame):
        if TIME.match(name(c)):
            return c
    return None


def menu_entries(menu):
    """The entries of the menu MENU, by name, while it is open."""
    if menu is None or not has_state(menu, Atspi.StateType.SHOWING):
        return {}
    return {name(c): c for c in children(menu) if c is not None}


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=False)


def press(*keys):
    xdotool("windowactivate", "--sync", WID)
    xdotool("key", "--delay", "150", *keys)


def shown_text(display):
    """The display's text through its text interface, which readers never
    cache; its name where it has none."""
    try:
        if "Text" in display.get_interfaces():
            return Atspi.Text.get_text(display, 0, -1)
    except GLib.Error:
        return None
    return name(display)


def set_screen_reader_enabled():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    for prop in ("IsEnabled", "ScreenReaderEnabled"):
        bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                      GLib.Variant("(ssv)", ("org.a11y.Status", prop, GLib.Variant("b", True))),
                      None, Gio.DBusCallFlags.NONE, -1, None)


def clock_steps():
    if LATE:
        set_screen_reader_enabled()
    found = yield from wait_until(lambda: find_app() is not None, 15)
    check(found, "the clock is on the accessibility bus" + (" once a reader starts after it" if LATE else ""))
    if not found:
        return
    reader.app = find_app()
    frame = frame_of(reader.app)
    check(frame is not None, "the application has a window named Timer")
    if frame is None:
        return
    check(role(frame) == "frame", f"the window is a frame (role: {role(frame)})")
    hint = description(frame)
    print(f"    window description: {hint!r}")
    for phrase in ("Left click", "Right click", "Space", "Return", "Shift+F10", "Menu key"):
        check(phrase in hint, f"the window's description names {phrase}")
    display = display_of(frame)
    check(display is not None, "the window holds the time")
    if display is None:
        return
    print(f"    display: {role(display)} {name(display)!r}, description {description(display)!r}")
    check(name(display) == "00 : 06 : 00", f"the display's name is the time shown ({name(display)!r})")
    check(has_state(display, Atspi.StateType.FOCUSABLE), "the display can take the focus")
    xdotool("windowactivate", "--sync", WID)
    focused = yield from wait_until(lambda: has_state(display, Atspi.StateType.FOCUSED), 5)
    check(focused, "the display has the focus when the window is active")
    check(shown_text(display) == name(display), f"its text is its name ({shown_text(display)!r})")
    yield 1.0
    # A reader that comes to the window looks for the focus as Orca does:
    # the first focused object from the window down.
    reader.focus = next((obj for obj in [frame, *descendants(frame)] if has_state(obj, Atspi.StateType.FOCUSED)), None)
    print(f"    the focus is on: {role(reader.focus) if reader.focus else None} {name(reader.focus) if reader.focus else ''!r}")
    check(reader.focus == display, "the first focused object from the window down is the time")
    report("window shown", *reader.take())

    # Start, run, pause.
    press("space")
    yield 1.5
    events, spoken = reader.take()
    report("start (Space)", events, spoken)
    check(spoken in (["notification: running"], ["announcement: running"]), "the start is told once: running")

    before = shown_text(display)
    yield RUNNING
    events, spoken = reader.take()
    report(f"{RUNNING:g} s running", events, spoken)
    after = shown_text(display)
    check(before != after, f"the display moves meanwhile ({before!r} to {after!r})")
    check(not spoken, "nothing is spoken while the clock ticks")

    press("space")
    yield 1.5
    events, spoken = reader.take()
    report("pause (Space)", events, spoken)
    paused = shown_text(display)
    check(spoken in ([f"notification: paused at {paused}"], [f"name: {paused}", f"notification: paused at {paused}"],
                     [f"announcement: paused at {paused}"], [f"name: {paused}", f"announcement: paused at {paused}"]),
          f"the pause is told once, with the time shown: paused at {paused} (the display's new name at most before it)")
    check(name(display) == paused, f"the display's name, read on demand, is the time shown ({name(display)!r})")
    yield 1.5
    check(shown_text(display) == paused, "the clock stays paused")

    # The menu, and its radio pair before and after "Count Up".
    press("shift+F10", "Down")
    opened = yield from wait_until(lambda: bool(menu_entries(reader.menu)), 5)
    check(opened, "Shift+F10 opens the menu, and Down reaches its first entry")
    entries = menu_entries(reader.menu)
    print("    menu: " + "; ".join(
        f"{n} ({role(e)}{', checkable' if has_state(e, Atspi.StateType.CHECKABLE) else ''}"
        f"{', checked' if has_state(e, Atspi.StateType.CHECKED) else ''})" for n, e in entries.items()))
    check(list(entries) == ["Show Window", "Reset Timer", "Count Up", "Count Down"],
          f"the menu's entries, in order ({list(entries)})")
    up, down = entries.get("Count Up"), entries.get("Count Down")
    if up is None or down is None:
        return
    for entry in (up, down):
        check(role(entry) in ("radio button", "radio menu item"), f"{name(entry)} is a radio entry ({role(entry)})")
    check(has_state(down, Atspi.StateType.CHECKED) and not has_state(up, Atspi.StateType.CHECKED),
          "Count Down is checked, Count Up is not")
    events, spoken = reader.take()
    report("menu opened (Shift+F10 Down)", events, spoken)
    check(any(s.startswith("focus: ") and "popup menu" in s for s in spoken), "the menu is told as it opens")

    press("Down", "Down", "Return")
    closed = yield from wait_until(lambda: not menu_entries(reader.menu), 5)
    check(closed, "the menu closes")
    yield 1.5
    events, spoken = reader.take()
    report("Count Up (Down Down Return)", events, spoken)
    check(has_state(up, Atspi.StateType.CHECKED) and not has_state(down, Atspi.StateType.CHECKED),
          "as the reader keeps them: Count Up is checked, Count Down is not")
    check(sum("state-changed:checked" in e for e in events) >= 2, "the check's move is told for both entries")
    told = [s for s in spoken if "counting up from 00 : 00 : 00" in s]
    check(len(told) == 1, "the change of direction is told once: counting up from 00 : 00 : 00")
    check(name(display) == "00 : 00 : 00", f"the display shows 00 : 00 : 00 ({name(display)!r})")

    press("space")
    yield 2.5
    report("start again (Space)", *reader.take())
    press("shift+F10", "Down")
    yield from wait_until(lambda: bool(menu_entries(reader.menu)), 5)
    yield 0.5
    reader.take()
    press("Down", "Return")
    yield from wait_until(lambda: not menu_entries(reader.menu), 5)
    yield 1.5
    events, spoken = reader.take()
    report("Reset Timer (Shift+F10 Down Down Return)", events, spoken)
    told = [s for s in spoken if "reset to 00 : 00 : 00" in s]
    check(len(told) == 1, "the reset is told once: reset to 00 : 00 : 00")
    check(name(display) == "00 : 00 : 00", f"the display's name after the reset ({name(display)!r})")


run(clock_steps())
if failures:
    print(f"{failures} check(s) failed")
    sys.exit(1)
print("all checks passed" if not MEASURE else "measured")
