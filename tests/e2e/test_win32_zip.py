# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

"""The zip to hand out (--zip), as a Windows user meets it: unpacked into a
folder whose path has spaces, run from there under real Wine, read from its
display. The program shows what the countdown.ini beside it gives, and reads
that file again after it was edited. What the zip holds, and what can be
read without running it, is test_win32_image.py's."""
import zipfile

import pytest


@pytest.fixture
def unpacked(run_folder, zip_path):
    folder = run_folder / "My Programs" / "count down clock"
    folder.mkdir(parents=True)
    with zipfile.ZipFile(zip_path) as archive:
        archive.extractall(folder)
    return folder


def test_the_unpacked_program_reads_the_settings_beside_it(wine_clock, unpacked, shots):
    timer = wine_clock(folder=unpacked)
    assert timer.displays("00 : 06 : 00"), f"unpacked: shows {timer.display()}"
    assert timer.fact("client") == "814x220"
    timer.settled_shot(shots / "unpacked.png")
    timer.close_request()
    assert timer.wait_exit(5), "still running 5 s after the close"
    assert timer.returncode == 0

    ini = unpacked / "countdown.ini"
    text = ini.read_text()
    assert "Duration=360000" in text
    ini.write_text(text.replace("Duration=360000", "Duration=5025000"))
    timer = wine_clock(folder=unpacked)
    assert timer.displays("01 : 23 : 45"), f"edited: shows {timer.display()}, not the edited duration"
