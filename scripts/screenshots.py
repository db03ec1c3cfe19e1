#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The countdown developers
# SPDX-License-Identifier: MIT
"""Takes the pictures of the two windows that the README shows, on a virtual
X display with openbox, each program beside the settings file its package
carries (the defaults), paused as it starts. scripts/screenshots builds the
programs and runs this with their paths.

Usage: screenshots.py LINUX_EXE WINDOWS_EXE WINDOWS_ARCH OUT_DIR

Writes OUT_DIR/countdown-linux.png (the Qt window with openbox's frame) and
OUT_DIR/countdown-windows.png (the Win32 window, whose frame Wine draws).
"""
import shutil
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
import wine  # noqa: E402
import x11  # noqa: E402


def framed_shot(session, clock, path):
    """The window with its frame, cut from the screen once the display has
    settled. A window whose frame Wine draws has no frame extents."""
    if clock.settled_shot() is None:
        print(f"note: the display of {clock.folder.name} did not settle", file=sys.stderr)
    x, y, width, height = clock.outer()
    box = (x, y, x + width, y + height)
    session.screen_shot().crop(box).save(path)
    print(f"{path}: {box[2] - box[0]}x{box[3] - box[1]}, {path.stat().st_size} bytes")


def main(argv):
    if len(argv) != 5:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    linux_exe, windows_exe, arch, out = Path(argv[1]), Path(argv[2]), argv[3], Path(argv[4])
    out.mkdir(parents=True, exist_ok=True)
    work = Path(tempfile.mkdtemp(prefix="countdown-screenshots."))
    session = x11.XSession(work)
    started, server = [], None
    try:
        folder = x11.Clock.new_folder(work / "linux", linux_exe, (ROOT / "window/res/countdown.ini").read_text())
        started.append(x11.Clock.start(session, folder))
        framed_shot(session, started[-1], out / "countdown-linux.png")

        road = wine.Road.of(arch)
        if road.status != 0:
            print(f"countdown: the {arch} program cannot run here: {road.why}", file=sys.stderr)
            return 1
        server = wine.Wine(road, work / "wine", ROOT / f"build-{arch}" / "wineprefix", session.name).start()
        folder = wine.WineClock.new_folder(work / "windows", windows_exe,
                                           (ROOT / "window/win32/dist/countdown.ini").read_text())
        started.append(wine.WineClock.start(session, folder, runner=road.launch, frame=False,
                                            env={**{k: v for k, v in server.env.items() if k != "DISPLAY"}, "WINEDEBUG": "-all"}))
        framed_shot(session, started[-1], out / "countdown-windows.png")
        if road.road == "emulated":
            print("note: the 32-bit program ran under emulation (qemu-i386)", file=sys.stderr)
        return 0
    finally:
        for clock in started:
            clock.kill()
        if server:
            server.stop()
        session.stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
