# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

"""The real screen reader: Debian's Orca reads the real program on a
virtual X display with a window manager, over private buses (the a11y and
orca fixtures), and what it speaks, read from its debug log, is what the
README's Orca table says, in both orders: Orca started before the clock,
and after it.

Before the clock: the frame and its description, the time; the window's
activation, leaving it and coming back are one window:activate or
window:deactivate each; "running" on a start and nothing while it ticks
(no utterance, no event); "paused at ..."; the menu as it opens (Shift+F10
and the Menu key), its entries, Count Up and Count Down as radio buttons
and their states before and after Count Up; "counting up from ...";
"reset to ..."; "where am I" (KP_Enter) reads the time. After the clock:
the time as Orca starts, and on "where am I". And a clock whose
accessibility connection comes up only after its window is active (the
bus's launcher held meanwhile, as a loaded machine can make it): told as
it joins, the frame, its description and the time, with one activation.

Each test walks through its steps in order and names, at the end, every
step whose words did not come, with what Orca spoke meanwhile."""
import time

import x11

TIME = r"[0-9][0-9] : [0-9][0-9] : [0-9][0-9]"
# How a clock that comes is told: the frame, its description, the time.
ANNOUNCED = ("^Timer frame", r"Space, Return or Enter start and pause the clock.*Shift\+F10", "^00 : 06 : 00 label")
# Running, the span in which nothing may be spoken.
QUIET_SECONDS = 4
# The menu, opened, walked and chosen from (keys; what Orca says, in order).
MENU_STEPS = [
    ("Shift+F10: the menu is told as it opens", ["shift+F10"], ["popup menu"]),
    ("Down: Show Window", ["Down"], ["^Show Window"]),
    ("Down: Reset Timer", ["Down"], ["^Reset Timer"]),
    ("Down: Count Up, a radio button not selected", ["Down"], ["^Count Up", "^not selected radio button"]),
    ("Down: Count Down, a radio button selected", ["Down"], ["^Count Down", "^selected radio button"]),
    ("Up: Count Up", ["Up"], ["^Count Up"]),
    ("Count Up is told: counting up from 00 : 00 : 00", ["Return"],
     [r"^(notification )?counting up from 00 : 00 : 00\.?$"]),
    ("the Menu key: the menu is told as it opens", ["Menu"], ["popup menu"]),
    ("Count Up is now selected", ["Down", "Down", "Down"], ["^Count Up", "^selected radio button"]),
    ("Count Down is now not selected", ["Down"], ["^Count Down", "^not selected radio button"]),
    ("Up Up: Reset Timer", ["Up", "Up"], ["^Reset Timer"]),
    ("a reset is told: reset to 00 : 00 : 00", ["Return"], [r"^(notification )?reset to 00 : 00 : 00\.?$"]),
]


def started(reader):
    if not reader.expect("^Screen reader on"):
        raise AssertionError(f"Orca did not start: it spoke {reader.spoken()}")


class Steps:
    """The steps of one walk: each that fails is noted, and the walk goes on."""

    def __init__(self, reader, timer):
        self.reader, self.timer, self.failed = reader, timer, []

    def fail(self, what):
        self.failed.append(what)

    def keys(self, *chords):
        """The keys, to the window once it is the active one, a tenth of a
        second apart, as typed."""
        self.timer.activate()
        for chord in chords:
            self.timer.session.key(chord)
            time.sleep(0.1)

    def expect(self, what, *patterns, keys=()):
        self.reader.mark()
        self.keys(*keys)
        if not self.reader.expect(*patterns):
            self.fail(f"{what}: Orca spoke: {' | '.join(self.reader.spoken())}")

    def expect_announced(self, what):
        """The frame, its description and the time, spoken since the mark."""
        if not self.reader.expect(*ANNOUNCED):
            self.fail(f"{what}: Orca spoke: {' | '.join(self.reader.spoken())}")

    def expect_activation(self, what, last):
        """Waits for the window's last event (activate or deactivate) and
        checks that it came alone."""
        x11.wait_for(lambda: self.reader.activations()[-1:] == [last], 15, f"window:{last}")
        if self.reader.activations() != [last]:
            self.fail(f"{what}: window events {self.reader.activations()}, expected [{last!r}]")

    def where_am_i(self):
        # Orca keeps KP_Enter, but not always in time: the clock may get it
        # as well and start (Enter starts and pauses), so it comes last in
        # each walk, and any time will do.
        self.expect("where am I (KP_Enter) reads the time", f"^{TIME} label", keys=["KP_Enter"])

    def close(self):
        self.timer.close_request()
        if not self.timer.wait_exit(10):
            self.fail("still running 10 s after the window was closed")
        elif self.timer.returncode != 0:
            self.fail(f"exit code {self.timer.returncode} after the close")

    def verdict(self):
        print("what Orca spoke:\n  " + "\n  ".join(self.reader.spoken(everything=True)))
        assert not self.failed, "\n".join(self.failed)


def other_window(session):
    """A plain window of another program, which openbox makes the active one."""
    screen = session.display.screen()
    window = session.root.create_window(100, 100, 300, 100, 0, screen.root_depth,
                                        background_pixel=screen.white_pixel)
    window.set_wm_name("Other")
    window.map()
    session.sync()
    return window


def test_orca_before_the_clock_speaks_the_table(x_session, a11y, orca, clock):
    a11y("orca-first")
    reader = orca("orca-first")
    started(reader)
    reader.mark()
    timer = clock("first")
    steps = Steps(reader, timer)
    steps.expect_announced("the frame, its description, the time")
    steps.expect_activation("the window's first activation", "activate")

    reader.mark()
    other = other_window(x_session)
    steps.expect_activation("another window comes", "deactivate")
    reader.mark()
    timer.activate()
    steps.expect_activation("back to the clock", "activate")
    other.destroy()
    x_session.sync()

    steps.expect("a start is told: running", r"^(notification )?running\.?$", keys=["space"])
    reader.mark()
    time.sleep(QUIET_SECONDS)  # the span in which nothing may be spoken
    if reader.spoken() or reader.events_of_the_clock():
        steps.fail(f"in {QUIET_SECONDS} s of running Orca spoke {reader.spoken()} "
                   f"and got {len(reader.events_of_the_clock())} events of the clock")
    steps.expect("a pause is told with the time: paused at ...", rf"^(notification )?paused at {TIME}\.?$",
                 keys=["space"])
    for what, keys, patterns in MENU_STEPS:
        steps.expect(what, *patterns, keys=keys)
    steps.where_am_i()
    steps.close()
    steps.verdict()


def test_orca_after_the_clock_reads_the_time_as_it_starts(x_session, a11y, orca, clock):
    a11y("orca-late")
    timer = clock("late")
    assert timer.activate(), "the clock's window did not become active"
    reader = orca("orca-late")
    steps = Steps(reader, timer)
    if not reader.expect("^Screen reader on", "^00 : 06 : 00 label"):
        steps.fail(f"the time, as Orca starts: Orca spoke: {' | '.join(reader.spoken())}")
    steps.where_am_i()
    steps.close()
    steps.verdict()


def test_orca_hears_a_clock_that_joins_the_bus_after_its_window_is_active(x_session, a11y, orca, clock):
    buses = a11y("orca-slow-bus")
    reader = orca("orca-slow-bus")
    started(reader)
    reader.mark()
    with buses.held():
        timer = clock("slow-bus")
        assert timer.activate(), "the clock's window did not become active"
    steps = Steps(reader, timer)
    steps.expect_announced("the frame, its description, the time")
    steps.expect_activation("the window's activation, as the clock joins the bus", "activate")
    steps.close()
    steps.verdict()
