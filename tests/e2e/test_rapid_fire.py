# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

"""A storm of start/pause clicks, resets and direction changes sent to the
real program through the X server as fast as it takes them, with the real
menu's grabs, while the clock ticks. Afterwards the program still runs,
its window keeps its size, the menu's commands answer with the right
display, and a close ends it with 0. Whether each command and tick counts
right under such a storm is Unit2StressTest's
ThousandsOfCommandsWhileTicking, in-process.

E2E_RAPID_OPS: how many commands to send (default 1500)."""
import os
import random
import time

from Xlib import X
from Xlib.ext import xtest

import x11

SETTINGS = "[Settings]\nDuration=5025000\nFontsize=40\n"  # 01 : 23 : 45
REFERENCES = {
    "start": SETTINGS,
    "up-start": "[Settings]\nDuration=999\nFontsize=40\n",  # 00 : 00 : 00
}


def storm(timer, count):
    """Sends count commands from a fixed seed: half start/pause clicks, a
    quarter "Reset Timer", an eighth each "Count Up" and "Count Down", in
    batches of 100. Returns what was sent, by kind."""
    session, display = timer.session, timer.session.display
    pick = random.Random(20240611)
    sent = {"click": 0, "reset": 0, "up": 0, "down": 0}
    down, ret = session.keycode("Down"), session.keycode("Return")
    x, y, _, _ = timer.geometry()
    done = 0
    while done < count:
        session.move(x + x11.DISPLAY_SPOT[0], y + x11.DISPLAY_SPOT[1])
        for _ in range(min(100, count - done)):
            kind = pick.randrange(8)
            if kind < 4:
                xtest.fake_input(display, X.ButtonPress, 1)
                xtest.fake_input(display, X.ButtonRelease, 1)
                sent["click"] += 1
                continue
            entry = {4: 2, 5: 2, 6: 3, 7: 4}[kind]
            sent[{2: "reset", 3: "up", 4: "down"}[entry]] += 1
            xtest.fake_input(display, X.ButtonPress, 3)
            xtest.fake_input(display, X.ButtonRelease, 3)
            display.sync()
            # Keys that reach Qt's menu within a few milliseconds of the
            # click that opens it can land on the wrong entry.
            time.sleep(0.02)
            for code in [down] * entry + [ret]:
                xtest.fake_input(display, X.KeyPress, code)
                xtest.fake_input(display, X.KeyRelease, code)
        display.sync()
        done += min(100, count - done)
        assert timer.alive(), f"the program ended after {done} commands"
    return sent


def test_after_a_storm_of_commands_the_program_runs_answers_and_closes(clock, reference_shots, shots, x_session):
    refs = reference_shots(REFERENCES)
    timer = clock("subject", SETTINGS)
    assert timer.shows(refs["start"], shots / "first.png"), "the display does not start at 01 : 23 : 45"

    count = int(os.environ.get("E2E_RAPID_OPS", "1500"))
    started = time.monotonic()
    sent = storm(timer, count)
    print(f"sent {count} commands in {int((time.monotonic() - started) * 1000)} ms: {sent}")

    # Whatever menu is still open goes.
    x_session.key("Escape", "Escape")
    x_session.move(*x11.POINTER_REST)
    assert timer.wait_until(lambda: timer.events.quiet_for(0.5), 30, "the window's events are quiet")
    assert timer.alive(), "the program did not survive the storm"
    assert timer.find_window(), "the window is gone"
    if timer.frameless():
        print("note: a \"Show Window\" slipped in (keys raced the menu); framing the window again")
        timer.menu("Show Window")
        assert timer.wait_until(timer.framed, 5, "framed"), "the frame does not come back"
    assert timer.size() == x11.CLIENT_SIZE

    for entry, ref in (("Count Up", "up-start"), ("Count Down", "start"), ("Reset Timer", "start")):
        timer.menu(entry)
        assert timer.wait_until(lambda: x11.same_picture(timer.shot(shots / "now.png"), refs[ref]), 5,
                                f"{entry} shows {ref}"), f"\"{entry}\" does not show {ref} within 5 s"

    timer.close_request()
    assert timer.wait_exit(10), "still running 10 s after the window was closed"
    assert timer.returncode == 0
