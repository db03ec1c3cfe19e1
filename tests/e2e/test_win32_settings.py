# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

"""The settings file beside countdown.exe, read by the real program under
real Wine, where only that shows:
- Linux files of kinds no Windows test can make, seen through Wine's file
  layer (a FIFO, a dangling link, a link to /dev/zero), and a font size GDI
  is asked to bound: the window comes with the defaults' look, neither
  blocks nor fails, and the file stays as it was, with nothing new beside
  it, and the program ends with 0 when closed;
- an edit that keeps the file's write time while the clock runs: the
  system's profile reader keeps a copy of each file it read and takes it
  for the file while the write time stays as it was (and, under Wine, is
  over 2.1 s old); the running clock keeps the old value and "Reset Timer"
  reads the new one.
What a file's bytes mean (kinds, encodings, conversions, huge files) is the
unit tables': SettingsTest, ProfileReaderTest and the settings differential
against the system's reader."""
import os

import pytest

import x11
from wine import WineClock

DEFAULTS = "[Settings]\nDuration=360000\nFontsize=80\n"
OLD_TIME = 981173106  # 2001-02-03 04:05:06 UTC


@pytest.fixture(scope="module")
def reference():
    """The display of a run over a plain file of the defaults, taken by the
    first test that needs it."""
    return {}


def looks_like_defaults(wine_clock, reference, timer, shots):
    if "picture" not in reference:
        plain = wine_clock("reference", DEFAULTS)
        assert plain.displays("00 : 06 : 00"), f"the reference shows {plain.display()}"
        reference["picture"] = plain.settled_shot(shots / "reference.png")
        assert reference["picture"] is not None, "the reference display does not settle"
        plain.close_request()
        assert plain.wait_exit(5), "the reference does not close"
    return timer.shows(reference["picture"], shots / "case.png")


def lay_out(folder, kind):
    ini = folder / "countdown.ini"
    if kind == "fifo":
        os.mkfifo(ini)
    elif kind == "dangling link":
        ini.symlink_to("nowhere.ini")
    elif kind == "link to /dev/zero":
        ini.symlink_to("/dev/zero")
    elif kind == "the largest font size":
        ini.write_text("[Settings]\nFontsize=2147483647\n")
    return ini


@pytest.mark.parametrize("kind", ["fifo", "dangling link", "link to /dev/zero", "the largest font size"])
def test_a_file_no_windows_test_can_make_gives_the_defaults_and_stays_as_it_was(
        wine_clock, reference, run_folder, exe, shots, kind):
    folder = WineClock.new_folder(run_folder / "clock", exe)
    ini = lay_out(folder, kind)
    before, files = x11.fingerprint(ini), sorted(os.listdir(folder))
    timer = wine_clock(folder=folder)
    assert timer.displays("00 : 06 : 00"), f"shows {timer.display()}"
    if kind != "the largest font size":
        assert looks_like_defaults(wine_clock, reference, timer, shots), \
            "the display does not look like that of the defaults"
    assert timer.alive(), "the program ended on its own"
    timer.close_request()
    assert timer.wait_exit(5), "still running 5 s after the close"
    assert timer.returncode == 0
    assert x11.fingerprint(ini) == before, "the settings file changed"
    assert sorted(os.listdir(folder)) == files, "files appeared or went beside the program"


def test_reset_reads_an_edit_that_kept_the_write_time(wine_clock, run_folder, exe):
    folder = WineClock.new_folder(run_folder / "changed", exe, "[Settings]\nDuration=5025000\nFontsize=40\n")
    ini = folder / "countdown.ini"
    os.utime(ini, (OLD_TIME, OLD_TIME))  # before the first read, which the system's reader keeps
    files = sorted(os.listdir(folder))
    timer = wine_clock(folder=folder)
    assert timer.displays("01 : 23 : 45"), f"shows {timer.display()}"
    timer.click()
    assert timer.runs(), "the clock does not run"
    ini.write_text("[Settings]\nDuration=73883647\n")
    os.utime(ini, (OLD_TIME, OLD_TIME))
    after = x11.fingerprint(ini)
    assert timer.runs(), "no tick after the edit"
    assert timer.display() != "20 : 31 : 23", "the new value showed before a reset"
    assert timer.menu("Reset Timer"), "no menu"
    timer.session.move(*x11.POINTER_REST)
    assert timer.displays("20 : 31 : 23"), f"the reset did not read the new value: shows {timer.display()}"
    timer.close_request()
    assert timer.wait_exit(5), "still running 5 s after the close"
    assert timer.returncode == 0
    assert x11.fingerprint(ini) == after, "the settings file changed"
    assert sorted(os.listdir(timer.folder)) == files, "files appeared or went beside the program"
