# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

"""`scripts/run windows` as a new user runs it: in a copy of the checkout
without its build folders (those .gitignore names) and its .git, with no
Wine prefix and no display. It says which Windows program it runs and why,
takes the road this machine gives (the program it executes natively, unless
COUNTDOWN_WIN32_RUN=emulated asks for emulation), makes the prefix, shows
the clock's window on its virtual display and saves a screenshot with the
window in it, the time drawn in cream. The copy builds through ccache, whose
hashes are taken relative to the source folder, so a build of the same
sources costs little."""
import os
import re
import shutil
import subprocess
import tempfile
from pathlib import Path

import pytest
from PIL import Image

from wine import ROOT, Road, picked_road

# Left out of the copy: what .gitignore names at the top, and .git.
LEFT_OUT = re.compile(r"^(\.git|build.*|out|dist|\.cache)$")
CREAM = (0xFF, 0xFB, 0xF0)
# Wine's set-up and the build of a fresh copy.
RUN_SECONDS = 1400


@pytest.fixture
def checkout_copy():
    """A copy of the checkout, removed after the test with what was built
    in it (left out of a failed test's evidence)."""
    with tempfile.TemporaryDirectory(prefix="countdown-run-windows.") as folder:
        copy = Path(folder) / "countdown"
        copy.mkdir()
        for entry in ROOT.iterdir():
            if LEFT_OUT.match(entry.name):
                continue
            if entry.is_dir() and not entry.is_symlink():
                shutil.copytree(entry, copy / entry.name, symlinks=True)
            else:
                shutil.copy2(entry, copy / entry.name, follow_symlinks=False)
        yield copy


def test_scripts_run_windows_from_a_fresh_copy(checkout_copy, run_folder, shots):
    win64 = Road.of("win64")
    if win64.status != 0:
        if os.environ.get("CI") == "true":
            pytest.fail(win64.why, pytrace=False)
        pytest.skip(win64.why)
    arch, road, why = picked_road()
    bits = arch.removeprefix("win")
    way = "under emulation (qemu-i386)" if road == "emulated" else "natively"
    print(f"this machine: the {bits}-bit program, {way} ({why})")

    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "WINEPREFIX", "WINEARCH", "WINELOADER", "WINESERVER")}
    log = run_folder / "run.log"
    with open(log, "w") as out:
        status = subprocess.run(["scripts/run", "windows"], cwd=checkout_copy, env=env, stdin=subprocess.DEVNULL,
                                stdout=out, stderr=subprocess.STDOUT, timeout=RUN_SECONDS).returncode
    lines = log.read_text().splitlines()
    assert status == 0, f"scripts/run ended with {status}: {lines[-30:]}"
    assert any(re.fullmatch(rf"The {bits}-bit Windows program, {re.escape(way)}: .*[^ ]\.", l) for l in lines), \
        f"no line 'The {bits}-bit Windows program, {way}: WHY.'"
    assert [l for l in lines if l.startswith("Running the ")] == \
        [f"Running the {bits}-bit Windows program: build-{arch}/bin/countdown.exe"]
    assert (checkout_copy / f"build-{arch}" / "wineprefix" / "system.reg").is_file(), \
        f"no Wine prefix in build-{arch}/wineprefix"

    said = [l.removeprefix("Screenshot: ") for l in lines if l.startswith("Screenshot: ")]
    shot = checkout_copy / f"build-{arch}" / "countdown-screenshot.png"
    assert said == [str(shot)] and shot.stat().st_size > 0, f"no screenshot where it says ({said})"
    shutil.copy2(shot, shots / "run-windows.png")
    # The time, drawn in the clock's cream (exactly: nothing else on the
    # display has that colour), hundreds of pixels wide at 80 points.
    with Image.open(shot) as picture:
        rgb = picture.convert("RGB")
    cream = Image.new("1", rgb.size)
    cream.putdata([pixel == CREAM for pixel in rgb.getdata()])
    count = sum(1 for pixel in cream.getdata() if pixel)
    box = cream.getbbox()
    width, height = (box[2] - box[0], box[3] - box[1]) if box else (0, 0)
    print(f"screenshot: {count} cream pixels, spanning {width} x {height}")
    assert count > 500 and width > 300 and height > 40, "the screenshot shows no time in the clock's cream"
