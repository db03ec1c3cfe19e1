# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

"""A fresh copy of the clock from its start to its close, the one module a
cross build also runs under its emulator (COUNTDOWN_TEST_EMULATOR, e.g.
"/usr/bin/qemu-aarch64 -L /"; natively when unset). The display is
compared, pixel for pixel, with what reference_display (--reference, a
program of the same build, through the same emulator on the offscreen
platform) draws for a text, with none of the clock's code:
- it starts: the window "Timer" with an 814 x 220 client area, showing
  the defaults, 00 : 06 : 00;
- a left click starts it: the display's next picture is 00 : 05 : 59 (or
  58, 57, for a slow shot under an emulator); a second click stops it and
  the display holds;
- it reads its settings file at a reset: with Duration=90000 written
  beside it, the menu's "Reset Timer" brings 00 : 01 : 30;
- closed by the window manager, it ends with exit code 0.
"""
import time

import x11


def one_of(picture, references):
    """The name of the reference the picture is, or None."""
    return next((name for name, ref in references.items() if x11.same_picture(picture, ref)), None)


def test_from_the_start_to_the_close(clock, draw, shots, runner):
    print(f"runner: {' '.join(runner) or 'none (native)'}")
    defaults = draw("defaults", "00 : 06 : 00")
    short = draw("short", "00 : 01 : 30")
    running = {f"00 : 05 : {s}": draw(f"run{s}", f"00 : 05 : {s}") for s in (59, 58, 57)}
    assert not x11.same_picture(defaults, short), "the references look the same"

    started = time.monotonic()
    timer = clock()
    print(f"the window Timer, {int((time.monotonic() - started) * 1000)} ms after the start")
    assert timer.size() == x11.CLIENT_SIZE
    assert timer.shows(defaults, shots / "start.png"), "the display is not the defaults, 00 : 06 : 00"

    start = timer.shot()
    timer.click()
    seen = []

    def moved():
        seen.append(timer.settled_shot(shots / "running.png"))
        return seen[-1] is not None and not x11.same_picture(seen[-1], start)
    assert timer.wait_until(moved, 10, "the display moves"), "the display does not change after a left click"
    assert one_of(seen[-1], running), "after a left click the display went to none of 00 : 05 : 59, 58, 57"

    timer.click()
    assert timer.holds_still(shots), "after a second click the display still changes"

    (timer.folder / "countdown.ini").write_text("[Settings]\nDuration=90000\n")
    assert timer.menu("Reset Timer"), "the menu did not take the keyboard within 5 s"
    assert timer.wait_until(lambda: timer.shows(short, shots / "reset.png"), 5, "the reset shows 00 : 01 : 30"), \
        "after Duration=90000 beside it and a reset the display is not 00 : 01 : 30"

    closed = time.monotonic()
    timer.close_request()
    assert timer.wait_exit(10), "still running 10 s after the window manager's close"
    print(f"ended {int((time.monotonic() - closed) * 1000)} ms after the close")
    assert timer.returncode == 0
