# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

"""The settings file as only the real program shows it: the file beside the
executable that bears its name, read at the start and again at each reset
(not before), a bad one giving the defaults without a word, and the
program writing nothing there. The display is compared with what
reference_display (--reference) draws for a text at the default 80 points.

How each kind of file and each value reads is the unit tables' business:
SettingsTest (missing, empty, a directory, a FIFO, unreadable, links,
devices, garbage, huge, UTF-16, the values), ProfileReaderTest (lines,
names, quotes, encodings), IntConversionTest (the numbers), DesignTest's
FontSizeTest (points to pixels), ClockTest (what a duration shows and how
it counts)."""
import os
import random

import pytest

import x11

SMALL = "[Settings]\nDuration=5025000\n"  # 01 : 23 : 45
SHORT = "[Settings]\nDuration=90000\n"  # 00 : 01 : 30
LONGEST = "[Settings]\nDuration=73883647\n"  # 20 : 31 : 23


@pytest.mark.parametrize("program, files", [
    ("countdown", {"countdown.ini": SMALL}),
    ("timer", {"timer.ini": SMALL, "countdown.ini": SHORT}),
], ids=["countdown reads countdown.ini", "a copy named timer reads timer.ini, not countdown.ini"])
def test_the_file_beside_the_executable_named_like_it_is_read(clock, draw, shots, program, files):
    small = draw("small", "01 : 23 : 45")
    timer = clock(settings=files, program=program)
    assert timer.shows(small, shots / "start.png"), f"{program} does not show its {program}.ini's 01 : 23 : 45"


def test_a_bad_file_gives_the_defaults_without_a_word(clock, draw, shots):
    defaults = draw("defaults", "00 : 06 : 00")
    timer = clock(settings=random.Random(12345).randbytes(65536))
    assert timer.shows(defaults, shots / "start.png"), "a bad settings file does not give the defaults, 00 : 06 : 00"
    assert timer.alive(), "the program ended on its own"
    timer.close_request()
    assert timer.wait_exit(10), "still running 10 s after the close"
    assert timer.returncode == 0
    said = [line for line in timer.log.read_text(errors="replace").splitlines()
            if "countdown.ini" in line or "settings" in line.lower()]
    assert said == [], "the program speaks of its settings"


def test_an_edit_is_read_at_the_next_reset_and_nothing_is_written(clock, draw, shots):
    small, longest = draw("small", "01 : 23 : 45"), draw("longest", "20 : 31 : 23")
    assert not x11.same_picture(small, longest), "the references look the same"
    timer = clock(settings=SMALL)
    ini = timer.folder / "countdown.ini"
    assert timer.shows(small, shots / "start.png"), "the display does not start at 01 : 23 : 45"
    timer.click()
    assert timer.wait_until(lambda: not x11.same_picture(timer.shot(shots / "running.png"), small), 5,
                            "the clock ticks"), "the clock does not run after a click"

    ini.write_text(LONGEST)  # rewritten in place while the clock runs
    edited, files = x11.fingerprint(ini), sorted(os.listdir(timer.folder))
    before = timer.shot(shots / "edited.png")
    assert timer.wait_until(lambda: not x11.same_picture(timer.shot(shots / "ticked.png"), before), 5,
                            "a tick after the edit"), "the clock stopped running at the edit"
    assert not x11.same_picture(timer.shot(), longest), "the edit showed before a reset"

    assert timer.menu("Reset Timer"), "the menu did not take the keyboard"
    assert timer.wait_until(lambda: timer.shows(longest, shots / "reset.png"), 5, "the reset shows 20 : 31 : 23"), \
        "the reset did not pick up the edit (20 : 31 : 23)"
    timer.close_request()
    assert timer.wait_exit(10), "still running 10 s after the close"
    assert timer.returncode == 0
    assert x11.fingerprint(ini) == edited, "the settings file changed"
    assert sorted(os.listdir(timer.folder)) == files, "files appeared or went beside the program"
