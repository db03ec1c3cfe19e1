# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

"""Huge settings files against the real program under real Wine: a 2 GB
sparse file with good settings first, a file with a 100 MB line, and a 2 GB
file put in place of a small one while the clock runs. Past its first
mebibyte a settings file is not read (SettingsTest.HugeFiles and
ProfileReaderTest hold what is read), so each must start the program with
the settings of the file's head, answer "Reset Timer" with them, and keep
the program's memory (its peak resident set) near that of a run over a small
file. The bounds are generous; the figures are printed for the record
("figure: ..."), and bench/win32.sh measures start-up for real."""
import os
import time

import pytest

import x11
from wine import WineClock

HEAD = "[Settings]\nDuration=5025000\nFontsize=40\n"
SHOWN = "01 : 23 : 45"
TWO_GB = 2 << 30


def sparse_2g(ini):
    ini.write_text(HEAD)
    os.truncate(ini, TWO_GB)


def line_100m(ini):
    with open(ini, "w") as out:
        out.write(HEAD + "Junk=")
        for _ in range(100):
            out.write("7" * 1_000_000)
        out.write("\n")


def reset(timer, text):
    """Runs the clock, then "Reset Timer": whether the display came back to
    text, and how long the reset took."""
    timer.click()
    assert timer.runs(), "the clock does not run"
    started = time.monotonic()
    assert timer.menu("Reset Timer"), "no menu"
    timer.session.move(*x11.POINTER_REST)
    came = timer.displays(text)
    return came, time.monotonic() - started


@pytest.fixture(scope="module")
def small_peak():
    """The peak of a run over a small file (start and a reset), taken by the
    first test that needs it."""
    return {}


def reference_peak(wine_clock, small_peak):
    if "kib" not in small_peak:
        timer = wine_clock("small", HEAD)
        assert timer.displays(SHOWN), f"the reference shows {timer.display()}"
        came, took = reset(timer, SHOWN)
        assert came, "the reference's reset did not answer"
        small_peak["kib"] = timer.peak_kib()
        print(f"figure: small: reset answered after {took:.2f} s, peak {small_peak['kib'] // 1024} MiB")
        timer.kill()
    return small_peak["kib"]


def bounded(timer, reference, name, when):
    peak = timer.peak_kib()
    print(f"figure: {name} {when}: peak resident set {peak // 1024} MiB (a small file's: {reference // 1024} MiB)")
    return peak <= 2 * reference


@pytest.mark.parametrize("lay_out", [sparse_2g, line_100m], ids=["2 GB, sparse after its head", "a 100 MB line"])
def test_a_huge_file_costs_only_its_head(wine_clock, small_peak, run_folder, exe, lay_out):
    reference = reference_peak(wine_clock, small_peak)
    folder = WineClock.new_folder(run_folder / "huge", exe)
    lay_out(folder / "countdown.ini")
    started = time.monotonic()
    timer = wine_clock(folder=folder)
    print(f"figure: {lay_out.__name__}: window after {time.monotonic() - started:.2f} s")
    assert timer.displays(SHOWN), f"shows {timer.display()}, not the head's settings"
    assert bounded(timer, reference, lay_out.__name__, "at start"), "memory not bounded at start"
    came, took = reset(timer, SHOWN)
    print(f"figure: {lay_out.__name__}: reset answered after {took:.2f} s")
    assert came, "the reset did not answer"
    assert bounded(timer, reference, lay_out.__name__, "after the reset"), "memory not bounded after the reset"
    timer.close_request()
    assert timer.wait_exit(5), "does not close"


def test_a_huge_file_put_in_place_while_running_costs_only_its_head(wine_clock, small_peak):
    reference = reference_peak(wine_clock, small_peak)
    timer = wine_clock("swapped", HEAD)
    assert timer.displays(SHOWN), f"shows {timer.display()}"
    following = timer.folder / "next.ini"
    following.write_text("[Settings]\nDuration=73883647\nFontsize=40\n")
    os.truncate(following, TWO_GB)
    following.rename(timer.folder / "countdown.ini")
    came, took = reset(timer, "20 : 31 : 23")
    print(f"figure: swapped: reset answered after {took:.2f} s")
    assert came, f"the reset did not read the new head: shows {timer.display()}"
    assert bounded(timer, reference, "swapped", "after the reset"), "memory not bounded after the reset"
    timer.close_request()
    assert timer.wait_exit(5), "does not close"
